/*
 * Gives the tests real files, links and processes to work against, and clears them away in
 * destructors. Two processes cooperate through a marks folder: the parent polls for an empty file
 * that says the table is held or could not be opened, and the child polls for one that tells it to
 * let go. That child is started by the same runner the other child tests use, which blocks until
 * the program ends, so the holder calls it from a thread of its own. Host links are planted and
 * removed by programs whose end cannot be seen, so their effect on the folder is polled for
 * instead.
 */
#include "tests/win32platform/WinTestSupport.h"
#include "engine/platform/PathText.h"
#include "tests/support/FreshFolder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace wintest {

PlayersFolder::PlayersFolder()
    : base_(testing_support::makeFreshFolder("vindle-win-")),
      path_(base_ / platform::pathOf(kPlayersFolder)) {
    fs::create_directory(path_);
}

PlayersFolder::~PlayersFolder() {
    std::error_code ignored;
    // Read-only marks would stop the removal.
    for (const auto& entry : fs::recursive_directory_iterator(base_, ignored))
        ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(base_, ignored);
}

fs::path PlayersFolder::operator/(std::string_view name) const {
    return path_ / platform::pathOf(name);
}

// Binary mode keeps line ends as given. Empty bytes still make the file, which is all the marks
// need; a file that cannot be opened leaves the stream failed and so throws too.
void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + platform::textOf(file));
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// INVALID_FILE_ATTRIBUTES stands for a name that is not there, which is how the marks are looked
// for. For a symbolic link these are the link's own attributes, not its target's.
DWORD attributesOf(const fs::path& path) {
    return ::GetFileAttributesW(path.c_str());
}

HeldFile::HeldFile(const fs::path& file, std::chrono::milliseconds letGoAfter)
    : handle_(::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)),
      held_(handle_ != INVALID_HANDLE_VALUE), stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // Once the thread runs it alone closes handle_, after the time or on stop_, whichever comes
    // first. The event is manual-reset, so a signal set before the thread starts to wait is not
    // lost.
    if (held_) {
        letGo_ = std::thread([this, letGoAfter] {
            ::WaitForSingleObject(stop_, static_cast<DWORD>(letGoAfter.count()));
            ::CloseHandle(handle_);
        });
    }
}

HeldFile::~HeldFile() {
    ::SetEvent(stop_);
    // The join must come before stop_ is closed, as the thread may still be waiting on it.
    if (letGo_.joinable()) letGo_.join();
    ::CloseHandle(stop_);
}

HoldingProgram::HoldingProgram(const fs::path& file, DWORD sharing,
                               std::chrono::milliseconds letGoAfter)
    : marks_(testing_support::makeFreshFolder("vindle-holder-")) {
    // The arguments are captured by copy because the thread outlives the constructor. It writes
    // status_, which may be read only after the join.
    program_ = std::thread([this, file, sharing, letGoAfter] {
        const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
        status_ = runSelf({L"--hold-child", file.native(), std::to_wstring(sharing),
                           std::to_wstring(letGoAfter.count()), marks_.native()},
                          nul, nul, nul);
        ::CloseHandle(nul);
    });
    // Waits about 30 seconds at most (3000 times 10 ms) for either mark; with neither, held_ stays
    // false.
    for (int i = 0; i < 3000; ++i) {
        if (attributesOf(marks_ / "holding") != INVALID_FILE_ATTRIBUTES) {
            held_ = true;
            return;
        }
        if (attributesOf(marks_ / "not-held") != INVALID_FILE_ATTRIBUTES) return;
        ::Sleep(10);
    }
}

int HoldingProgram::letGo() {
    // A second call, such as the destructor's after a test's own, finds nothing to join and gives
    // the same status again.
    if (program_.joinable()) {
        writeFile(marks_ / "let-go", "");
        program_.join();
    }
    return status_;
}

HoldingProgram::~HoldingProgram() {
    letGo();
    std::error_code ignored;
    fs::remove_all(marks_, ignored);
}

int holdingChild(const fs::path& file, DWORD sharing, DWORD letGoAfterMs, const fs::path& marks) {
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Lets the waiting constructor return at once instead of running out its time.
        writeFile(marks / "not-held", "");
        return 3;
    }
    // Written only after the open succeeded, so whoever sees the mark can rely on the file being
    // held.
    writeFile(marks / "holding", "");
    const ULONGLONG until = ::GetTickCount64() + letGoAfterMs;
    while (::GetTickCount64() < until && attributesOf(marks / "let-go") == INVALID_FILE_ATTRIBUTES)
        ::Sleep(5);
    ::CloseHandle(h);
    return 0;
}

namespace {

// The host's name for a path, where Wine gives one.
std::optional<std::string> hostName(const fs::path& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    // On Windows itself kernel32 has no such export, so there is no host name and no link gets
    // planted.
    if (!unixName) return std::nullopt;
    char* where = unixName(path.c_str());
    if (!where) return std::nullopt;
    std::string name(where);
    ::HeapFree(::GetProcessHeap(), 0, where);
    return name;
}

// Starts a host program (its end cannot be waited on from here).
bool runHost(const wchar_t* program, const std::vector<std::string>& args) {
    // Each argument is quoted, so that a name with a space, as the player's folder has, stays one
    // argument.
    std::wstring command = program;
    // The host's names are UTF-8, as the game's text is.
    for (const auto& a : args) command += L" \"" + platform::pathOf(a).native() + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &start, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // True means only that the program started, not that it did its work.
    return true;
}

// Whether the folder lists the name (a link whose file is there).
bool listed(const fs::path& path) {
    std::error_code error;
    // A folder that cannot be read gives an empty walk, and so false.
    for (const auto& entry : fs::directory_iterator(path.parent_path(), error))
        if (entry.path().filename() == path.filename()) return true;
    return false;
}

bool waitListed(const fs::path& path) {
    for (int i = 0; i < 400; ++i) {
        if (listed(path)) return true;
        ::Sleep(25);
    }
    return false;
}

} // namespace

HostLink::HostLink(const fs::path& link, const std::string& target) : link_(link) {
    const auto where = hostName(link);
    planted_ = where && runHost(L"Z:\\bin\\ln", {"-s", target, *where}) && waitListed(link);
}

HostLink::~HostLink() {
    if (!planted_) return;
    const auto where = hostName(link_);
    if (!where || !runHost(L"Z:\\bin\\rm", {"-f", *where})) return;
    // Gone once the name can be made anew: a dangling link is listed
    // nowhere, but still takes the name.
    for (int i = 0; i < 400; ++i) {
        // CREATE_NEW fails while anything still takes the name, and the probe file deletes itself
        // when its handle closes, leaving the name free.
        const HANDLE made = ::CreateFileW(link_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            ::CloseHandle(made);
            return;
        }
        ::Sleep(25);
    }
}

int runSelf(const std::vector<std::wstring>& args, HANDLE in, HANDLE out, HANDLE err,
            DWORD how) {
    wchar_t self[MAX_PATH];
    if (!::GetModuleFileNameW(nullptr, self, MAX_PATH)) return -1;
    std::wstring command = L"\"" + std::wstring(self) + L"\"";
    // For example, --tell-child and "and a second" arrive as two arguments after the program's
    // name, so the child counts three.
    for (const auto& a : args) command += L" \"" + a + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    // With this flag null handles are passed on as none.
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process{};
    // Handles are inherited, but only those opened as inheritable, which is why tests open their
    // output files with such security attributes.
    if (!::CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, how, nullptr,
                          nullptr, &start, &process))
        return -1;
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, 60000);
    // A child still running after the 60-second wait is not ended here; its status then reads as
    // STILL_ACTIVE, 259.
    DWORD status = 0;
    const bool got = ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return got ? static_cast<int>(status) : -1;
}

} // namespace wintest
