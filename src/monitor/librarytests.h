#pragma once

// The start-up tests of the resource libraries: their sizes, their SHA-256 digests and
// the 16-bit content test of About.dll, against the constants of the libraries built
// with the program.

#include "platform/widgets/resourcelibrary.h"

#include <cstdint>
#include <optional>

namespace zorvik {

// The start-up test of both libraries (Zorvik.dll first, About.dll only when it
// passes): each opens for reading and has the size and then the digest of the library
// built with the program. Runs before any resource is registered.
bool ResourceLibrariesPass();
// Makes every later TResourceLibrary::load refuse a library whose content is not the
// one built with the program (a library changed while the program runs).
void ExpectBuiltLibraries();
// The file's bytes summed into a 16-bit total that wraps around, read in blocks of
// 1000 bytes; empty when the file cannot be read.
std::optional<std::uint16_t> FileByteSum(const QString &path);
// The content test of About.dll against the sum of the library built with the program.
bool AboutLibraryContentPasses();

} // namespace zorvik
