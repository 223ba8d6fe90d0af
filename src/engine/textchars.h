#pragma once

// The kinds of characters the spell checker tells apart as it walks a text. It never
// splits text into words; it only needs to know line breaks, the white space inside a
// line, and which characters belong to a word, to place its findings.

#include <QChar>

namespace zorvik::textchars {

inline constexpr char16_t CR = u'\r';
inline constexpr char16_t LF = u'\n';

inline bool isLineBreak(QChar c)
{
    return c == CR || c == LF;
}

// White space inside a line: what separates two words on it.
inline bool isBlank(QChar c)
{
    return c.isSpace() && !isLineBreak(c) && c != u'\v' && c != u'\f' &&
           c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
}

// A character of a word as the edit control sees words: letters, digits, marks.
inline bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace zorvik::textchars
