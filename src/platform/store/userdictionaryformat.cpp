/*
 * Reads and writes the user dictionary's bytes. rawLines drops a byte order mark and splits on LF,
 * CR LF or a lone CR, and utf8Length checks each line strictly. decoded keeps valid UTF-8 as it is
 * and maps any other line byte by byte through a code page 1250 table built once from ICU.
 * UserDictionaryWords adds trimming and length limits on top of the same split, and
 * UserDictionaryText writes the words back one per LF-ended line.
 */
#include "userdictionaryformat.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>

namespace zorvik::platform {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t";

// The lines of the bytes as stored, without their line ends.
std::vector<std::string_view> rawLines(std::string_view bytes)
{
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        bytes.remove_prefix(ByteOrderMark.size());
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        // CR LF counts as one line end, so "a\r\nb" gives "a" and "b" with no empty line between.
        // A final line end adds no empty last line, and empty input gives no lines.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// The number of characters when `text` is valid UTF-8 (shortest forms, no surrogates,
// nothing beyond U+10FFFF); -1 when it is not.
long utf8Length(std::string_view text)
{
    long count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07;
            extra = 3;
        } else {
            return -1;
        }
        // The last continuation byte sits at i + extra, which must lie inside the text.
        if (i + static_cast<size_t>(extra) >= text.size())
            return -1; // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80)
                return -1;
            c = (c << 6) | (b & 0x3F);
        }
        // The smallest code point each length may encode: bytes C0 80 build 0 with one extra byte,
        // which is below 0x80, so that overlong form is rejected.
        constexpr char32_t Shortest[] = {0, 0x80, 0x800, 0x10000};
        if (c < Shortest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return -1;
        i += static_cast<size_t>(extra) + 1;
        ++count;
    }
    return count;
}

// Encodes a code point with no check of its own; the callers pass cp1250 table entries, which are
// single UTF-16 units and so take at most three bytes.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Code page 1250 by byte, from ICU's table; U+FFFD for the bytes it leaves unassigned.
const std::array<char32_t, 256> &cp1250()
{
    // Built once, on first use; if ICU cannot open the converter, every byte stays U+FFFD.
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
        t.fill(0xFFFD);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, decltype(&ucnv_close)> cnv(ucnv_open("cp1250", &status),
                                                                &ucnv_close);
        if (U_FAILURE(status) || !cnv)
            return t;
        for (int b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            UChar out[4];
            status = U_ZERO_ERROR;
            // Reset so that a byte that failed leaves no state behind for the next one.
            ucnv_reset(cnv.get());
            // Stop on unassigned bytes instead of substituting, so they stay U+FFFD.
            ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &status);
            const int32_t n = ucnv_toUChars(cnv.get(), out, 4, &in, 1, &status);
            // A byte is stored only when it maps to exactly one UTF-16 unit.
            if (U_SUCCESS(status) && n == 1)
                t[static_cast<size_t>(b)] = out[0];
        }
        return t;
    }();
    return table;
}

// A line's text in UTF-8: as it is when valid UTF-8, else from code page 1250.
std::string decoded(std::string_view line, bool valid)
{
    if (valid)
        return std::string(line);
    std::string out;
    // A capacity hint only; characters above U+07FF take three bytes and grow the string past it.
    out.reserve(line.size() * 2);
    for (const char b : line)
        appendUtf8(out, cp1250()[static_cast<unsigned char>(b)]);
    return out;
}

} // namespace

std::vector<std::string> UserDictionaryLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (const std::string_view line : rawLines(bytes))
        lines.push_back(decoded(line, utf8Length(line) >= 0));
    return lines;
}

std::vector<std::string> UserDictionaryWords(std::string_view bytes, size_t maxWordLength)
{
    std::vector<std::string> words;
    for (const std::string_view line : rawLines(bytes)) {
        // A line no word can be: longer than a word can be stored, or holding a NUL
        // (which would cut it short in a list of 0-terminated strings).
        if (line.size() > 4 * maxWordLength || line.find('\0') != std::string_view::npos)
            continue;
        // A line of blanks only holds no word.
        const size_t first = line.find_first_not_of(Blanks);
        if (first == std::string_view::npos)
            continue;
        // Trims blanks at both ends, e.g. "  dom\t" gives "dom".
        const std::string_view word = line.substr(first, line.find_last_not_of(Blanks) + 1 - first);
        const long length = utf8Length(word);
        // Code page 1250 takes one byte a character.
        if ((length >= 0 ? static_cast<size_t>(length) : word.size()) > maxWordLength)
            continue;
        // A word that is not valid UTF-8 was counted in bytes above and is converted here.
        words.push_back(decoded(word, length >= 0));
    }
    return words;
}

bool IsUserDictionaryWord(std::string_view utf8Word)
{
    // The explicit length 3 keeps the NUL in the set; the one-argument constructor would stop at
    // it and test only CR and LF.
    return !utf8Word.empty() && utf8Word.find_first_of(std::string_view("\r\n\0", 3)) ==
                                    std::string_view::npos &&
           Blanks.find(utf8Word.front()) == std::string_view::npos &&
           Blanks.find(utf8Word.back()) == std::string_view::npos;
}

// Every word, the last one too, ends with LF, and an empty list gives an empty text; the words are
// not checked here.
std::string UserDictionaryText(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &word : words) {
        text += word;
        text += '\n';
    }
    return text;
}

} // namespace zorvik::platform
