// What the Windows platform's tests share: a folder of the test's own with
// a player's name in it, files written and read the system's way, a table
// held open by "another program", a link planted from the host's side, and
// this test program run again as a child.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <windows.h>

namespace wintest {

namespace fs = std::filesystem;

// "Åsa's spel", as the player types it.
inline constexpr std::string_view kPlayersFolder = "\xC3\x85sa's spel";

// A fresh folder under the temporary folder, and in it the player's own
// "Åsa's spel"; both removed afterwards.
class PlayersFolder {
  public:
    PlayersFolder();
    PlayersFolder(const PlayersFolder&) = delete;
    PlayersFolder& operator=(const PlayersFolder&) = delete;
    ~PlayersFolder();
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const;

  private:
    fs::path base_, path_;
};

void writeFile(const fs::path& file, std::string_view bytes);
// The whole file, or nothing when it cannot be opened.
std::optional<std::string> readFile(const fs::path& file);
DWORD attributesOf(const fs::path& path);

// Opens file with no sharing, as a scanner or an editor may, and lets go
// after the given time, or when the holder goes out of scope.
class HeldFile {
  public:
    HeldFile(const fs::path& file, std::chrono::milliseconds letGoAfter);
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile();
    bool held() const { return held_; }

  private:
    HANDLE handle_;
    bool held_;
    HANDLE stop_;
    std::thread letGo_;
};

// Another program (this one run again) that opens file with the given
// sharing, as a virus scanner or a backup does, and lets go after the given
// time, or when the holder goes out of scope. Its marks go beside the
// player's folder, so that the folder shows only what the save made.
class HoldingProgram {
  public:
    HoldingProgram(const fs::path& file, DWORD sharing, std::chrono::milliseconds letGoAfter);
    HoldingProgram(const HoldingProgram&) = delete;
    HoldingProgram& operator=(const HoldingProgram&) = delete;
    ~HoldingProgram();
    // Whether it had the file open when the constructor returned.
    bool held() const { return held_; }
    // Waits for it to end; gives its exit status (0: it held and let go).
    int letGo();

  private:
    fs::path marks_;
    bool held_ = false;
    int status_ = -1;
    std::thread program_;
};

// The child of a HoldingProgram: holds file until the time is up or
// "let-go" appears in marks, saying "holding" there first.
int holdingChild(const fs::path& file, DWORD sharing, DWORD letGoAfterMs, const fs::path& marks);

// Under Wine the host can plant a symbolic link (Wine makes none of its
// own): link -> target, target as written in the link and there when
// planted (Wine shows a dangling one nowhere). Removed by the host
// again at the end, as Wine would remove what the link leads to instead.
class HostLink {
  public:
    HostLink(const fs::path& link, const std::string& target);
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;
    ~HostLink();
    // False where there is no host to ask.
    bool planted() const { return planted_; }

  private:
    fs::path link_;
    bool planted_ = false;
};

// Runs this test program again with args, its standard handles as given
// (null: none at all, a program started from the desktop), by default
// without a console; gives its exit status, or -1.
int runSelf(const std::vector<std::wstring>& args, HANDLE in, HANDLE out, HANDLE err,
            DWORD how = DETACHED_PROCESS);

// The exit status of a parent that could not be made as asked.
inline constexpr int kNoSuchParent = 77;

} // namespace wintest
