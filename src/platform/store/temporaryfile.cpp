/*
 * Creates the temporary file of an atomic replace beside its target. It first sweeps away
 * temporaries left by processes that no longer exist: the pid in each name is what tells a dead
 * writer's leftover from a live one's.
 */
#include "temporaryfile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace zorvik::platform {

namespace {

void removeStaleTemporaries(const std::string &path)
{
    const size_t slash = path.rfind('/');
    // The folder keeps its trailing slash so that folder + name is a path; for a bare file name it
    // is the current directory, and the entry name alone is unlinked.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // "<pid>-<n>", both numbers.
        const char *rest = name.c_str() + prefix.size();
        char *end = nullptr;
        // Cleared so that an out-of-range pid (ERANGE) is caught: "registry.reg.tmp-4312-0"
        // passes, while "registry.reg.tmp-4312" or "registry.reg.tmp-4312-0x" do not.
        errno = 0;
        const long pid = std::strtol(rest, &end, 10);
        if (errno || end == rest || *end != '-' || pid <= 0 || pid > INT_MAX)
            continue;
        const char *counter = end + 1;
        std::strtol(counter, &end, 10);
        if (end == counter || *end != '\0')
            continue;
        // Only ESRCH removes the file; EPERM means the process exists under another user, so its
        // temporary stays.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink((slash == std::string::npos ? name : folder + name).c_str());
    }
}

} // namespace

int createTemporaryBeside(const std::string &path, std::string &temporary, mode_t mode)
{
    removeStaleTemporaries(path);
    int fd = -1;
    // A name still taken (by a process of the same number before a crash) takes the next.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + '-' + std::to_string(n);
        fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // After 100 names all taken, -1 is returned with errno EEXIST.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

} // namespace zorvik::platform
