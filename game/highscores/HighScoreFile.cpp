#include "game/highscores/HighScoreFile.h"
#include "game/highscores/QuotedText.h"
#include "engine/platform/Files.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/PathText.h"
#include "engine/toolkit/CodePage.h"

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
            return fail(highscores::quoted(*line) + " is not a valid integer value");
        }
        std::int32_t value = 0;
        const auto* last = digits.data() + digits.size();
        const auto [stop, ec] = std::from_chars(digits.data(), last, value);
        if (stop != last || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
            return fail(highscores::quoted(*line) + " is not a valid integer value");
        }
        if (ec == std::errc::result_out_of_range) {
            return fail(highscores::quoted(*line) + " is not a valid integer value (out of the 32-bit range)");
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
std::string keepName(std::string_view file, int n) {
    std::string name = std::string(file) + ".bak";
    return n == 1 ? name : name + std::to_string(n);
}
constexpr int kKeepNames = 99;

std::string freeKeepName(const std::filesystem::path& folder, std::string_view file) {
    for (int n = 1; n <= kKeepNames; ++n)
        if (!platform::taken(folder / platform::pathOf(keepName(file, n)))) return keepName(file, n);
    // All taken: the save will say so rather than overwrite one.
    return keepName(file, 1);
}

// A path in a message whole, so that the player can find the folder, in the
// game's text ("Åsa's spel" as the player named it, on every system).
std::string shown(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return platform::textOf((error ? path : whole).lexically_normal());
}

[[noreturn]] void throwSaveError(const std::string& what, const std::error_code& error,
                                 const std::string& after = {}) {
    throw std::runtime_error(what + ": " + error.message() + after);
}

// Another program (a virus scanner, a backup) has the file open and shuts us
// out for now. The file is no broken table for it.
bool held(const std::error_code& error) {
    return error == std::errc::device_or_resource_busy;
}

std::string heldText(const std::filesystem::path& file) {
    return shown(file) + " is held open by another program (a virus scanner or a backup, "
                         "perhaps): nothing in it is lost, but the high scores are not saved "
                         "yet; try again in a moment";
}

// Faults that say nothing about the file: the next look may well read it.
bool passes(const std::error_code& error) {
    return held(error) || error == std::errc::too_many_files_open ||
           error == std::errc::too_many_files_open_in_system ||
           error == std::errc::not_enough_memory || error == std::errc::interrupted ||
           error == std::errc::resource_unavailable_try_again;
}

// What the file holds now: a table, nothing, or a fault in load.error.
struct Reading {
    HighScoreLoad load{world::defaultHighScoreTable(), {}, {}, false};
    bool missing = false;
    std::string failure; // why it could not be read, where it could not
    std::error_code error; // the system's reason, where it gave one
};

Reading readFile(const std::filesystem::path& file) {
    const auto read = platform::readBounded(file, kHighScoreFileLimit);
    Reading result;
    switch (read.outcome) {
    case platform::BoundedRead::Missing:
        result.missing = true;
        return result;
    case platform::BoundedRead::Read:
        result.load = readTable(read.bytes, kHighScoreFileName);
        return result;
    case platform::BoundedRead::NotAFile:
        result.failure = "it is not a plain file";
        break;
    case platform::BoundedRead::TooLong:
        result.failure = "it is longer than " + std::to_string(kHighScoreFileLimit) + " bytes";
        break;
    case platform::BoundedRead::Failed:
        result.failure = held(read.error) ? "another program holds it open" : read.error.message();
        result.error = read.error;
        result.load.readAgain = passes(read.error);
        break;
    }
    result.load.error = std::string("Cannot read ") + kHighScoreFileName + ": " + result.failure;
    return result;
}

// Keeps the old file under the first free name from `preferred` on; gives the
// name used, or "" when there was nothing to keep.
std::string keepOldFile(const std::filesystem::path& folder, std::string_view file,
                        std::string_view preferred, platform::Kept& kept) {
    const std::string what = "Cannot keep the unreadable " + std::string(file);
    // The preferred name first, then the others in their order.
    for (int n = 0; n <= kKeepNames; ++n) {
        const std::string name = n == 0 ? std::string(preferred) : keepName(file, n);
        if (name.empty() || (n != 0 && name == preferred)) continue;
        try {
            kept = platform::keepUnder(folder / platform::pathOf(file), folder / platform::pathOf(name));
        } catch (const std::system_error& e) {
            if (held(e.code())) throw std::runtime_error(heldText(folder / platform::pathOf(file)));
            throwSaveError(what + " as " + name, e.code());
        }
        if (kept == platform::Kept::Missing) return {}; // gone since start-up
        if (kept != platform::Kept::Taken) return name;
    }
    throw std::runtime_error(what + ": " + keepName(file, 1) + " to " +
                             keepName(file, kKeepNames) + " are all taken");
}

// Where the table is to be written: the file in dir, or where its links lead.
std::filesystem::path fileToReplace(const std::filesystem::path& dir) {
    const std::filesystem::path named = dir / kHighScoreFileName;
    const platform::LinkTarget target = platform::followLinks(named);
    switch (target.outcome) {
    case platform::LinkTarget::Found:
        break;
    case platform::LinkTarget::Foreign:
        throw std::runtime_error(shown(target.path) +
                                 " is a link that another user made: the high scores are not "
                                 "saved through it");
    case platform::LinkTarget::Loop:
    case platform::LinkTarget::Failed:
        throwSaveError("Cannot follow " + shown(named), target.error);
    }
    return target.path;
}

void checkLock(const platform::FolderLock& lock, const std::filesystem::path& folder) {
    if (lock.error() == std::errc::operation_would_block)
        throw std::runtime_error("Another game is saving its high scores in " + shown(folder) +
                                 "; try again");
    if (lock.error()) throwSaveError("Cannot open the folder " + shown(folder), lock.error());
}

// Cuts a line of the game's text (UTF-8) to at most `most` letters, one byte
// each in the file.
void cutLine(std::string& line, std::size_t most) {
    std::size_t letters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
        if (letters++ == most) {
            line.resize(i);
            return;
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
        bytes += tk::toCodePage(line);
        bytes += "\r\n";
    }
    return bytes;
}

HighScoreLoad parseHighScoreFile(std::string_view bytes, std::string_view fileNameForMessages) {
    return readTable(bytes, fileNameForMessages);
}

void keepWithinFile(HighScoreTable& table) {
    for (auto& line : table.lines) cutLine(line, kMaxListLineBytes);
}

HighScoreLoad loadHighScores(const std::filesystem::path& dir) {
    HighScoreLoad result = readFile(dir / kHighScoreFileName).load;
    // A name is promised only where the save can keep the file under it.
    std::error_code error;
    if (!result.error.empty() && !result.readAgain && std::filesystem::is_directory(dir, error))
        result.keepAs = freeKeepName(dir, kHighScoreFileName);
    return result;
}

HighScoreSave saveHighScores(const HighScoreTable& own, const std::filesystem::path& dir,
                             const std::optional<HighScoreEntry>& entry,
                             std::string_view keepAs) {
    // A link is followed to the table it leads to; a link to anything else is
    // itself what stands in the way, and is kept aside like a broken file.
    std::filesystem::path file = fileToReplace(dir);
    std::filesystem::path folder = file.parent_path();

    // From here until the rename, no other game saves into this folder.
    const platform::FolderLock lock(folder);
    checkLock(lock, folder);

    const Reading now = readFile(file);
    if (now.load.readAgain) {
        if (held(now.error)) throw std::runtime_error(heldText(file));
        throw std::runtime_error("Cannot read " + shown(file) + ": " + now.failure);
    }
    HighScoreSave saved;
    const bool keep = !now.missing && !now.load.error.empty();
    std::optional<platform::FolderLock> linkLock;
    if (keep && file != dir / kHighScoreFileName) {
        // Only the link goes aside, in the folder the game was given; what it
        // leads to is left alone.
        file = dir / kHighScoreFileName;
        folder = file.parent_path();
        linkLock.emplace(folder);
        checkLock(*linkLock, folder);
    }
    const std::string name = platform::textOf(file.filename());
    const std::filesystem::path temp = folder / kHighScoreTempName;
    if (now.missing || keep) {
        saved.table = own;
    } else {
        saved.table = now.load.table;
        if (entry && entry->score >= saved.table.scores[9])
            insertHighScore(saved.table, entry->score, entry->name);
    }
    keepWithinFile(saved.table);

    // The new table keeps the old one's permissions; one kept aside gives none.
    std::optional<unsigned> permissions;
    if (!keep) {
        if (const auto facts = platform::factsOf(file); facts && facts->plainFile) {
            if (!facts->writable)
                throw std::runtime_error(shown(file) +
                                         " is read-only: the high scores are not saved");
            permissions = facts->permissions;
        }
    }

    const std::string tempShown = shown(temp);
    if (const auto failed =
            platform::writeDurably(temp, formatHighScoreFile(saved.table), permissions)) {
        switch (failed.step) {
        case platform::WriteFailure::Create:
            throwSaveError("Cannot create " + tempShown, failed.error);
        case platform::WriteFailure::Write:
            throwSaveError("Cannot write " + tempShown, failed.error);
        case platform::WriteFailure::Flush:
            throwSaveError("Cannot flush " + tempShown + " to disk", failed.error);
        case platform::WriteFailure::Close:
        case platform::WriteFailure::None:
            throwSaveError("Cannot close " + tempShown, failed.error);
        }
    }
    platform::Kept kept = platform::Kept::Missing;
    try {
        if (keep) saved.keptAs = keepOldFile(folder, name, keepAs, kept);
    } catch (...) {
        // The temporary is of no use; the table in memory is the copy that counts.
        platform::discard(temp);
        throw;
    }
    // The one step that switches the file from the old table to the new one.
    if (const auto error = platform::replace(temp, file)) {
        std::string after;
        if (!saved.keptAs.empty() && platform::undoKeep(file, folder / platform::pathOf(saved.keptAs), kept))
            after = ". The " + name + " that could not be read could not be put back: it is " +
                    shown(folder / platform::pathOf(saved.keptAs));
        platform::discard(temp);
        if (held(error)) throw std::runtime_error(heldText(file) + after);
        throwSaveError("Cannot replace " + shown(file) + " with " + kHighScoreTempName, error,
                       after);
    }
    platform::syncFolder(folder);
    return saved;
}

} // namespace scores
