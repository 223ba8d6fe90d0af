/*
 * Opens a path read-only and non-blocking, then checks it with fstat on the descriptor. Only a
 * regular file within the size limit stays open; otherwise the descriptor is closed and the reason
 * kept in the status. readAll reads through that same descriptor in 64 KiB chunks and checks the
 * limit again as data arrives. The destructor closes the descriptor.
 */
#include "regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::proofing {

RegularFile::RegularFile(const std::string &path, off_t maxSize) : m_maxSize(maxSize)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        // ENOENT means Missing; every other open error is Unreadable.
        m_status = errno == ENOENT ? Status::Missing : Status::Unreadable;
        return;
    }
    struct stat st
    {
    };
    // The checks run on the open descriptor rather than the name, so the file checked is the file
    // read.
    if (::fstat(m_fd, &st) != 0)
        m_status = Status::Unreadable;
    else if (!S_ISREG(st.st_mode))
        m_status = Status::NotRegular;
    else if (st.st_size > maxSize)
        m_status = Status::TooLarge;
    else
        m_status = Status::Open;
    if (m_status != Status::Open) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RegularFile::readAll(std::string &out)
{
    out.clear();
    if (m_fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A zero-byte read is end of file.
        if (n == 0)
            return true;
        if (out.size() + static_cast<size_t>(n) > static_cast<size_t>(m_maxSize))
            return false; // it grew past the limit while being read
        out.append(buffer, static_cast<size_t>(n));
    }
}

std::string RegularFile::pathOfOpenFile() const
{
    // Names the descriptor while the file is open.
    return "/proc/self/fd/" + std::to_string(m_fd);
}

} // namespace zorvik::proofing
