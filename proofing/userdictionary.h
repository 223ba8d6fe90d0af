#pragma once

// The user dictionary file, in the format of platform/store/userdictionaryformat.h:
// UTF-8 text, one word per line, LF line ends; reading also takes CR LF and a lone CR as
// line ends, a UTF-8 byte order mark and lines in cp1250, and skips the lines that hold
// no word (empty, blank, too long for the engine's word-length limit, or holding a NUL
// byte). Only a regular file is read, and only up to a size limit (a FIFO or a device by
// that name is an error, not a wait). A word added is appended as one line and flushed
// to disk (fsync) before add() returns, so a crash right after cannot lose it; an append
// that fails (a full disk) cuts the file back to its old size, so no fragment of the
// word stays in it. Removing words replaces the file through platform::atomicReplace.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace zorvik::proofing {

class UserDictionary
{
public:
    // Opens (and reads) the file. A missing file is created empty when `create` is set;
    // when it cannot be created, or the file is not writable, the dictionary is
    // read-only. Instances that open the same path share one object, re-read at every
    // open. Returns nullptr and a csapi SpellError on failure.
    static std::shared_ptr<UserDictionary> open(const std::string &path, bool create,
                                                std::uint32_t &error);

    bool readOnly() const;
    bool contains(const std::string &utf8Word) const;
    size_t size() const;
    std::vector<std::string> words() const;
    // Calls `visit` with the words from `first` on, in order, until it returns false;
    // returns the number of words. For paging without copying the whole list.
    size_t visitFrom(size_t first, const std::function<bool(const std::string &)> &visit) const;

    // 0 or a csapi SpellError. Adding a word already present writes nothing.
    std::uint32_t add(const std::string &utf8Word);
    std::uint32_t remove(const std::string &utf8Word);
    std::uint32_t clear();

private:
    explicit UserDictionary(std::string path) : m_path(std::move(path)) {}
    std::uint32_t read(bool create);
    std::uint32_t rewrite(const std::vector<std::string> &words);
    std::uint32_t append(const std::string &utf8Word);

    const std::string m_path;
    mutable std::mutex m_mutex;
    bool m_readOnly = false;
    std::vector<std::string> m_words; // in file order
    std::unordered_set<std::string> m_set;
    std::unordered_set<std::string> m_unsaved; // known to memory, not in the file
};

} // namespace zorvik::proofing
