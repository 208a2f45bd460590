#include "scores/HighScoreFile.h"
#include "platform/Files.h"
#include "toolkit/CodePage.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>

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
    HighScoreLoad result{world::defaultHighScoreTable(), {}, {}};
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
        read.lines[rank] = line ? tk::fromCodePage(*line) : std::string();
    }
    result.table = std::move(read);
    return result;
}

// Names beside the file for keeping it: "Vindle4.qwe.bak", then "...bak2" on.
std::string keepName(int n) {
    std::string name = std::string(kHighScoreFileName) + ".bak";
    return n == 1 ? name : name + std::to_string(n);
}
constexpr int kKeepNames = 99;

std::string freeKeepName(const std::filesystem::path& dir) {
    for (int n = 1; n <= kKeepNames; ++n)
        if (!platform::taken(dir / keepName(n))) return keepName(n);
    // All taken: the save will say so rather than overwrite one.
    return keepName(1);
}

[[noreturn]] void throwSaveError(const std::string& what, const std::error_code& error) {
    throw std::runtime_error(what + ": " + error.message());
}

// Keeps the old file under the first free name from `preferred` on; gives the
// name used, or "" when there was nothing to keep.
std::string keepOldFile(const std::filesystem::path& dir, std::string_view preferred,
                        platform::Kept& kept) {
    const std::string what = std::string("Cannot keep the unreadable ") + kHighScoreFileName;
    // The preferred name first, then the others in their order.
    for (int n = 0; n <= kKeepNames; ++n) {
        const std::string name = n == 0 ? std::string(preferred) : keepName(n);
        if (n != 0 && name == preferred) continue;
        try {
            kept = platform::keepUnder(dir / kHighScoreFileName, dir / name);
        } catch (const std::system_error& e) {
            throwSaveError(what + " as " + name, e.code());
        }
        if (kept == platform::Kept::Missing) return {}; // gone since start-up
        if (kept != platform::Kept::Taken) return name;
    }
    throw std::runtime_error(what + ": " + keepName(1) + " to " + keepName(kKeepNames) +
                             " are all taken");
}

} // namespace

std::string formatHighScoreFile(const HighScoreTable& table) {
    std::string bytes;
    for (const auto score : table.scores) {
        bytes += std::to_string(score);
        bytes += "\r\n";
    }
    for (const auto& line : table.lines) {
        bytes += tk::toCodePage(line);
        bytes += "\r\n";
    }
    return bytes;
}

HighScoreLoad parseHighScoreFile(std::string_view bytes, std::string_view fileNameForMessages) {
    return readTable(bytes, fileNameForMessages);
}

HighScoreLoad loadHighScores(const std::filesystem::path& dir) {
    const auto read = platform::readBounded(dir / kHighScoreFileName, kHighScoreFileLimit);
    HighScoreLoad result{world::defaultHighScoreTable(), {}, {}};
    std::string failure;
    switch (read.outcome) {
    case platform::BoundedRead::Missing:
        return result;
    case platform::BoundedRead::Read:
        result = readTable(read.bytes, kHighScoreFileName);
        break;
    case platform::BoundedRead::NotAFile:
        failure = "it is not a plain file";
        break;
    case platform::BoundedRead::TooLong:
        failure = "it is longer than " + std::to_string(kHighScoreFileLimit) + " bytes";
        break;
    case platform::BoundedRead::Failed:
        failure = read.error.message();
        break;
    }
    if (!failure.empty())
        result.error = std::string("Cannot read ") + kHighScoreFileName + ": " + failure;
    if (!result.error.empty()) result.keepAs = freeKeepName(dir);
    return result;
}

std::string saveHighScores(const HighScoreTable& table, const std::filesystem::path& dir,
                           std::string_view keepAs) {
    const auto tempPath = dir / kHighScoreTempName;
    const auto finalPath = dir / kHighScoreFileName;
    const std::string temp = kHighScoreTempName;

    if (const auto failed = platform::writeDurably(tempPath, formatHighScoreFile(table))) {
        switch (failed.step) {
        case platform::WriteFailure::Create:
            throwSaveError("Cannot create " + temp, failed.error);
        case platform::WriteFailure::Write:
            throwSaveError("Cannot write " + temp, failed.error);
        case platform::WriteFailure::Flush:
            throwSaveError("Cannot flush " + temp + " to disk", failed.error);
        case platform::WriteFailure::Close:
        case platform::WriteFailure::None:
            throwSaveError("Cannot close " + temp, failed.error);
        }
    }
    platform::Kept kept = platform::Kept::Missing;
    std::string keptAs;
    try {
        if (!keepAs.empty()) keptAs = keepOldFile(dir, keepAs, kept);
    } catch (...) {
        // The temporary is of no use; the table in memory is the copy that counts.
        platform::discard(tempPath);
        throw;
    }
    // The one step that switches the file from the old table to the new one.
    if (const auto error = platform::replace(tempPath, finalPath)) {
        if (!keptAs.empty()) platform::undoKeep(finalPath, dir / keptAs, kept);
        platform::discard(tempPath);
        throwSaveError(std::string("Cannot replace ") + kHighScoreFileName + " with " + temp,
                       error);
    }
    platform::syncFolder(dir);
    return keptAs;
}

} // namespace scores
