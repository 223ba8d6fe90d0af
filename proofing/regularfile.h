#pragma once

// A file the engine reads whole (a user dictionary, a main dictionary and its affixes),
// opened so that a name that is not what it seems cannot hold the engine up: only a
// regular file is read, it is opened non-blocking (a FIFO would wait for a writer for
// ever), and one beyond a size limit is refused (a device such as /dev/zero never ends).

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace zorvik::proofing {

class RegularFile
{
public:
    enum class Status
    {
        Open,
        Missing,    // no such file
        Unreadable, // it cannot be opened for reading
        NotRegular, // a FIFO, a device, a folder, a socket
        TooLarge,   // larger than the limit
    };

    RegularFile(const std::string &path, off_t maxSize);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    Status status() const { return m_status; }
    bool isOpen() const { return m_status == Status::Open; }
    int fd() const { return m_fd; }

    // Reads the whole file; false when reading fails or it grows past the limit.
    bool readAll(std::string &out);
    // A name of this very file for code that opens by name (Hunspell): the open
    // descriptor under /proc/self/fd, so that what was checked is what is read.
    std::string pathOfOpenFile() const;

private:
    int m_fd = -1;
    off_t m_maxSize;
    Status m_status = Status::Unreadable;
};

} // namespace zorvik::proofing
