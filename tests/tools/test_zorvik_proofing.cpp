// zorvik-proofing run as a program against the real Debian dictionaries and small fixtures.
#include "registration/dictionaries.h"
#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvik;
using platform::Registry;

namespace {

// Outcome of one run of the tool; exitCode stays -1 when the process crashed or did not exit
// normally, so a crash never passes as a successful exit code of 0.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets its own temporary directory; config() and data() become the tool's XDG
// directories, so the registry file the tool writes lands at registryFile() inside that directory
// and is gone after the test.
class ZorvikProofingTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString config() const { return dir.filePath(QStringLiteral("config")); }
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString registryFile() const { return config() + QStringLiteral("/zorvik/registry.reg"); }
    // The tool under test is the binary in the build tree; run() starts it unless given another
    // program.
    QString tool = test::buildPath(QStringLiteral("bin/zorvik-proofing"));

    // Creates an empty file, with any missing parent folders, and returns its canonical path; the
    // canonical form lets results compare equal to the paths the tool prints and stores even when
    // the temporary directory sits behind a link.
    QString makeFile(const QString &relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(path).canonicalFilePath();
    }

    // Runs a program with XDG_CONFIG_HOME and XDG_DATA_HOME pointed at the test directory, so the
    // tool reads and writes only there, and with LC_ALL fixed so language names in the output are
    // predictable; the default locale is C.UTF-8.
    ToolRun run(const QStringList &args, const QString &program = {},
                const QByteArray &locale = "C.UTF-8")
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        p.setProcessEnvironment(env);
        p.start(program.isEmpty() ? tool : program, args);
        // The 60-second wait is scaled by the test environment; a timeout fails the check but
        // still collects whatever output there is.
        EXPECT_TRUE(p.waitForFinished(test::scaledMs(60000)));
        // Output is decoded as UTF-8 so localized names such as "polski (Polska)" compare
        // correctly.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // Opens the registry file afresh on each call, so it reads what the tool last wrote to disk;
    // the result is empty when the key or value is absent.
    QString value(TLanguage id, const QString &name) const
    {
        return Registry(registryFile()).openKey(SpellingKeyPath(id)).readString(name);
    }
};

// The name table must run parallel to LanguageIdArray, one entry per offered language with at
// least one dictionary name.
TEST(DictionaryNamesTest, TableCoversEveryOfferedLanguageInOrder)
{
    const auto &table = proofing::dictionaryNameTable();
    ASSERT_EQ(table.size(), LanguageCount);
    for (int i = 0; i < LanguageCount; ++i) {
        EXPECT_EQ(table[i].language, LanguageIdArray[i]);
        EXPECT_FALSE(table[i].names.isEmpty()) << table[i].language;
    }
    // Worked cases: "PL_pl" and "pl" both give 1045, so case and a missing region do not matter;
    // "de-CH" shows a hyphen is accepted; 0 means no offered language, as for "de_BE" and "xx".
    const std::pair<const char *, TLanguage> names[] = {
        {"pl_PL", 1045}, {"en_US", 1033}, {"en_GB", 2057}, {"de_DE", 1031}, {"es_ES", 3082},
        {"de-CH", 2055}, {"PL_pl", 1045}, {"pl", 1045},    {"de_BE", 0},    {"xx", 0},
    };
    for (const auto &[name, id] : names)
        EXPECT_EQ(proofing::languageForDictionaryName(QString::fromLatin1(name)), id) << name;
}

TEST_F(ZorvikProofingTest, RegistersTheDebianDictionariesOnceAndListsThem)
{
    // The engine only has to exist as a file; an empty one is enough for registration.
    const QString engine = makeFile(QStringLiteral("lib/engine.so"));
    const ToolRun first = run({QStringLiteral("register"), QStringLiteral("--engine"), engine});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();

    const Registry registry(registryFile());
    const std::pair<TLanguage, const char *> expected[] = {
        {1045, "/usr/share/hunspell/pl_PL.dic"},
        {1033, "/usr/share/hunspell/en_US.dic"},
        {2057, "/usr/share/hunspell/en_GB.dic"},
        {1031, "/usr/share/hunspell/de_DE.dic"},
    };
    // For each of the four system dictionaries, the language key exists and FindProofingTools
    // resolves it to the given engine and the .dic path under /usr/share/hunspell.
    for (const auto &[id, dictionary] : expected) {
        EXPECT_TRUE(LanguageKeyExists(registry, id)) << id;
        const TProofingTools tools = FindProofingTools(registry, id);
        EXPECT_EQ(tools.keyLanguage, id);
        EXPECT_TRUE(tools.found) << id;
        EXPECT_EQ(tools.enginePath, engine) << id;
        EXPECT_EQ(tools.dictionaryPath, QString::fromLatin1(dictionary)) << id;
    }
    // The user dictionary is stored as value "1" under the custom-dictionaries key, inside the XDG
    // data directory the run used.
    const QString userDict = data() + QStringLiteral("/zorvik/CUSTOM.DIC");
    EXPECT_EQ(registry.openKey(CustomDictionariesKeyPath()).readString(QStringLiteral("1")),
              userDict);
    // The tool must also create the folder that will hold the user dictionary.
    EXPECT_TRUE(QFileInfo(QFileInfo(userDict).absolutePath()).isDir());
    // German aliases are links to de_DE and serve no offered language.
    EXPECT_TRUE(first.out.contains(QStringLiteral("de_BE.dic: no language identifier")))
        << first.out.toStdString();

    // The second run finds everything in place and leaves the file alone.
    struct stat before
    {
    }, after{};
    // The inode, the modification time and the bytes are recorded so the second run can be shown
    // not to have replaced or rewritten the file.
    ASSERT_EQ(::stat(QFile::encodeName(registryFile()).constData(), &before), 0);
    const QByteArray text = [&] {
        QFile f(registryFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const ToolRun second = run({QStringLiteral("register"), QStringLiteral("--engine"), engine});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(registryFile()).constData(), &after), 0);
    // An unchanged inode rules out a rewrite through a new file and rename; an unchanged mtime
    // rules out a rewrite in place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_TRUE(second.out.contains(
        QStringLiteral("1045 pl_PL: /usr/share/hunspell/pl_PL.dic (unchanged)")))
        << second.out.toStdString();
    QFile f(registryFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);

    // Under a Polish locale, list shows the language name in Polish, followed by the dictionary,
    // engine and file status.
    const ToolRun polish = run({QStringLiteral("list")}, {}, "pl_PL.UTF-8");
    ASSERT_EQ(polish.exitCode, 0);
    EXPECT_TRUE(polish.out.contains(QStringLiteral("1045 polski (Polska)\n"
                                                   "    dictionary: /usr/share/hunspell/pl_PL.dic\n"
                                                   "    engine:     ") +
                                    engine + QStringLiteral("\n    files:      present\n")))
        << polish.out.toStdString();
    EXPECT_TRUE(polish.out.contains(QStringLiteral("user dictionary: ") + userDict))
        << polish.out.toStdString();
    // With the engine file gone, list still runs and reports the missing file for each language.
    ASSERT_TRUE(QFile::remove(engine));
    const ToolRun english = run({QStringLiteral("list")}, {}, "en_US.UTF-8");
    EXPECT_TRUE(english.out.contains(QStringLiteral("2057 English (United Kingdom)\n")))
        << english.out.toStdString();
    EXPECT_TRUE(english.out.contains(QStringLiteral("files:      missing engine\n")))
        << english.out.toStdString();
}

// A folder given with --dir is searched before the system folder, so its pl_PL wins and the system
// pl_PL is then reported as a duplicate. en_US there lacks its .aff, so the system en_US is used
// instead.
TEST_F(ZorvikProofingTest, GivenFoldersComeFirstAndBrokenDictionariesAreSkipped)
{
    const QString engine = makeFile(QStringLiteral("engine.so"));
    const QString extra = dir.filePath(QStringLiteral("dicts"));
    makeFile(QStringLiteral("dicts/pl_PL.dic"));
    makeFile(QStringLiteral("dicts/pl_PL.aff"));
    makeFile(QStringLiteral("dicts/en_US.dic")); // no .aff
    makeFile(QStringLiteral("dicts/fr_FR.dic"));
    makeFile(QStringLiteral("dicts/fr_FR.aff"));
    makeFile(QStringLiteral("dicts/qq_QQ.dic"));
    makeFile(QStringLiteral("dicts/qq_QQ.aff"));
    // The relative link targets resolve inside the dicts folder. fr_BE must be registered under
    // its own name as 2060, while the it_IT link points nowhere, so 1040 gets no key.
    ASSERT_TRUE(QFile::link(QStringLiteral("fr_FR.dic"), extra + QStringLiteral("/fr_BE.dic")));
    ASSERT_TRUE(QFile::link(QStringLiteral("fr_FR.aff"), extra + QStringLiteral("/fr_BE.aff")));
    ASSERT_TRUE(QFile::link(QStringLiteral("gone.dic"), extra + QStringLiteral("/it_IT.dic")));
    makeFile(QStringLiteral("dicts/it_IT.aff"));

    const ToolRun r = run({QStringLiteral("register"), QStringLiteral("--dir"), extra,
                           QStringLiteral("--engine=") + engine});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The expected paths use the canonical folder because the tool stores resolved folder paths.
    const QString real = QFileInfo(extra).canonicalFilePath();
    EXPECT_EQ(value(1045, QStringLiteral("Dictionary")), real + QStringLiteral("/pl_PL.dic"));
    EXPECT_EQ(value(1033, QStringLiteral("Dictionary")),
              QStringLiteral("/usr/share/hunspell/en_US.dic"));
    EXPECT_EQ(value(1036, QStringLiteral("Dictionary")), real + QStringLiteral("/fr_FR.dic"));
    EXPECT_EQ(value(2060, QStringLiteral("Dictionary")), real + QStringLiteral("/fr_BE.dic"));
    EXPECT_FALSE(Registry(registryFile()).openKey(SpellingKeyPath(1040)).isOpen());
    // Each skipped dictionary is reported on stdout with its path and reason, and the run still
    // exits 0.
    EXPECT_TRUE(r.out.contains(real + QStringLiteral("/en_US.dic: no en_US.aff beside it")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(real + QStringLiteral("/it_IT.dic: a link to a missing file")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(real + QStringLiteral("/qq_QQ.dic: no language identifier")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("/usr/share/hunspell/pl_PL.dic: its language already has a dictionary")))
        << r.out.toStdString();
}

// On a terminal (script(1) gives it one) the line of an image shows the build's steps,
// redrawn in place, before its result; in a pipe only the result follows the name.
TEST_F(ZorvikProofingTest, TerminalShowsTheBuildsSteps)
{
    // A real, tiny Hunspell pair is needed here because --force makes the tool build an image from
    // it.
    const QString engine = makeFile(QStringLiteral("engine.so"));
    const QString dicts = dir.filePath(QStringLiteral("dicts"));
    ASSERT_TRUE(QDir().mkpath(dicts));
    {
        QFile aff(dicts + QStringLiteral("/pl_PL.aff")), dic(dicts + QStringLiteral("/pl_PL.dic"));
        ASSERT_TRUE(aff.open(QIODevice::WriteOnly) && dic.open(QIODevice::WriteOnly));
        // Two stems, each taking suffix S, which adds "y", give the expansion a few word forms to
        // count.
        aff.write("SET UTF-8\nSFX S Y 1\nSFX S 0 y .\n");
        dic.write("2\nkot/S\npies/S\n");
    }
    // ZORVIK_IMAGES is pointed at the test directory so the built image goes there; run() copies
    // the current environment, so both runs see it, and the old value is put back afterwards.
    const QByteArray sharedImages = qgetenv("ZORVIK_IMAGES");
    qputenv("ZORVIK_IMAGES", QFile::encodeName(dir.filePath(QStringLiteral("images"))));
    const QStringList args = {QStringLiteral("register"), QStringLiteral("--force"),
                              QStringLiteral("--dir"), dicts, QStringLiteral("--engine"), engine};
    const ToolRun piped = run(args);
    // Every argument is wrapped in single quotes so that script(1) can pass the whole command line
    // through a shell as one string.
    QStringList quoted = {tool};
    quoted << args;
    for (QString &a : quoted)
        a = u'\'' + a + u'\'';
    // For script, -q suppresses its own messages, -e returns the child's exit code, -c gives the
    // command, and /dev/null discards the typescript.
    const ToolRun terminal = run({QStringLiteral("-qec"), quoted.join(u' '), QStringLiteral("/dev/null")},
                                 QStringLiteral("script"));
    qputenv("ZORVIK_IMAGES", sharedImages);
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    ASSERT_EQ(terminal.exitCode, 0) << terminal.err.toStdString();

    const QString line = QStringLiteral("pl_PL image: ");
    // A carriage return followed by ESC [K moves to the start of the line and clears it; each
    // progress step and the final result must be drawn after this prefix.
    const QString redraw = QStringLiteral("\r\x1b[K") + line;
    // In a pipe there are no carriage returns at all, only the name followed directly by the image
    // path and form count.
    EXPECT_FALSE(piped.out.contains(u'\r')) << piped.out.toStdString();
    EXPECT_TRUE(piped.out.contains(QRegularExpression(
        QRegularExpression::escape(line) + QStringLiteral("/\\S+\\.zimg \\(built: \\d+ forms"))))
        << piped.out.toStdString();
    // Progress steps that must each appear as a redraw on the terminal; the trailing "(" leaves
    // the expansion count itself unchecked.
    for (const QString &step : {QStringLiteral("expanding the word forms ("),
                                QStringLiteral("building the tries (1 of 1)"),
                                QStringLiteral("comparing with Hunspell (100%)")})
        EXPECT_TRUE(terminal.out.contains(redraw + step)) << terminal.out.toStdString();
    EXPECT_TRUE(terminal.out.contains(QRegularExpression(
        QRegularExpression::escape(redraw) + QStringLiteral("/\\S+\\.zimg \\(built: \\d+ forms"))))
        << terminal.out.toStdString();
}

TEST_F(ZorvikProofingTest, KeepsWhatOthersRegisteredAndUpdatesItsOwn)
{
    const QString engineA = makeFile(QStringLiteral("a/engine.so"));
    const QString engineB = makeFile(QStringLiteral("b/engine.so"));
    {
        Registry registry(registryFile());
        // Language 1045 is taken in advance by another engine and dictionary, and an unrelated key
        // and a user dictionary entry are added alongside it.
        ASSERT_TRUE(registry.createKey(SpellingKeyPath(1045))
                        .writeStrings(
                            {{QStringLiteral("Engine"), QStringLiteral("/opt/other/engine.so")},
                             {QStringLiteral("Dictionary"), QStringLiteral("/opt/other/pl.dic")}}));
        ASSERT_TRUE(registry.createKey(u"\\SOFTWARE\\Someone Else")
                        .writeString(QStringLiteral("a"), QStringLiteral("b")));
        ASSERT_TRUE(registry.createKey(CustomDictionariesKeyPath())
                        .writeString(QStringLiteral("1"), QStringLiteral("/home/me/my.dic")));
    }
    // Two runs with different engines check that the second run updates the entries the tool wrote
    // itself, as shown by 1033 now naming engineB, while the foreign 1045 entry and the other keys
    // stay as they were.
    ASSERT_EQ(run({QStringLiteral("register"), QStringLiteral("--engine"), engineA}).exitCode, 0);
    ASSERT_EQ(run({QStringLiteral("register"), QStringLiteral("--engine"), engineB}).exitCode, 0);

    const Registry registry(registryFile());
    EXPECT_EQ(value(1045, QStringLiteral("Engine")), QStringLiteral("/opt/other/engine.so"));
    EXPECT_EQ(value(1045, QStringLiteral("Dictionary")), QStringLiteral("/opt/other/pl.dic"));
    EXPECT_EQ(value(1033, QStringLiteral("Engine")), engineB);
    EXPECT_EQ(registry.openKey(u"\\SOFTWARE\\Someone Else").readString(QStringLiteral("a")),
              QStringLiteral("b"));
    EXPECT_EQ(registry.openKey(CustomDictionariesKeyPath()).readString(QStringLiteral("1")),
              QStringLiteral("/home/me/my.dic"));
}

TEST_F(ZorvikProofingTest, DefaultEngineIsBesideTheProgram)
{
    // A copy of the program in an installation-like tree: bin/ and lib/.
    const QString bin = dir.filePath(QStringLiteral("inst/bin/zorvik-proofing"));
    QDir().mkpath(QFileInfo(bin).absolutePath());
    // A copy placed at inst/bin looks for its default engine at inst/lib/libzorvikspell.so,
    // relative to its own location.
    ASSERT_TRUE(QFile::copy(tool, bin));

    // Without that library, register exits with 2, names the expected path, and creates no
    // registry file.
    const ToolRun missing = run({QStringLiteral("register")}, bin);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(
        missing.err.startsWith(QStringLiteral("zorvik-proofing: engine library not found: ") +
                               dir.filePath(QStringLiteral("inst/lib/libzorvikspell.so"))))
        << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(registryFile()));

    // Once the library exists beside the copy, a plain register uses it as the engine.
    const QString engine = makeFile(QStringLiteral("inst/lib/libzorvikspell.so"));
    const ToolRun r = run({QStringLiteral("register")}, bin);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(value(1045, QStringLiteral("Engine")), engine);

#ifdef ZORVIK_HAVE_CSAPI
    // The program in the build tree uses the engine library built beside it.
    const ToolRun built = run({QStringLiteral("register")});
    ASSERT_EQ(built.exitCode, 0) << built.err.toStdString();
    // The stored engine path is canonical, so the expected value is resolved the same way; an
    // empty result would mean the build has no such library.
    const QString real =
        QFileInfo(test::buildPath(QStringLiteral("lib/libzorvikspell.so"))).canonicalFilePath();
    ASSERT_FALSE(real.isEmpty());
    EXPECT_EQ(value(1045, QStringLiteral("Engine")), real);
    EXPECT_TRUE(FindProofingTools(Registry(registryFile()), 1045).found);
#endif
}

TEST_F(ZorvikProofingTest, HelpAndErrors)
{
    const ToolRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage:\n"))) << help.out.toStdString();
    const ToolRun version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // ZORVIK_VERSION is pasted into the literal, so the version line must match it exactly with
    // nothing else on stdout or stderr.
    EXPECT_EQ(version.out, QStringLiteral("zorvik-proofing " ZORVIK_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();

    const QString engine = makeFile(QStringLiteral("engine.so"));
    // Refused command lines: no command, an unknown command, an extra argument to list, --dir
    // without a value, an empty --dir=, a missing folder, a missing engine, and an unknown option.
    const QStringList cases[] = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("list"), QStringLiteral("extra")},
        {QStringLiteral("register"), QStringLiteral("--dir")},
        {QStringLiteral("register"), QStringLiteral("--dir="), QStringLiteral("--engine"), engine},
        {QStringLiteral("register"), QStringLiteral("--dir"),
         dir.filePath(QStringLiteral("nowhere")), QStringLiteral("--engine"), engine},
        {QStringLiteral("register"), QStringLiteral("--engine"),
         dir.filePath(QStringLiteral("none.so"))},
        {QStringLiteral("register"), QStringLiteral("--bogus")},
    };
    // Each refusal exits with 2, writes exactly one prefixed line to stderr, and prints nothing on
    // stdout.
    for (const QStringList &args : cases) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zorvik-proofing: "))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // The check runs after all the cases, so none of them may have created the registry file.
    EXPECT_FALSE(QFile::exists(registryFile())) << "a refused command writes nothing";
}

} // namespace
