/*
 * Records the line ends of a text, one byte each, and puts them back into the editor's raw text,
 * where every break is U+2029. take scans the text once, folding a carriage return followed by a
 * line feed into one CrLf entry. restore walks the raw text and swaps each U+2029 for the next
 * recorded spelling, in order.
 */
#include "lineends.h"

namespace zorvik {
namespace {
constexpr char16_t ParagraphSeparator = 0x2029;
}

QStringView LineEnds::spelling(Kind kind)
{
    // CrLf, Cr and Lf are all views into one two-character array: the whole of it, its first
    // character, or its second.
    static constexpr char16_t CrLfText[] = {u'\r', u'\n'};
    static constexpr char16_t ParagraphText[] = {ParagraphSeparator};
    switch (kind) {
    case CrLf:
        return QStringView(CrLfText, 2);
    case Cr:
        return QStringView(CrLfText, 1);
    case Lf:
        return QStringView(CrLfText + 1, 1);
    case Paragraph:
        break;
    }
    return QStringView(ParagraphText, 1);
}

void LineEnds::take(const QString &text)
{
    // Clearing and shrinking frees the previous text's list before a new one is noted.
    m_ends.clear();
    m_ends.shrink_to_fit();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        // Most characters are neither a line end nor a paragraph separator: one test.
        if (c > u'\r' && c != ParagraphSeparator)
            continue;
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') {
            m_ends.push_back(CrLf);
            ++i;
        } else if (c == u'\r') {
            m_ends.push_back(Cr);
        } else if (c == u'\n') {
            m_ends.push_back(Lf);
        } else if (c == ParagraphSeparator) {
            m_ends.push_back(Paragraph);
        }
    }
}

QString LineEnds::restore(const QString &raw) const
{
    // With three CrLf ends noted, a fourth break added in the editor gets CrLf too; with nothing
    // noted, any break becomes a bare line feed.
    const QStringView fallback = spelling(m_ends.empty() ? Lf : m_ends.front());
    QString out;
    out.reserve(raw.size() + static_cast<qsizetype>(m_ends.size()));
    std::size_t k = 0;
    for (const QChar c : raw) {
        if (c.unicode() == ParagraphSeparator)
            out += k < m_ends.size() ? spelling(m_ends[k++]) : fallback;
        else
            out += c;
    }
    return out;
}

} // namespace zorvik
