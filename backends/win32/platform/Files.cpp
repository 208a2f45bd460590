#include "engine/platform/Files.h"
#include "backends/win32/platform/Handle.h"
#include "backends/win32/platform/Links.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include <windows.h>

namespace platform {

namespace {

// The step that makes synced files last, where a backend needs one.
KeepSynced keepSynced = nullptr;

bool missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Windows 10's delete that frees the name at once; mingw's headers name it
// only for a target version they never reach.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What stands at a path, its links not followed: attributes and, for a
// reparse point, its tag.
struct Standing {
    DWORD attributes = 0;
    DWORD tag = 0;
    bool link() const {
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag);
    }
    bool folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

std::optional<Standing> standingAt(const std::filesystem::path& path, DWORD& error) {
    WIN32_FIND_DATAW found{};
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = ::GetLastError();
        return std::nullopt;
    }
    Standing s{attributes, 0};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The tag tells a link from a file the system only keeps elsewhere
        // (a cloud placeholder), which is a plain file to us.
        const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            ::FindClose(search);
            s.tag = found.dwReserved0;
        } else {
            // Cannot be looked into: a link is the careful guess.
            s.tag = IO_REPARSE_TAG_SYMLINK;
        }
    }
    return s;
}

// Where a link the system hides leads, as the system followed it; nothing
// where the name is what it opens.
std::optional<std::filesystem::path> hiddenLinkTarget(const std::filesystem::path& path) {
    Handle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid() || openedAsNamed(h.get(), path)) return std::nullopt;
    std::wstring final(MAX_PATH, L'\0');
    DWORD size = ::GetFinalPathNameByHandleW(h.get(), final.data(), MAX_PATH, VOLUME_NAME_DOS);
    if (size >= MAX_PATH) {
        final.resize(size);
        size = ::GetFinalPathNameByHandleW(h.get(), final.data(), size, VOLUME_NAME_DOS);
    }
    if (size == 0 || size >= final.size()) return std::nullopt;
    final.resize(size);
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0)
        final = final.substr(4);
    return std::filesystem::path(final);
}

// Takes the name itself away, never what a link leads to; a folder only
// where it is a link (a junction), as unlink leaves real folders alone.
// Gives the error where the name could not be taken, 0 where it is gone or
// was never there.
DWORD removeName(const std::filesystem::path& file) {
    Handle h(::CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                           kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        return missing(error) ? 0 : error;
    }
    FILE_ATTRIBUTE_TAG_INFO tagInfo{};
    if (!::GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &tagInfo, sizeof tagInfo))
        return ::GetLastError();
    const Standing s{tagInfo.FileAttributes, tagInfo.ReparseTag};
    if (s.folder() && !s.link()) return ERROR_DIRECTORY;
    // Deleting through a link the system hides would take what it leads to:
    // the name stays, and a create on it fails.
    if (!openedAsNamed(h.get(), file)) return ERROR_FILE_EXISTS;
    // The name goes at once where the system can (a program still holding the
    // file keeps it, nameless), read-only or not, as on POSIX.
    FILE_DISPOSITION_INFO_EX now{};
    now.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE;
    if (::SetFileInformationByHandle(h.get(), kDispositionInfoEx, &now, sizeof now)) return 0;
    // An older system: the read-only mark off first, and the name goes when
    // the last holder lets go.
    if (tagInfo.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = tagInfo.FileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic);
    }
    FILE_DISPOSITION_INFO later{};
    later.DeleteFile = TRUE;
    if (::SetFileInformationByHandle(h.get(), FileDispositionInfo, &later, sizeof later)) return 0;
    return ::GetLastError();
}

// Whether another program holds the name's file open so that it can be
// neither replaced nor deleted: it shares no delete with us. The error of
// the moment is left as it was.
bool heldOpen(const std::filesystem::path& file) {
    const DWORD before = ::GetLastError();
    Handle h(::CreateFileW(file.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const bool isHeld = !h.valid() && held(::GetLastError());
    ::SetLastError(before);
    return isHeld;
}

} // namespace

BoundedRead readBounded(const std::filesystem::path& file, std::size_t limit) try {
    BoundedRead result;
    // Backup semantics opens a folder too, so that it reads as NotAFile
    // rather than as a refusal.
    Handle h(openRetrying([&] {
        return ::CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        result.outcome = missing(error) ? BoundedRead::Missing : BoundedRead::Failed;
        result.error = win32Error(error);
        return result;
    }
    // A device (a name like CON or NUL) or a pipe is no file; neither is a folder.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
        result.outcome = BoundedRead::NotAFile;
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.get(), &info)) {
        result.outcome = BoundedRead::Failed;
        result.error = lastError();
        return result;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.outcome = BoundedRead::NotAFile;
        return result;
    }
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) {
        result.outcome = BoundedRead::TooLong;
        return result;
    }
    // Until one byte past the limit: the file may have grown since.
    constexpr std::size_t kChunk = 64 * 1024;
    result.bytes.resize(limit + 1);
    std::size_t have = 0;
    while (have <= limit) {
        const std::size_t want = std::min(kChunk, limit + 1 - have);
        DWORD got = 0;
        if (!::ReadFile(h.get(), result.bytes.data() + have, static_cast<DWORD>(want), &got,
                        nullptr)) {
            result.outcome = BoundedRead::Failed;
            result.error = lastError();
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        have += got;
    }
    if (have > limit) {
        result.outcome = BoundedRead::TooLong;
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(have);
    return result;
} catch (const std::bad_alloc&) {
    BoundedRead failed;
    failed.outcome = BoundedRead::Failed;
    failed.error = std::make_error_code(std::errc::not_enough_memory);
    return failed;
}

WriteFailure writeDurably(const std::filesystem::path& file, std::string_view bytes,
                          std::optional<unsigned> permissions) {
    // A stale file, or a link someone planted: discard takes the name, not
    // what it leads to. A new name made in between makes CREATE_NEW fail, and
    // opening the reparse point itself means none is ever followed. Only a
    // name still held by another program (deleted, but open) is waited for.
    Handle h(openRetrying([&] {
        if (const DWORD error = removeName(file); busy(error)) {
            ::SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        return ::CreateFileW(file.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    }));
    if (!h.valid()) return {WriteFailure::Create, lastError()};
    auto fail = [&](WriteFailure::Step step, std::error_code error) {
        h.close();
        discard(file);
        return WriteFailure{step, error};
    };
    while (!bytes.empty()) {
        constexpr std::size_t kMostAtOnce = 1 << 30;
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
        if (!::WriteFile(h.get(), bytes.data(), want, &put, nullptr))
            return fail(WriteFailure::Write, lastError());
        if (put == 0) return fail(WriteFailure::Write, std::make_error_code(std::errc::io_error));
        bytes.remove_prefix(put);
    }
    // Of the nine bits Windows keeps one: a file its owner may not write is
    // read-only. Who else may read or write it is the folder's to say (the
    // rights it hands down), as the user's mask would on POSIX.
    if (permissions && (*permissions & 0200) == 0) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
        if (!::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic))
            return fail(WriteFailure::Write, lastError());
    }
    if (!::FlushFileBuffers(h.get())) return fail(WriteFailure::Flush, lastError());
    if (const auto error = h.close()) {
        discard(file);
        return {WriteFailure::Close, error};
    }
    return {};
}

Kept keepUnder(const std::filesystem::path& file, const std::filesystem::path& newName) {
    // A file another program holds could not be replaced after, nor its
    // second name taken away again: nothing is kept while it holds it.
    if (!retrying([&] {
            if (!heldOpen(file)) return true;
            ::SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }))
        throw std::system_error(lastError());
    // A second name keeps the file in place until a replace takes the first.
    if (::CreateHardLinkW(newName.c_str(), file.c_str(), nullptr)) return Kept::SecondName;
    DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS && !missing(error)) {
        // A folder, or a file system without hard links (FAT): move it, still
        // never onto anything.
        if (retrying([&] { return ::MoveFileExW(file.c_str(), newName.c_str(),
                                                MOVEFILE_WRITE_THROUGH) != FALSE; }))
            return Kept::Moved;
        error = ::GetLastError();
    }
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Kept::Taken;
    if (missing(error)) return Kept::Missing;
    throw std::system_error(win32Error(error));
}

std::error_code undoKeep(const std::filesystem::path& file, const std::filesystem::path& newName,
                         Kept kept) {
    if (kept == Kept::SecondName) {
        // The file still has its own name; the second goes too, once a
        // program that took the file up in between lets go. One left over
        // harms nothing.
        (void)retrying([&] {
            const DWORD error = removeName(newName);
            ::SetLastError(error);
            return error == 0;
        });
    } else if (kept == Kept::Moved) {
        if (!retrying([&] { return ::MoveFileExW(newName.c_str(), file.c_str(),
                                                 MOVEFILE_WRITE_THROUGH) != FALSE; }))
            return lastError();
    }
    return {};
}

std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // One rename on the volume: the table is the old one or the new one.
    // Write-through: it has reached the disk when the call returns.
    if (!retrying([&] {
            if (::MoveFileExW(from.c_str(), to.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return true;
            // Windows says only "access denied" of a table another program
            // holds open: a look tells that from a table we may not replace.
            if (::GetLastError() == ERROR_ACCESS_DENIED && heldOpen(to))
                ::SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }))
        return lastError();
    return {};
}

void discard(const std::filesystem::path& file) noexcept {
    (void)removeName(file);
}

std::optional<FileFacts> factsOf(const std::filesystem::path& path) {
    DWORD error = 0;
    const auto s = standingAt(path, error);
    if (!s) return std::nullopt;
    FileFacts facts;
    facts.plainFile = !s->folder() && !s->link() && (s->attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    // As the C library's stat shows them: the owner's bits for everyone.
    const bool readOnly = (s->attributes & FILE_ATTRIBUTE_READONLY) != 0;
    facts.permissions = readOnly ? 0444 : 0666;
    if (s->folder()) facts.permissions |= 0111;
    if (readOnly) return facts;
    // The file's rights have the last word. Another program holding it open
    // says nothing about them: the save waits for it.
    Handle h(::CreateFileW(path.c_str(), FILE_WRITE_DATA, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    facts.writable = h.valid() || ::GetLastError() == ERROR_SHARING_VIOLATION;
    return facts;
}

LinkTarget followLinks(const std::filesystem::path& path) {
    // As far as the system itself follows reparse points before it gives up.
    constexpr int kMostLinks = 63;
    std::filesystem::path at = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        DWORD error = 0;
        const auto s = standingAt(at, error);
        if (!s) {
            // Nothing there yet: the file is made where the links lead.
            if (missing(error)) return {LinkTarget::Found, at, {}};
            return {LinkTarget::Failed, at, win32Error(error)};
        }
        if (!s->link()) {
            if (s->folder() || (s->attributes & FILE_ATTRIBUTE_DEVICE) != 0)
                return {LinkTarget::Found, path, {}};
            // A link the system hides has been followed all the way by the
            // system already (and by its own rule on whose links it follows).
            if (const auto hidden = hiddenLinkTarget(at)) return {LinkTarget::Found, *hidden, {}};
            return {LinkTarget::Found, at, {}};
        }
        const std::filesystem::path folder = at.has_parent_path() ? at.parent_path() : ".";
        const LinkRead link = readLink(at, folder);
        if (link.error) return {LinkTarget::Failed, at, link.error};
        if (!link.ownedHere) return {LinkTarget::Foreign, at, {}};
        // A junction, or any link other than a symbolic one, leads to a folder
        // or something stranger: it is itself what stands there.
        if (link.target.empty()) return {LinkTarget::Found, path, {}};
        at = link.target.is_absolute() ? link.target : folder / link.target;
    }
    return {LinkTarget::Loop, path, std::make_error_code(std::errc::too_many_symbolic_link_levels)};
}

bool taken(const std::filesystem::path& path) {
    // A dangling link has attributes of its own: they are not followed.
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return !missing(::GetLastError());
}

void syncFolder(const std::filesystem::path& folder) noexcept {
    // The renames were written through already; flushing the folder asks the
    // file system for its entries too, where it takes such a request (NTFS
    // does for a handle that may write the folder).
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    Handle h(::CreateFileW(dir.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (h.valid()) (void)::FlushFileBuffers(h.get());
    if (keepSynced) keepSynced();
}

void whenSynced(KeepSynced keep) noexcept {
    keepSynced = keep;
}

} // namespace platform
