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

bool isUrlChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c != 0 && std::strchr("-_\\.:/~%*$[]?!", c) != nullptr);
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
    if (text.find_first_of("/@:") != std::string_view::npos)
        markUrls();
}

size_t Tokenizer::entityLength(size_t pos) const
{
    if (pos >= m_text.size() || m_text[pos] != '&')
        return 0;
    const std::string_view rest = m_text.substr(pos);
    for (const std::string_view entity : Latin1Entities) {
        if (rest.substr(0, entity.size()) == entity)
            return entity.size();
    }
    return 0;
}

void Tokenizer::markUrls()
{
    const size_t n = m_text.size();
    m_url.assign(n + 1, false);
    auto at = [&](size_t i) -> unsigned char {
        return i < n ? static_cast<unsigned char>(m_text[i]) : 0;
    };
    int state = 0;
    size_t start = 0;
    bool url = false;
    for (size_t head = 0;; ++head) {
        const unsigned char c = at(head);
        if (state == 0) {
            if (isWordChar(head)) {
                state = 1;
                start = head;
            } else if (c == '/') { // Unix path
                state = 1;
                start = head;
                url = true;
            }
        } else if (c == '@' || (c == ':' && at(head + 1) == '\\') ||
                   (c == ':' && at(head + 1) == '/' && at(head + 2) == '/')) {
            url = true; // e-mail address, Windows path, URL
        } else if (!(isWordChar(head) || isUrlChar(c))) {
            state = 0;
            if (url)
                std::fill(m_url.begin() + static_cast<std::ptrdiff_t>(start),
                          m_url.begin() + static_cast<std::ptrdiff_t>(head), true);
            url = false;
        }
        m_url[head] = false;
        if (head >= n)
            return;
    }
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
            }
        } else if (const size_t length = entityLength(m_head)) {
            m_head += length;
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
            const bool inUrl = !m_url.empty() && m_url[m_token];
            if (e > m_token && m_text[e - 1] == ':')
                --e; // Hunspell drops a final colon (Finnish and Swedish suffixes)
            if (!inUrl && e > m_token) {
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
