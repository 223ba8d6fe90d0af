#include "spellertext.h"

#include "platform/text/codepage.h"

#include <QMutex>

#include <unicode/uchar.h>

#include <cstring>
#include <map>
#include <memory>

namespace zorvik {
namespace {

// The byte of one character in the code page, or -1 when the code page lacks it.
int byteOf(const platform::CodePage &codePage, char16_t c)
{
    char byte = 0;
    codePage.fromUnicodeSingleByte(QStringView(&c, 1), &byte);
    return byte == platform::CodePage::DefaultChar && c != u'?' ? -1
                                                                : static_cast<unsigned char>(byte);
}

bool takesStandIn(char32_t c)
{
    const auto cp = static_cast<UChar32>(c);
    const int8_t type = u_charType(cp);
    return u_isalpha(cp) || type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK ||
           type == U_ENCLOSING_MARK;
}

} // namespace

const SpellerText *SpellerText::forCodePage(int codePage)
{
    static QMutex mutex;
    static std::map<int, std::unique_ptr<SpellerText>> texts;
    QMutexLocker lock(&mutex);
    if (const auto it = texts.find(codePage); it != texts.end())
        return it->second.get();
    std::unique_ptr<SpellerText> text;
    const platform::CodePage *cp = platform::CodePage::get(codePage);
    if (cp && cp->isSingleByte())
        text.reset(new SpellerText(*cp));
    return texts.emplace(codePage, std::move(text)).first->second.get();
}

SpellerText::SpellerText(const platform::CodePage &codePage) : m_codePage(codePage)
{
    // Letters that no word of the languages of these code pages is made of, and that the
    // dictionaries' own character sets (ISO 8859-1, -2, UTF-8) hold as well, so the
    // engine does not drop them on the way to its dictionary.
    for (const char16_t c : {u'\u0163', u'\u00FE', u'\u00F0', u'\u00B5'}) { // ţ þ ð µ
        if (const int b = byteOf(codePage, c); b >= 0) {
            m_lower = static_cast<char>(b);
            break;
        }
    }
    m_upper = m_lower;
    for (const char16_t c : {u'\u0162', u'\u00DE', u'\u00D0'}) { // Ţ Þ Ð
        if (const int b = byteOf(codePage, c); b >= 0) {
            m_upper = static_cast<char>(b);
            break;
        }
    }
}

char SpellerText::standInFor(char32_t c) const
{
    if (!takesStandIn(c))
        return platform::CodePage::DefaultChar;
    const auto cp = static_cast<UChar32>(c);
    return u_isupper(cp) || u_istitle(cp) ? m_upper : m_lower;
}

bool SpellerText::encode(QStringView text, char *dest) const
{
    const qsizetype n = text.size();
    m_codePage.fromUnicodeSingleByte(text, dest);
    // Only the '?' bytes need a second look: a real '?', or a character the code page
    // lacks.
    bool exact = true;
    const char *end = dest + n;
    for (char *q = static_cast<char *>(std::memchr(dest, '?', n)); q;
         q = q + 1 < end ? static_cast<char *>(std::memchr(q + 1, '?', end - (q + 1))) : nullptr) {
        const qsizetype i = q - dest;
        const QChar u = text.at(i);
        if (u == u'?')
            continue;
        exact = false;
        if (u.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // Both units of a pair take the character's byte.
            *q = q[1] = standInFor(QChar::surrogateToUcs4(u, text.at(i + 1)));
            ++q;
        } else if (!u.isSurrogate()) {
            *q = standInFor(u.unicode());
        }
    }
    return exact;
}

QByteArray SpellerText::encode(QStringView text, bool *exact) const
{
    QByteArray out(text.size(), Qt::Uninitialized);
    const bool same = encode(text, out.data());
    if (exact)
        *exact = same;
    return out;
}

QString SpellerText::decode(QByteArrayView bytes) const
{
    return m_codePage.toUnicode(bytes);
}

} // namespace zorvik
