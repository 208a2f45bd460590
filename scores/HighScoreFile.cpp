#include "scores/HighScoreFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

// What the reader accepts, beyond what the game writes:
// - A line ends at LF or at the end of the file; one CR directly before that end is
//   dropped, so both CR LF and bare LF files read alike. A CR anywhere else is text.
// - A score line holds what std::from_chars reads as a decimal 32-bit integer, with
//   spaces and tabs around it allowed: "-5" and "007" are fine, "+5", "0x10", "1e3",
//   "5abc" and anything beyond 32 bits are not.
// - Only the first 20 lines count; whatever follows is ignored.
// After a bad score line (or a read that fails) the table keeps the scores read so
// far and takes everything else, all the list lines included, from the default table.
// A file that ends among the list lines is no error: the missing lines are empty.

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

// Reads the table from the lines in bytes. When readFailure is set, the bytes are
// what came in before a read failed: running out of lines is then that input error.
HighScoreLoad readTable(std::string_view bytes, std::string_view fileName,
                        const std::optional<int>& readFailure) {
    if (readFailure) {
        // A line cut off by the failure is not a line.
        const auto lastEnd = bytes.rfind('\n');
        bytes =
            lastEnd == std::string_view::npos ? std::string_view{} : bytes.substr(0, lastEnd + 1);
    }

    HighScoreLoad result{defaultHighScoreTable(), {}};
    LineReader reader(bytes);
    std::size_t lineNumber = 0;

    auto fail = [&](const std::string& what) {
        result.error = std::string(fileName) + ", line " + std::to_string(lineNumber) + ": " + what;
    };

    for (std::size_t rank = 0; rank < kRanks; ++rank) {
        ++lineNumber;
        const auto line = reader.next();
        if (!line) {
            if (readFailure) {
                fail(systemText(*readFailure));
            } else {
                fail("\"\" is not a valid integer value (the file ends here)");
            }
            return result;
        }
        const auto digits = trimBlanks(*line);
        if (digits.empty()) {
            fail(quoted(*line) + " is not a valid integer value");
            return result;
        }
        std::int32_t value = 0;
        const auto* last = digits.data() + digits.size();
        const auto [stop, ec] = std::from_chars(digits.data(), last, value);
        if (stop != last || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
            fail(quoted(*line) + " is not a valid integer value");
            return result;
        }
        if (ec == std::errc::result_out_of_range) {
            fail(quoted(*line) + " is not a valid integer value (out of the 32-bit range)");
            return result;
        }
        result.table.scores[rank] = value;
    }

    for (std::size_t rank = 0; rank < kRanks; ++rank) {
        ++lineNumber;
        const auto line = reader.next();
        if (!line && readFailure) {
            fail(systemText(*readFailure));
            return result;
        }
        result.table.lines[rank] = line ? std::string(*line) : std::string();
    }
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
    std::optional<int> failure;
};

// Reads until the 20 lines are in (or the file ends); the rest is never needed.
ReadOutcome readFront(int fd) {
    ReadOutcome outcome;
    std::size_t lineEnds = 0;
    char chunk[4096];
    while (lineEnds < kLines) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            const int error = errno;
            if (error == EINTR) {
                continue;
            }
            outcome.failure = error;
            break;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                ++lineEnds;
            }
        }
        outcome.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return outcome;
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

void syncFolder(const std::filesystem::path& dir) {
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    const std::string what =
        std::string("Cannot flush the folder of ") + kHighScoreFileName + " to disk";
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        // A folder we may write but not read cannot be synced by us; that is no failure.
        if (error == EACCES) {
            return;
        }
        throwSaveError(what, error);
    }
    // Some file systems cannot sync a folder at all (EINVAL); nothing more to do there.
    if (::fsync(fd.get()) != 0) {
        const int error = errno;
        if (error != EINVAL) {
            throwSaveError(what, error);
        }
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
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

HighScoreLoad parseHighScoreFile(std::string_view bytes, std::string_view fileNameForMessages) {
    return readTable(bytes, fileNameForMessages, std::nullopt);
}

HighScoreLoad loadHighScores(const std::filesystem::path& dir) {
    const auto path = dir / kHighScoreFileName;
    // Non-blocking, so a pipe under the file's name cannot hang the start.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return HighScoreLoad{defaultHighScoreTable(), {}};
    }
    const auto outcome = readFront(fd.get());
    return readTable(outcome.bytes, kHighScoreFileName, outcome.failure);
}

void saveHighScores(const HighScoreTable& table, const std::filesystem::path& dir) {
    const auto tempPath = dir / kHighScoreTempName;
    const auto finalPath = dir / kHighScoreFileName;
    const std::string bytes = formatHighScoreFile(table);

    FileDescriptor fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        const int error = errno;
        throwSaveError(std::string("Cannot create ") + kHighScoreTempName, error);
    }
    try {
        writeAll(fd.get(), bytes);
        if (::fsync(fd.get()) != 0) {
            const int error = errno;
            throwSaveError(std::string("Cannot flush ") + kHighScoreTempName + " to disk", error);
        }
        if (const int error = fd.close(); error != 0) {
            throwSaveError(std::string("Cannot close ") + kHighScoreTempName, error);
        }
        // The one step that switches the file from the old table to the new one.
        if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
            const int error = errno;
            throwSaveError(std::string("Cannot replace ") + kHighScoreFileName + " with " +
                               kHighScoreTempName,
                           error);
        }
    } catch (...) {
        // The half-made temporary is of no use; the table in memory is the copy that counts.
        ::unlink(tempPath.c_str());
        throw;
    }
    // Makes the rename itself last through a power cut.
    syncFolder(dir);
}

} // namespace scores
