#include "checkoptions.h"

#include "platform/codepage.h"

namespace zorvik::check {
namespace {

std::optional<unsigned> parseNumber(const QString &text, unsigned max)
{
    bool ok = false;
    unsigned value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toUInt(&ok, 16);
    else if (!text.isEmpty() && text.at(0).isDigit())
        value = text.toUInt(&ok, 10);
    if (!ok || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint16_t> parseOptionsMask(const QString &text)
{
    const auto value = parseNumber(text, TSpellOptions::ValidBits);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

TLanguage parseLanguage(const QString &text)
{
    if (!text.isEmpty() && text.at(0).isDigit()) {
        const auto value = parseNumber(text, 0xFFFF);
        return value ? static_cast<TLanguage>(*value) : 0;
    }
    QString tag = text;
    tag.replace(u'-', u'_');
    const TLanguage language = platform::languageForLocale(tag);
    // A bare language ("pl") means its default sublanguage (1045, not 21).
    if (language != 0 && language < 0x400)
        return static_cast<TLanguage>(language + 0x400);
    return language;
}

TLanguage localeLanguage()
{
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return platform::languageForLocale(value);
    }
    return 0;
}

ParseResult parseArguments(const QStringList &args)
{
    CheckOptions o;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            o.files << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        std::optional<QString> inlineValue;
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }
        auto takesValue = [&]() {
            return name == QLatin1String("--lang") || name == QLatin1String("--options") ||
                   name == QLatin1String("--ignore-prefixes") ||
                   name == QLatin1String("--user-dict");
        };
        QString value;
        if (takesValue()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args.at(++i);
            } else {
                return {std::nullopt,
                        QStringLiteral("option %1 needs a value (see --help)").arg(name)};
            }
        } else if (inlineValue) {
            return {std::nullopt, QStringLiteral("option %1 takes no value").arg(name)};
        }

        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            o.help = true;
        } else if (name == QLatin1String("--lang")) {
            if (value.isEmpty())
                return {std::nullopt,
                        QStringLiteral("--lang needs a language, such as 1045 or pl_PL")};
            o.languageArg = value;
        } else if (name == QLatin1String("--options")) {
            const auto mask = parseOptionsMask(value);
            if (!mask)
                return {
                    std::nullopt,
                    QStringLiteral("invalid --options mask '%1': give a number from 0 to 0x0FFF, "
                                   "decimal or 0x hexadecimal")
                        .arg(value)};
            o.optionsMask = *mask;
        } else if (name == QLatin1String("--html")) {
            o.html = true;
        } else if (name == QLatin1String("--ignore-prefixes")) {
            if (value.size() > MaxIgnorePrefixes)
                return {std::nullopt,
                        QStringLiteral("--ignore-prefixes takes at most %1 characters")
                            .arg(MaxIgnorePrefixes)};
            o.ignorePrefixes = value;
        } else if (name == QLatin1String("--user-dict")) {
            if (value.isEmpty())
                return {std::nullopt, QStringLiteral("--user-dict needs a file name")};
            o.userDict = value;
        } else if (name == QLatin1String("--list")) {
            o.format = OutputFormat::List;
        } else if (name == QLatin1String("--json")) {
            o.format = OutputFormat::Json;
        } else {
            return {std::nullopt, QStringLiteral("unknown option %1 (see --help)").arg(arg)};
        }
    }
    return {o, {}};
}

QString usageText()
{
    return QStringLiteral(
        "Usage: zorvik-check [OPTION]... [FILE]...\n"
        "Checks the spelling of each FILE (standard input when no FILE is given, or for \"-\")\n"
        "with Zorvik's spell checker and its registered proofing tools, and prints what it finds.\n"
        "Texts are read as UTF-8.\n"
        "\n"
        "Options:\n"
        "  --lang ID|TAG          language of the text: a Windows language identifier (1045,\n"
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
        "  --html                 skip HTML tags, comments and <% %> blocks\n"
        "  --ignore-prefixes CHARS  lines that begin with one of CHARS (at most 7) are not\n"
        "                         checked (default \">|\", as in quoted e-mail); \"\" checks\n"
        "                         everything\n"
        "  --user-dict FILE       use FILE (UTF-8, one word per line) as the user dictionary\n"
        "                         instead of the registered one; its words are accepted\n"
        "  --list                 print only the wrong words, one per line (as hunspell -l)\n"
        "  --json                 print one JSON object per finding and line\n"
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
        "  zorvik-check --lang 1045 --options 0x004F --json *.txt\n");
}

} // namespace zorvik::check
