#include "scores/HighScoreFile.h"
#include "scores/HighScoreCodePage.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the reader accepts, beyond what the game writes:
// - A line ends at LF or at the end of the file; one CR directly before that end is
//   dropped, so both CR LF and bare LF files read alike. A CR anywhere else is text.
// - A score line holds what std::from_chars reads as a decimal 32-bit integer, with
//   spaces and tabs around it allowed: "-5" and "007" are fine, "+5", "0x10", "1e3",
//   "5abc" and anything beyond 32 bits are not.
// - Only the first 20 lines count; whatever follows is ignored.
// After a bad score line the whole table is the default table: the scores read so
// far would disagree with the list lines beside them. A file that ends among the
// list lines is no error: the missing lines are empty.

namespace scores {

namespace {

constexpr std::size_t kRanks = 10;
constexpr std::size_t kLines = 2 * kRanks;

std::string systemText(int error) {
    return std::generic_category().message(error);
}

// Shows a line inside a message without letting binary junk or a huge line through.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    out += '"';
    if (text.size() > kShown) {
        out += "...";
    }
    return out;
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

class LineReader {
  public:
    explicit LineReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::string_view> next() {
        if (rest_.empty()) {
            return std::nullopt;
        }
        std::string_view line;
        const auto end = rest_.find('\n');
        if (end == std::string_view::npos) {
            line = rest_;
            rest_ = {};
        } else {
            line = rest_.substr(0, end);
            rest_.remove_prefix(end + 1);
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return line;
    }

  private:
    std::string_view rest_;
};

HighScoreLoad readTable(std::string_view bytes, std::string_view fileName) {
    HighScoreLoad result{defaultHighScoreTable(), {}, {}};
    HighScoreTable read = result.table;
    LineReader reader(bytes);
    std::size_t lineNumber = 0;

    auto fail = [&](const std::string& what) {
        result.error = std::string(fileName) + ", line " + std::to_string(lineNumber) + ": " + what;
        return result;
    };

    for (std::size_t rank = 0; rank < kRanks; ++rank) {
        ++lineNumber;
        const auto line = reader.next();
        if (!line) {
            return fail("\"\" is not a valid integer value (the file ends here)");
        }
        const auto digits = trimBlanks(*line);
        if (digits.empty()) {
            return fail(quoted(*line) + " is not a valid integer value");
        }
        std::int32_t value = 0;
        const auto* last = digits.data() + digits.size();
        const auto [stop, ec] = std::from_chars(digits.data(), last, value);
        if (stop != last || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
            return fail(quoted(*line) + " is not a valid integer value");
        }
        if (ec == std::errc::result_out_of_range) {
            return fail(quoted(*line) + " is not a valid integer value (out of the 32-bit range)");
        }
        read.scores[rank] = value;
    }

    for (std::size_t rank = 0; rank < kRanks; ++rank) {
        const auto line = reader.next();
        read.lines[rank] = line ? fromCodePage(*line) : std::string();
    }
    result.table = std::move(read);
    return result;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes now and gives the close's own error, which can carry a failed write.
    // On Linux the descriptor is gone even after EINTR, and the data is synced by then.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) == 0) {
            return 0;
        }
        const int error = errno;
        return error == EINTR ? 0 : error;
    }

  private:
    int fd_;
};

struct ReadOutcome {
    std::string bytes;
    // Set when the file could not be read as a table at all: the text for the player.
    std::string failure;
};

// Reads the whole file, but never more than the limit: a file that goes on past it
// (or never ends, as a device does) is not a table.
ReadOutcome readBounded(int fd) {
    ReadOutcome outcome;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        outcome.failure = systemText(errno);
        return outcome;
    }
    if (!S_ISREG(info.st_mode)) {
        outcome.failure = "it is not a plain file";
        return outcome;
    }
    const std::string tooLong =
        "it is longer than " + std::to_string(kHighScoreFileLimit) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > kHighScoreFileLimit) {
        outcome.failure = tooLong;
        return outcome;
    }
    // Whole pages at a time, as some system files want, until one byte past the limit.
    constexpr std::size_t kPage = 4096;
    outcome.bytes.resize(kHighScoreFileLimit + kPage);
    std::size_t have = 0;
    while (have <= kHighScoreFileLimit) {
        const ssize_t got = ::read(fd, outcome.bytes.data() + have, kPage);
        if (got < 0) {
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            outcome.failure = systemText(error);
            break;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    if (outcome.failure.empty() && have > kHighScoreFileLimit) {
        outcome.failure = tooLong;
    }
    outcome.bytes.resize(have);
    return outcome;
}

// The first name beside the file that nothing holds yet, for keeping the file.
std::string keepName(int n) {
    std::string name = std::string(kHighScoreFileName) + ".bak";
    return n == 1 ? name : name + std::to_string(n);
}
constexpr int kKeepNames = 99;

std::string freeKeepName(const std::filesystem::path& dir) {
    for (int n = 1; n <= kKeepNames; ++n) {
        struct stat info {};
        if (::lstat((dir / keepName(n)).c_str(), &info) != 0 && errno == ENOENT) {
            return keepName(n);
        }
    }
    // All taken: the save will say so rather than overwrite one.
    return keepName(1);
}

[[noreturn]] void throwSaveError(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + systemText(error));
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            throwSaveError(std::string("Cannot write ") + kHighScoreTempName, error);
        }
        if (put == 0) {
            throwSaveError(std::string("Cannot write ") + kHighScoreTempName, EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

// Makes the rename itself last through a power cut, where the folder can be flushed.
// By now the file holds the new table: nothing here can make the save a failure.
void syncFolder(const std::filesystem::path& dir) {
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        (void)::fsync(fd.get());
    }
}

// How the old file was kept, so that a failed save can put things back.
struct Kept {
    std::filesystem::path path;
    std::string name;
    bool moved = false; // moved away rather than given a second name
};

// Keeps the old file under the first free name from `preferred` on. A second name
// (a hard link) keeps it in place until the rename replaces it; what cannot be
// linked, a folder say, is moved. Neither ever replaces an existing name.
Kept keepOldFile(const std::filesystem::path& dir, std::string_view preferred) {
    const auto finalPath = dir / kHighScoreFileName;
    std::vector<std::string> names{std::string(preferred)};
    for (int n = 1; n <= kKeepNames; ++n) {
        if (keepName(n) != preferred) {
            names.push_back(keepName(n));
        }
    }
    for (const auto& name : names) {
        const auto path = dir / name;
        if (::link(finalPath.c_str(), path.c_str()) == 0) {
            return {path, name, false};
        }
        int error = errno;
        if (error != EEXIST && error != ENOENT) {
            if (::renameat2(AT_FDCWD, finalPath.c_str(), AT_FDCWD, path.c_str(),
                            RENAME_NOREPLACE) == 0) {
                return {path, name, true};
            }
            error = errno;
        }
        if (error == ENOENT) {
            return {}; // gone since start-up: nothing to keep
        }
        if (error != EEXIST) {
            throwSaveError("Cannot keep the unreadable " + std::string(kHighScoreFileName) +
                               " as " + name,
                           error);
        }
    }
    throw std::runtime_error("Cannot keep the unreadable " + std::string(kHighScoreFileName) +
                             ": " + keepName(1) + " to " + keepName(kKeepNames) + " are all taken");
}

void undoKeep(const Kept& kept) {
    if (kept.name.empty()) {
        return;
    }
    const auto finalPath = kept.path.parent_path() / kHighScoreFileName;
    if (kept.moved) {
        ::rename(kept.path.c_str(), finalPath.c_str());
    } else {
        ::unlink(kept.path.c_str());
    }
}

} // namespace

std::string formatHighScoreFile(const HighScoreTable& table) {
    std::string bytes;
    for (const auto score : table.scores) {
        bytes += std::to_string(score);
        bytes += "\r\n";
    }
    for (const auto& line : table.lines) {
        bytes += toCodePage(line);
        bytes += "\r\n";
    }
    return bytes;
}

HighScoreLoad parseHighScoreFile(std::string_view bytes, std::string_view fileNameForMessages) {
    return readTable(bytes, fileNameForMessages);
}

HighScoreLoad loadHighScores(const std::filesystem::path& dir) {
    const auto path = dir / kHighScoreFileName;
    // Non-blocking, so a pipe under the file's name cannot hang the start.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    HighScoreLoad result{defaultHighScoreTable(), {}, {}};
    std::string failure;
    if (!fd.valid()) {
        const int error = errno;
        if (error == ENOENT) {
            return result;
        }
        failure = systemText(error);
    } else {
        const auto outcome = readBounded(fd.get());
        if (outcome.failure.empty()) {
            result = readTable(outcome.bytes, kHighScoreFileName);
        } else {
            failure = outcome.failure;
        }
    }
    if (!failure.empty()) {
        result.error = std::string("Cannot read ") + kHighScoreFileName + ": " + failure;
    }
    if (!result.error.empty()) {
        result.keepAs = freeKeepName(dir);
    }
    return result;
}

std::string saveHighScores(const HighScoreTable& table, const std::filesystem::path& dir,
                           std::string_view keepAs) {
    const auto tempPath = dir / kHighScoreTempName;
    const auto finalPath = dir / kHighScoreFileName;
    const std::string bytes = formatHighScoreFile(table);

    FileDescriptor fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        const int error = errno;
        throwSaveError(std::string("Cannot create ") + kHighScoreTempName, error);
    }
    Kept kept;
    try {
        writeAll(fd.get(), bytes);
        if (::fsync(fd.get()) != 0) {
            const int error = errno;
            throwSaveError(std::string("Cannot flush ") + kHighScoreTempName + " to disk", error);
        }
        if (const int error = fd.close(); error != 0) {
            throwSaveError(std::string("Cannot close ") + kHighScoreTempName, error);
        }
        if (!keepAs.empty()) {
            kept = keepOldFile(dir, keepAs);
        }
        // The one step that switches the file from the old table to the new one.
        if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
            const int error = errno;
            undoKeep(kept);
            throwSaveError(std::string("Cannot replace ") + kHighScoreFileName + " with " +
                               kHighScoreTempName,
                           error);
        }
    } catch (...) {
        // The half-made temporary is of no use; the table in memory is the copy that counts.
        ::unlink(tempPath.c_str());
        throw;
    }
    syncFolder(dir);
    return kept.name;
}

} // namespace scores
