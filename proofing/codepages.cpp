/*
 * Translates between single-byte code pages and Unicode, alongside UTF-8 helpers. byName keeps one
 * ByteCharset per ICU name for the life of the program, guarded by a mutex. A name that fails init
 * is stored as null, so later calls return nullptr without trying again. init decodes each of the
 * 256 bytes, builds a two-level reverse table from those results, and then derives the letter and
 * case tables through fromUnicode. toUtf8 and fromUtf8 convert through these tables, using
 * appendUtf8 and decodeUtf8.
 */
#include "codepages.h"

#include "platform/text/ansicodepages.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace zorvik::proofing {
namespace {

// Deleter for unique_ptr, so the converter is closed on every return path out of init.
struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};

} // namespace

// When windowsAnsiCodePage gives 0 for the language, the code page comes from the environment
// instead.
int codePageForLanguage(std::uint16_t language)
{
    // The same rule as the program's, so both sides agree on the text's code page.
    if (const int cp = platform::windowsAnsiCodePage(language))
        return cp;
    return platform::systemAnsiCodePageFromEnvironment();
}

// The lock is held through init, so two threads asking for the same name get the same object.
// Entries are never erased, so a returned pointer stays valid for the program's life.
const ByteCharset *ByteCharset::byName(const std::string &icuName)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<ByteCharset>> charsets;
    std::lock_guard lock(mutex);
    auto it = charsets.find(icuName);
    if (it == charsets.end()) {
        auto charset = std::unique_ptr<ByteCharset>(new ByteCharset);
        if (!charset->init(icuName))
            charset.reset();
        it = charsets.emplace(icuName, std::move(charset)).first;
    }
    return it->second.get();
}

const ByteCharset *ByteCharset::windowsCodePage(int codePage)
{
    // Single-byte code pages only: byName refuses the others.
    const char *name = platform::icuConverterName(codePage);
    return name ? byName(name) : nullptr;
}

// Converters that can produce more than one byte per character are refused. Each byte is decoded
// alone after ucnv_reset, so no converter state carries over from the byte before. Any result
// other than a single UTF-16 unit that is neither U+FFFD nor 0x1A counts as unmapped and is kept
// as U+FFFD. Byte 0 is always U+0000.
bool ByteCharset::init(const std::string &icuName)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> cnv(ucnv_open(icuName.c_str(), &status));
    if (U_FAILURE(status) || !cnv || ucnv_getMaxCharSize(cnv.get()) != 1)
        return false;
    Block unmapped;
    unmapped.fill(-1);
    // Block 0 is all -1, and an m_blockOf entry of 0 means that high byte has no block of its own,
    // so fromUnicode on it finds -1.
    m_blocks.assign(1, unmapped);
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar out[4];
        status = U_ZERO_ERROR;
        ucnv_reset(cnv.get());
        const int32_t n = ucnv_toUChars(cnv.get(), out, 4, &in, 1, &status);
        char32_t c = 0xFFFD;
        if (U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A)
            c = out[0];
        if (b == 0)
            c = 0;
        m_toUnicode[b] = c;
        // Skipping characters already reached means that when two bytes decode to the same
        // character, the reverse table keeps the lower byte.
        if (c == 0xFFFD || fromUnicode(c) >= 0)
            continue;
        // The first character seen with a given high byte gets a fresh block. For example, byte
        // 0xE9 decoding to U+00E9 sets entry 0xE9 of block m_blockOf[0x00] to 0xE9.
        if (m_blockOf[c >> 8] == 0) {
            m_blockOf[c >> 8] = static_cast<std::uint16_t>(m_blocks.size());
            m_blocks.push_back(unmapped);
        }
        m_blocks[m_blockOf[c >> 8]][c & 0xFF] = static_cast<std::int16_t>(b);
    }
    for (int b = 0; b < 256; ++b) {
        const char32_t c = m_toUnicode[b];
        const int8_t type = u_charType(static_cast<UChar32>(c));
        // Letters as Hunspell's tokenizer sees them: alphabetic characters and the
        // combining marks (Thai, Hebrew and Arabic vowel signs, Vietnamese tones).
        m_letter[b] =
            c != 0xFFFD && (u_isalpha(static_cast<UChar32>(c)) || type == U_NON_SPACING_MARK ||
                            type == U_COMBINING_SPACING_MARK);
        m_lower[b] = c != 0xFFFD && u_islower(static_cast<UChar32>(c));
        m_upper[b] = c != 0xFFFD && u_isupper(static_cast<UChar32>(c));
        // When the other case has no byte in this code page, the byte maps to itself.
        const int lower = fromUnicode(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
        const int upper = fromUnicode(static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
        m_toLowerByte[b] = static_cast<unsigned char>(lower >= 0 ? lower : b);
        m_toUpperByte[b] = static_cast<unsigned char>(upper >= 0 ? upper : b);
    }
    return true;
}

// The high byte selects the block and the low byte the entry. Anything at or above U+10000 gives
// -1, since the tables cover only the BMP.
int ByteCharset::fromUnicode(char32_t c) const
{
    return c < 65536 ? m_blocks[m_blockOf[c >> 8]][c & 0xFF] : -1;
}

// Unmapped bytes come out as U+FFFD. Characters that need three bytes in UTF-8 grow the string
// past the reserved size.
std::string ByteCharset::toUtf8(std::string_view bytes) const
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes)
        appendUtf8(out, m_toUnicode[static_cast<unsigned char>(ch)]);
    return out;
}

// Any character without a byte becomes unmappable, as does U+0000, because the test is b > 0.
// Invalid input decodes to U+FFFD, which the reverse table never holds.
std::string ByteCharset::fromUtf8(std::string_view utf8, char unmappable) const
{
    std::u32string chars;
    decodeUtf8(utf8, chars);
    std::string out;
    out.reserve(chars.size());
    for (const char32_t c : chars) {
        const int b = fromUnicode(c);
        out.push_back(b > 0 ? static_cast<char>(b) : unmappable);
    }
    return out;
}

// "microsoft-cp1250" becomes "cp1250" by dropping the 12-character prefix. Any other name except
// TIS620-2533 passes to ICU unchanged.
std::string icuNameForDictionaryEncoding(const std::string &set)
{
    if (set.rfind("microsoft-cp", 0) == 0) // Hunspell's name for the Windows code pages
        return "cp" + set.substr(12);
    if (set == "TIS620-2533")
        return "TIS-620";
    return set;
}

// One to four bytes are chosen by range: for example, U+00E9 gives 0xC3 0xA9. Surrogates and
// values above U+10FFFF are not checked here.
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

// Returns false when anything was replaced. Each bad sequence yields one U+FFFD and moves on by a
// single byte, so decoding picks up again at the next byte.
bool decodeUtf8(std::string_view utf8, std::u32string &out)
{
    bool valid = true;
    out.clear();
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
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
            out.push_back(0xFFFD);
            valid = false;
            ++i;
            continue;
        }
        // All continuation bytes must lie inside the input, so a lead byte such as 0xC3 as the
        // last byte is replaced.
        bool ok = i + static_cast<size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms are rejected: 0xE0 0x80 0x80 decodes to 0, which is below 0x800, so it
        // becomes U+FFFD.
        const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            valid = false;
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return valid;
}

} // namespace zorvik::proofing
