#pragma once

// The user dictionary file: UTF-8 text, one word per line, LF line ends. Reading also
// accepts CR LF, a UTF-8 byte order mark and lines in cp1250 (a line that is not valid
// UTF-8 is taken as cp1250, the program's own 8-bit code page); blanks around a word and
// empty lines are skipped, and so are lines no word can be: longer than the engine's
// word-length limit, holding a NUL byte, or a CR other than the line end. Only a regular
// file is read, and only up to a size limit (a FIFO or a device by that name is an error,
// not a wait). A word added is appended as one line and flushed to disk (fsync) before
// add() returns, so a crash right after cannot lose it; an append that fails (a full
// disk) cuts the file back to its old size, so no fragment of the word stays in it.
// Removing words rewrites the file through a temporary file and an atomic rename.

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
