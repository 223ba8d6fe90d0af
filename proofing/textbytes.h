#pragma once

// Kinds of bytes of a chunk that every code page agrees on.

namespace zorvik::proofing {

// White space inside a line: space, tab, no-break space.
inline bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == 0xA0;
}

// Line and paragraph breaks.
inline bool isBreak(unsigned char c)
{
    return c == '\r' || c == '\n' || c == 0x0B || c == 0x0C;
}

inline bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace zorvik::proofing
