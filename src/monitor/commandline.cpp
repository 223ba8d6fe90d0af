/*
 * Reads the arguments for the options that end the program at once (help, version) and for the one
 * that widens logging, and sets the logging filter. HandleCommandLine stops at the first of
 * --help, -h or --version it meets, so the earlier one wins; VerboseRequested scans every argument
 * on its own. The version text is fixed when compiling, and the build fails without it.
 */
#include "commandline.h"

#include <QLoggingCategory>

#include <cstring>

#ifndef ZORVIK_BUILD_VERSION
#error "ZORVIK_BUILD_VERSION must be defined by the build"
#endif

namespace zorvik {
namespace {
const char *const UsageText =
    "Usage: zorvik [--help | --version | --verbose]\n"
    "\n"
    "Zorvik, a resident spell checker with a Polish user interface. It starts hidden\n"
    "with a tray icon, watches the clipboard and checks the text that another program\n"
    "copies, in the default language chosen in the tray menu.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --verbose   log what the program does (by default only warnings and errors;\n"
    "              QT_LOGGING_RULES=\"zorvik.monitor.debug=true\" picks categories)\n"
    "\n"
    "The settings are kept in Zorvik.ini in the current folder. The installed command\n"
    "zorvik starts the program in $XDG_CONFIG_HOME/zorvik (~/.config/zorvik), so that it\n"
    "keeps one settings file wherever it is started from. At every start the program\n"
    "registers the Hunspell dictionaries installed since (see zorvik-proofing(1)).\n"
    "See zorvik(1).\n";
} // namespace

std::optional<int> HandleCommandLine(int argc, char **argv, std::FILE *out)
{
    // argv[0], the program name, is skipped; with "--version --help" only the version is printed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(UsageText, out);
            // Exit status 1 when the text could not be written out to the stream.
            return std::fflush(out) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // The version is joined to the literal at compile time.
            std::fputs("zorvik " ZORVIK_BUILD_VERSION "\n", out);
            return std::fflush(out) == 0 ? 0 : 1;
        }
    }
    // Nothing ends the program here, so start-up goes on; unknown arguments are ignored.
    return std::nullopt;
}

bool VerboseRequested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0)
            return true;
    }
    return false;
}

void ConfigureLogging(bool verbose)
{
    // Verbose turns on every level of every zorvik category; otherwise only debug and info are
    // switched off, so warnings and errors keep showing. Rules are separated by a newline.
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("zorvik.*=true")
                                             : QStringLiteral("zorvik.*.debug=false\n"
                                                              "zorvik.*.info=false"));
}

} // namespace zorvik
