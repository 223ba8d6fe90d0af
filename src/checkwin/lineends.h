#pragma once

// The line ends of a text taken into the editor. The editor makes every line end
// ("\r\n", "\n", "\r", U+2029) a paragraph break; the text goes back to the clipboard
// with each break as it came.

#include <QString>

#include <cstdint>
#include <vector>

namespace zorvik {

class LineEnds
{
public:
    // Notes the line ends of `text` in order.
    void take(const QString &text);
    // The editor's raw text (paragraph breaks as U+2029) with the noted line ends put
    // back in order; breaks beyond them (added in the editor) take the first one's kind.
    QString restore(const QString &raw) const;

private:
    // One byte per line end (a text of megabytes has a hundred thousand of them).
    enum Kind : std::uint8_t
    {
        CrLf,
        Cr,
        Lf,
        Paragraph
    };
    static QStringView spelling(Kind kind);
    std::vector<Kind> m_ends;
};

} // namespace zorvik
