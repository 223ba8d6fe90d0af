#pragma once

// The line ends of a text taken into the editor. The editor makes every line end
// ("\r\n", "\n", "\r", U+2029) a paragraph break; the text goes back to the clipboard
// with each break as it came.

#include <QString>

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
    std::vector<QString> m_ends;
};

} // namespace zorvik
