/*
 * Loads and saves the small settings text that keeps the screen between starts. Loading turns each
 * outcome of the bounded read into usable settings, adding a complaint when the file was there but
 * could not be used. Saving goes through a temporary file that then replaces the real one, and
 * hands back a reason on failure, which ScreenKeeper passes on to the player once.
 */
#include "apps/desktop/KeptScreenFile.h"

#include "engine/platform/Files.h"
#include "engine/platform/PathText.h"
#include "engine/platform/TellUser.h"

namespace settings {

namespace {

constexpr char kTempName[] = "Vindle4.ini.new";
constexpr char kIgnored[] = "; the game starts as if it had none";

std::string named(const std::filesystem::path& file) {
    return "vindle4: the screen's settings, " + platform::textOf(file) + ", ";
}

} // namespace

LoadedScreen loadKeptScreen(const std::filesystem::path& folder) {
    LoadedScreen out;
    const std::filesystem::path file = folder / kKeptScreenName;
    const platform::BoundedRead read = platform::readBounded(file, tk::kMaxKeptScreenBytes);
    switch (read.outcome) {
    case platform::BoundedRead::Missing:
        return out;
    case platform::BoundedRead::NotAFile:
        out.complaint = named(file) + "are not a file" + kIgnored;
        return out;
    case platform::BoundedRead::TooLong:
        out.complaint = named(file) + "are too long to be the game's" + kIgnored;
        return out;
    case platform::BoundedRead::Failed:
        out.complaint = named(file) + "cannot be read (" + read.error.message() + ")" + kIgnored;
        return out;
    case platform::BoundedRead::Read:
        break;
    }
    const tk::ReadKeptScreen parsed = tk::parseKeptScreen(read.bytes);
    // A failed parse leaves out.kept at its defaults, so the caller can apply it without looking
    // at the complaint.
    if (parsed.kept)
        out.kept = *parsed.kept;
    else
        out.complaint = named(file) + "are not the game's: " + parsed.error + kIgnored;
    return out;
}

std::string saveKeptScreen(const std::filesystem::path& folder, const tk::KeptScreen& kept) {
    const std::filesystem::path temp = folder / kTempName, file = folder / kKeptScreenName;
    if (const platform::WriteFailure failed =
            platform::writeDurably(temp, tk::formatKeptScreen(kept)))
        return "vindle4: the screen's settings cannot be written to " + platform::textOf(temp) +
               " (" + failed.error.message() + ")";
    // Until this step the old settings stand untouched; if it fails, the temporary file is
    // discarded rather than left beside them.
    if (const std::error_code error = platform::replace(temp, file)) {
        platform::discard(temp);
        return "vindle4: the screen's settings cannot be put in place as " +
               platform::textOf(file) + " (" + error.message() + ")";
    }
    // Comes after the replacement, since it is the changed folder entry that has to reach the
    // disk; its outcome does not alter the answer.
    platform::syncFolder(folder);
    return {};
}

void ScreenKeeper::keep(const tk::KeptScreen& kept) {
    const std::string why = saveKeptScreen(folder_, kept);
    // Only the message is silenced by told_: later changes are still written, so keeping resumes
    // once the folder accepts files again.
    if (why.empty() || told_) return;
    told_ = true;
    platform::tellUser(why + "; the screen will not be kept for the next start");
}

} // namespace settings
