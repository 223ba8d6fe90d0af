#pragma once

// Limits the engine keeps to on what it is given.

#include <cstddef>

namespace zorvik::proofing {

// The longest word the engine takes: bytes of a word in its code page, and characters
// of a line of a user dictionary file (UTF-8), so that every word added comes back.
inline constexpr std::size_t MaxWordLength = 1000;

} // namespace zorvik::proofing
