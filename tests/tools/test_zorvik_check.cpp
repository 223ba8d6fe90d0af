// zorvik-check run as a program, with the real engine and the Debian dictionaries
// registered by the real zorvik-proofing; and its option parsing and position mapping.
#include "checkoptions.h"
#include "consolehost.h"
#include "inputtext.h"
#include "pipemode.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvik;
using namespace zorvik::check;

namespace {

// Outcome of one child process: its exit code, -1 when it did not exit normally, and its standard
// output and error decoded as UTF-8.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
    // Empty lines are dropped, so a trailing line end adds no entry.
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// One temporary configuration: registry, user data and the files to check.
class Sandbox
{
public:
    // Removed with everything in it when the Sandbox is destroyed.
    QTemporaryDir dir;

    QString path(const QString &relative) const { return dir.filePath(relative); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }

    // Each child gets XDG config and data folders inside this sandbox, so what proofing registers
    // is seen only by later runs in the same sandbox; LANG and LC_MESSAGES are removed and LC_ALL
    // forced to C.UTF-8 so that messages and the default language do not follow the caller's
    // locale. extraEnv is applied last: an empty value removes the variable, which lets a test
    // drop the forced LC_ALL.
    ToolRun run(const QString &program, const QStringList &args, const QByteArray &input = {},
                const QMap<QString, QString> &extraEnv = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.remove(QStringLiteral("LANG"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it) {
            if (it.value().isEmpty())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted(test::scaledMs(30000)));
        // The input is written and the write channel closed before waiting, so a program that
        // reads standard input to its end gets end-of-file.
        p.write(input);
        p.closeWriteChannel();
        // Both waits go through scaledMs, so slow builds get longer.
        EXPECT_TRUE(p.waitForFinished(test::scaledMs(120000)));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    ToolRun proofing(const QStringList &args) const
    {
        return run(test::buildPath(QStringLiteral("bin/zorvik-proofing")), args);
    }
    ToolRun check(const QStringList &args, const QByteArray &input = {},
                  const QMap<QString, QString> &env = {}) const
    {
        return run(test::buildPath(QStringLiteral("bin/zorvik-check")), args, input, env);
    }
};

// The installed dictionaries registered once for all tests that only read them.
class ZorvikCheckTest : public ::testing::Test
{
protected:
    static Sandbox *box;

    static void SetUpTestSuite()
    {
        box = new Sandbox;
        // A failed registration is reported with the tool's standard error.
        const ToolRun r = box->proofing({QStringLiteral("register")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    static void TearDownTestSuite()
    {
        delete box;
        box = nullptr;
    }
};
Sandbox *ZorvikCheckTest::box = nullptr;

// Polish text: CR LF, then LF line ends; "kotx" stands after an emoji (two UTF-16
// units, one code point) and "Qwzrty" begins line 3, followed by a repeated word.
const QByteArray PolishText = "Ala ma kota i psa.\r\n"
                              "Zażółć gęślą jaźń, \xF0\x9F\x98\x80 kotx.\n"
                              "Qwzrty słowo słowo.\n";

// The tool's error form: exit status 2, exactly one non-empty line on standard error, starting
// with the program name and naming `needle`.
void expectOneLineError(const ToolRun &r, const QString &needle)
{
    EXPECT_EQ(r.exitCode, 2);
    ASSERT_EQ(r.errLines().size(), 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.startsWith(QLatin1String("zorvik-check: "))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(needle)) << qPrintable(r.err);
}

} // namespace

// ------------------------------------------------------------------ option parsing

TEST(ZorvikCheckOptionsTest, ParsesEveryOptionAndFiles)
{
    // "--" ends the options, so "--list" after it is a file name, as is "-" before it.
    const ParseResult r =
        parseArguments({"--lang", "pl_PL", "--options=0x004F", "--html", "--ignore-prefixes", "#",
                        "--user-dict", "u.dic", "--json", "a.txt", "-", "--", "--list"});
    ASSERT_TRUE(r.options) << qPrintable(r.error);
    EXPECT_EQ(r.options->languageArg, "pl_PL");
    EXPECT_EQ(r.options->optionsMask, 0x004F);
    EXPECT_TRUE(r.options->html);
    EXPECT_EQ(r.options->ignorePrefixes, "#");
    EXPECT_EQ(r.options->userDict, "u.dic");
    EXPECT_EQ(r.options->format, OutputFormat::Json);
    EXPECT_EQ(r.options->files, (QStringList{"a.txt", "-", "--list"}));

    // With no arguments: options mask 0x000F, ignored prefixes ">" and "|", default format and no
    // files.
    const ParseResult d = parseArguments({});
    ASSERT_TRUE(d.options);
    EXPECT_EQ(d.options->optionsMask, 0x000F);
    EXPECT_EQ(d.options->ignorePrefixes, ">|");
    EXPECT_EQ(d.options->format, OutputFormat::Default);
    EXPECT_TRUE(d.options->files.isEmpty());
    // An explicitly empty prefix list is kept, not replaced by the default.
    EXPECT_EQ(parseArguments({"--ignore-prefixes", ""}).options->ignorePrefixes, "");
}

TEST(ZorvikCheckOptionsTest, RefusesBadArguments)
{
    // Each is refused with a one-line message: a missing or empty value, a mask above 0x0FFF, a
    // non-number or negative mask, an over-long prefix list, an unknown option, a value given to a
    // flag and an empty user dictionary name.
    const QList<QStringList> bad = {
        {"--lang"},           {"--lang", ""},      {"--options", "0x1000"},
        {"--options", "abc"}, {"--options", "-1"}, {"--ignore-prefixes", "12345678"},
        {"--frobnicate"},     {"--list=yes"},      {"--user-dict="},
    };
    for (const QStringList &args : bad) {
        const ParseResult r = parseArguments(args);
        EXPECT_FALSE(r.options) << qPrintable(args.join(' '));
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(r.error.contains(u'\n'));
    }
}

TEST(ZorvikCheckOptionsTest, LanguagesAndMasks)
{
    // Decimal and hex ids, locale names with "_" or "-" and a bare language all give 1045; unknown
    // names, 70000 (above 0xFFFF) and empty text give 0.
    const std::pair<const char *, TLanguage> languages[] = {
        {"1045", 1045},  {"0x0415", 1045}, {"pl_PL", 1045}, {"pl-PL", 1045}, {"pl", 1045},
        {"en_US", 1033}, {"en_GB", 2057},  {"xx_YY", 0},    {"70000", 0},    {"", 0},
    };
    for (const auto &[text, id] : languages)
        EXPECT_EQ(parseLanguage(QString::fromUtf8(text)), id) << text;
    // Masks are decimal or hex with either case of the prefix, up to 0x0FFF: 4096 is one too many,
    // and a bare "0x" is no number.
    EXPECT_EQ(parseOptionsMask("0"), 0);
    EXPECT_EQ(parseOptionsMask("15"), 15);
    EXPECT_EQ(parseOptionsMask("0X0fff"), 0x0FFF);
    EXPECT_FALSE(parseOptionsMask("0x"));
    EXPECT_FALSE(parseOptionsMask("4096"));
}

TEST(ZorvikCheckOptionsTest, CaptionsLoseAcceleratorAndColon)
{
    // The "&" before an accelerator letter and a trailing colon are removed; "&&" stands for one
    // literal "&".
    EXPECT_EQ(plainCaption(QStringLiteral("Nie ma w słowni&ku:")),
              QStringLiteral("Nie ma w słowniku"));
    EXPECT_EQ(plainCaption(QStringLiteral("A && B")), QStringLiteral("A & B"));
    EXPECT_EQ(plainCaption(QStringLiteral("Powtórzone słowo")), QStringLiteral("Powtórzone słowo"));
}

TEST(ZorvikCheckPositionsTest, LineEndsBecomeCarriageReturnsAndMapBack)
{
    // "\r\n", "\n", lone "\r", a surrogate pair and a final "\n".
    InputText in{QStringLiteral("ab\r\ncd\nef\rg\U0001F600hi\n"), {}, false};
    // Every "\r\n" becomes one "\r" whose index in the new text goes into crlfAt; "\n" and a lone
    // "\r" become "\r".
    convertLineEnds(in);
    EXPECT_EQ(in.text, QStringLiteral("ab\rcd\ref\rg\U0001F600hi\r"));
    EXPECT_EQ(in.crlfAt, (std::vector<qsizetype>{2}));

    PositionMapper map(in.text, in.crlfAt);
    struct Case
    {
        qsizetype pos, len;
        qint64 line, column, offset, length;
    };
    // pos and len are UTF-16 indexes into the converted text; line and column are 1-based code
    // points, offset and length 0-based code points of the original. "cd" at 3 maps to offset 4
    // because the "\n" removed after index 2 counts again; the emoji at 10 and 11 plus "h" is two
    // code points at offset 11; "i" at 13 gains one for that "\n" and loses one for the surrogate
    // pair, so offset 13, column 4 after "g", the emoji and "h".
    const Case cases[] = {
        {0, 2, 1, 1, 0, 2},   // "ab"
        {3, 2, 2, 1, 4, 2},   // "cd": after "ab\r\n"
        {7, 1, 3, 2, 8, 1},   // "f"
        {10, 3, 4, 2, 11, 2}, // the emoji and "h": two code points
        {13, 1, 4, 4, 13, 1}, // "i": the emoji counts once
    };
    for (const Case &c : cases) {
        const TextPlace p = map.place(c.pos, c.len);
        EXPECT_EQ(p.line, c.line) << c.pos;
        EXPECT_EQ(p.column, c.column) << c.pos;
        EXPECT_EQ(p.offset, c.offset) << c.pos;
        EXPECT_EQ(p.length, c.length) << c.pos;
    }
}

// ------------------------------------------------------------------ output formats

TEST_F(ZorvikCheckTest, DefaultFormatGivesPlaceCaptionWordAndSuggestions)
{
    const QString file = box->write(QStringLiteral("a.txt"), PolishText);
    const ToolRun r = box->check({"--lang", "pl_PL", file});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
    const QStringList lines = r.outLines();
    ASSERT_EQ(lines.size(), 2) << qPrintable(r.out);
    // Column 22: the emoji is one character.
    EXPECT_TRUE(lines[0].startsWith(file + QStringLiteral(":2:22: Nie ma w słowniku: kotx -> ")))
        << qPrintable(lines[0]);
    // The suggestions follow " -> ", separated by ", ", and "kot" must be one of them, wherever it
    // stands.
    EXPECT_TRUE(
        lines[0].split(QStringLiteral(" -> ")).last().split(QStringLiteral(", ")).contains("kot"))
        << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].startsWith(file + QStringLiteral(":3:1: Nie ma w słowniku: Qwzrty")))
        << qPrintable(lines[1]);
}

TEST_F(ZorvikCheckTest, ListFormatPrintsWordsInTextOrder)
{
    const QString file = box->write(QStringLiteral("a.txt"), PolishText);
    const ToolRun r = box->check({"--lang", "1045", "--list", file});
    EXPECT_EQ(r.exitCode, 1);
    // The list format prints only the words, one a line, without the file name when one file is
    // checked.
    EXPECT_EQ(r.out, QStringLiteral("kotx\nQwzrty\n"));
}

TEST_F(ZorvikCheckTest, JsonFormatIsOneObjectPerFinding)
{
    const QString file = box->write(QStringLiteral("a.txt"), PolishText);
    // 0x004F adds repeated words to the default options.
    const ToolRun r = box->check({"--lang", "pl_PL", "--options", "0x004F", "--json", file});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    const QStringList lines = r.outLines();
    // Three JSON lines: "kotx", "Qwzrty" and the repeated word.
    ASSERT_EQ(lines.size(), 3) << qPrintable(r.out);
    QList<QJsonObject> objects;
    for (const QString &line : lines) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(line);
        ASSERT_TRUE(doc.isObject());
        objects << doc.object();
    }
    const QJsonObject &kotx = objects[0];
    EXPECT_EQ(kotx["file"].toString(), file);
    EXPECT_EQ(kotx["line"].toInt(), 2);
    EXPECT_EQ(kotx["column"].toInt(), 22);
    EXPECT_EQ(kotx["offset"].toInt(), 20 + 21); // line 1 with "\r\n" is 20 characters
    EXPECT_EQ(kotx["length"].toInt(), 4);
    EXPECT_EQ(kotx["code"].toInt(), 1);
    EXPECT_EQ(kotx["caption"].toString(), QStringLiteral("Nie ma w słowniku"));
    EXPECT_EQ(kotx["word"].toString(), QStringLiteral("kotx"));
    EXPECT_TRUE(kotx["suggestions"].toArray().contains(QJsonValue(QStringLiteral("kot"))));

    EXPECT_EQ(objects[1]["word"].toString(), QStringLiteral("Qwzrty"));
    EXPECT_EQ(objects[1]["line"].toInt(), 3);
    const QJsonObject &repeated = objects[2];
    EXPECT_EQ(repeated["code"].toInt(), 11);
    EXPECT_EQ(repeated["caption"].toString(), QStringLiteral("Powtórzone słowo"));
    EXPECT_EQ(repeated["word"].toString(), QStringLiteral("słowo"));
    // Column 14 is the second "słowo": "Qwzrty " takes 7 characters and "słowo " 6 more.
    EXPECT_EQ(repeated["column"].toInt(), 14);
    EXPECT_TRUE(repeated["suggestions"].toArray().isEmpty());
}

TEST_F(ZorvikCheckTest, StandardInputAndSeveralFiles)
{
    // Correct text: exit 0 and no output, from standard input.
    ToolRun r = box->check({"--lang", "en_US"}, "The cat sat on the mat.\n");
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.isEmpty());
    r = box->check({"--lang", "en_US"}, "");
    EXPECT_EQ(r.exitCode, 0);

    r = box->check({"--lang", "en_US"}, "A dogg barks.\n");
    EXPECT_EQ(r.exitCode, 1);
    // Standard input is named "<stdin>"; "dogg" starts at column 3, after "A ".
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("<stdin>:1:3: Nie ma w słowniku: dogg")));

    const QString a = box->write(QStringLiteral("one.txt"), "A catt.\n");
    const QString b = box->write(QStringLiteral("two.txt"), "Fine words.\n");
    const QString c = box->write(QStringLiteral("three.txt"), "Bad wrodz.\n");
    // Files are checked in argument order, "-" reading standard input in its place; two.txt has no
    // finding and so no line.
    r = box->check({"--lang", "en_US", "--json", a, b, "-", c}, "stdinn\n");
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    QStringList seen;
    for (const QString &line : r.outLines()) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        seen << o["file"].toString() + QLatin1Char('=') + o["word"].toString();
    }
    EXPECT_EQ(seen, (QStringList{a + "=catt", "<stdin>=stdinn", c + "=wrodz"}));
}

TEST_F(ZorvikCheckTest, LongTextsAreReadWholeAcrossReadBlocks)
{
    // 65,535 bytes of correct words, then a misspelt word whose first letter ("ż", two
    // bytes) straddles the first 64 KiB: from a file and from standard input.
    QByteArray text;
    // 16,383 copies of "kot " make 65,532 bytes, and "to " brings them to 65,535, so the two bytes
    // of "ż" are bytes 65,535 and 65,536.
    while (text.size() + 4 <= 65532)
        text += "kot ";
    text += "to ";
    ASSERT_EQ(text.size(), 65535);
    text += "żółwx dom\n";
    const QString file = box->write(QStringLiteral("long.txt"), text);
    for (const bool fromStdin : {false, true}) {
        const ToolRun r = fromStdin ? box->check({"--lang", "pl_PL", "--json"}, text)
                                    : box->check({"--lang", "pl_PL", "--json", file});
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
        const QStringList lines = r.outLines();
        ASSERT_EQ(lines.size(), 1) << qPrintable(r.out);
        const QJsonObject o = QJsonDocument::fromJson(lines[0].toUtf8()).object();
        EXPECT_EQ(o["word"].toString(), QStringLiteral("żółwx")) << fromStdin;
        // Everything before the word is ASCII, so its code-point offset equals its byte count,
        // 65,535, and its 1-based column on this single line is one more.
        EXPECT_EQ(o["offset"].toInt(), 65535) << fromStdin;
        EXPECT_EQ(o["column"].toInt(), 65536) << fromStdin;
    }
}

// ------------------------------------------------------------------ checker settings

TEST_F(ZorvikCheckTest, HtmlPrefixesAndUserDictionaryChangeWhatIsChecked)
{
    const QString html = box->write(QStringLiteral("p.html"),
                                    "<p class=\"qxzv\">Good wrodz</p><!-- qxzw --><%= qxzy %>\n");
    // With --html the tag with its attribute value, the comment and the <%= %> block are skipped,
    // leaving "wrodz"; without it the attribute value is checked.
    EXPECT_EQ(box->check({"--lang", "en_US", "--list", "--html", html}).out,
              QStringLiteral("wrodz\n"));
    EXPECT_TRUE(
        box->check({"--lang", "en_US", "--list", html}).out.contains(QStringLiteral("qxzv")));

    // ">" and "|" start lines that are not checked; a line that begins with a space is,
    // and so is the rest of a line after a finding, whatever it begins with.
    const QString quoted =
        box->write(QStringLiteral("q.txt"), "> qxza\n| qxzb\n > qxzc\n# qxzd\nqxze|qxzf\n");
    struct Case
    {
        QStringList args;
        QString out;
    };
    // The default prefixes skip the first two lines; an empty list checks every line; "#" skips
    // only "# qxzd".
    const Case cases[] = {
        {{}, QStringLiteral("qxzc\nqxzd\nqxze\nqxzf\n")},
        {{"--ignore-prefixes", ""}, QStringLiteral("qxza\nqxzb\nqxzc\nqxzd\nqxze\nqxzf\n")},
        {{"--ignore-prefixes", "#"}, QStringLiteral("qxza\nqxzb\nqxzc\nqxze\nqxzf\n")},
    };
    for (const Case &c : cases) {
        const ToolRun r =
            box->check(QStringList{"--lang", "en_US", "--list"} + c.args + QStringList{quoted});
        EXPECT_EQ(r.out, c.out) << qPrintable(c.args.join(' '));
    }

    // The user dictionary's words are accepted, whatever its line ends; a missing one is
    // an error, not created.
    for (const QByteArray &content : {QByteArray("qxza\nqxzc\n"), QByteArray("qxza\rqxzc\r")}) {
        const QString words = box->write(QStringLiteral("words.dic"), content);
        const ToolRun r = box->check(
            {"--lang", "en_US", "--list", "--ignore-prefixes", "", "--user-dict", words, quoted});
        // "qxza" and "qxzc" are accepted from the user dictionary with either line end; the empty
        // prefix list makes every line checked.
        EXPECT_EQ(r.out, QStringLiteral("qxzb\nqxzd\nqxze\nqxzf\n"))
            << qPrintable(r.err) << content.toPercentEncoding().constData();
    }
    ToolRun r = box->check({"--lang", "en_US", "--user-dict", box->path("none.dic"), quoted});
    expectOneLineError(r, QStringLiteral("none.dic"));
    // The missing user dictionary is still missing after the error.
    EXPECT_FALSE(QFileInfo::exists(box->path("none.dic")));
}

TEST_F(ZorvikCheckTest, FindingsAreWholeWordsAndProposalsDifferFromThem)
{
    // An extra-spaces finding read from standard input: its column, the text found and its
    // proposal.
    const QString spaces = QStringLiteral("<stdin>:1:%1: Dodatkowe odstępy: %2 -> %3\n");
    const struct
    {
        QStringList args;
        QByteArray input;
        QString out;
    } cases[] = {
        // The word after extra spaces is reported whole.
        {{"--options", "0x80", "--list"}, "To jest  pise i kot.\n", "t  p\npise\n"},
        {{"--lang", "1033", "--options", "0x80", "--list"}, "This is  teh end.\n", "s  t\nteh\n"},
        // Whole characters, and a proposal that differs from the finding.
        {{"--options", "0x80"}, "Super 😀  dzień\n", spaces.arg(7).arg("😀  d", "😀 d")},
        {{"--options", "0", "--list"}, "Słowo 𝑥yz i kot.\n", "𝑥yz\n"},
        {{"--options", "0x100"}, "To jest kot .\n", spaces.arg(12).arg(" .", ".")},
        {{"--lang", "1033", "--options", "0x200"},
         "Hello ( world).\n",
         spaces.arg(7).arg("( ", "(")},
        // Characters outside the code page do not cut words.
        {{"--options", "0", "--list"}, "Mówi się déjà vu.\n", "déjà\nvu\n"},
        {{"--lang", "1033", "--options", "0", "--list"},
         "Wałęsa visited Łódź.\n",
         "Wałęsa\nŁódź\n"},
        // HTML comments and quoted attribute values.
        {{"--html", "--list"}, "<!-- a < b --> tekst z błendem\n", "błendem\n"},
        {{"--html", "--list"}, "<a title=\"1<2\">tekts</a>\n", "tekts\n"},
        {{"--html", "--list"}, "<img alt='a<b'>tekts <!-- <b> -->błendem\n", "tekts\nbłendem\n"},
        // Chat logs with the default prefixes: only the true quoted line is skipped.
        {{"--list"}, "12:00 <@qwzx> tekts dalej\n> tekts\n", "qwzx\ntekts\n"},
    };
    for (const auto &c : cases) {
        const QStringList args = QStringList{"--lang", "1045"} + c.args;
        // Names the arguments and the input in any failure within this loop pass.
        SCOPED_TRACE(qPrintable(args.join(' ') + QLatin1Char(' ') + QString::fromUtf8(c.input)));
        const ToolRun r = box->check(args, c.input);
        // Each case has a finding, so exit 1; "t  p" is the extra-spaces finding, which takes in
        // the last letter of "jest" and the first of "pise", while "pise" is still reported whole.
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_EQ(r.out, c.out);
    }

    // As JSON: the finding's place is the whole word's.
    const ToolRun r =
        box->check({"--lang", "1045", "--options", "0x80", "--json"}, "To jest  pise i kot.\n");
    const QStringList lines = r.outLines();
    ASSERT_EQ(lines.size(), 2) << qPrintable(r.out);
    const QJsonObject pise = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_EQ(pise["word"].toString(), QStringLiteral("pise"));
    // "pise" begins at 0-based offset 9: "To jest" is 7 characters, then two spaces.
    EXPECT_EQ(pise["offset"].toInt(), 9);
    EXPECT_EQ(pise["length"].toInt(), 4);
}

// ------------------------------------------------------------------ errors

TEST_F(ZorvikCheckTest, LanguageErrorsListTheRegisteredLanguages)
{
    struct Case
    {
        QStringList args;
        QMap<QString, QString> env;
        QString needle;
    };
    const QMap<QString, QString> noLocale{{"LC_ALL", ""}};
    // Sandbox::run forces LC_ALL, so the locale cases give it an empty value to remove it; C.UTF-8
    // names no language, which gives the "choose one" message.
    const Case cases[] = {
        {{"--lang", "xx_YY"}, {}, QStringLiteral("unknown language 'xx_YY'")},
        {{"--lang", "1041"}, {}, QStringLiteral("1041 ja_JP")},
        {{}, {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, QStringLiteral("1041 ja_JP")},
        {{}, {{"LC_ALL", "C.UTF-8"}}, QStringLiteral("choose one with --lang or -d")},
    };
    for (const Case &c : cases) {
        const ToolRun r = box->check(c.args, "text\n", c.env);
        expectOneLineError(r, c.needle);
        // Every language error also lists the registered languages, Polish among them.
        EXPECT_TRUE(r.err.contains(QStringLiteral("registered: "))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("1045 pl_PL"))) << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The locale's language is the default when it is registered.
    const ToolRun r = box->check({"--list"}, "Zażółć gęślą jaźń kotx\n",
                                 {{"LC_ALL", ""}, {"LANG", "pl_PL.UTF-8"}});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("kotx\n"));

    // A mask above the allowed range is an argument error in the same one-line form.
    expectOneLineError(box->check({"--options", "0x10000"}), QStringLiteral("--options"));
}

TEST_F(ZorvikCheckTest, BadFilesAreReportedAndTheOthersStillChecked)
{
    const QString good = box->write(QStringLiteral("good.txt"), "A catt.\n");
    // Giving the size keeps the zero bytes inside the literal in the file.
    const QString binary = box->write(QStringLiteral("bin.dat"), QByteArray("ELF\0\0\1 catt", 11));
    const QString missing = box->path(QStringLiteral("missing.txt"));
    const QString folder = box->path(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const ToolRun r = box->check({"--lang", "en_US", "--list", missing, binary, folder, good});
    // Any of these bad files makes the exit status 2, yet good.txt still yields its finding; the
    // three errors come in argument order.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, good + QStringLiteral(":catt\n"));
    const QStringList err = r.errLines();
    ASSERT_EQ(err.size(), 3) << qPrintable(r.err);
    EXPECT_TRUE(err[0].contains(missing) && err[0].contains(QStringLiteral("no such file")));
    EXPECT_TRUE(err[1].contains(binary) && err[1].contains(QStringLiteral("binary")));
    EXPECT_TRUE(err[2].contains(folder));
}

TEST_F(ZorvikCheckTest, InvalidUtf8IsReadWithReplacementsAndWarnedOnce)
{
    const QString file =
        box->write(QStringLiteral("latin2.txt"), "Zaba \xBF\xB3t\xB3 kotx.\nDom \xFF.\n");
    const ToolRun r = box->check({"--lang", "pl_PL", "--json", file});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    const QStringList err = r.errLines();
    ASSERT_EQ(err.size(), 1) << qPrintable(r.err);
    EXPECT_TRUE(err[0].contains(file) && err[0].contains(QStringLiteral("UTF-8")));
    bool sawKotx = false;
    // "Zaba " is columns 1 to 5, the four bytes "\xBF\xB3t\xB3" become U+FFFD, U+FFFD, "t", U+FFFD
    // at columns 6 to 9, a space is 10 and "kotx" 11.
    for (const QString &line : r.outLines()) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o["word"].toString() == QLatin1String("kotx")) {
            sawKotx = true;
            EXPECT_EQ(o["column"].toInt(), 11); // each invalid byte is one U+FFFD
        }
    }
    EXPECT_TRUE(sawKotx) << qPrintable(r.out);
}

TEST(ZorvikCheckEngineTest, MissingDictionaryAndBrokenEngineEndWithTheirMessage)
{
    // A dictionary registered from a folder of our own, then removed.
    Sandbox box;
    const QString dicts = box.path(QStringLiteral("dicts"));
    QDir().mkpath(dicts);
    // The system's en_US Hunspell files are copied into the sandbox so that one can be deleted
    // later without touching the system.
    for (const char *ext : {".aff", ".dic"})
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext,
                                dicts + QStringLiteral("/en_US") + ext));
    ASSERT_EQ(box.proofing({"register", "--dir", dicts}).exitCode, 0);
    const QString text = box.write(QStringLiteral("t.txt"), "A catt.\n");
    ASSERT_EQ(box.check({"--lang", "en_US", "--list", text}).out, QStringLiteral("catt\n"));
    ASSERT_TRUE(QFile::remove(dicts + QStringLiteral("/en_US.dic")));
    // The file is named twice, yet only one error line comes.
    ToolRun r = box.check({"--lang", "en_US", text, text});
    expectOneLineError(r, QStringLiteral("Brak plików słownika"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("nie znaleziono zainstalowanego słownika")));
    EXPECT_TRUE(r.out.isEmpty());

    // An engine "library" that is no library.
    Sandbox broken;
    const QString fake = broken.write(QStringLiteral("libfake.so"), "not a library\n");
    // Registration accepts any file as the engine; the failure shows only when zorvik-check loads
    // it, and the message names the file.
    ASSERT_EQ(broken.proofing({"register", "--engine", fake}).exitCode, 0);
    r = broken.check({"--lang", "en_US", "--list"}, "A catt.\n");
    expectOneLineError(r, QStringLiteral("Błąd podczas ładowania biblioteki DLL"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("libfake.so")));
}

TEST(ZorvikCheckEngineTest, SublanguageFallBackNeedsTheSameCodePage)
{
    // Croatian (1050) registered: Bosnian Croatian (4122) and Latin Serbian (2074) are
    // served by it, Cyrillic Serbian (3098) is not registered.
    Sandbox box;
    const QString dicts = box.path(QStringLiteral("dicts"));
    QDir().mkpath(dicts);
    // The Polish files are registered as Croatian, so Polish text is checked with them and "kotx"
    // is found.
    for (const char *ext : {".aff", ".dic"})
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hunspell/pl_PL") + ext,
                                dicts + QStringLiteral("/hr_HR") + ext));
    ASSERT_EQ(box.proofing({"register", "--dir", dicts}).exitCode, 0);
    for (const char *language : {"4122", "2074"}) {
        const ToolRun r = box.check({"--lang", language, "--list"}, "Ala ma kotx.\n");
        EXPECT_EQ(r.exitCode, 1) << language << qPrintable(r.err);
        EXPECT_EQ(r.out, QStringLiteral("kotx\n")) << language;
    }
    // Cyrillic Serbian is not served by the Croatian registration: an error naming 3098, and no
    // output.
    const ToolRun r = box.check({"--lang", "3098", "--list"}, "Ала ма кота.\n");
    expectOneLineError(r, QStringLiteral("3098"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("not registered"))) << qPrintable(r.err);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(ZorvikCheckTest, HelpIsPrinted)
{
    const ToolRun r = box->check({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char *needle :
         {"Usage: zorvik-check", "--lang", "--options", "--html", "--ignore-prefixes",
          "--user-dict", "--list", "--json", "Exit status"})
        EXPECT_TRUE(r.out.contains(QLatin1String(needle))) << needle;
    const ToolRun version = box->check({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // ZORVIK_VERSION is a string literal joined to the expected text at compile time.
    EXPECT_EQ(version.out, QStringLiteral("zorvik-check " ZORVIK_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty()) << qPrintable(version.err);
}

// ------------------------------------------------------------------ ispell conventions

TEST(ZorvikCheckOptionsTest, ShortOptionsAsIspellClientsPassThem)
{
    // As Emacs starts an ispell program, with hunspell's and aspell's spellings too.
    ParseResult r = parseArguments({"-a", "-m", "-B", "-C", "-d", "pl_PL", "-p", "/tmp/u.dic",
                                    "-iutf-8", "-H", "-T", "latin1", "-w", "ąę"});
    // -a selects the pipe format, -d takes the next argument as the language and -p as the user
    // dictionary, -H turns on HTML; no files are left over.
    ASSERT_TRUE(r.options) << qPrintable(r.error);
    EXPECT_EQ(r.options->format, OutputFormat::Pipe);
    EXPECT_EQ(r.options->languageArg, "pl_PL");
    EXPECT_EQ(r.options->userDict, "/tmp/u.dic");
    EXPECT_TRUE(r.options->html);
    EXPECT_FALSE(r.options->ignorePrefixesGiven);
    EXPECT_TRUE(r.options->files.isEmpty());

    // Short options cluster: "-a", "-B", then "-d" takes the rest of the argument, "pl_PL".
    r = parseArguments({"-aBdpl_PL", "--encoding=UTF8"});
    ASSERT_TRUE(r.options) << qPrintable(r.error);
    EXPECT_EQ(r.options->format, OutputFormat::Pipe);
    EXPECT_EQ(r.options->languageArg, "pl_PL");

    EXPECT_TRUE(parseArguments({"-vv"}).options->version);
    EXPECT_TRUE(parseArguments({"--version"}).options->version);
    EXPECT_TRUE(parseArguments({"-D"}).options->listLanguages);
    EXPECT_TRUE(parseArguments({"--list-languages"}).options->listLanguages);
    EXPECT_EQ(parseArguments({"-l", "a.txt"}).options->format, OutputFormat::List);

    // Refused: an encoding other than UTF-8, -d or -p without a value, the unknown -q, and a file
    // given with pipe mode.
    const QList<QStringList> bad = {
        {"-i", "latin2"}, {"-d"}, {"-q"}, {"-a", "a.txt"}, {"-p"}, {"--encoding=ascii"},
    };
    for (const QStringList &args : bad) {
        const ParseResult b = parseArguments(args);
        EXPECT_FALSE(b.options) << qPrintable(args.join(' '));
        EXPECT_FALSE(b.error.isEmpty());
    }
}

TEST(ZorvikCheckPipeTest, WordRunsAndCharacterOffsets)
{
    struct Case
    {
        QString text;
        QStringList words;
    };
    // Apostrophes inside a word, straight or typographic, keep it whole, while quotes around it
    // are not part of it; digits alone make no word but letters with digits do; a hyphen or an
    // emoji splits words, and the astral letter in "𝑥yz" belongs to one.
    const Case cases[] = {
        {QStringLiteral("Zażółć gęślą, jaźń."), {"Zażółć", "gęślą", "jaźń"}},
        {QStringLiteral("don't rock’n’roll 'quoted'"), {"don't", "rock’n’roll", "quoted"}},
        {QStringLiteral("1990 abc1 e-mail"), {"abc1", "e", "mail"}},
        {QStringLiteral("kot🙂pies 𝑥yz"), {"kot", "pies", "𝑥yz"}},
        {QString(), {}},
    };
    for (const Case &c : cases) {
        QStringList words;
        for (const auto &[start, end] : wordSpans(c.text))
            words << c.text.mid(start, end - start);
        EXPECT_EQ(words, c.words) << qPrintable(c.text);
    }
    const QString emoji = QStringLiteral("🙂🙂 ż");
    // In this text UTF-16 index 5 is "ż", after two surrogate pairs and a space, so 3 code points;
    // index 2 follows the first emoji, so 1.
    EXPECT_EQ(codePointsBefore(emoji, 5), 3);
    EXPECT_EQ(codePointsBefore(emoji, 2), 1);
}

namespace {

// One line sent to the pipe and the answer lines it should produce.
struct PipeCase
{
    QString input;        // one line, without its line end
    QStringList answers;  // patterns of the answer lines, the empty line after them left out
    bool command = false; // a command: no answer and no empty line
};

// Checks the pipe's output against the cases, line for line.
void expectAnswers(const ToolRun &r, const QList<PipeCase> &cases)
{
    // The first entry is the banner and the last the empty string after the final '\n'.
    QStringList out = r.out.split(u'\n');
    ASSERT_FALSE(out.isEmpty());
    ASSERT_TRUE(out.takeFirst().startsWith(
        QStringLiteral("@(#) International Ispell Version 3.2.06 (but really Zorvik ")))
        << qPrintable(r.out);
    EXPECT_EQ(out.takeLast(), QString()); // the output ends with its line end
    qsizetype at = 0;
    for (const PipeCase &c : cases) {
        if (c.command)
            continue;
        QStringList expected = c.answers;
        // Every answered line ends with an empty line, matched by "^$"; commands get neither.
        expected << QStringLiteral("^$");
        for (const QString &pattern : expected) {
            ASSERT_LT(at, out.size()) << "no answer for " << qPrintable(c.input);
            const QRegularExpression re(pattern);
            EXPECT_TRUE(re.match(out.at(at)).hasMatch())
                << "line " << qPrintable(c.input) << ": " << qPrintable(out.at(at))
                << " does not match " << qPrintable(pattern);
            ++at;
        }
    }
    // Every output line must have been matched: no answers beyond the expected ones.
    EXPECT_EQ(at, out.size()) << qPrintable(r.out);
}

QByteArray pipeInput(const QList<PipeCase> &cases)
{
    QByteArray in;
    for (const PipeCase &c : cases)
        in += c.input.toUtf8() + '\n';
    return in;
}

} // namespace

TEST_F(ZorvikCheckTest, PipeAnswersEachKindCommandAndOffset)
{
    const QString dict = box->path(QStringLiteral("pipe/words.dic"));
    // Only the folder is made here; the words are read from the file after the pipe ends.
    QDir().mkpath(QFileInfo(dict).absolutePath());
    const QString star = QStringLiteral("^\\*$");
    // Offsets are 0-based code points from the start of the input line, "^" included: "kotx" is at
    // 18 after 6+1+5+1+4+1 characters; "żółwx" after "^" and two emoji is at 4; in "^!kotx" the
    // "!" is text, so "kotx" is at 2; in "\kot{kotx}" the name "kot" is accepted and "kotx" is at
    // 5.
    const QList<PipeCase> cases = {
        // Correct words, a wrong one with suggestions; offsets count characters.
        {QStringLiteral("Zażółć gęślą jaźń kotx"),
         {star, star, star, QStringLiteral("^& kotx \\d+ 18: (.*, )?kot(, |$)")}},
        // "^" protects the line and counts in the offset; an emoji is one character.
        {QStringLiteral("^\U0001F642\U0001F642 żółwx"),
         {QStringLiteral("^& żółwx \\d+ 4: (.*, )?żółw(, |$)")}},
        {QStringLiteral("^*kot"), {star}},
        {QStringLiteral("^!kotx"), {QStringLiteral("^& kotx \\d+ 2: ")}},
        // A wrong word without suggestions.
        {QStringLiteral("qqqqqqqqq"), {QStringLiteral("^# qqqqqqqqq 0$")}},
        // Empty and blank lines: the empty line alone.
        {QString(), {}},
        {QStringLiteral("   "), {}},
        // Added to the user dictionary, in lower case, for the session only.
        {QStringLiteral("*Zorvikowy"), {}, true},
        {QStringLiteral("&Zorvikowa"), {}, true},
        {QStringLiteral("@ptakx"), {}, true},
        {QStringLiteral("#"), {}, true},
        {QStringLiteral("Zorvikowy zorvikowa ptakx"), {star, star, star}},
        // Terse mode: only the wrong words.
        {QStringLiteral("!"), {}, true},
        {QStringLiteral("Ala ma kotx i psax"),
         {QStringLiteral("^& kotx \\d+ 7: "), QStringLiteral("^& psax \\d+ 14: ")}},
        {QStringLiteral("Ala ma kota"), {}},
        {QStringLiteral("%"), {}, true},
        {QStringLiteral("Ala"), {star}},
        // TeX, nroff and formatter commands are accepted and change nothing.
        {QStringLiteral("+"), {}, true},
        {QStringLiteral("-"), {}, true},
        {QStringLiteral("~tex"), {}, true},
        {QStringLiteral("\\kot{kotx}"), {star, QStringLiteral("^& kotx \\d+ 5: ")}},
    };
    // The pipe exits 0 even though wrong words were found.
    ToolRun r = box->check({"-a", "-m", "-B", "-d", "pl_PL", "-p", dict}, pipeInput(cases));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.isEmpty()) << qPrintable(r.err);
    expectAnswers(r, cases);
    // The words added are in the user dictionary; the word accepted for the session is not.
    const QStringList words = QString::fromUtf8(test::readFileBytes(dict)).split(u'\n');
    EXPECT_TRUE(words.contains(QStringLiteral("Zorvikowy"))) << qPrintable(words.join(' '));
    EXPECT_TRUE(words.contains(QStringLiteral("zorvikowa")));
    EXPECT_FALSE(words.contains(QStringLiteral("ptakx")));
    // And a new pipe knows them.
    const QList<PipeCase> again = {{QStringLiteral("Zorvikowy zorvikowa ptakx"),
                                    {star, star, QStringLiteral("^& ptakx \\d+ 20: ")}}};
    r = box->check({"-a", "-d", "pl_PL", "-p", dict}, pipeInput(again));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    expectAnswers(r, again);

    // The checker's own findings have no answer of their own: a repeated word, missing
    // and extra spaces are left out even when asked for, and quoted lines are checked.
    const QList<PipeCase> findings = {
        {QStringLiteral("to jest  jest.Ala"), {star, star, star, star}},
        {QStringLiteral("> kotx"), {QStringLiteral("^& kotx \\d+ 2: ")}},
    };
    // Mask 0x01FF asks for every checker finding, yet the answers carry only word results: four
    // stars for the four words, and the ">" line is checked, with "kotx" at 2.
    r = box->check({"-a", "-d", "pl_PL", "--options", "0x01FF"}, pipeInput(findings));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    expectAnswers(r, findings);
}

TEST_F(ZorvikCheckTest, PipeAnswersEachLineWhileItsInputStaysOpen)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), box->path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), box->path(QStringLiteral("data")));
    // Started by hand so that lines can be written while the process keeps running.
    p.setProcessEnvironment(env);
    p.start(test::buildPath(QStringLiteral("bin/zorvik-check")),
            {"-a", "-d", "en_US", "-p", box->path(QStringLiteral("open.dic"))});
    ASSERT_TRUE(p.waitForStarted(30000));
    QByteArray got;
    // Reads until `until` has come, with a bounded wait.
    auto readAnswers = [&](const QByteArray &until) {
        QDeadlineTimer deadline(60000);
        while (!got.contains(until) && !deadline.hasExpired()) {
            p.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            got += p.readAllStandardOutput();
        }
        return got.contains(until);
    };
    ASSERT_TRUE(readAnswers("(but really Zorvik ")) << got.constData();
    got.clear();
    p.write("^The catt\n");
    // "\n\n" is the last answer line's end plus the empty line that closes the answers, so the
    // pipe answered while its input was still open.
    ASSERT_TRUE(readAnswers("\n\n")) << got.constData();
    EXPECT_TRUE(got.startsWith("*\n& catt ")) << got.constData();
    got.clear();
    // "*catt" is a command with no answer, so the following "^catt" is accepted: one "*" and the
    // empty line.
    p.write("*catt\n^catt\n");
    ASSERT_TRUE(readAnswers("\n\n")) << got.constData();
    EXPECT_EQ(got, QByteArray("*\n\n"));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
}

TEST_F(ZorvikCheckTest, PipeAnswerKindsAgreeWithHunspell)
{
    // One word a line, as editors send them: correct, wrong with suggestions, wrong
    // without; "+" and "-" (affix and compound) count as correct.
    const QMap<QString, QStringList> words = {
        {"pl_PL",
         {"kot",      "kotami",   "Zażółć", "gęślą",          "najpiękniejszymi", "nieprzemakalny",
          "kotx",     "błendem",  "żółwx",  "qqqqqqqqq",      "xzxzxzxzq",        "zzżźźż",
          "Warszawa", "warszawa", "ZUS",    "państwo-miasto", "e-mail",           "psy",
          "zajączek", "wziąść"}},
        {"en_US",
         {"cat", "cats", "walked", "unbelievable", "don't", "catt", "recieve", "qqqqqqqqq",
          "xzxzxzxzq", "London", "london", "NASA", "teh", "well-known"}},
    };
    // Keeps only the first character of each answer line, turning "+" and "-" into "*", and drops
    // the banner and empty lines, so only the kind of answer per word is compared.
    auto kinds = [](const QString &out) {
        QStringList list;
        for (const QString &line : out.split(u'\n')) {
            if (line.isEmpty() || line.startsWith(QLatin1String("@(#)")))
                continue;
            const QChar c = line.at(0);
            list << (c == u'+' || c == u'-' ? QStringLiteral("*") : QString(c));
        }
        return list;
    };
    for (auto it = words.begin(); it != words.end(); ++it) {
        QByteArray in;
        for (const QString &w : it.value())
            in += '^' + w.toUtf8() + '\n';
        // Options 0: words in capitals and with digits are checked, as hunspell checks them.
        const ToolRun ours = box->check({"-a", "-d", it.key(), "--options", "0"}, in);
        ASSERT_EQ(ours.exitCode, 0) << qPrintable(ours.err);
        // The system hunspell, with the same language name and UTF-8 input.
        const ToolRun theirs =
            box->run(QStringLiteral("hunspell"), {"-a", "-i", "utf-8", "-d", it.key()}, in);
        ASSERT_EQ(theirs.exitCode, 0) << qPrintable(theirs.err);
        EXPECT_EQ(kinds(ours.out), kinds(theirs.out)) << qPrintable(it.key()) << "\nzorvik-check:\n"
                                                      << qPrintable(ours.out) << "hunspell:\n"
                                                      << qPrintable(theirs.out);
    }
}

TEST_F(ZorvikCheckTest, VersionLanguagesAndListsOfSeveralFiles)
{
    ToolRun r = box->check({"-v"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^@\\(#\\) International Ispell Version 3\\.2\\.06 \\(but really Zorvik "
                           "[0-9.]+\\)\n$"))
            .match(r.out)
            .hasMatch())
        << qPrintable(r.out);

    r = box->check({"-D"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // -D prints one language a line, name then id; both installed languages must be there.
    for (const char *start : {"pl_PL 1045 ", "en_US 1033 "}) {
        const QStringList lines = r.outLines();
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(),
                        [&](const QString &l) { return l.startsWith(QLatin1String(start)); }))
            << start << qPrintable(r.out);
    }

    const QString a = box->write(QStringLiteral("list/one.txt"), "A catt.\n");
    const QString b = box->write(QStringLiteral("list/two.txt"), "Bad wrodz and dogg.\n");
    r = box->check({"-d", "en_US", "-l", a, b});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    // With several files each word is prefixed with its file and a colon; with one file, below,
    // the bare words are printed.
    EXPECT_EQ(r.out, a + QStringLiteral(":catt\n") + b + QStringLiteral(":wrodz\n") + b +
                         QStringLiteral(":dogg\n"));
    r = box->check({"-d", "en_US", "-l", b});
    EXPECT_EQ(r.out, QStringLiteral("wrodz\ndogg\n"));
}
