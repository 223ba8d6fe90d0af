#include "tokenizer.h"

#include <algorithm>
#include <cstring>

namespace zorvik::proofing {
namespace {

// The Latin-1 HTML entities that Hunspell's text parser takes for letters.
constexpr std::string_view Latin1Entities[] = {
    "&Agrave;", "&Atilde;", "&Aring;",  "&AElig;",  "&Egrave;", "&Ecirc;", "&Igrave;", "&Iuml;",
    "&ETH;",    "&Ntilde;", "&Ograve;", "&Oslash;", "&Ugrave;", "&THORN;", "&agrave;", "&atilde;",
    "&aring;",  "&aelig;",  "&egrave;", "&ecirc;",  "&igrave;", "&iuml;",  "&eth;",    "&ntilde;",
    "&ograve;", "&oslash;", "&ugrave;", "&thorn;",  "&yuml;"};

constexpr std::array<bool, 256> makeUrlChars()
{
    std::array<bool, 256> table{};
    for (unsigned char c = '0'; c <= '9'; ++c)
        table[c] = true;
    for (const char c : std::string_view("-_\\.:/~%*$[]?!"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}
constexpr std::array<bool, 256> UrlChars = makeUrlChars();

bool isUrlChar(unsigned char c)
{
    return UrlChars[c];
}

} // namespace

TokenizerConfig TokenizerConfig::make(const ByteCharset &codePage, const std::u32string &wordChars,
                                      unsigned char softHyphen, unsigned char ignored)
{
    TokenizerConfig config;
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t c = codePage.toUnicode(byte);
        config.word[b] = codePage.isLetter(byte) ||
                         std::find(wordChars.begin(), wordChars.end(), c) != wordChars.end();
    }
    const int typographic = codePage.fromUnicode(U'\u2019');
    const bool typographicIsWordChar =
        std::find(wordChars.begin(), wordChars.end(), U'\u2019') != wordChars.end();
    config.apostropheJoins = config.word['\''] || typographicIsWordChar;
    if (typographic > 0 && config.word['\''])
        config.typographicApostrophe = typographic;
    config.softHyphen = softHyphen;
    config.ignored = ignored;
    return config;
}

Tokenizer::Tokenizer(const TokenizerConfig &config, std::string_view text, size_t from)
    : m_config(config), m_text(text), m_head(from)
{
}

size_t Tokenizer::latin1EntityAt(size_t pos) const
{
    const std::string_view rest = m_text.substr(pos);
    for (const std::string_view entity : Latin1Entities) {
        if (rest.substr(0, entity.size()) == entity)
            return entity.size();
    }
    return 0;
}

bool Tokenizer::inUrl(size_t token)
{
    // The run of word and URL characters around the token, found once per run: it
    // starts at its first word character or "/" after a character outside the run,
    // and is a URL (or path, or address) when it starts with "/" or holds "@", ":\\"
    // or "://". Only the run around a word is read, so a call costs what it consumes.
    if (token >= m_runStart && token < m_runEnd)
        return m_runIsUrl;
    const size_t n = m_text.size();
    auto at = [&](size_t i) -> unsigned char {
        return i < n ? static_cast<unsigned char>(m_text[i]) : 0;
    };
    // "@" continues a run (it makes it an address) but never starts one.
    auto inRun = [&](size_t i) {
        return i < n && (isWordChar(i) || isUrlChar(at(i)) || at(i) == '@');
    };
    size_t begin = token;
    while (begin > 0 && inRun(begin - 1))
        --begin;
    while (begin < token && !isWordChar(begin) && at(begin) != '/')
        ++begin;
    size_t end = token;
    while (inRun(end))
        ++end;
    bool url = at(begin) == '/';
    for (size_t i = begin + 1; i < end && !url; ++i) {
        const unsigned char c = at(i);
        url = c == '@' || (c == ':' && at(i + 1) == '\\') ||
              (c == ':' && at(i + 1) == '/' && at(i + 2) == '/');
    }
    m_runStart = begin;
    m_runEnd = end;
    m_runIsUrl = url;
    return url;
}

bool Tokenizer::next(size_t &start, size_t &end)
{
    const size_t n = m_text.size();
    while (!m_done) {
        const unsigned char c = m_head < n ? static_cast<unsigned char>(m_text[m_head]) : 0;
        if (m_state == 0) {
            if (isWordChar(m_head)) {
                m_state = 1;
                m_token = m_head;
            } else if (const size_t length = entityLength(m_head)) {
                m_state = 1;
                m_token = m_head;
                m_head += length;
                continue; // the character after the entity is looked at in its own right
            }
        } else if (const size_t length = entityLength(m_head)) {
            m_head += length;
            continue;
        } else if (c == '\'' && m_config.apostropheJoins && isWordChar(m_head + 1)) {
            ++m_head;
        } else if (c != 0 && static_cast<int>(c) == m_config.typographicApostrophe &&
                   isWordChar(m_head + 1)) {
            // stays in the word
        } else if (c != 0 && (c == m_config.softHyphen || c == m_config.ignored) &&
                   isWordChar(m_head + 1)) {
            // stays in the word; removed before the word is checked
        } else if (!isWordChar(m_head)) {
            m_state = 0;
            size_t e = m_head;
            if (e > m_token && m_text[e - 1] == ':')
                --e; // Hunspell drops a final colon (Finnish and Swedish suffixes)
            if (e > m_token && !inUrl(m_token)) {
                start = m_token;
                end = e;
                return true;
            }
        }
        if (m_head >= n) {
            m_done = true;
            break;
        }
        ++m_head;
    }
    return false;
}

} // namespace zorvik::proofing
