#include "image.h"
#include "digitcompounds.h"
#include "wordcase.h"

#include "../codepages.h"

#include <marisa.h>

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::proofing {
namespace {

// Hunspell refuses words of 100 bytes (8-bit) or 300 (UTF-8) and more; long words are
// left to it.
constexpr size_t LongWord = 90;

bool inside(const ImageHeader &h, std::uint64_t offset, std::uint64_t size, size_t fileSize)
{
    (void)h;
    return offset <= fileSize && size <= fileSize - offset;
}

// Hunspell accepts numbers: digits with single dots, commas or dashes between them.
bool isNumber(std::string_view w)
{
    bool digitLast = false;
    for (size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        if (c >= '0' && c <= '9') {
            digitLast = true;
        } else if (c == ',' || c == '.' || c == '-') {
            if (i == 0 || !digitLast)
                return false;
            digitLast = false;
        } else {
            return false;
        }
    }
    return digitLast;
}

} // namespace

FileStamp FileStamp::of(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::uint64_t ImageChecksum(const ImageHeader &header, const unsigned char *rest, size_t size)
{
    ImageHeader h = header;
    h.checksum = 0;
    XXH3_state_t *state = XXH3_createState();
    if (!state)
        return 0;
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, &h, sizeof h);
    XXH3_64bits_update(state, rest, size);
    const std::uint64_t sum = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return sum;
}

bool ImageFileChecksum(int fd, const ImageHeader &header, std::uint64_t fileSize,
                       std::uint64_t &sum)
{
    // Read with pread, not through a mapping: the pages do not enter the process, and a
    // file cut meanwhile ends the read instead of raising SIGBUS. Large reads: a system
    // call costs more than hashing a few hundred KiB on some virtual machines.
    const size_t BufferSize =
        static_cast<size_t>(std::clamp<std::uint64_t>(fileSize, 4096, std::uint64_t{1} << 20));
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[BufferSize]);
    XXH3_state_t *state = XXH3_createState();
    if (!state)
        return false;
    ImageHeader h = header;
    h.checksum = 0;
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, &h, sizeof h);
    bool ok = true;
    for (std::uint64_t at = sizeof h; ok && at < fileSize;) {
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(BufferSize, fileSize - at));
        const ssize_t n = ::pread(fd, buffer.get(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            XXH3_64bits_update(state, buffer.get(), static_cast<size_t>(n));
            at += static_cast<std::uint64_t>(n);
        }
    }
    sum = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return ok;
}

namespace {

std::int64_t mtimeNs(const struct stat &st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Written by nobody but the user: owned by the effective user, no write bit for group or
// others.
bool ownOnly(const struct stat &st)
{
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// An image file checked before anything is read: its folder and the file itself belong
// to the user and are closed to others, the file is regular and within MaxImageSize,
// and its header is of this version. Opened non-blocking, without following a symbolic
// link, through the checked folder's descriptor, so that a FIFO or a device cannot hold
// the caller and what was checked is what is read.
struct CheckedFile
{
    int fd = -1;
    struct stat st
    {
    };
    ImageHeader header{};
    const char *why = nullptr;
    bool fault = false;

    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;
    ~CheckedFile()
    {
        if (fd >= 0)
            ::close(fd);
    }

    explicit CheckedFile(const std::string &path) { check(path); }

    bool ok() const { return why == nullptr; }
    size_t size() const { return static_cast<size_t>(st.st_size); }

    bool checksumHolds() const
    {
        std::uint64_t sum = 0;
        return ImageFileChecksum(fd, header, size(), sum) && sum == header.checksum;
    }

private:
    void check(const std::string &path)
    {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (dirFd < 0)
            return refuse("no image", false);
        struct stat dirSt
        {
        };
        const bool safeFolder = ::fstat(dirFd, &dirSt) == 0 && ownOnly(dirSt);
        if (safeFolder)
            fd = ::openat(dirFd, name.c_str(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        const int openErrno = errno;
        ::close(dirFd);
        if (!safeFolder) {
            // Missing images are not worth a word, whatever the folder.
            if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0)
                return refuse("no image", false);
            return refuse("its folder is not the user's own or can be written by others", true);
        }
        if (fd < 0) {
            if (openErrno == ENOENT)
                return refuse("no image", false);
            if (openErrno == ELOOP)
                return refuse("a symbolic link", true);
            return refuse("cannot be opened", true);
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return refuse("not a regular file", true);
        if (!ownOnly(st))
            return refuse("not the user's own or can be written by others", true);
        if (static_cast<std::uint64_t>(st.st_size) > MaxImageSize)
            return refuse("too large", true);
        if (static_cast<size_t>(st.st_size) < sizeof header ||
            ::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
            std::memcmp(header.magic, ImageMagic, sizeof ImageMagic) != 0)
            return refuse("not an image", true);
        if (header.version != ImageVersion)
            return refuse("not an image of this version", false);
    }

    void refuse(const char *reason, bool isFault)
    {
        why = reason;
        fault = isFault;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

} // namespace

bool Image::readHeader(const std::string &imagePath, ImageHeader &header, std::string &reason)
{
    CheckedFile file(imagePath);
    if (!file.ok()) {
        reason = file.why;
        return false;
    }
    const ImageHeader &h = file.header;
    if (!inside(h, h.reasonOffset, h.reasonSize, file.size()) || h.reasonSize >= 4096 ||
        !file.checksumHolds()) {
        reason = "damaged";
        return false;
    }
    reason.resize(h.reasonSize);
    if (::pread(file.fd, reason.data(), reason.size(), static_cast<off_t>(h.reasonOffset)) !=
        static_cast<ssize_t>(reason.size())) {
        reason = "damaged";
        return false;
    }
    header = h;
    return true;
}

std::unique_ptr<Image> Image::open(const std::string &imagePath, const std::string &dicPath,
                                   const std::string &affPath, std::string *why, bool *fault)
{
    if (fault)
        *fault = false;
    auto fail = [&](const char *reason, bool isFault = true) -> std::unique_ptr<Image> {
        if (why)
            *why = reason;
        if (fault)
            *fault = isFault;
        return nullptr;
    };
    CheckedFile file(imagePath);
    if (!file.ok())
        return fail(file.why, file.fault);
    if (!file.header.usable)
        return fail("the dictionary is not compiled", false);
    if (file.header.dic != FileStamp::of(dicPath) || file.header.aff != FileStamp::of(affPath))
        return fail("stale: the dictionary changed", false);
    if (!file.checksumHolds())
        return fail("damaged: the checksum does not match");
    const size_t size = file.size();
    void *map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.fd, 0);
    if (map == MAP_FAILED)
        return fail("cannot be mapped");
    std::unique_ptr<Image> image(new Image);
    image->m_data = static_cast<const unsigned char *>(map);
    image->m_size = size;
    image->m_fd = std::exchange(file.fd, -1);
    image->m_mtimeNs = mtimeNs(file.st);
    // The header as checked, not as the mapping holds it now.
    ImageHeader &h = image->m_header;
    h = file.header;
    if (!inside(h, h.encodingOffset, h.encodingSize, size) ||
        !inside(h, h.wordCharsOffset, h.wordCharsSize, size) ||
        !inside(h, h.iconvOffset, h.iconvSize, size) ||
        !inside(h, h.compoundOffset, h.compoundSize, size) ||
        !inside(h, h.realOffset, h.realSize, size) || !inside(h, h.trieOffset, h.trieSize, size) ||
        h.realSize < (h.keyCount + 7) / 8 || h.trieOffset % 8 != 0)
        return fail("damaged");
    auto text = [&](std::uint64_t offset, std::uint64_t length) {
        return std::string(reinterpret_cast<const char *>(image->m_data + offset), length);
    };
    image->m_encoding = text(h.encodingOffset, h.encodingSize);
    image->m_wordChars = text(h.wordCharsOffset, h.wordCharsSize);
    image->m_compoundChars = text(h.compoundOffset, h.compoundSize);
    if (const size_t end = image->m_compoundChars.find('\0'); end != std::string::npos) {
        image->m_compounds = DigitCompounds::parse(
            std::string_view(image->m_compoundChars).substr(end + 1), h.flags & ImageUtf8);
        if (!image->m_compounds)
            return fail("damaged");
        image->m_compoundChars.resize(end);
    }
    const std::string iconv = text(h.iconvOffset, h.iconvSize);
    for (size_t p = 0; p < iconv.size();) {
        const size_t a = iconv.find('\0', p);
        const size_t b = a == std::string::npos ? a : iconv.find('\0', a + 1);
        if (b == std::string::npos || a == p) // an empty "from" would match for ever
            return fail("damaged");
        image->m_iconv.emplace_back(iconv.substr(p, a - p), iconv.substr(a + 1, b - a - 1));
        p = b + 1;
    }
    const ByteCharset *charset = nullptr;
    if (!(h.flags & ImageUtf8)) {
        charset = ByteCharset::byName(icuNameForDictionaryEncoding(image->m_encoding));
        if (!charset)
            return fail("unknown encoding");
    }
    image->m_case = std::make_unique<WordCase>(charset);
    // The table of tries, each within the trie region, in order, at offsets divisible by 8,
    // with key ids that run on.
    std::uint64_t count = 0;
    if (h.trieSize < sizeof count)
        return fail("damaged");
    std::memcpy(&count, image->m_data + h.trieOffset, sizeof count);
    if (count == 0 || count > MaxTrieShards ||
        (h.trieSize - sizeof count) / sizeof(TrieShard) < count)
        return fail("damaged");
    std::uint64_t keys = 0;
    std::uint64_t end = h.trieOffset + sizeof count + count * sizeof(TrieShard);
    try {
        image->m_agent = std::make_unique<marisa::Agent>();
        for (std::uint64_t i = 0; i < count; ++i) {
            TrieShard shard{};
            std::memcpy(&shard, image->m_data + h.trieOffset + sizeof count + i * sizeof shard,
                        sizeof shard);
            if (shard.offset < end || shard.offset % 8 != 0 ||
                !inside(h, shard.offset, shard.size, size) ||
                shard.offset + shard.size > h.trieOffset + h.trieSize || shard.firstId != keys ||
                !inside(h, shard.boundOffset, shard.boundSize, size) ||
                shard.boundSize > MaxTrieBound || (i == 0) != (shard.boundSize == 0))
                return fail("damaged");
            if (i > 0) {
                std::string bound(reinterpret_cast<const char *>(image->m_data + shard.boundOffset),
                                  shard.boundSize);
                if (i > 1 && bound <= image->m_bounds.back())
                    return fail("damaged");
                image->m_bounds.push_back(std::move(bound));
            }
            end = shard.offset + shard.size;
            auto trie = std::make_unique<marisa::Trie>();
            trie->map(image->m_data + shard.offset, shard.size);
            keys += trie->num_keys();
            image->m_tries.push_back(std::move(trie));
            image->m_firstIds.push_back(shard.firstId);
        }
    } catch (const marisa::Exception &) {
        return fail("damaged");
    }
    if (keys != h.keyCount)
        return fail("damaged");
    return image;
}

Image::~Image()
{
    m_agent.reset();
    m_tries.clear();
    if (m_data)
        ::munmap(const_cast<unsigned char *>(m_data), m_size);
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Image::intact() const
{
    struct stat st
    {
    };
    return ::fstat(m_fd, &st) == 0 && static_cast<size_t>(st.st_size) == m_size &&
           mtimeNs(st) == m_mtimeNs;
}

void Image::releasePages()
{
    // A read-only file mapping: the pages are read again from the file when needed.
    if (m_data)
        ::madvise(const_cast<unsigned char *>(m_data), m_size, MADV_DONTNEED);
}

int Image::lookup(std::string_view key)
{
    if (key.empty())
        return 0;
    const size_t shard = m_bounds.empty() ? 0 : TrieShardOf(m_bounds, key);
    m_agent->set_query(key.data(), key.size());
    if (!m_tries[shard]->lookup(*m_agent))
        return 0;
    const std::uint64_t id = m_firstIds[shard] + m_agent->key().id();
    const unsigned char bits = m_data[m_header.realOffset + id / 8];
    return (bits >> (id % 8)) & 1u ? 2 : 1;
}

int Image::form(std::string_view key, bool &unknown)
{
    int found = lookup(key);
    if (!m_compounds || key.find_first_of("0123456789") == std::string_view::npos)
        return found;
    if (found && m_compounds->onlyInCompound(key))
        found = 0;
    if (!found && key.find_first_not_of(m_compoundChars) == std::string_view::npos) {
        switch (m_compounds->accepts(key)) {
        case DigitCompounds::Result::Yes:
            found = 2;
            break;
        case DigitCompounds::Result::Unknown:
            unknown = true;
            break;
        case DigitCompounds::Result::No:
            break;
        }
    }
    return found;
}

Image::Answer Image::spell(std::string_view word)
{
    if (m_iconv.empty())
        return spellPart(word, 0);
    // Hunspell's input conversion: every ICONV character replaced (the image is built
    // only when no replacement holds one of them, so once is enough).
    std::string converted;
    for (size_t i = 0; i < word.size();) {
        bool replaced = false;
        for (const auto &[from, to] : m_iconv) {
            if (word.compare(i, from.size(), from) == 0) {
                converted += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            converted += word[i++];
    }
    return spellPart(converted, 0);
}

Image::Answer Image::spellPart(std::string_view word, int depth)
{
    if (word.size() >= LongWord || (!word.empty() && word[0] == ' ') || depth > 12)
        return Answer::Ask;
    // Trailing full stops are dropped: no form in the image ends with one, so Hunspell's
    // tries with a full stop added back all fail.
    std::string_view scw = word;
    while (!scw.empty() && scw.back() == '.')
        scw.remove_suffix(1);
    // Nothing left (a word cut short before a character the dictionary's charset lacks,
    // or only full stops): Hunspell accepts it without looking.
    if (scw.empty())
        return Answer::Yes;
    if (isNumber(scw))
        return Answer::Yes;
    const bool utf8 = m_header.flags & ImageUtf8;
    if (!m_case->mappable(scw) ||
        (utf8 && scw.size() >= 2 && scw.substr(0, 2) == "\xC4\xB0")) // dotted capital I
        return Answer::Ask;
    // A word with a digit made only of the characters of the words that compound may be
    // a compound, or a word that counts only inside one ("1th"), in any case ("1TH"):
    // left to Hunspell unless the image decides those compounds.
    if (!m_compounds && !m_compoundChars.empty() &&
        scw.find_first_of("0123456789") != std::string_view::npos &&
        (scw.find_first_not_of(m_compoundChars) == std::string_view::npos ||
         m_case->lower(scw).find_first_not_of(m_compoundChars) == std::string::npos))
        return Answer::Ask;

    bool unknown = false;
    auto has = [&](std::string_view key) { return form(key, unknown); };
    bool found = false;
    const CapType capType = m_case->capType(scw);
    switch (capType) {
    case CapType::NoCap:
    case CapType::HuhCap:
    case CapType::HuhInitCap:
        found = has(scw) > 0;
        break;
    case CapType::InitCap:
        // A capitalised word Hunspell adds for capitals only does not count here.
        found = has(scw) == 2 || has(m_case->lower(scw)) > 0;
        break;
    case CapType::AllCap: {
        found = has(scw) > 0;
        const size_t apostrophe = scw.find('\'');
        if (!found && apostrophe != std::string_view::npos) {
            // "D'ARTAGNAN": "d'Artagnan" and "D'Artagnan".
            const std::string low = m_case->lower(scw);
            if (apostrophe + 1 < low.size()) {
                const std::string first =
                    low.substr(0, apostrophe + 1) + m_case->initCap(low.substr(apostrophe + 1));
                found = has(first) > 0 || has(m_case->initCap(first)) > 0;
            }
        }
        found = found || has(m_case->title(scw)) > 0 || has(m_case->lower(scw)) > 0;
        break;
    }
    }
    // A compound that could not be decided on the way: Hunspell's answer may hang on it.
    if (unknown)
        return Answer::Ask;
    if (found)
        return Answer::Yes;

    // Hunspell's breaking at a dash, for words with one: "-word", "word-", "one-two".
    // Hunspell breaks words in capitals or capitalised as it last tried them: with only
    // the first letter a capital ("NATO-NATO" as "Nato-nato").
    std::string titled;
    if (capType == CapType::AllCap || capType == CapType::InitCap) {
        titled = m_case->title(scw);
        scw = titled;
    }
    const size_t dashes = static_cast<size_t>(std::count(scw.begin(), scw.end(), '-'));
    if (dashes == 0)
        return Answer::No;
    // Hunspell looks for its break patterns "^-" and "-$" in the word too.
    if (scw.find_first_of("^$") != std::string_view::npos)
        return Answer::Ask;
    if (dashes >= 10)
        return Answer::No;
    // With forms holding a dash, which split wins depends on Hunspell's version.
    if (dashes >= 2 && (m_header.flags & ImageDashForms))
        return Answer::Ask;
    const size_t wl = scw.size();
    if (wl >= 2 && scw.front() == '-') {
        if (const Answer a = spellPart(scw.substr(1), depth + 1); a != Answer::No)
            return a;
    }
    if (wl >= 2 && scw.back() == '-') {
        if (const Answer a = spellPart(scw.substr(0, wl - 1), depth + 1); a != Answer::No)
            return a;
    }
    // At the second dash when there is one inside, then at the first.
    const size_t first = scw.find('-');
    size_t second = scw.find('-', first + 1);
    if (second != std::string_view::npos && second >= wl - 1)
        second = std::string_view::npos;
    for (const size_t at : {second, first}) {
        if (at == std::string_view::npos || at == 0 || at >= wl - 1)
            continue;
        const Answer right = spellPart(scw.substr(at + 1), depth + 1);
        if (right == Answer::Ask)
            return right;
        if (right == Answer::No)
            continue;
        if (const Answer left = spellPart(scw.substr(0, at), depth + 1); left != Answer::No)
            return left;
    }
    return Answer::No;
}

} // namespace zorvik::proofing
