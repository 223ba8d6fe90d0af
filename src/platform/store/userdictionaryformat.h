#pragma once

// The user dictionary file, as the engine library and the configuration dialog both
// read and write it. Plain C++ (no Qt).
//
// UTF-8 text, one word per line, each line ended by LF. Reading also takes what other
// editors leave: a UTF-8 byte order mark at the start, CR LF line ends, and a lone CR as
// a line end (old Mac text); the last line needs no line end. A line that is not valid
// UTF-8 is taken as code page 1250, the program's own 8-bit code page. No line read
// holds a CR or an LF.
//
// A line holds a word when, less the blanks (spaces, tabs) around it, it is not empty,
// holds no NUL byte, and neither the line (in bytes, as stored) is longer than four
// times the word-length limit nor the word (in characters) longer than the limit.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik::platform {

// The lines of a file's bytes in UTF-8, each one, empty ones too, in file order.
std::vector<std::string> UserDictionaryLines(std::string_view bytes);

// The words of a file's bytes in UTF-8, in file order, a repeated one each time it
// stands; lines that hold no word are skipped.
std::vector<std::string> UserDictionaryWords(std::string_view bytes, size_t maxWordLength);

// Whether `utf8Word` can be stored as one line: not empty, no CR, LF or NUL, and no blank
// at either end.
bool IsUserDictionaryWord(std::string_view utf8Word);

// The file's bytes for `words` (UTF-8): each followed by LF.
std::string UserDictionaryText(const std::vector<std::string> &words);

} // namespace zorvik::platform
