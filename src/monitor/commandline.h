#pragma once

// The program's command-line options, looked at before anything else. --help and
// --version print and end the program without opening the display, taking the
// single-instance lock or reading the settings; --verbose chooses what is logged. Every
// other argument is ignored, as before.

#include <cstdio>
#include <optional>

namespace zorvik {

// "--help" (or "-h") prints the usage and "--version" the version to `out`; the exit
// status then. Empty when neither is given and the program is to start.
std::optional<int> HandleCommandLine(int argc, char **argv, std::FILE *out);

// Whether "--verbose" is given.
bool VerboseRequested(int argc, char **argv);

// What the program logs: by default warnings and errors only; verbose, also its debug and
// information lines (the categories zorvik.*). Rules of the environment (QT_LOGGING_RULES,
// QT_LOGGING_CONF) are applied after these, so they decide where they say something.
void ConfigureLogging(bool verbose);

} // namespace zorvik
