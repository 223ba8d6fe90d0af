#pragma once

// The program's two command-line options, looked at before anything else: they print
// and end the program without opening the display, taking the single-instance lock or
// reading the settings. Every other argument is ignored, as before.

#include <cstdio>
#include <optional>

namespace zorvik {

// "--help" (or "-h") prints the usage and "--version" the version to `out`; the exit
// status then. Empty when neither is given and the program is to start.
std::optional<int> HandleCommandLine(int argc, char **argv, std::FILE *out);

} // namespace zorvik
