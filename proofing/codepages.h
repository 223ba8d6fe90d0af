#pragma once

// Single-byte code pages for the engine: which Windows code page a language's text
// arrives in, and byte tables for converting, classifying and case-mapping it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik::proofing {

// The Windows ANSI code page of a language identifier (1045 -> 1250, 1033 -> 1252,
// 1049 -> 1251, ...). Unknown languages get $ZORVIK_ANSI_CODEPAGE when it is set to a
// number, else 1252, the same fallback as the program's platform layer.
int codePageForLanguage(std::uint16_t language);

// A single-byte character set (a Windows code page or a dictionary's SET), built once
// from ICU's converter and kept for the whole process.
class ByteCharset
{
public:
    // nullptr when ICU does not know the name or the charset is not single-byte.
    static const ByteCharset *byName(const std::string &icuName);
    static const ByteCharset *windowsCodePage(int codePage);

    char32_t toUnicode(unsigned char b) const { return m_toUnicode[b]; }
    // The byte for a code point; -1 when the charset cannot hold it.
    int fromUnicode(char32_t c) const;

    bool isLetter(unsigned char b) const { return m_letter[b]; }
    bool isLower(unsigned char b) const { return m_lower[b]; }
    bool isUpper(unsigned char b) const { return m_upper[b]; }
    unsigned char toLower(unsigned char b) const { return m_toLowerByte[b]; }
    unsigned char toUpper(unsigned char b) const { return m_toUpperByte[b]; }
    // The bytes in lower case, one byte for one.
    std::string lower(std::string_view bytes) const
    {
        std::string out(bytes);
        for (char &ch : out)
            ch = static_cast<char>(toLower(static_cast<unsigned char>(ch)));
        return out;
    }

    // Whole strings to and from UTF-8; `unmappable` replaces what the charset lacks.
    std::string toUtf8(std::string_view bytes) const;
    std::string fromUtf8(std::string_view utf8, char unmappable = '?') const;

private:
    bool init(const std::string &icuName);

    std::array<char32_t, 256> m_toUnicode{};
    // Code point to byte, by the code point's high byte: a block of 256 entries for each
    // high byte that the charset uses (a few), block 0 all -1 for the others.
    using Block = std::array<std::int16_t, 256>;
    std::array<std::uint16_t, 256> m_blockOf{};
    std::vector<Block> m_blocks;
    std::array<bool, 256> m_letter{};
    std::array<bool, 256> m_lower{};
    std::array<bool, 256> m_upper{};
    std::array<unsigned char, 256> m_toLowerByte{};
    std::array<unsigned char, 256> m_toUpperByte{};
};

// The ICU converter name for a Hunspell SET value ("ISO8859-2", "microsoft-cp1251", ...).
std::string icuNameForDictionaryEncoding(const std::string &set);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string &out, char32_t c);
// Decodes UTF-8; invalid sequences give U+FFFD. Returns false when there were any.
bool decodeUtf8(std::string_view utf8, std::u32string &out);

} // namespace zorvik::proofing
