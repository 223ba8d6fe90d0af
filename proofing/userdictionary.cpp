#include "userdictionary.h"
#include "paths.h"

#include "csapi.h"
#include "enginelimits.h"
#include "regularfile.h"

#include "platform/store/atomicreplace.h"
#include "platform/store/userdictionaryformat.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::proofing {
namespace {

using namespace zorvik::csapi;

// Far beyond any list of words a user keeps; a larger file is not read.
constexpr off_t MaxFileSize = 64 * 1024 * 1024;

struct Fd
{
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string directoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncDirectory(const std::string &path)
{
    Fd dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

} // namespace

std::shared_ptr<UserDictionary> UserDictionary::open(const std::string &path, bool create,
                                                     std::uint32_t &error)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<UserDictionary>> open;

    if (path.empty()) {
        error = SpellErrInvalidArgument;
        return nullptr;
    }
    std::lock_guard lock(mutex);
    const std::string key = canonicalPath(path);
    std::shared_ptr<UserDictionary> dictionary = open[key].lock();
    if (!dictionary)
        dictionary.reset(new UserDictionary(path));
    std::lock_guard dictLock(dictionary->m_mutex);
    if (const std::uint32_t result = dictionary->read(create)) {
        error = result;
        return nullptr;
    }
    open[canonicalPath(path)] = dictionary;
    return dictionary;
}

std::uint32_t UserDictionary::read(bool create)
{
    RegularFile file(m_path, MaxFileSize);
    if (file.status() == RegularFile::Status::Missing) {
        if (!create)
            return SpellErrFileNotFound;
        Fd created(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (created.fd >= 0) {
            ::fsync(created.fd);
            syncDirectory(m_path);
        }
        m_readOnly = created.fd < 0 && errno != EEXIST;
        m_words.clear();
        m_set.clear();
        m_unsaved.clear();
        return 0;
    }
    std::string content;
    if (!file.isOpen() || !file.readAll(content))
        return SpellErrFileRead;

    m_words.clear();
    m_set.clear();
    m_unsaved.clear();
    for (std::string &word : platform::UserDictionaryWords(content, MaxWordLength)) {
        if (m_set.insert(word).second)
            m_words.push_back(std::move(word));
    }
    m_readOnly = ::access(m_path.c_str(), W_OK) != 0;
    return 0;
}

bool UserDictionary::readOnly() const
{
    std::lock_guard lock(m_mutex);
    return m_readOnly;
}

bool UserDictionary::contains(const std::string &utf8Word) const
{
    std::lock_guard lock(m_mutex);
    return m_set.count(utf8Word) != 0;
}

size_t UserDictionary::size() const
{
    std::lock_guard lock(m_mutex);
    return m_words.size();
}

std::vector<std::string> UserDictionary::words() const
{
    std::lock_guard lock(m_mutex);
    return m_words;
}

size_t UserDictionary::visitFrom(size_t first,
                                 const std::function<bool(const std::string &)> &visit) const
{
    std::lock_guard lock(m_mutex);
    for (size_t i = first; i < m_words.size() && visit(m_words[i]); ++i) {
    }
    return m_words.size();
}

std::uint32_t UserDictionary::add(const std::string &utf8Word)
{
    if (!platform::IsUserDictionaryWord(utf8Word))
        return SpellErrInvalidArgument;
    std::lock_guard lock(m_mutex);
    if (m_set.count(utf8Word) && !m_unsaved.count(utf8Word))
        return 0;
    // Known to memory first: the word is accepted for the rest of the session even when
    // the file cannot take it (the caller still gets the write error, and adding it
    // again tries the file again).
    if (m_set.insert(utf8Word).second)
        m_words.push_back(utf8Word);
    const std::uint32_t result = m_readOnly ? SpellErrFileWrite : append(utf8Word);
    if (result)
        m_unsaved.insert(utf8Word);
    else
        m_unsaved.erase(utf8Word);
    return result;
}

std::uint32_t UserDictionary::append(const std::string &utf8Word)
{
    Fd fd(::open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    if (fd.fd < 0)
        return SpellErrFileWrite;
    struct stat st
    {
    };
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return SpellErrFileWrite; // replaced by something else since it was read
    // One appender at a time (the engine of another process may add to the same file),
    // so that the end read below is where this line goes. The lock is only between
    // appenders and held for one write; one that is not given within half a second is
    // gone without, since O_APPEND still puts the line at the end.
    for (int tries = 0; ::flock(fd.fd, LOCK_EX | LOCK_NB) != 0 && tries < 500; ++tries) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const timespec pause{0, 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (::fstat(fd.fd, &st) != 0)
        return SpellErrFileWrite;
    std::string line;
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd.fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
            line.push_back('\n'); // the file's last line had no line end
    }
    line += utf8Word;
    line.push_back('\n');
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd.fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    if (written == line.size() && ::fsync(fd.fd) == 0)
        return 0;
    // A write that broke off (a full disk, a file size limit) must not leave a fragment
    // that the next line would turn into a word: the file goes back to its old end,
    // unless someone else's line has come after ours meanwhile.
    struct stat now
    {
    };
    if (::fstat(fd.fd, &now) == 0 && now.st_size == st.st_size + static_cast<off_t>(written) &&
        ::ftruncate(fd.fd, st.st_size) == 0)
        ::fsync(fd.fd);
    return SpellErrFileWrite;
}

std::uint32_t UserDictionary::remove(const std::string &utf8Word)
{
    std::lock_guard lock(m_mutex);
    if (!m_set.count(utf8Word))
        return SpellErrInvalidArgument;
    std::vector<std::string> words;
    for (const auto &w : m_words) {
        if (w != utf8Word)
            words.push_back(w);
    }
    if (const std::uint32_t result = rewrite(words))
        return result;
    m_words = std::move(words);
    m_set.erase(utf8Word);
    m_unsaved.clear(); // the rewrite holds every word in memory
    return 0;
}

std::uint32_t UserDictionary::clear()
{
    std::lock_guard lock(m_mutex);
    if (const std::uint32_t result = rewrite({}))
        return result;
    m_words.clear();
    m_set.clear();
    m_unsaved.clear();
    return 0;
}

std::uint32_t UserDictionary::rewrite(const std::vector<std::string> &words)
{
    if (m_readOnly || !platform::atomicReplace(m_path, 0644, platform::UserDictionaryText(words)))
        return SpellErrFileWrite;
    return 0;
}

} // namespace zorvik::proofing
