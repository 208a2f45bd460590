// The file operations of the high-score save that differ by system: a bounded
// read, a write that reaches the disk, keeping a file under a second name, an
// atomic replace and flushing a folder. Failures come back as the system's
// error codes; what they mean to the player is the caller's business.
// The seam of files: a backend implements every function here with its
// system's calls, keeping each promise written beside it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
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
        Failed,   // opening or reading failed: see error (another program that
                  // holds the file open and shuts others out, where a system
                  // has such, is std::errc::device_or_resource_busy)
    } outcome = Read;
    std::string bytes;
    std::error_code error;
};

// Reads the whole of a plain file, but never more than limit bytes, and never
// waits on a pipe under the file's name. Running out of descriptors or memory
// is Failed with that error, like any other failure to read.
BoundedRead readBounded(const std::filesystem::path& file, std::size_t limit);

struct WriteFailure {
    enum Step { None, Create, Write, Flush, Close } step = None;
    std::error_code error;
    explicit operator bool() const { return step != None; }
};

// Makes file anew and writes bytes to the disk. Whatever stood under its name is
// removed first and never followed: a link planted there, or one that comes back
// in between, makes the create fail. The file gets the given permission bits
// exactly, or with none given 0644 less the user's mask. On failure the half-made
// file is removed.
WriteFailure writeDurably(const std::filesystem::path& file, std::string_view bytes,
                          std::optional<unsigned> permissions = std::nullopt);

// What stands at a path, links not followed.
struct FileFacts {
    bool plainFile = false;
    unsigned permissions = 0; // the nine rwx bits
    // Whether this user may write it: its write bits are set and the system agrees.
    bool writable = false;
};
// Nothing when nothing stands there or it cannot be looked at.
std::optional<FileFacts> factsOf(const std::filesystem::path& path);

struct LinkTarget {
    enum Outcome {
        Found,   // path is what to replace: the file itself, or where its links lead
        Foreign, // a link made by someone who owns neither it nor its folder: not followed
        Loop,    // links that lead round and round, or too far
        Failed,  // a link could not be read: see error
    } outcome = Found;
    std::filesystem::path path;
    std::error_code error;
};
// Follows the links standing at path to the plain file they lead to, or to the
// free name where one is to be made. A link that leads to anything else (a
// device, a folder) is itself what stands there, and path comes back as it was.
// Like the system's protected links, a link is followed only where it is the
// user's own or its folder's owner made it.
LinkTarget followLinks(const std::filesystem::path& path);

enum class Kept {
    SecondName, // the same file now has both names
    Moved,      // it could not have two (a folder): it was moved
    Taken,      // the new name already holds something: nothing was done
    Missing,    // there was nothing to keep
};

// Keeps what stands at file also under newName, never replacing anything that
// newName holds. Throws std::system_error for any other failure. A file another
// program holds open, so that it could not be replaced after, is not kept:
// that error is std::errc::device_or_resource_busy.
Kept keepUnder(const std::filesystem::path& file, const std::filesystem::path& newName);

// Undoes a keepUnder that gave SecondName or Moved. A failure to move a Moved
// file back comes back as the error: the file then stands only under newName.
std::error_code undoKeep(const std::filesystem::path& file, const std::filesystem::path& newName,
                         Kept kept);

// Renames from over to in one atomic step: to holds either its old content or
// from's, whatever happens. A to that another program holds open is
// std::errc::device_or_resource_busy.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file; a failure is of no interest to anybody.
void discard(const std::filesystem::path& file) noexcept;

// Whether anything, a dangling link included, stands at path.
bool taken(const std::filesystem::path& path);

// Makes the renames in a folder last through a power cut, where the system can.
// A failure here leaves nothing undone that the caller could mend, so it is
// not reported.
void syncFolder(const std::filesystem::path& folder) noexcept;

// Where files written and synced do not yet outlast the program (the
// browser's are in memory until its storage keeps them), the backend that
// keeps them names its step here; syncFolder takes it after every sync.
using KeepSynced = void (*)() noexcept;
void whenSynced(KeepSynced keep) noexcept;

} // namespace platform
