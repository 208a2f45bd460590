// Following links to the table on Windows: a plain file or a free name is
// itself; symbolic links are followed to the file, or the free name, they
// lead to, and a link to a folder is itself what stands there.
#include "engine/platform/Files.h"
#include "tests/win32platform/WinTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::LinkTarget;
using wintest::PlayersFolder;

TEST(WinFollowLinks, WhatIsNoLinkIsItself) {
    PlayersFolder folder;
    wintest::writeFile(folder / "Vindle4.qwe", "x");
    fs::create_directory(folder / "a folder");
    for (const fs::path& path :
         {folder / "Vindle4.qwe", folder / "free name", folder / "a folder"}) {
        const LinkTarget t = platform::followLinks(path);
        EXPECT_EQ(t.outcome, LinkTarget::Found) << path.string();
        EXPECT_EQ(t.path, path);
    }
}

// A symbolic link of the system's own, where it makes one for this user
// (Windows for a developer or an administrator; Wine 8 says it did, and
// makes none).
bool makeLink(const fs::path& link, const wchar_t* target, bool folder = false) {
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (!::CreateSymbolicLinkW(link.c_str(), target, flags)) return false;
    const DWORD a = wintest::attributesOf(link);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

TEST(WinFollowLinks, SymbolicLinksLeadToTheTable) {
    PlayersFolder folder;
    wintest::writeFile(folder / "real.qwe", "x");
    fs::create_directory(folder / "a folder");
    if (!makeLink(folder / "Vindle4.qwe", L"one.lnk"))
        GTEST_SKIP() << "the system makes no symbolic links here";
    ASSERT_TRUE(makeLink(folder / "one.lnk", L"real.qwe"));
    ASSERT_TRUE(makeLink(folder / "dangling.lnk", L"not yet"));
    ASSERT_TRUE(makeLink(folder / "to folder.lnk", L"a folder", true));
    ASSERT_TRUE(makeLink(folder / "ring a", L"ring b"));
    ASSERT_TRUE(makeLink(folder / "ring b", L"ring a"));
    const fs::path absoluteTarget = folder / "real.qwe";
    ASSERT_TRUE(makeLink(folder / "absolute.lnk", absoluteTarget.c_str()));

    const struct {
        fs::path at;
        LinkTarget::Outcome outcome;
        fs::path path;
    } cases[] = {
        {folder / "Vindle4.qwe", LinkTarget::Found, folder / "real.qwe"},
        {folder / "absolute.lnk", LinkTarget::Found, folder / "real.qwe"},
        {folder / "dangling.lnk", LinkTarget::Found, folder / "not yet"},
        {folder / "to folder.lnk", LinkTarget::Found, folder / "to folder.lnk"},
        {folder / "ring a", LinkTarget::Loop, folder / "ring a"},
    };
    for (const auto& c : cases) {
        const LinkTarget t = platform::followLinks(c.at);
        EXPECT_EQ(t.outcome, c.outcome) << c.at.string() << ": " << t.error.message();
        EXPECT_EQ(fs::weakly_canonical(t.path), fs::weakly_canonical(c.path)) << c.at.string();
    }
}

} // namespace
