#include "dictionary.h"
#include "images/image.h"
#include "images/imagepaths.h"
#include "paths.h"
#include "regularfile.h"

#include "csapi.h"

#include <hunspell/hunspell.hxx>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::proofing {
namespace {

using namespace zorvik::csapi;

// Cap of the word cache; natural text needs far fewer distinct words.
constexpr size_t MaxCachedWords = 1u << 20;
// Far beyond the largest Hunspell dictionary or affix file (a few MiB).
constexpr off_t MaxFileSize = 256 * 1024 * 1024;

// Says once per image file and process why an image that is there is not used.
void tellImageNotUsed(const std::string &imagePath, const std::string &why)
{
    static std::mutex mutex;
    static auto &told = *new std::set<std::string>;
    {
        std::lock_guard lock(mutex);
        if (!told.insert(imagePath).second)
            return;
    }
    std::fprintf(stderr,
                 "zorvik.proofing: dictionary image %s not used (%s); Hunspell answers until "
                 "`zorvik-proofing register` builds it again\n",
                 imagePath.c_str(), why.c_str());
}

// The dictionary's compiled image when there is a sound one.
std::unique_ptr<Image> openImage(const std::string &key, const std::string &dicPath,
                                 const std::string &affPath)
{
    if (ImagesDisabled())
        return nullptr;
    const std::string imagePath = ImagePathFor(key);
    std::string why;
    bool fault = false;
    std::unique_ptr<Image> image = Image::open(imagePath, dicPath, affPath, &why, &fault);
    if (fault)
        tellImageNotUsed(imagePath, why);
    return image;
}

// What tells one image file from another without reading it; zeros when there is none.
std::array<std::int64_t, 4> imageFileStamp(const std::string &imagePath)
{
    struct stat st
    {
    };
    if (::lstat(imagePath.c_str(), &st) != 0)
        return {};
    return {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

std::shared_ptr<Dictionary> Dictionary::open(const std::string &dicPath, std::uint32_t &error)
{
    static std::mutex mutex;
    // Never destroyed: a dictionary stays loaded until the process ends, and freeing its
    // tables at exit would cost about as much as loading them (the memory stays
    // reachable, so leak checkers do not count it).
    static auto &loaded = *new std::map<std::string, std::shared_ptr<Dictionary>>;

    std::string aff = dicPath;
    if (aff.size() > 4 && aff.compare(aff.size() - 4, 4, ".dic") == 0)
        aff.resize(aff.size() - 4);
    aff += ".aff";
    if (access(dicPath.c_str(), F_OK) != 0 || access(aff.c_str(), F_OK) != 0) {
        error = SpellErrFileNotFound;
        return nullptr;
    }
    if (access(dicPath.c_str(), R_OK) != 0 || access(aff.c_str(), R_OK) != 0) {
        error = SpellErrFileRead;
        return nullptr;
    }

    const std::string key = canonicalPath(dicPath);
    {
        std::lock_guard lock(mutex);
        if (auto it = loaded.find(key); it != loaded.end())
            return it->second;
    }
    // The image is opened and its checksum read before the lock is taken, so that a
    // slow or hostile file holds up no other thread asking for a dictionary. Two threads
    // loading the same dictionary at once both open it; the second is dropped below.
    const std::array<std::int64_t, 4> imageSeen = imageFileStamp(ImagePathFor(key));
    std::unique_ptr<Image> image = openImage(key, dicPath, aff);
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(key); it != loaded.end())
        return it->second;
    // Both files are checked here, and again when Hunspell opens them by their open
    // descriptors, so that only regular files within the size limit reach it.
    const RegularFile dicFile(dicPath, MaxFileSize), affFile(aff, MaxFileSize);
    if (!dicFile.isOpen() || !affFile.isOpen()) {
        const bool missing = dicFile.status() == RegularFile::Status::Missing ||
                             affFile.status() == RegularFile::Status::Missing;
        error = missing ? SpellErrFileNotFound : SpellErrFileRead;
        return nullptr;
    }
    std::shared_ptr<Dictionary> dictionary(new Dictionary);
    dictionary->m_dicPath = dicPath;
    dictionary->m_affPath = aff;
    dictionary->m_imagePath = ImagePathFor(key);
    dictionary->m_image = std::move(image);
    dictionary->m_imageFileSeen = imageSeen;
    if (!dictionary->load(error))
        return nullptr;
    loaded.emplace(key, dictionary);
    return dictionary;
}

Dictionary::~Dictionary() = default;

bool Dictionary::load(std::uint32_t &error)
{
    std::string wordChars;
    if (m_image) {
        m_encoding = m_image->encoding();
        wordChars = m_image->wordChars();
    } else {
        Hunspell *hunspell = this->hunspell();
        if (!hunspell) {
            error = SpellErrFileRead;
            return false;
        }
        m_encoding = hunspell->get_dict_encoding();
        wordChars = hunspell->get_wordchars_cpp();
    }
    if (m_encoding.empty())
        m_encoding = "ISO8859-1"; // Hunspell's default when the .aff has no SET
    if (m_encoding != "UTF-8") {
        m_charset = ByteCharset::byName(icuNameForDictionaryEncoding(m_encoding));
        if (!m_charset) {
            error = SpellErrDictionaryLoad;
            return false;
        }
    }
    if (isUtf8()) {
        decodeUtf8(wordChars, m_wordChars);
    } else {
        for (const char ch : wordChars)
            m_wordChars.push_back(m_charset->toUnicode(static_cast<unsigned char>(ch)));
    }
    return true;
}

Hunspell *Dictionary::hunspell()
{
    if (m_hunspell || m_hunspellFailed)
        return m_hunspell.get();
    const RegularFile dicFile(m_dicPath, MaxFileSize), affFile(m_affPath, MaxFileSize);
    if (!dicFile.isOpen() || !affFile.isOpen()) {
        m_hunspellFailed = true;
        return nullptr;
    }
    auto nameOf = [](const RegularFile &file, const std::string &path) {
        const std::string open = file.pathOfOpenFile();
        return ::access(open.c_str(), R_OK) == 0 ? open : path; // /proc may be missing
    };
    m_hunspell = std::make_unique<Hunspell>(nameOf(affFile, m_affPath).c_str(),
                                            nameOf(dicFile, m_dicPath).c_str());
    return m_hunspell.get();
}

bool Dictionary::usesImage() const
{
    std::lock_guard lock(m_mutex);
    return m_image != nullptr;
}

bool Dictionary::hunspellLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_hunspell != nullptr;
}

void Dictionary::beginLookups()
{
    bool dropped = false;
    bool lookForImage = false;
    {
        std::lock_guard lock(m_mutex);
        // A file changed in place under its mapping (cut short: reading a page past its
        // new end raises SIGBUS) is dropped before it is read again. Files that register
        // rebuilds are renamed into place and leave the mapping whole.
        if (m_image && !m_image->intact()) {
            m_image.reset();
            dropped = true;
        }
        lookForImage = !m_image && !dropped && !ImagesDisabled();
    }
    if (dropped)
        tellImageNotUsed(m_imagePath, "changed in place while in use");
    if (!lookForImage)
        return;
    // An image file that appeared or was replaced since the last look is opened (its
    // checksum read) outside the lock, and answers from the next word on when it is
    // sound and of the same encoding and word characters as the dictionary loaded.
    const std::array<std::int64_t, 4> seen = imageFileStamp(m_imagePath);
    {
        std::lock_guard lock(m_mutex);
        if (seen == m_imageFileSeen || m_image)
            return;
        m_imageFileSeen = seen;
    }
    if (seen == std::array<std::int64_t, 4>{})
        return;
    std::string why;
    bool fault = false;
    std::unique_ptr<Image> image = Image::open(m_imagePath, m_dicPath, m_affPath, &why, &fault);
    if (!image) {
        if (fault)
            tellImageNotUsed(m_imagePath, why);
        return;
    }
    std::u32string wordChars;
    std::string encoding = image->encoding().empty() ? "ISO8859-1" : image->encoding();
    if (isUtf8()) {
        decodeUtf8(image->wordChars(), wordChars);
    } else {
        for (const char ch : image->wordChars())
            wordChars.push_back(m_charset->toUnicode(static_cast<unsigned char>(ch)));
    }
    std::lock_guard lock(m_mutex);
    if (!m_image && encoding == m_encoding && wordChars == m_wordChars)
        m_image = std::move(image);
}

bool Dictionary::spell(std::string_view word)
{
    std::lock_guard lock(m_mutex);
    if (const std::optional<bool> known = m_cache.find(word))
        return *known;
    const std::string key(word);
    bool correct = false;
    const Image::Answer answer = m_image ? m_image->spell(key) : Image::Answer::Ask;
    if (answer != Image::Answer::Ask) {
        correct = answer == Image::Answer::Yes;
    } else if (Hunspell *hunspell = this->hunspell()) {
        correct = hunspell->spell(key);
    }
    m_cache.insert(word, correct, MaxCachedWords);
    return correct;
}

void Dictionary::releasePages()
{
    std::lock_guard lock(m_mutex);
    if (m_image)
        m_image->releasePages();
}

std::vector<std::string> Dictionary::suggest(const std::string &word)
{
    std::lock_guard lock(m_mutex);
    Hunspell *hunspell = this->hunspell();
    return hunspell ? hunspell->suggest(word) : std::vector<std::string>{};
}

Transcoder::Transcoder(const ByteCharset &codePage, const Dictionary &dictionary)
    : m_codePage(codePage), m_dictCharset(dictionary.charset())
{
    for (int b = 1; b < 256; ++b) {
        const char32_t c = codePage.toUnicode(static_cast<unsigned char>(b));
        if (c == 0xFFFD)
            continue;
        if (!m_dictCharset) {
            appendUtf8(m_cpToDict[b], c);
        } else if (const int d = m_dictCharset->fromUnicode(c); d > 0) {
            m_cpToDictByte[b] = static_cast<unsigned char>(d);
        }
    }
}

void Transcoder::toDictionary(std::string_view cpWord, std::string &out) const
{
    out.clear();
    if (m_dictCharset) {
        // Byte for byte: the hot path of every check.
        out.resize(cpWord.size());
        size_t i = 0;
        for (; i < cpWord.size(); ++i) {
            const unsigned char d = m_cpToDictByte[static_cast<unsigned char>(cpWord[i])];
            if (d == 0)
                break;
            out[i] = static_cast<char>(d);
        }
        out.resize(i);
        return;
    }
    for (const char ch : cpWord) {
        const std::string &mapped = m_cpToDict[static_cast<unsigned char>(ch)];
        if (mapped.empty())
            break;
        out += mapped;
    }
}

std::string Transcoder::toCodePage(const std::string &dictWord) const
{
    if (!m_dictCharset)
        return m_codePage.fromUtf8(dictWord);
    std::string out;
    out.reserve(dictWord.size());
    for (const char ch : dictWord) {
        const int b =
            m_codePage.fromUnicode(m_dictCharset->toUnicode(static_cast<unsigned char>(ch)));
        out.push_back(b > 0 ? static_cast<char>(b) : '?');
    }
    return out;
}

} // namespace zorvik::proofing
