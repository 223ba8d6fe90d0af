/*
 * Replaces a file through a temporary file beside it. replaceTarget decides which name is written,
 * following only links that belong to the user and stay inside the file's folder. atomicReplace
 * lets the caller's writer fill the temporary, sets its permission bits and flushes it. It then
 * offers the temporary to an optional check, renames it over the target and flushes the folder. A
 * failure after the temporary exists removes it, and each failure reports a kind, and an errno
 * where there is one, through ReplaceError.
 */
#include "atomicreplace.h"
#include "temporaryfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::platform {

namespace {

// As many links in a chain as the kernel follows.
constexpr int MaxSymlinkHops = 40;

// The permission bits a replaced or new file may keep.
constexpr mode_t KeptModeBits = S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;

// "a/b" gives "a", "/b" gives "/", and a bare name gives ".".
std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string absolutePath(const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    // When the working folder cannot be read, the relative path is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) + '/' + path : path;
}

// The path with every link resolved; empty when it does not exist.
std::string canonicalPath(const std::string &path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                     &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool insideFolder(const std::string &path, const std::string &folder)
{
    if (path == folder)
        return true;
    // The trailing slash keeps "/data/ab" from counting as inside "/data/a".
    const std::string prefix = folder.back() == '/' ? folder : folder + '/';
    return path.compare(0, prefix.size(), prefix) == 0;
}

bool fail(ReplaceError *error, ReplaceError::Kind kind, int err = 0, std::string link = {},
          std::string folder = {})
{
    // Always returns false, so callers can end with return fail(...).
    if (error)
        *error = ReplaceError{kind, err, std::move(link), std::move(folder)};
    return false;
}

// The file a replace of `path` writes: the name itself, or where the links there lead
// (see the header for which links are followed). nullopt when it must not be written.
std::optional<std::string> replaceTarget(const std::string &path, ReplaceError *error)
{
    std::string current = absolutePath(path);
    // The canonical folder is the bound that every link target must stay within.
    const std::string folder = canonicalPath(folderOf(current));
    if (folder.empty())
        return current; // no such folder: the write itself fails and says why
    for (int hops = 0;; ++hops) {
        struct stat st
        {
        };
        // lstat, not stat, so that a link is seen as a link. A name that does not exist ends the
        // walk and becomes the new file's name.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current; // the file itself, or the name a new file takes
        // Checked before a link is followed, so at most MaxSymlinkHops links are followed and a
        // cycle ends in ELOOP.
        if (hops >= MaxSymlinkHops) {
            fail(error, ReplaceError::Kind::System, ELOOP);
            return std::nullopt;
        }
        if (st.st_uid != ::geteuid()) {
            fail(error, ReplaceError::Kind::ForeignLink, 0, current);
            return std::nullopt;
        }
        // The buffer is one byte longer than the link's stated length. A target that grew
        // meanwhile fills the buffer completely and is refused with ENAMETOOLONG.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t got = ::readlink(current.c_str(), target.data(), target.size());
        if (got < 0 || static_cast<size_t>(got) >= target.size()) {
            fail(error, ReplaceError::Kind::System, got < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        target.resize(static_cast<size_t>(got));
        // A relative target is taken from the folder that holds the link, as the kernel resolves
        // it.
        if (target.empty() || target.front() != '/')
            target = folderOf(current) + '/' + target;
        const std::string targetFolder = canonicalPath(folderOf(target));
        if (targetFolder.empty() || !insideFolder(targetFolder, folder)) {
            fail(error, ReplaceError::Kind::LinkLeavesFolder, 0, current, folder);
            return std::nullopt;
        }
        // The next name is rebuilt from the canonical folder, so the next lstat and the bound
        // check work on resolved names. The "/" case avoids a double slash.
        current = (targetFolder == "/" ? std::string() : targetFolder) + '/' + nameOf(target);
    }
}

void syncFolder(const std::string &path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool writeAllTo(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that reports zero bytes would otherwise loop forever; it is reported as EIO
            // so that errno is always set on failure.
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool atomicReplace(const std::string &path, mode_t newFileMode,
                   const std::function<bool(int fd)> &write, ReplaceError *error,
                   const std::function<bool(const std::string &temporary)> &check)
{
    const std::optional<std::string> target = replaceTarget(path, error);
    if (!target)
        return false;
    struct stat old
    {
    };
    const bool exists = ::stat(target->c_str(), &old) == 0;
    // access checks the real user ID; a file that user cannot write is refused before anything is
    // created.
    if (exists && ::access(target->c_str(), W_OK) != 0)
        return fail(error, ReplaceError::Kind::System, errno);

    std::string temporary;
    // The temporary lies beside the target, so the rename stays on one filesystem and is atomic.
    const int fd = createTemporaryBeside(*target, temporary, newFileMode);
    if (fd < 0)
        return fail(error, ReplaceError::Kind::System, errno);
    int err = 0;
    // errno is cleared first, so a writer that fails without setting errno is reported as EIO.
    errno = 0;
    if (!write(fd))
        err = errno ? errno : EIO;
    struct stat made
    {
    };
    if (!err && ::fstat(fd, &made) != 0)
        err = errno;
    // The kept bits come from the old file, or for a new file from the temporary as created.
    // KeptModeBits keeps the owner's bits and read and search for group and others; it drops group
    // and other write and the set-id and sticky bits. For example, 0664 becomes 0644 and 04755
    // becomes 0755.
    const mode_t mode = (exists ? old.st_mode : made.st_mode) & KeptModeBits;
    if (!err && (made.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    // The check runs after close, so the temporary it sees is complete and flushed.
    if (!err && check && !check(temporary)) {
        ::unlink(temporary.c_str());
        return fail(error, ReplaceError::Kind::Declined);
    }
    if (!err && ::rename(temporary.c_str(), target->c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(temporary.c_str());
        return fail(error, ReplaceError::Kind::System, err);
    }
    // Flushing the folder makes the rename itself durable; a failure here is not reported, since
    // the file is already replaced.
    syncFolder(*target);
    // A reused ReplaceError is reset to Kind::None on success.
    if (error)
        *error = {};
    return true;
}

bool atomicReplace(const std::string &path, mode_t newFileMode, std::string_view content,
                   ReplaceError *error)
{
    // The content is captured as a view; it only has to live for the length of this call.
    return atomicReplace(
        path, newFileMode,
        [content](int fd) { return writeAllTo(fd, content.data(), content.size()); }, error);
}

} // namespace zorvik::platform
