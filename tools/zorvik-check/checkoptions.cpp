/*
 * Turns zorvik-check's command line into a CheckOptions value and supplies the helpers around it:
 * number parsing for masks and language identifiers, locale-tag lookup through
 * platform::languageForLocale, and the fixed help and version texts. parseArguments walks the
 * arguments once and routes each recognised option through one lambda that checks its value and
 * writes the field, so long and short spellings share the same checks. CheckOptions keeps the
 * language as text in languageArg; parseLanguage and localeLanguage turn text into a language
 * separately from parsing.
 */
#include "checkoptions.h"

#include "platform/text/codepage.h"

namespace zorvik::check {
namespace {

// Accepts "0x" or "0X" followed by hex digits, or text that begins with a decimal digit; anything
// else, including an empty string, a sign or a leading space, leaves ok false and gives nullopt.
// Example: "0x0415" gives 1045, while "0x" alone fails because the empty remainder does not
// convert.
std::optional<unsigned> parseNumber(const QString &text, unsigned max)
{
    bool ok = false;
    unsigned value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toUInt(&ok, 16);
    else if (!text.isEmpty() && text.at(0).isDigit())
        value = text.toUInt(&ok, 10);
    // A value that converts but exceeds max is rejected, just like text that does not convert.
    if (!ok || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint16_t> parseOptionsMask(const QString &text)
{
    // The limit is TSpellOptions::ValidBits, so a mask with any higher bit set is rejected rather
    // than truncated.
    const auto value = parseNumber(text, TSpellOptions::ValidBits);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

TLanguage parseLanguage(const QString &text)
{
    // A leading digit selects the numeric path, which also covers "0x0415"; a failed number gives
    // 0 and never falls back to the tag lookup.
    if (!text.isEmpty() && text.at(0).isDigit()) {
        const auto value = parseNumber(text, 0xFFFF);
        return value ? static_cast<TLanguage>(*value) : 0;
    }
    QString tag = text;
    // Makes "pl-PL" look up as "pl_PL".
    tag.replace(u'-', u'_');
    const TLanguage language = platform::languageForLocale(tag);
    // A bare language ("pl") means its default sublanguage (1045, not 21).
    if (language != 0 && language < 0x400)
        return static_cast<TLanguage>(language + 0x400);
    // 0, meaning no match, and full identifiers of 0x400 or more pass through unchanged.
    return language;
}

TLanguage localeLanguage()
{
    // The first non-empty variable decides: if it names an unknown locale the result is 0 and the
    // later variables are not consulted. Unlike parseLanguage, the value gets no dash replacement
    // and no 0x400 lift.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return platform::languageForLocale(value);
    }
    return 0;
}

namespace {

// Short options that ispell clients pass and that change nothing here: with no value,
// and with a value (-T TYPE, -w CHARS, -W N, -L N).
constexpr QLatin1String IgnoredShortFlags("mBCSPtnxbGsr");
// Letters here consume a value, either the rest of the argument or the next one, which is then
// dropped; upper-case 'L' takes a value, while lower-case 'l' is --list.
constexpr QLatin1String IgnoredShortWithValue("TwWL");

// The comparison ignores case, so "UTF-8" passes; an empty value fails, which makes "--encoding="
// an error.
bool isUtf8Name(const QString &name)
{
    const QString n = name.toLower();
    return n == QLatin1String("utf-8") || n == QLatin1String("utf8");
}

} // namespace

// Returns either the filled options with an empty error, or nullopt with the first error met, and
// parsing stops there. Later options override earlier ones, so "--json --list" ends with List.
ParseResult parseArguments(const QStringList &args)
{
    CheckOptions o;
    bool optionsEnded = false;
    // Applies one option (long name, or a short one as "-x") with its value.
    auto apply = [&o](const QString &name, const QString &value) -> QString {
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            o.help = true;
        } else if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
            o.version = true;
        } else if (name == QLatin1String("--list-languages") || name == QLatin1String("-D")) {
            o.listLanguages = true;
        } else if (name == QLatin1String("--lang") || name == QLatin1String("-d")) {
            if (value.isEmpty())
                return QStringLiteral("%1 needs a language, such as 1045 or pl_PL").arg(name);
            o.languageArg = value;
        } else if (name == QLatin1String("--options")) {
            const auto mask = parseOptionsMask(value);
            if (!mask)
                return QStringLiteral(
                           "invalid --options mask '%1': give a number from 0 to 0x0FFF, "
                           "decimal or 0x hexadecimal")
                    .arg(value);
            o.optionsMask = *mask;
        } else if (name == QLatin1String("--html") || name == QLatin1String("-H")) {
            o.html = true;
        } else if (name == QLatin1String("--ignore-prefixes")) {
            // An empty value is allowed and, with ignorePrefixesGiven set, means every line is
            // checked, which differs from leaving the option out.
            if (value.size() > MaxIgnorePrefixes)
                return QStringLiteral("--ignore-prefixes takes at most %1 characters")
                    .arg(MaxIgnorePrefixes);
            o.ignorePrefixes = value;
            o.ignorePrefixesGiven = true;
        } else if (name == QLatin1String("--user-dict") || name == QLatin1String("-p")) {
            if (value.isEmpty())
                return QStringLiteral("%1 needs a file name").arg(name);
            o.userDict = value;
        } else if (name == QLatin1String("--list") || name == QLatin1String("-l")) {
            o.format = OutputFormat::List;
        } else if (name == QLatin1String("--json")) {
            o.format = OutputFormat::Json;
        } else if (name == QLatin1String("-a")) {
            o.format = OutputFormat::Pipe;
        } else if (name == QLatin1String("-i") || name == QLatin1String("--encoding")) {
            if (!isUtf8Name(value))
                return QStringLiteral("encoding '%1' is not supported: texts are read as UTF-8 "
                                      "(give %2 utf-8 or leave it out)")
                    .arg(value, name);
        }
        return {};
    };

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // A lone "-" is a file (standard input), as is any argument not starting with '-' and
        // every argument after "--".
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            o.files << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            // Short options, getopt style.
            for (qsizetype k = 1; k < arg.size(); ++k) {
                const QChar c = arg.at(k);
                const QString name = QStringLiteral("-") + c;
                // d, p and i are applied; T, w, W and L are consumed and ignored.
                const bool takesValue =
                    QStringLiteral("dpi").contains(c) || IgnoredShortWithValue.contains(c);
                if (takesValue) {
                    // The rest of the bundle is the value: "-dpl_PL" gives -d with "pl_PL", and
                    // "-ad pl_PL" applies -a, then takes the next argument for -d.
                    QString value = arg.mid(k + 1);
                    if (value.isEmpty()) {
                        if (i + 1 >= args.size())
                            return {
                                std::nullopt,
                                QStringLiteral("option %1 needs a value (see --help)").arg(name)};
                        // The next argument is taken even when it starts with '-', so "-d --json"
                        // sets the language to "--json".
                        value = args.at(++i);
                    }
                    if (!IgnoredShortWithValue.contains(c)) {
                        if (const QString error = apply(name, value); !error.isEmpty())
                            return {std::nullopt, error};
                    }
                    // The value used up the rest of this argument, so no later letters are read as
                    // flags.
                    break;
                }
                if (IgnoredShortFlags.contains(c))
                    continue;
                if (!QStringLiteral("hvDHla").contains(c))
                    return {std::nullopt,
                            QStringLiteral("unknown option %1 (see --help)").arg(name)};
                // None of these flags can fail in apply, so its result is ignored.
                apply(name, {});
            }
            continue;
        }
        QString name = arg;
        std::optional<QString> inlineValue;
        // Splits at the first '='; eq is at least 2 here because the argument starts with "--".
        // "--lang=" gives an empty inline value, which apply then rejects.
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }
        static const QStringList withValue{"--lang", "--options", "--ignore-prefixes",
                                           "--user-dict", "--encoding"};
        static const QStringList withoutValue{"--help", "--version", "--list-languages",
                                              "--html", "--list",    "--json"};
        QString value;
        if (withValue.contains(name)) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // As with short options, the following argument becomes the value whatever it
                // looks like.
                value = args.at(++i);
            } else {
                return {std::nullopt,
                        QStringLiteral("option %1 needs a value (see --help)").arg(name)};
            }
        } else if (!withoutValue.contains(name)) {
            // Reports the whole argument, value included, while the other messages name only the
            // option.
            return {std::nullopt, QStringLiteral("unknown option %1 (see --help)").arg(arg)};
        } else if (inlineValue) {
            return {std::nullopt, QStringLiteral("option %1 takes no value").arg(name)};
        }
        if (const QString error = apply(name, value); !error.isEmpty())
            return {std::nullopt, error};
    }
    // Checked after all arguments, so "-a" and a file are caught in either order.
    if (o.format == OutputFormat::Pipe && !o.files.isEmpty())
        return {std::nullopt,
                QStringLiteral("-a reads its lines from standard input; give no FILE")};
    return {o, {}};
}

QString versionLine()
{
    // ZORVIK_BUILD_VERSION must expand to a string literal, because QStringLiteral needs one.
    return QStringLiteral("@(#) International Ispell Version 3.2.06 (but really Zorvik %1)")
        .arg(QStringLiteral(ZORVIK_BUILD_VERSION));
}

QString usageText()
{
    // The option list, the "at most 7" limit and the defaults are literal text, not derived from
    // the parser's tables, MaxIgnorePrefixes or CheckOptions, so a change to any of those needs a
    // matching edit here.
    return QStringLiteral(
        "Usage: zorvik-check [OPTION]... [FILE]...\n"
        "  or:  zorvik-check -a [-d ID|TAG] [-p FILE] [OPTION]...\n"
        "Checks the spelling of each FILE (standard input when no FILE is given, or for \"-\")\n"
        "with Zorvik's spell checker and its registered proofing tools, and prints what it finds.\n"
        "With -a it answers the ispell pipe protocol on standard input, as hunspell -a does.\n"
        "Texts are read as UTF-8.\n"
        "\n"
        "Options:\n"
        "  -d, --lang ID|TAG      language of the text: a Windows language identifier (1045,\n"
        "                         0x0415) or a locale tag (pl_PL, pl-PL, en_US). Default: the\n"
        "                         language of your locale (LC_ALL, LC_MESSAGES, LANG) when it\n"
        "                         is registered.\n"
        "  --options MASK         spelling options as a bit mask, decimal or 0x hexadecimal\n"
        "                         (default 0x000F):\n"
        "                           0x0001 suggest from the user dictionary\n"
        "                           0x0002 ignore words in capitals\n"
        "                           0x0004 ignore words with digits\n"
        "                           0x0008 ignore Roman numerals\n"
        "                           0x0010 find sentences that begin in lower case\n"
        "                           0x0020 find missing spaces\n"
        "                           0x0040 find repeated words\n"
        "                           0x0080 find extra spaces\n"
        "                           0x0100 find spaces before punctuation\n"
        "                           0x0200 find spaces after opening punctuation\n"
        "                           0x0400 rate suggestions\n"
        "                           0x0800 find digits at the start of words\n"
        "  -H, --html             skip HTML tags, comments and <% %> blocks\n"
        "  --ignore-prefixes CHARS  lines that begin with one of CHARS (at most 7) are not\n"
        "                         checked (default \">|\", as in quoted e-mail); \"\" checks\n"
        "                         everything (\"\" is the default with -a)\n"
        "  -p, --user-dict FILE   use FILE (UTF-8, one word per line) as the user dictionary\n"
        "                         instead of the registered one; its words are accepted\n"
        "                         (with -a it is made when missing and written by * and &)\n"
        "  -l, --list             print only the wrong words, one per line (as hunspell -l);\n"
        "                         with several files as FILE:WORD\n"
        "  --json                 print one JSON object per finding and line\n"
        "  -a                     the ispell pipe protocol (for editors): a version line,\n"
        "                         then per line read one answer per word (* correct,\n"
        "                         & WORD COUNT OFFSET: SUGGESTIONS, # WORD OFFSET) and an\n"
        "                         empty line; commands *WORD, &WORD, @WORD, #, !, %, ^TEXT\n"
        "  -i utf-8               the encoding of the texts: only UTF-8\n"
        "  -D, --list-languages   print the registered languages and exit\n"
        "  -v, --version          print the ispell-style version line and exit\n"
        "  -m, -B, -C, -T TYPE ...  options of ispell clients: accepted and ignored\n"
        "  -h, --help             print this help and exit\n"
        "\n"
        "Default output, one line per finding:\n"
        "  FILE:LINE:COLUMN: CAPTION: WORD -> SUGGESTION, SUGGESTION, ...\n"
        "LINE and COLUMN count from 1; COLUMN counts characters (Unicode code points).\n"
        "Standard input is named <stdin>. CAPTION is the kind of finding as the program\n"
        "shows it, for example \"Nie ma w słowniku\" for a word found in no dictionary.\n"
        "\n"
        "Exit status: 0 when nothing was found, 1 when something was found, 2 when an error\n"
        "occurred (a message on standard error; the other files are still checked).\n"
        "\n"
        "The proofing tools are registered with \"zorvik-proofing register\".\n"
        "Examples:\n"
        "  zorvik-check --lang pl_PL list.txt\n"
        "  man ls | zorvik-check --lang en_US --list | sort -u\n"
        "  zorvik-check --lang 1045 --options 0x004F --json *.txt\n"
        "  zorvik-check -a -d pl_PL          (Emacs: ispell-program-name \"zorvik-check\")\n");
}

} // namespace zorvik::check
