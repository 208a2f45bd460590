// The file operations of the high-score save that differ by system: a bounded
// read, a write that reaches the disk, keeping a file under a second name, an
// atomic replace and flushing a folder. Failures come back as the system's
// error codes; what they mean to the player is the caller's business.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

struct BoundedRead {
    enum Outcome {
        Read,     // bytes holds the whole file
        Missing,  // no such file
        NotAFile, // a folder, pipe, device ...: something that is not a plain file
        TooLong,  // more than the limit
        Failed,   // opening or reading failed: see error
    } outcome = Read;
    std::string bytes;
    std::error_code error;
};

// Reads the whole of a plain file, but never more than limit bytes, and never
// waits on a pipe under the file's name.
BoundedRead readBounded(const std::filesystem::path& file, std::size_t limit);

struct WriteFailure {
    enum Step { None, Create, Write, Flush, Close } step = None;
    std::error_code error;
    explicit operator bool() const { return step != None; }
};

// Creates (or empties) file, writes bytes and flushes them to disk. On failure
// the half-made file is removed.
WriteFailure writeDurably(const std::filesystem::path& file, std::string_view bytes);

enum class Kept {
    SecondName, // the same file now has both names
    Moved,      // it could not have two (a folder): it was moved
    Taken,      // the new name already holds something: nothing was done
    Missing,    // there was nothing to keep
};

// Keeps what stands at file also under newName, never replacing anything that
// newName holds. Throws std::system_error for any other failure.
Kept keepUnder(const std::filesystem::path& file, const std::filesystem::path& newName);

// Undoes a keepUnder that gave SecondName or Moved.
void undoKeep(const std::filesystem::path& file, const std::filesystem::path& newName, Kept kept);

// Renames from over to in one atomic step: to holds either its old content or
// from's, whatever happens.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file; a failure is of no interest to anybody.
void discard(const std::filesystem::path& file) noexcept;

// Whether anything, a dangling link included, stands at path.
bool taken(const std::filesystem::path& path);

// Makes the renames in a folder last through a power cut, where the system can.
// A failure here leaves nothing undone that the caller could mend, so it is
// not reported.
void syncFolder(const std::filesystem::path& folder) noexcept;

} // namespace platform
