#include "lineends.h"

namespace zorvik {
namespace {
constexpr char16_t ParagraphSeparator = 0x2029;
}

void LineEnds::take(const QString &text)
{
    m_ends.clear();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            m_ends.emplace_back(QStringLiteral("\r\n"));
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == ParagraphSeparator) {
            m_ends.emplace_back(QChar(c));
        }
    }
}

QString LineEnds::restore(const QString &raw) const
{
    const QString fallback = m_ends.empty() ? QStringLiteral("\n") : m_ends.front();
    QString out;
    out.reserve(raw.size() + static_cast<qsizetype>(m_ends.size()));
    std::size_t k = 0;
    for (const QChar c : raw) {
        if (c.unicode() == ParagraphSeparator)
            out += k < m_ends.size() ? m_ends[k++] : fallback;
        else
            out += c;
    }
    return out;
}

} // namespace zorvik
