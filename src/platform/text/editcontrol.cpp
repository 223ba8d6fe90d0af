#include "editcontrol.h"

namespace zorvik::platform {

IEditControl::~IEditControl() = default;

int IEditControl::findText(const QString &what, int from, int to) const
{
    const QString &t = text();
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(t.size()));
    if (what.isEmpty() || from >= to)
        return -1;
    // A search for one character without case (a line break, "<") is a plain scan, much
    // faster than the case-folding one.
    const bool caseless = what.size() == 1 && what.at(0).toLower() == what.at(0).toUpper();
    const qsizetype found = QStringView(t).first(to).indexOf(
        what, from, caseless ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return found < 0 ? -1 : static_cast<int>(found);
}

int IEditControl::wordBreak(int code, int pos) const
{
    return findWordBreak(text(), code, pos);
}

bool isWordDelimiter(QChar c)
{
    return c.isSpace();
}

int findWordBreak(const QString &text, int code, int pos)
{
    const int n = static_cast<int>(text.size());
    pos = std::clamp(pos, 0, n);
    switch (code) {
    case WB_LEFTBREAK: {
        // Move left over the word's characters to the delimiter before them.
        int i = pos;
        while (i > 0 && !isWordDelimiter(text.at(i - 1)))
            --i;
        return i > 0 ? i - 1 : 0;
    }
    case WB_RIGHT: {
        // Past the rest of the current word, then past the delimiters.
        int i = pos;
        while (i < n && !isWordDelimiter(text.at(i)))
            ++i;
        while (i < n && isWordDelimiter(text.at(i)))
            ++i;
        return i;
    }
    default:
        return pos;
    }
}

} // namespace zorvik::platform
