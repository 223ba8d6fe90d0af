/*
 * Classifies and maps the case of words, byte by byte through an 8-bit charset when one was given,
 * or code point by code point through ICU's simple case mapping of decoded UTF-8 otherwise.
 * capType counts capitals and caseless characters in one pass and picks a type from the counts.
 * lower, upper and initCap each take the charset path or go through mapUtf8.
 */
#include "wordcase.h"

#include "../codepages.h"

#include <unicode/uchar.h>

namespace zorvik::proofing {
namespace {

bool mappableCodePoint(char32_t c)
{
    // Code points below 0x530 run through the Latin, Greek and Cyrillic blocks; 0x2000 to 0x206F
    // is General Punctuation.
    return c < 0x530 || (c >= 0x2000 && c <= 0x206F);
}

template <typename Map> std::string mapUtf8(std::string_view word, Map map, bool firstOnly)
{
    std::u32string cps;
    decodeUtf8(word, cps);
    std::string out;
    out.reserve(word.size());
    bool first = true;
    for (const char32_t c : cps) {
        // With firstOnly set, only the first code point is mapped and the rest are copied: "éa"
        // gives "Éa".
        appendUtf8(out, first || !firstOnly ? map(c) : c);
        first = false;
    }
    return out;
}

} // namespace

bool WordCase::mappable(std::string_view word) const
{
    // The charset path maps whole bytes, so no word is refused there.
    if (m_charset)
        return true;
    std::u32string cps;
    if (!decodeUtf8(word, cps))
        return false;
    for (const char32_t c : cps) {
        if (!mappableCodePoint(c))
            return false;
    }
    return true;
}

CapType WordCase::capType(std::string_view word) const
{
    size_t caps = 0, neutral = 0, count = 0;
    bool firstCap = false;
    // firstCap keeps only the first character's class; a character whose upper and lower forms
    // agree counts as neutral.
    auto classify = [&](bool isCap, bool isNeutral) {
        if (count == 0)
            firstCap = isCap;
        caps += isCap;
        neutral += isNeutral;
        ++count;
    };
    if (m_charset) {
        for (const char ch : word) {
            const auto b = static_cast<unsigned char>(ch);
            classify(m_charset->toLower(b) != b, m_charset->toUpper(b) == m_charset->toLower(b));
        }
    } else {
        std::u32string cps;
        decodeUtf8(word, cps);
        for (const char32_t c : cps) {
            const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
            const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
            classify(lower != c, upper == lower);
        }
    }
    if (caps == 0)
        return CapType::NoCap;
    if (caps == 1 && firstCap)
        return CapType::InitCap;
    // Caseless characters count towards AllCap: "ABC1" gives caps 3, neutral 1, count 4. A lone
    // "A" is already InitCap above.
    if (caps == count || caps + neutral == count)
        return CapType::AllCap;
    // "McD" has two capitals, the first leading, so it is HuhInitCap; "iPod" is HuhCap.
    return firstCap ? CapType::HuhInitCap : CapType::HuhCap;
}

std::string WordCase::lower(std::string_view word) const
{
    if (m_charset)
        return m_charset->lower(word);
    return mapUtf8(
        word, [](char32_t c) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))); },
        false);
}

std::string WordCase::upper(std::string_view word) const
{
    if (m_charset) {
        std::string out(word);
        for (char &ch : out)
            ch = static_cast<char>(m_charset->toUpper(static_cast<unsigned char>(ch)));
        return out;
    }
    return mapUtf8(
        word, [](char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); },
        false);
}

std::string WordCase::initCap(std::string_view word) const
{
    // Guards out[0] on the charset path.
    if (word.empty())
        return {};
    if (m_charset) {
        std::string out(word);
        out[0] = static_cast<char>(m_charset->toUpper(static_cast<unsigned char>(out[0])));
        return out;
    }
    return mapUtf8(
        word, [](char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); },
        true);
}

} // namespace zorvik::proofing
