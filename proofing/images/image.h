#pragma once

// A compiled dictionary image: every word form a Hunspell dictionary accepts, in a
// memory-mapped marisa-trie, with what is needed to answer spell checks exactly as
// Hunspell does for dictionaries that use only affixes (no compounding, no special
// flags). Words the image cannot decide are answered "ask Hunspell".
//
// File layout: ImageHeader, the text fields it points at, one bit per trie key (set:
// a form of a dictionary word; clear: only a form of a capitalised word Hunspell adds
// for words in mixed case or capitals, accepted in capitals only), the tries. The forms
// are split among one or more tries by ranges in byte order, so that no single trie of
// a large dictionary has to be built in memory at once and forms that share a beginning
// mostly share a trie: the trie region starts with the count of tries, a TrieShard for
// each and the bounds they point at; the tries follow, each at an offset divisible by 8;
// key ids run on from one trie to the next. The header
// holds an XXH3 checksum of the whole file (taken with the checksum field zero): the
// trie is mapped and trusted as it is, so an image is used only when the checksum
// holds, the file is a regular one within MaxImageSize, and both it and its folder
// belong to the user and cannot be written by anyone else.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marisa {
class Agent;
class Trie;
} // namespace marisa

namespace zorvik::proofing {

class ByteCharset;
class DigitCompounds;
class WordCase;

inline constexpr char ImageMagic[8] = {'Z', 'O', 'R', 'V', 'I', 'M', 'G', '1'};
inline constexpr std::uint32_t ImageVersion = 4;
// Far beyond the largest image (Polish: tens of MiB).
inline constexpr std::uint64_t MaxImageSize = 1ull << 30;

// The size and modification time of a dictionary's files, as recorded in its image.
struct FileStamp
{
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp &) const = default;
    static FileStamp of(const std::string &path); // zero stamp when the file is missing
};

struct ImageHeader
{
    char magic[8];
    std::uint32_t version;
    std::uint32_t usable; // 0: the dictionary cannot be compiled; `reason` says why
    FileStamp dic, aff;
    std::uint32_t flags;
    std::uint32_t reserved;
    std::uint64_t keyCount;
    // Offsets from the start of the file and sizes in bytes.
    std::uint64_t encodingOffset, encodingSize;   // the .aff's SET as Hunspell reports it
    std::uint64_t wordCharsOffset, wordCharsSize; // WORDCHARS, dictionary encoding
    std::uint64_t iconvOffset, iconvSize;         // ICONV pairs: from \0 to \0 ...
    // The bytes of the words that take part in compounds (all with a digit); empty
    // when the dictionary does not compound. When the image decides those compounds
    // itself, a \0 and their DigitCompounds model follow.
    std::uint64_t compoundOffset, compoundSize;
    std::uint64_t reasonOffset, reasonSize;
    std::uint64_t realOffset, realSize;
    std::uint64_t trieOffset, trieSize;
    std::uint64_t checksum; // XXH3-64 of the file with this field zero
};

// The checksum an image file's content must carry: XXH3-64 of `header` with its
// checksum field zero followed by `rest`, the bytes after the header.
std::uint64_t ImageChecksum(const ImageHeader &header, const unsigned char *rest, size_t size);
// The same of the open image file `fd` of `fileSize` bytes, its header being `header`;
// false when the file cannot be read to its end.
bool ImageFileChecksum(int fd, const ImageHeader &header, std::uint64_t fileSize,
                       std::uint64_t &sum);

// One trie of an image: where it lies (from the start of the file), its size, the id of
// its first key among all keys of the image, and its bound: no form of the trie is
// smaller in byte order, and every form of the trie before it is (the first trie's
// bound is empty; each later one's is larger than the one before).
struct TrieShard
{
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t firstId;
    std::uint64_t boundOffset;
    std::uint64_t boundSize;
};
inline constexpr std::uint64_t MaxTrieShards = 64;
inline constexpr std::uint64_t MaxTrieBound = 256;
// Which trie holds a form: the last one whose bound is not larger than the form; `bounds`
// are the bounds of the tries after the first, in order.
template <typename Bounds>
size_t TrieShardOf(const Bounds &bounds, std::string_view form)
{
    size_t low = 0, high = bounds.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (std::string_view(bounds[middle]) <= form)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

enum ImageFlag : std::uint32_t
{
    ImageUtf8 = 1u << 0,
    // Some forms hold a dash.
    ImageDashForms = 1u << 1,
};

class Image
{
public:
    enum class Answer
    {
        No,
        Yes,
        Ask, // Hunspell decides
    };

    // The image at `imagePath` when it is usable and was compiled from the dictionary's
    // current files; otherwise nullptr and `why` says why not. `fault` is set when the
    // file is one that must be told about (damaged, not a regular file, too large, open
    // to others), clear when it is only missing, stale or of an older version.
    static std::unique_ptr<Image> open(const std::string &imagePath, const std::string &dicPath,
                                       const std::string &affPath, std::string *why = nullptr,
                                       bool *fault = nullptr);
    // The header of an image file (usable or not) when the file passes the same checks as
    // for open (checksum included), for listings and for register's "up to date"; false
    // otherwise, with `reason` saying why.
    static bool readHeader(const std::string &imagePath, ImageHeader &header, std::string &reason);

    ~Image();
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    // Hunspell's answer for a word in the dictionary's encoding. Not thread-safe.
    Answer spell(std::string_view word);

    const std::string &encoding() const { return m_encoding; }
    const std::string &wordChars() const { return m_wordChars; }
    // The compounds of words with digits the image decides; nullptr when it leaves them
    // to Hunspell or the dictionary has none.
    const DigitCompounds *digitCompounds() const { return m_compounds.get(); }
    std::uint64_t keyCount() const { return m_header.keyCount; }
    size_t trieCount() const { return m_tries.size(); }
    size_t mappedSize() const { return m_size; }
    // False when the file was changed in place since it was opened (size or modification
    // time): its pages may be gone (a truncated file gives SIGBUS when one is read) or
    // hold something else, so the image must not be read again. Checked before every run
    // of look-ups; one fstat.
    bool intact() const;
    // Drops the image's pages from the process (they stay in the page cache and come back
    // at the next look-up), so that an idle program does not hold them.
    void releasePages();

private:
    Image() = default;
    Answer spellPart(std::string_view word, int depth);
    // 0: not a key; 1: a form of a capitalised word only; 2: a form of a dictionary word.
    int lookup(std::string_view key);
    // lookup() as Hunspell's check of one spelling: words only for compounds left out,
    // compounds of words with digits added (2). Sets `unknown` when a compound cannot
    // be decided.
    int form(std::string_view key, bool &unknown);

    ImageHeader m_header{};
    const unsigned char *m_data = nullptr;
    size_t m_size = 0;
    int m_fd = -1; // kept open for intact()
    std::int64_t m_mtimeNs = 0;
    std::vector<std::unique_ptr<marisa::Trie>> m_tries;
    std::vector<std::uint64_t> m_firstIds;
    std::vector<std::string> m_bounds; // of the tries after the first
    std::unique_ptr<marisa::Agent> m_agent;
    std::unique_ptr<WordCase> m_case;
    std::string m_encoding;
    std::string m_wordChars;
    std::string m_compoundChars;
    std::unique_ptr<DigitCompounds> m_compounds;
    std::vector<std::pair<std::string, std::string>> m_iconv;
};

} // namespace zorvik::proofing
