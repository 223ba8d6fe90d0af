#pragma once

// Case mapping of words in a dictionary's encoding (UTF-8 or an 8-bit charset), the way
// Hunspell classifies and maps them when it checks a word: its capitalisation type, the
// word in lower case or capitals, and with a capital first letter.

#include <string>
#include <string_view>

namespace zorvik::proofing {

class ByteCharset;

enum class CapType
{
    NoCap,      // no capital
    InitCap,    // one capital, the first character
    AllCap,     // every character a capital or without case
    HuhInitCap, // mixed, first character a capital
    HuhCap,     // mixed
};

class WordCase
{
public:
    // `charset` nullptr: UTF-8.
    explicit WordCase(const ByteCharset *charset) : m_charset(charset) {}

    bool utf8() const { return m_charset == nullptr; }

    // False when the word holds something whose case mapping is not certain to be
    // Hunspell's: invalid UTF-8, or characters beyond the Latin, Greek and Cyrillic
    // blocks other than the general punctuation.
    bool mappable(std::string_view word) const;
    CapType capType(std::string_view word) const;
    std::string lower(std::string_view word) const;
    std::string upper(std::string_view word) const;
    // The first character in capitals, the rest as it is.
    std::string initCap(std::string_view word) const;
    // The first character in capitals, the rest in lower case.
    std::string title(std::string_view word) const { return initCap(lower(word)); }

private:
    const ByteCharset *m_charset;
};

} // namespace zorvik::proofing
