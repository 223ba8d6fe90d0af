// The registry store: file format, case-insensitive names, damaged files, concurrent writers.
#include "platform/store/registry.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using zorvik::test::readFileBytes;
using zorvik::test::writeFileBytes;

using zorvik::platform::Registry;
using zorvik::platform::RegistryKey;

namespace {

// Returns the file's inode, or 0 if stat fails. Comparing inodes shows whether the file was
// rewritten, since a rewrite gives the file a new inode.
ino_t inodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Collects the warnings of the registry's logging category while it lives.
class WarningCatcher
{
public:
    // Clears the messages left by any earlier catcher and installs its handler. The list is static
    // and the destructor restores the handler it found, so only one catcher should live at a time.
    WarningCatcher()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&WarningCatcher::handler);
    }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    // Keeps only warnings of the registry category, matched by name; all other messages are
    // dropped, not passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        if (type == QtWarningMsg && qstrcmp(ctx.category, "zorvik.platform.registry") == 0)
            s_messages.append(msg);
    }
    // Static because a Qt message handler is a plain function with no object to write into.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

class RegistryTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The sub folder does not exist at first, so the first write must create the folder as well as
    // the file.
    QString path() const { return dir.filePath(QStringLiteral("sub/registry.reg")); }
};

const QString Polish = QStringLiteral("Zażółć gęślą jaźń ŻÓŁW");

TEST_F(RegistryTest, RoundTripInAFreshInstance)
{
    // Backslashes, quotes and non-ASCII text together test the escaping in the written file.
    const QString tricky = QStringLiteral(R"(C:\Program Files\"quoted"\)") + Polish;
    {
        Registry registry(path());
        EXPECT_FALSE(registry.openKey(u"\\SOFTWARE\\Zorvik").isOpen()) << "nothing exists yet";
        // Opening a key only reads; the file appears only once something is written.
        EXPECT_FALSE(QFile::exists(path())) << "opening must not create the file";

        // Creating a deep key also creates every missing parent along the path.
        RegistryKey key = registry.createKey(u"\\SOFTWARE\\Zorvik Test\\Język\\1045");
        ASSERT_TRUE(key.isOpen());
        EXPECT_TRUE(key.writeString(QStringLiteral("Dictionary"), tricky));
        EXPECT_TRUE(key.writeString(QStringLiteral("Two\nLines"), QStringLiteral("a\r\nb")));
        // An empty name is the key's default value, written as @ in the file.
        EXPECT_TRUE(key.writeString(QString(), QStringLiteral("default")));
        // Another spelling of the same name replaces the value and keeps the first spelling.
        EXPECT_TRUE(key.writeString(QStringLiteral("ENGINE"), QStringLiteral("first")));
        EXPECT_TRUE(key.writeString(QStringLiteral("engine"), QStringLiteral("second")));
        // A key created under another spelling of its parents joins them.
        EXPECT_TRUE(registry.createKey(u"software\\ZORVIK TEST\\język\\1033").isOpen());
    }

    // The 1033 key, created through another spelling of its parents, is written under their first
    // spelling, and its section is the first one after the header.
    const QByteArray text = readFileBytes(path());
    EXPECT_TRUE(
        text.startsWith("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvik Test\\Język\\1033]\n"))
        << text.constData();
    EXPECT_TRUE(
        text.contains(R"("Dictionary"="C:\\Program Files\\\"quoted\"\\Zażółć gęślą jaźń ŻÓŁW")"))
        << text.constData();
    EXPECT_TRUE(text.contains("\"ENGINE\"=\"second\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("@=\"default\"\n")) << text.constData();
    // No lowercase engine appears anywhere, so the second spelling replaced the value instead of
    // adding a line.
    EXPECT_FALSE(text.contains("engine")) << text.constData();

    Registry fresh(path());
    // Lookups ignore case and accept a missing leading backslash and a trailing one.
    RegistryKey key = fresh.openKey(u"SOFTWARE\\zorvik test\\JĘZYK\\1045\\");
    ASSERT_TRUE(key.isOpen());
    EXPECT_EQ(key.readString(QStringLiteral("dictionary")), tricky);
    // The newline in the name and the CRLF in the data survive being written and read back.
    EXPECT_EQ(key.readString(QStringLiteral("two\nlines")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(key.readString(QStringLiteral("Engine")), QStringLiteral("second"));
    EXPECT_EQ(key.readString(QString()), QStringLiteral("default"));
    // A missing value reads as an empty string; only hasValue tells it apart from a value that is
    // empty.
    EXPECT_EQ(key.readString(QStringLiteral("Missing")), QString());
    EXPECT_FALSE(key.hasValue(QStringLiteral("Missing")));

    // Parents exist; siblings and children that were never written do not.
    EXPECT_TRUE(fresh.openKey(u"\\SOFTWARE").isOpen());
    EXPECT_TRUE(fresh.openKey(u"\\Software\\Zorvik Test\\Język").isOpen());
    // Only written keys and their parents exist: 104 is a prefix of 1045 but not a key.
    EXPECT_FALSE(fresh.openKey(u"\\SOFTWARE\\Zorvik").isOpen());
    EXPECT_FALSE(fresh.openKey(u"\\SOFTWARE\\Zorvik Test\\Język\\1045\\Normal").isOpen());
    EXPECT_FALSE(fresh.openKey(u"\\SOFTWARE\\Zorvik Test\\Język\\104").isOpen());

    // After close, reads give an empty string and writes fail.
    key.close();
    EXPECT_FALSE(key.isOpen());
    EXPECT_EQ(key.readString(QStringLiteral("Engine")), QString());
    EXPECT_FALSE(key.writeString(QStringLiteral("Engine"), QStringLiteral("x")));
}

TEST_F(RegistryTest, DefaultFileFollowsXdgConfigHome)
{
    // Saved here and put back at the end, since other tests use the same environment.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(Registry::defaultFilePath(), dir.path() + QStringLiteral("/zorvik/registry.reg"));
    EXPECT_EQ(Registry().filePath(), dir.path() + QStringLiteral("/zorvik/registry.reg"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Registry::defaultFilePath(),
              zorvik::test::testEnv().home + QStringLiteral("/.config/zorvik/registry.reg"));
    // A relative XDG_CONFIG_HOME is ignored like an unset one, and the home folder's .config is
    // used instead.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(Registry::defaultFilePath(),
              zorvik::test::testEnv().home + QStringLiteral("/.config/zorvik/registry.reg"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(RegistryTest, UnchangedWritesLeaveTheFileAloneAndOtherWritersAreSeen)
{
    Registry a(path());
    RegistryKey key = a.createKey(u"\\SOFTWARE\\K");
    ASSERT_TRUE(key.writeStrings(
        {{QStringLiteral("x"), QStringLiteral("1")}, {QStringLiteral("y"), QStringLiteral("2")}}));
    // The first write created the file; its inode is the reference for the checks that follow.
    const ino_t before = inodeOf(path());
    ASSERT_NE(before, 0u);
    // Writing the same value under another spelling of its name, and creating a key that already
    // exists, change nothing, so the file is not rewritten.
    EXPECT_TRUE(key.writeString(QStringLiteral("X"), QStringLiteral("1")));
    EXPECT_TRUE(a.createKey(u"\\software\\k").isOpen());
    EXPECT_EQ(inodeOf(path()), before) << "nothing changed, so the file must not be rewritten";

    // A second instance writes; the first one's open key sees the new value.
    Registry b(path());
    ASSERT_TRUE(
        b.createKey(u"\\SOFTWARE\\K").writeString(QStringLiteral("x"), QStringLiteral("changed")));
    ASSERT_TRUE(b.createKey(u"\\SOFTWARE\\L").isOpen());
    // a's open key reads the file as it is now and sees the value that b wrote.
    EXPECT_EQ(key.readString(QStringLiteral("x")), QStringLiteral("changed"));
    EXPECT_TRUE(a.openKey(u"\\SOFTWARE\\L").isOpen());
    // ...and its own next write keeps the other's key.
    ASSERT_TRUE(key.writeString(QStringLiteral("z"), QStringLiteral("3")));
    // a's write starts from the current file, so b's key L is still there afterwards.
    EXPECT_TRUE(Registry(path()).openKey(u"\\SOFTWARE\\L").isOpen());
}

TEST_F(RegistryTest, SeveralKeysAreWrittenInOneUpdate)
{
    Registry registry(path());
    ASSERT_TRUE(registry.createKey(u"\\SOFTWARE\\Old")
                    .writeString(QStringLiteral("v"), QStringLiteral("0")));
    const ino_t before = inodeOf(path());
    // Two keys in one call: one new and two levels deep, and one that already exists, given with
    // another spelling of its path and another case of the value name.
    const QList<zorvik::platform::RegistryWrite> writes = {
        {QStringLiteral("\\SOFTWARE\\A\\Deep"),
         {{QStringLiteral("x"), QStringLiteral("1")}, {QStringLiteral("y"), QStringLiteral("2")}}},
        {QStringLiteral("SOFTWARE\\old"), {{QStringLiteral("V"), QStringLiteral("changed")}}},
    };
    // Written as a single update, so the whole call rewrites the file once.
    ASSERT_TRUE(registry.writeKeys(writes));
    const Registry fresh(path());
    EXPECT_EQ(fresh.openKey(u"\\software\\a\\deep").readString(QStringLiteral("Y")),
              QStringLiteral("2"));
    EXPECT_EQ(fresh.openKey(u"\\SOFTWARE\\Old").readString(QStringLiteral("v")),
              QStringLiteral("changed"));
    // One value line per value: the key's spelling and the value's name are kept.
    const QByteArray text = readFileBytes(path());
    // The existing key and value keep their first spelling: one section and one value line, not a
    // second set under the new spelling.
    EXPECT_EQ(text.count("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]"), 1) << text.constData();
    EXPECT_EQ(text.count("\"v\"=\"changed\""), 1) << text.constData();

    // The same values again: the file is not touched.
    const ino_t after = inodeOf(path());
    // The writeKeys call rewrote the file, so its inode changed.
    EXPECT_NE(after, before);
    EXPECT_TRUE(registry.writeKeys(writes));
    EXPECT_EQ(inodeOf(path()), after);
}

TEST_F(RegistryTest, UnwritableLocationFailsCleanly)
{
    // A file named sub stands where the registry's folder must go, so the folder cannot be
    // created.
    QFile blocker(dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    WarningCatcher warnings;
    Registry registry(path());
    EXPECT_FALSE(registry.createKey(u"\\SOFTWARE\\K").isOpen());
    EXPECT_FALSE(registry.openKey(u"\\SOFTWARE").isOpen());
    // Both failures are reported as warnings, not only as closed keys.
    EXPECT_FALSE(warnings.messages().isEmpty());
}

// One damaged-file case: the file's bytes, the values that must read back or be empty, the keys
// that must not exist, and whether a warning is expected.
struct MalformedCase
{
    const char *name;
    QByteArray content;
    // "key|value|data" triples that must read back; "key|value|" for values that must be absent
    QStringList expected;
    QStringList absentKeys;
    bool warns;
};

// Names the case in test names and failure messages.
void PrintTo(const MalformedCase &c, std::ostream *os)
{
    // gtest uses this to name each case in test names and failure output; spaces become
    // underscores.
    for (const char *p = c.name; *p; ++p)
        *os << (*p == ' ' ? '_' : *p);
}

class RegistryMalformedTest : public RegistryTest,
                              public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(RegistryMalformedTest, ReadsWhatIsSoundAndWarns)
{
    const MalformedCase &c = GetParam();
    // The test writes the file itself, so it must make the folder first.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    ASSERT_TRUE(writeFileBytes(path(), c.content));
    WarningCatcher warnings;
    Registry registry(path());
    for (const QString &triple : c.expected) {
        const QStringList parts = triple.split(u'|');
        RegistryKey key = registry.openKey(parts[0]);
        ASSERT_TRUE(key.isOpen()) << c.name << ": key " << parts[0].toStdString();
        EXPECT_EQ(key.readString(parts[1]), parts[2]) << c.name << ": " << triple.toStdString();
    }
    for (const QString &absent : c.absentKeys)
        EXPECT_FALSE(registry.openKey(absent).isOpen()) << c.name << ": " << absent.toStdString();
    // Checks in both directions: a sound file must log nothing, and a damaged one must log at
    // least one warning.
    EXPECT_EQ(!warnings.messages().isEmpty(), c.warns)
        << c.name << ": " << warnings.messages().join(u'\n').toStdString();
}

// sizeof counts the literal's final NUL, hence the - 1 where it is used; the NULs inside it are
// kept.
const char garbage[] = "REGEDIT4\n\0\0\x01[\x02\n\"\0\"=\n[]\n=\n@\n";

// Keys are given without a root, and "key|value|" expects an empty read. The last case shows that
// dword and hex values are accepted without a warning but do not read as strings.
const MalformedCase malformedCases[] = {
    {"sound file with CRLF, BOM and comments",
     "\xEF\xBB\xBFREGEDIT4\r\n\r\n; comment\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=\"1\"\r\n\"y\" = "
     "\"2\"  \r\n",
     {"A|x|1", "A|y|2"},
     {},
     false},
    {"empty file", "", {}, {"A"}, false},
    {"missing header", "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n", {"A|x|1"}, {}, true},
    {"garbage line between values",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\nthis is not a value\n\"y\"=\"2\"\n",
     {"A|x|1", "A|y|2"},
     {},
     true},
    {"unterminated string and bad escape",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"abc\n\"y\"=\"a\\qb\"\n\"z\"=\"ok\"\n\"w\"="
     "\"a\"junk\n",
     {"A|x|", "A|y|", "A|z|ok", "A|w|"},
     {},
     true},
    {"values of a broken section are not given to the one before",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n[HKEY_LOCAL_MACHINE\\B\n\"x\"=\"2\"\n[HKEY_"
     "LOCAL_MACHINE\\C]\n\"x\"=\"3\"\n",
     {"A|x|1", "C|x|3"},
     {"B"},
     true},
    {"other roots empty key names and deletions are skipped",
     "REGEDIT4\n\n[HKEY_CURRENT_USER\\B]\n\"x\"=\"2\"\n[HKEY_LOCAL_MACHINE\\D\\\\E]\n\"x\"=\"4\"\n"
     "[-HKEY_LOCAL_MACHINE\\A]\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n",
     {"A|x|1"},
     {"B", "D"},
     true},
    {"value before any key",
     "REGEDIT4\n\"x\"=\"1\"\n[HKEY_LOCAL_MACHINE\\A]\n\"y\"=\"2\"\n",
     {"A|y|2", "A|x|"},
     {},
     true},
    {"file cut off inside a value",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n\"y\"=\"/usr/sh",
     {"A|x|1", "A|y|"},
     {},
     true},
    {"invalid UTF-8 is read as replacement characters",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\xFF"
     "b\"\n",
     {QStringLiteral("A|x|a\uFFFDb")},
     {},
     true},
    {"binary garbage", QByteArray(garbage, sizeof garbage - 1), {}, {"A"}, true},
    {"other value types are not strings",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"n\"=dword:00000001\n\"h\"=hex:01,02,\\\n  "
     "03\n\"x\"=\"1\"\n",
     {"A|n|", "A|h|", "A|x|1"},
     {},
     false},
};

// Runs the damaged-file test once per case above, named through PrintTo.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryMalformedTest, ::testing::ValuesIn(malformedCases));

TEST_F(RegistryTest, RewritingADamagedFileKeepsTheOriginalAndWhatIsSound)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QByteArray damaged =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n\"n\"=dword:00000010\nrubbish\n";
    ASSERT_TRUE(writeFileBytes(path(), damaged));
    {
        Registry registry(path());
        ASSERT_TRUE(
            registry.createKey(u"\\B").writeString(QStringLiteral("y"), QStringLiteral("2")));
    }
    // Before rewriting a file it could not fully read, the registry keeps the old bytes beside it
    // with a .bad suffix. The rewrite keeps the dword value and drops only the line it could not
    // parse.
    EXPECT_EQ(readFileBytes(path() + QStringLiteral(".bad")), damaged);
    const QByteArray rewritten = readFileBytes(path());
    EXPECT_TRUE(rewritten.contains("\"n\"=dword:00000010\n")) << rewritten.constData();
    EXPECT_FALSE(rewritten.contains("rubbish"));

    WarningCatcher warnings;
    Registry fresh(path());
    EXPECT_EQ(fresh.openKey(u"\\A").readString(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(fresh.openKey(u"\\B").readString(QStringLiteral("y")), QStringLiteral("2"));
    // The rewritten file is sound, so reading it in a new instance logs no warning.
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST_F(RegistryTest, TrailingBackslashNeverSwallowsTheNextKeyOrValue)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QString spelling =
        QStringLiteral("\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\");
    // Each hex value ends in a continuation backslash right before a section header, a quoted
    // value, or a CRLF and then the default value. None of those following lines may be taken as
    // part of the hex data.
    ASSERT_TRUE(writeFileBytes(
        path(), "REGEDIT4\n\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\"
                "1031\\Normal]\n"
                "\"Dictionary\"=\"/usr/share/hunspell/de_DE.dic\"\n"
                "\"Flags\"=hex:01,02,\\\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\"
                "1045\\Normal]\n"
                "\"Dictionary\"=\"/usr/share/hunspell/pl_PL.dic\"\n"
                "\"Flags\"=hex:03,\\\n"
                "\"Engine\"=\"/usr/lib/libzorvikspell.so\"\n"
                "\"More\"=hex:04,\\\r\n"
                "@=\"default\"\n"));
    // Reads the file in a new instance and checks each key and value that a continuation could
    // have swallowed; Flags must belong to 1031 and Engine only to 1045.
    auto expectSound = [&](const char *when) {
        SCOPED_TRACE(when);
        Registry registry(path());
        const RegistryKey german = registry.openKey(spelling + QStringLiteral("1031\\Normal"));
        const RegistryKey polish = registry.openKey(spelling + QStringLiteral("1045\\Normal"));
        ASSERT_TRUE(german.isOpen());
        ASSERT_TRUE(polish.isOpen());
        EXPECT_EQ(german.readString(QStringLiteral("Dictionary")),
                  QStringLiteral("/usr/share/hunspell/de_DE.dic"));
        EXPECT_EQ(polish.readString(QStringLiteral("Dictionary")),
                  QStringLiteral("/usr/share/hunspell/pl_PL.dic"));
        EXPECT_EQ(polish.readString(QStringLiteral("Engine")),
                  QStringLiteral("/usr/lib/libzorvikspell.so"));
        EXPECT_EQ(polish.readString(QString()), QStringLiteral("default"));
        EXPECT_TRUE(german.hasValue(QStringLiteral("Flags")));
        EXPECT_FALSE(german.hasValue(QStringLiteral("Engine")));
    };
    expectSound("as written");
    // A write rewrites the file; the next reader sees the same keys and values.
    ASSERT_TRUE(Registry(path())
                    .createKey(u"\\SOFTWARE\\Other")
                    .writeString(QStringLiteral("x"), QStringLiteral("1")));
    expectSound("after a rewrite");
}

TEST_F(RegistryTest, OnlyARegularFileOfSensibleSizeIsRead)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QByteArray name = QFile::encodeName(path());

    // A FIFO: opening it to read would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    {
        WarningCatcher warnings;
        // Runs on another thread, so a blocking open shows up as a timeout instead of hanging the
        // whole test.
        auto reading = std::async(std::launch::async, [&] {
            Registry registry(path());
            return registry.openKey(u"\\SOFTWARE").isOpen() ||
                   registry.createKey(u"\\SOFTWARE\\K").isOpen();
        });
        // If the registry does block, the loop below keeps freeing waiting opens until the task
        // returns, because both openKey and createKey may wait in turn.
        if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the registry waits on a FIFO";
            // A writer that comes and goes lets each waiting open through.
            do
                ::close(::open(name.constData(), O_WRONLY | O_NONBLOCK));
            while (reading.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
        }
        // Neither call may give an open key from a FIFO, and each refusal is logged.
        EXPECT_FALSE(reading.get());
        EXPECT_FALSE(warnings.messages().isEmpty());
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    // The failed createKey must not have replaced the FIFO with a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO must not be replaced";

    // A file beyond the size limit (sparse, so it takes no room) is not read either.
    ASSERT_EQ(::unlink(name.constData()), 0);
    ASSERT_TRUE(writeFileBytes(path(), "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"));
    // Resizing to 17 * 1024 * 1024 bytes appends zero bytes after the valid header and key; the
    // file must still be refused whole.
    ASSERT_TRUE(QFile::resize(path(), 17 * 1024 * 1024));
    WarningCatcher warnings;
    EXPECT_FALSE(Registry(path()).openKey(u"\\SOFTWARE").isOpen());
    EXPECT_FALSE(warnings.messages().isEmpty());
}

TEST_F(RegistryTest, TwoProgramsWritingAtOnceLoseNoKey)
{
    // Each writer makes 150 separate updates, so the two processes' writes to the same file
    // overlap many times.
    constexpr int Count = 150;
    const QString writer = zorvik::test::buildPath(QStringLiteral("tests/registry_writer"));
    ASSERT_TRUE(QFileInfo(writer).isExecutable()) << writer.toStdString();

    QProcess first, second;
    QProcess *writers[] = {&first, &second};
    const char *tags[] = {"first", "second"};
    for (int i = 0; i < 2; ++i) {
        // Arguments follow the writer's usage: file, tag, count.
        writers[i]->start(writer, {path(), QString::fromLatin1(tags[i]), QString::number(Count)});
        ASSERT_TRUE(writers[i]->waitForStarted(10000));
    }
    // Both are ready before either writes, so their writes overlap.
    for (QProcess *p : writers) {
        // Reads each writer's ready line before sending go to either of them.
        while (!p->canReadLine())
            ASSERT_TRUE(p->waitForReadyRead(30000)) << "writer did not start";
        EXPECT_EQ(p->readLine().trimmed(), QByteArray("ready"));
    }
    for (QProcess *p : writers)
        p->write("go\n");
    // Flushes go to both writers before waiting on either, so neither is still holding its go in a
    // buffer while the other runs alone.
    for (QProcess *p : writers)
        ASSERT_TRUE(p->waitForBytesWritten(10000));
    for (QProcess *p : writers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        // The writer returns 1 when createKey or writeString fails; its stderr is shown with the
        // failure.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }

    Registry registry(path());
    // Counts keys that are missing or hold the wrong value across both writers; any update lost to
    // the other writer makes the count nonzero.
    int missing = 0;
    for (const char *tag : tags) {
        for (int i = 0; i < Count; ++i) {
            const RegistryKey key = registry.openKey(
                QStringLiteral("\\SOFTWARE\\Race\\%1\\%2").arg(QLatin1String(tag)).arg(i));
            if (!key || key.readString(QStringLiteral("v")) != QString::number(i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

} // namespace
