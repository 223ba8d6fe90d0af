#pragma once

// The command line of zorvik-check.

#include "engine/spelltypes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik::check {

enum class OutputFormat
{
    Default,
    List,
    Json,
    Pipe // -a: the ispell pipe protocol
};

struct CheckOptions
{
    QString languageArg; // as given to --lang; empty: the user's locale
    std::uint16_t optionsMask = DefaultSpellOptions.mask();
    bool html = false;
    QString ignorePrefixes = QStringLiteral(">|");
    bool ignorePrefixesGiven = false;
    QString userDict; // --user-dict, empty when not given
    OutputFormat format = OutputFormat::Default;
    bool help = false;
    bool version = false;       // -v, --version: the ispell-style version line
    bool listLanguages = false; // -D, --list-languages
    QStringList files;          // empty: standard input; "-" also means standard input
};

struct ParseResult
{
    std::optional<CheckOptions> options; // empty on an error
    QString error;                       // one line, without the program name
};

// Parses the arguments after the program name. "--opt VALUE" and "--opt=VALUE" are
// both accepted; "--" ends the options. Short options follow getopt: "-d pl_PL" or
// "-dpl_PL", flags bundled ("-aB"); the flags that ispell clients pass and that mean
// nothing here are accepted and ignored.
ParseResult parseArguments(const QStringList &args);

// "0x000F", "15", "0X0f": the mask, or empty when it is not a number of 0..0x0FFF.
std::optional<std::uint16_t> parseOptionsMask(const QString &text);

// The language of --lang: a decimal identifier ("1045"), a hexadecimal one ("0x0415")
// or a locale tag ("pl_PL", "pl-PL", "pl"); 0 when it names none.
TLanguage parseLanguage(const QString &text);

// The language of the user's locale (LC_ALL, else LC_MESSAGES, else LANG, the first
// one set); 0 for "C", "POSIX", nothing set or an unknown locale.
TLanguage localeLanguage();

// The text of --help.
QString usageText();

// The version line of -v, as ispell-compatible checkers print it.
QString versionLine();

// The longest --ignore-prefixes the program's settings hold.
inline constexpr int MaxIgnorePrefixes = 7;

} // namespace zorvik::check
