#pragma once

// Reading a text for a check: UTF-8 decoded into one UTF-16 string whose line ends
// are single carriage returns, as in the program's editor, and the way back from
// positions in that string to lines and columns of the original.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zorvik::check {

struct InputText
{
    QString text;                  // "\r\n" and lone "\n" both became "\r"
    std::vector<qsizetype> crlfAt; // positions in `text` of the "\r" that stood for "\r\n"
    bool invalidUtf8 = false;      // invalid sequences were read as U+FFFD
};

struct ReadResult
{
    std::optional<InputText> input; // empty on an error
    QString error;                  // one line, without the file name
};

// Reads a file, or standard input for "-". A file with a NUL byte is taken for a
// binary file and refused.
ReadResult readInput(const QString &path);

// Turns "\r\n" and lone "\n" into "\r" in place, recording where pairs were joined.
void convertLineEnds(InputText &input);

// Where a finding stands in the original text. Lines and columns count from 1,
// offsets from 0; columns, offsets and lengths count Unicode code points, with the
// original line ends ("\r\n" is two).
struct TextPlace
{
    qint64 line = 1;
    qint64 column = 1;
    qint64 offset = 0;
    qint64 length = 0;
};

// Maps positions of the converted text to places of the original. Positions must be
// asked in increasing order: the mapper walks the text once.
class PositionMapper
{
public:
    PositionMapper(const QString &text, const std::vector<qsizetype> &crlfAt)
        : m_text(text), m_crlfAt(crlfAt)
    {
    }

    TextPlace place(qsizetype position, qsizetype length);

private:
    // Code points of text[from, to).
    qint64 codePoints(qsizetype from, qsizetype to) const;

    const QString &m_text;
    const std::vector<qsizetype> &m_crlfAt;
    qsizetype m_pos = 0; // how far the walk has come
    qint64 m_offset = 0; // offset of m_pos in the original, in code points
    qint64 m_line = 1;
    qint64 m_lineStartOffset = 0; // offset of the current line's first character
    std::size_t m_crlfIndex = 0;  // first entry of m_crlfAt not yet passed
};

} // namespace zorvik::check
