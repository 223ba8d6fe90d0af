#pragma once

// Finds the words of a chunk of 8-bit text exactly as Hunspell's own command-line checker
// (`hunspell -l`, plain-text parser) finds them in the same text, so that the engine and
// `hunspell -l` agree on what they check:
//   - a word is a run of word characters: letters of the code page (alphabetic characters
//     and combining marks) and the characters of the .aff's WORDCHARS;
//   - an apostrophe between two word characters stays in the word when the apostrophe
//     (or the typographic one, U+2019) is a word character of the dictionary;
//   - the Latin-1 HTML entities (&agrave; ...) count as letters;
//   - words inside an e-mail address, a URL, a Unix path or a Windows path are skipped
//     (a run of word characters, digits and - _ \ . : / ~ % * $ [ ] ? ! that contains
//     "@", "://" or ":\" or begins with "/");
//   - a colon at the end of a word is dropped.
// In addition the soft hyphen and the ignored character of SpecialChars (when nonzero)
// between two word characters stay in the word; the engine removes them before checking.

#include "codepages.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace zorvik::proofing {

struct TokenizerConfig
{
    std::array<bool, 256> word{};   // word characters by byte
    bool apostropheJoins = false;   // "'" between word characters stays in the word
    int typographicApostrophe = -1; // the byte of U+2019 when it joins like "'", else -1
    unsigned char softHyphen = 0;   // 0: none
    unsigned char ignored = 0;      // 0: none

    // Letters of the code page plus the dictionary's WORDCHARS.
    static TokenizerConfig make(const ByteCharset &codePage, const std::u32string &wordChars,
                                unsigned char softHyphen, unsigned char ignored);
};

class Tokenizer
{
public:
    // Finds the words of `text` from offset `from` on; the text before `from` is context
    // only (it decides whether a word is part of a URL).
    Tokenizer(const TokenizerConfig &config, std::string_view text, size_t from = 0);

    // The next word as [start, end) offsets into the text; false at the end.
    bool next(size_t &start, size_t &end);

    bool isWordChar(size_t pos) const
    {
        return pos < m_text.size() && m_config.word[static_cast<unsigned char>(m_text[pos])];
    }

private:
    bool inUrl(size_t token);
    // The length of the Latin-1 entity at `pos`, 0 when there is none. Inline for the
    // test of "&", which nearly every character fails.
    size_t entityLength(size_t pos) const
    {
        return pos < m_text.size() && m_text[pos] == '&' ? latin1EntityAt(pos) : 0;
    }
    size_t latin1EntityAt(size_t pos) const;

    const TokenizerConfig &m_config;
    std::string_view m_text;
    size_t m_runStart = 0; // the last run of word and URL characters looked at
    size_t m_runEnd = 0;
    bool m_runIsUrl = false;
    size_t m_head = 0;
    size_t m_token = 0;
    int m_state = 0;
    bool m_done = false;
};

} // namespace zorvik::proofing
