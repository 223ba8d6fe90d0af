#pragma once

// A Hunspell main dictionary loaded once per process, with a cache of the words it has
// already judged, and the conversion between a code page and its encoding. When a fresh
// compiled image of the dictionary exists (images/image.h) spell checks are answered from
// it and Hunspell is loaded only for suggestions and the words the image leaves to it.

#include "codepages.h"
#include "wordcache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace zorvik::proofing {

class Image;

class Dictionary
{
public:
    // The dictionary of `dicPath` (its .aff beside it): loaded at the first call for that
    // path and kept for the rest of the process, so later engine instances reuse it.
    // On failure returns nullptr and sets `error` to a csapi SpellError.
    static std::shared_ptr<Dictionary> open(const std::string &dicPath, std::uint32_t &error);

    ~Dictionary();

    bool isUtf8() const { return m_charset == nullptr; }
    // The dictionary's 8-bit charset; nullptr for UTF-8 dictionaries.
    const ByteCharset *charset() const { return m_charset; }
    // Characters that the .aff's WORDCHARS adds to the letters.
    const std::u32string &wordChars() const { return m_wordChars; }
    // The .aff's SET value.
    const std::string &encodingName() const { return m_encoding; }

    // Called before each run of look-ups (a check or suggestion call): an image whose
    // file was changed in place since it was opened is dropped (one fstat), and Hunspell
    // answers until another file takes its place. Without an image, one stat tells
    // whether an image file has appeared or been replaced since the last look (built by
    // the program after its start, or by register): a sound one then answers the later
    // checks. A change during the run itself is not seen. Thread-safe.
    void beginLookups();
    // Is the word (in the dictionary's encoding) correct? Thread-safe; answers are cached.
    bool spell(std::string_view word);
    // Hunspell's suggestions, in its order (dictionary encoding). Thread-safe.
    std::vector<std::string> suggest(const std::string &word);

    // Whether checks are answered from a compiled image (dropped when its file changes
    // in place). Thread-safe.
    bool usesImage() const;
    // Called when no engine instance has the dictionary open: the image's pages leave
    // the process until the next check. Thread-safe.
    void releasePages();
    bool hunspellLoaded() const;

private:
    Dictionary() = default;
    bool load(std::uint32_t &error);
    // Hunspell, loaded at the first call; nullptr when the files no longer open.
    Hunspell *hunspell();

    mutable std::mutex m_mutex;
    std::string m_dicPath, m_affPath, m_imagePath;
    std::unique_ptr<Image> m_image;
    // The image file last tried (device, inode, size, modification time), so that one
    // that was refused or dropped is not read again until it is replaced.
    std::array<std::int64_t, 4> m_imageFileSeen{};
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_hunspellFailed = false;
    const ByteCharset *m_charset = nullptr;
    std::string m_encoding;
    std::u32string m_wordChars;
    WordCache m_cache;
};

// Converts words between an instance's code page and a dictionary's encoding.
class Transcoder
{
public:
    Transcoder(const ByteCharset &codePage, const Dictionary &dictionary);

    // The word in the dictionary's encoding. Like Hunspell's own command-line checker,
    // conversion stops at the first character the dictionary's charset cannot hold.
    void toDictionary(std::string_view cpWord, std::string &out) const;
    // A dictionary string in the code page; what the code page lacks becomes '?'.
    std::string toCodePage(const std::string &dictWord) const;

private:
    const ByteCharset &m_codePage;
    const ByteCharset *m_dictCharset;
    std::array<std::string, 256> m_cpToDict;         // UTF-8 dictionaries; empty: unmappable
    std::array<unsigned char, 256> m_cpToDictByte{}; // single-byte charsets; 0: unmappable
};

} // namespace zorvik::proofing
