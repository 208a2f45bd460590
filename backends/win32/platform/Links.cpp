/*
 * Answers two questions about links on Windows: whether an open handle stands on the name that was
 * asked for, and where a symbolic link leads and who owns it. The first compares last name parts
 * only. The second opens the link itself, compares its owner with the running user and with the
 * owner of the folder, then unpacks the target from the raw reparse data. A failed step returns at
 * once with the error set, so ownership is settled before the target is looked at.
 */
#include "backends/win32/platform/Links.h"
#include "backends/win32/platform/Handle.h"

#include <cstring>
#include <memory>
#include <vector>

#include <windows.h>
#include <aclapi.h>
#include <winioctl.h>

namespace platform {

namespace {

// The symbolic link's part of the system's reparse data (the DDK's layout).
struct SymlinkData {
    DWORD ReparseTag;
    WORD ReparseDataLength;
    WORD Reserved;
    WORD SubstituteNameOffset;
    WORD SubstituteNameLength;
    WORD PrintNameOffset;
    WORD PrintNameLength;
    ULONG Flags;
    // The names follow.
};
constexpr ULONG kRelative = 1;
// The most data the system keeps in one reparse point, so a single call with a buffer of this size
// gets it whole.
constexpr std::size_t kMostReparseData = 16 * 1024;

// The security calls hand back descriptors from LocalAlloc, which must go back through LocalFree.
struct LocalFree_ {
    void operator()(void* p) const { ::LocalFree(p); }
};
using Security = std::unique_ptr<void, LocalFree_>;

// The user this program runs as and the owner it gives new files (the
// administrators, for an elevated one).
struct Users {
    // Raw SID bytes, to be used only while error is zero.
    std::vector<unsigned char> user, owner;
    DWORD error = 0;
};

Users thisUser() {
    Users u;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        u.error = ::GetLastError();
        return u;
    }
    Handle held(token);
    auto sidOf = [&](TOKEN_INFORMATION_CLASS what, std::vector<unsigned char>& into) {
        // This first call is meant to fail: it only reports the size needed. If it reports none,
        // one byte is still allocated and the second call sets the error.
        DWORD size = 0;
        ::GetTokenInformation(token, what, nullptr, 0, &size);
        std::vector<unsigned char> info(size ? size : 1);
        if (!::GetTokenInformation(token, what, info.data(), size, &size)) return false;
        const PSID sid = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
        // The SID points into info, which is gone when the lambda returns, so its bytes are copied
        // out.
        const DWORD length = ::GetLengthSid(sid);
        into.assign(static_cast<unsigned char*>(sid), static_cast<unsigned char*>(sid) + length);
        return true;
    };
    if (!sidOf(TokenUser, u.user) || !sidOf(TokenOwner, u.owner)) u.error = ::GetLastError();
    return u;
}

// An empty list matches nobody, so a SID that was not read cannot count as an owner.
bool same(PSID sid, const std::vector<unsigned char>& other) {
    return !other.empty() && ::EqualSid(sid, const_cast<unsigned char*>(other.data()));
}

} // namespace

// Compares without regard to case, so an opened \saves\A.LCK matches an asked dir\a.lck. Where the
// system gives no name for the handle, the answer is true.
bool openedAsNamed(HANDLE h, const std::filesystem::path& asked) {
    alignas(FILE_NAME_INFO) unsigned char buffer[sizeof(FILE_NAME_INFO) + 2 * MAX_PATH * 2];
    if (!::GetFileInformationByHandleEx(h, FileNameInfo, buffer, sizeof buffer)) return true;
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer);
    // FileNameLength counts bytes and the name has no terminating null, so the length is taken
    // from it.
    std::wstring_view opened(info->FileName, info->FileNameLength / sizeof(wchar_t));
    if (const auto slash = opened.find_last_of(L'\\'); slash != opened.npos)
        opened.remove_prefix(slash + 1);
    const std::wstring name = asked.filename().native();
    // A drive or a share's root has no last name to tell.
    if (name.empty() || opened.empty()) return true;
    return ::CompareStringOrdinal(opened.data(), static_cast<int>(opened.size()), name.data(),
                                  static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

LinkRead readLink(const std::filesystem::path& link, const std::filesystem::path& folder) {
    LinkRead read;
    // The reparse flag opens the link and not its target, and backup semantics lets a link to a
    // folder open at all. READ_CONTROL is needed to read the owner below.
    Handle h(::CreateFileW(link.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                           nullptr));
    if (!h.valid()) {
        read.error = lastError();
        return read;
    }

    // Whose it is, and whose its folder is.
    PSID linkOwner = nullptr;
    PSECURITY_DESCRIPTOR linkSecurity = nullptr;
    if (const DWORD e = ::GetSecurityInfo(h.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                          &linkOwner, nullptr, nullptr, nullptr, &linkSecurity)) {
        read.error = win32Error(e);
        return read;
    }
    // linkOwner points into this descriptor, so it must live until the owners have been compared;
    // the same goes for folderOwner and heldFolder.
    const Security heldLink(linkSecurity);
    PSID folderOwner = nullptr;
    PSECURITY_DESCRIPTOR folderSecurity = nullptr;
    std::wstring folderName = folder.native();
    if (const DWORD e = ::GetNamedSecurityInfoW(folderName.c_str(), SE_FILE_OBJECT,
                                                OWNER_SECURITY_INFORMATION, &folderOwner,
                                                nullptr, nullptr, nullptr, &folderSecurity)) {
        read.error = win32Error(e);
        return read;
    }
    const Security heldFolder(folderSecurity);
    const Users users = thisUser();
    if (users.error) {
        read.error = win32Error(users.error);
        return read;
    }
    read.ownedHere = same(linkOwner, users.user) || same(linkOwner, users.owner) ||
                     (folderOwner != nullptr && linkOwner != nullptr &&
                      ::EqualSid(linkOwner, folderOwner));

    std::vector<unsigned char> data(kMostReparseData);
    DWORD got = 0;
    if (!::DeviceIoControl(h.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                           static_cast<DWORD>(data.size()), &got, nullptr)) {
        read.error = lastError();
        return read;
    }
    SymlinkData head{};
    if (got < sizeof head) {
        read.error = win32Error(ERROR_INVALID_REPARSE_DATA);
        return read;
    }
    std::memcpy(&head, data.data(), sizeof head);
    // A junction or other kind of link ends here without an error: target stays empty, ownedHere
    // is already filled in.
    if (head.ReparseTag != IO_REPARSE_TAG_SYMLINK) return read;
    const std::size_t names = sizeof head;
    // Offsets count from the end of the 20-byte head. With offset 0 and length 12, got must be at
    // least 32, and the target is 6 characters. An odd length cannot be UTF-16.
    if (names + head.SubstituteNameOffset + head.SubstituteNameLength > got ||
        head.SubstituteNameLength % 2 != 0) {
        read.error = win32Error(ERROR_INVALID_REPARSE_DATA);
        return read;
    }
    std::wstring target(head.SubstituteNameLength / 2, L'\0');
    std::memcpy(target.data(), data.data() + names + head.SubstituteNameOffset,
                head.SubstituteNameLength);
    if (!(head.Flags & kRelative)) {
        // The system's own spelling of a drive path, \??\C:\..., or of a share.
        if (target.rfind(L"\\??\\UNC\\", 0) == 0)
            target = L"\\\\" + target.substr(8);
        else if (target.rfind(L"\\??\\", 0) == 0)
            target = target.substr(4);
    }
    read.target = target;
    return read;
}

} // namespace platform
