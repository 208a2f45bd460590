#include "engine/platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The step that makes synced files last, where a backend needs one.
KeepSynced keepSynced = nullptr;

std::error_code lastError() {
    return {errno, std::generic_category()};
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes now and gives the close's own error, which can carry a failed write.
    // On Linux the descriptor is gone even after EINTR, and the data is synced by then.
    std::error_code close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) == 0 || errno == EINTR) return {};
        return lastError();
    }

  private:
    int fd_;
};

} // namespace

BoundedRead readBounded(const std::filesystem::path& file, std::size_t limit) try {
    BoundedRead result;
    // Non-blocking, so a pipe under the file's name cannot hang the caller.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        result.outcome = errno == ENOENT ? BoundedRead::Missing : BoundedRead::Failed;
        result.error = lastError();
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.outcome = BoundedRead::Failed;
        result.error = lastError();
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.outcome = BoundedRead::NotAFile;
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        result.outcome = BoundedRead::TooLong;
        return result;
    }
    // Whole pages at a time, as some system files want, until one byte past the
    // limit: a file may give more than its size says.
    constexpr std::size_t kPage = 4096;
    result.bytes.resize(limit + kPage);
    std::size_t have = 0;
    while (have <= limit) {
        const ssize_t got = ::read(fd.get(), result.bytes.data() + have, kPage);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.outcome = BoundedRead::Failed;
            result.error = lastError();
            result.bytes.clear();
            return result;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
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
    // A stale file, or a link someone planted: unlink takes the name, not what
    // it leads to. Whatever comes back before the create makes it fail.
    discard(file);
    const unsigned mode = permissions.value_or(0644) & 0777;
    Descriptor fd(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) return {WriteFailure::Create, lastError()};
    auto fail = [&](WriteFailure::Step step, std::error_code error) {
        discard(file);
        return WriteFailure{step, error};
    };
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd.get(), bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return fail(WriteFailure::Write, lastError());
        }
        if (put == 0) return fail(WriteFailure::Write, std::make_error_code(std::errc::io_error));
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    // The mask may have narrowed the old file's bits: the new one keeps them all.
    if (permissions && ::fchmod(fd.get(), mode) != 0) return fail(WriteFailure::Write, lastError());
    if (::fsync(fd.get()) != 0) return fail(WriteFailure::Flush, lastError());
    if (const auto error = fd.close()) return fail(WriteFailure::Close, error);
    return {};
}

Kept keepUnder(const std::filesystem::path& file, const std::filesystem::path& newName) {
    // A second name keeps the file in place until a replace takes the first.
    if (::link(file.c_str(), newName.c_str()) == 0) return Kept::SecondName;
    int error = errno;
    if (error != EEXIST && error != ENOENT) {
        // A folder, or a file system without hard links: move it, still never
        // onto anything.
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
            return Kept::Moved;
        error = errno;
#else
        // The browser's in-memory files: no hard links and no renameat2, but
        // no other process either, so looking first cannot be overtaken.
        if (taken(newName)) {
            error = EEXIST;
        } else if (::rename(file.c_str(), newName.c_str()) == 0) {
            return Kept::Moved;
        } else {
            error = errno;
        }
#endif
    }
    if (error == EEXIST) return Kept::Taken;
    if (error == ENOENT) return Kept::Missing;
    throw std::system_error(error, std::generic_category());
}

std::error_code undoKeep(const std::filesystem::path& file, const std::filesystem::path& newName,
                         Kept kept) {
    if (kept == Kept::SecondName) {
        // The file still has its own name: a second one left over harms nothing.
        discard(newName);
    } else if (kept == Kept::Moved) {
        if (::rename(newName.c_str(), file.c_str()) != 0) return lastError();
    }
    return {};
}

std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
    return {};
}

void discard(const std::filesystem::path& file) noexcept {
    ::unlink(file.c_str());
}

std::optional<FileFacts> factsOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    FileFacts facts;
    facts.plainFile = S_ISREG(info.st_mode);
    facts.permissions = info.st_mode & 0777;
    // Root may write anything; a file with no write bit is still meant to stay.
    facts.writable = (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    return facts;
}

LinkTarget followLinks(const std::filesystem::path& path) {
    // As far as the system itself follows links before it gives up.
    constexpr int kMostLinks = 40;
    std::filesystem::path at = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            // Nothing there yet: the file is made where the links lead.
            if (errno == ENOENT) return {LinkTarget::Found, at, {}};
            return {LinkTarget::Failed, at, lastError()};
        }
        if (!S_ISLNK(info.st_mode)) {
            if (S_ISREG(info.st_mode)) return {LinkTarget::Found, at, {}};
            return {LinkTarget::Found, path, {}};
        }
        const std::filesystem::path folder = at.has_parent_path() ? at.parent_path() : ".";
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0) return {LinkTarget::Failed, at, lastError()};
        if (info.st_uid != ::geteuid() && info.st_uid != folderInfo.st_uid)
            return {LinkTarget::Foreign, at, {}};
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1,
                           '\0');
        const ssize_t got = ::readlink(at.c_str(), target.data(), target.size());
        if (got < 0) return {LinkTarget::Failed, at, lastError()};
        // Changed while read: the next look starts over with the new one.
        if (static_cast<std::size_t>(got) == target.size()) continue;
        target.resize(static_cast<std::size_t>(got));
        const std::filesystem::path next(target);
        at = next.is_absolute() ? next : folder / next;
    }
    return {LinkTarget::Loop, path, std::make_error_code(std::errc::too_many_symbolic_link_levels)};
}

bool taken(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

void syncFolder(const std::filesystem::path& folder) noexcept {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) (void)::fsync(fd.get());
    if (keepSynced) keepSynced();
}

void whenSynced(KeepSynced keep) noexcept {
    keepSynced = keep;
}

} // namespace platform
