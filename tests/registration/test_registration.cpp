// The registration of installed dictionaries as the program's start runs it and as
// `zorvik-proofing register` runs it: what each policy writes, keeps and repairs, that a
// second run writes nothing, and where the engine library is looked for.
#include "registration/registration.h"

#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvik;
using namespace zorvik::proofing;
using platform::Registry;

namespace {

class RegistrationTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString registryFile = dir.filePath(QStringLiteral("config/zorvik/registry.reg"));
    QString system = dir.filePath(QStringLiteral("system"));
    QString mine = dir.filePath(QStringLiteral("mine"));
    QString engine;

    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        engine = touch(QStringLiteral("lib/libzorvikspell.so"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", QFile::encodeName(test::testEnv().data)); }

    QString touch(const QString &relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(path).canonicalFilePath();
    }
    // NAME.dic and NAME.aff in `folder`; the path of the .dic.
    QString install(const QString &folder, const char *name)
    {
        const QString base = QDir(dir.path()).relativeFilePath(folder) + u'/' + QLatin1String(name);
        touch(base + QStringLiteral(".aff"));
        return touch(base + QStringLiteral(".dic"));
    }
    TRegistrationReport run(RegistrationPolicy policy, const QStringList &folders)
    {
        Registry registry(registryFile);
        return RegisterDictionaries(registry, folders, engine, policy);
    }
    QString value(TLanguage id, const char *name) const
    {
        return Registry(registryFile).openKey(SpellingKeyPath(id)).readString(QLatin1String(name));
    }
    struct stat stamp() const
    {
        struct stat st
        {
        };
        ::stat(QFile::encodeName(registryFile).constData(), &st);
        return st;
    }
};

TEST_F(RegistrationTest, StartRegistersWhatWasInstalledSinceAndWritesNothingWhenNothingChanged)
{
    const QString polish = install(system, "pl_PL");
    const TRegistrationReport first = run(RegistrationPolicy::KeepWorking, {system});
    ASSERT_FALSE(first.failed()) << qPrintable(first.error);
    ASSERT_EQ(first.languages.size(), 1);
    EXPECT_EQ(first.count(TRegistration::Registered), 1);
    EXPECT_EQ(value(1045, "Dictionary"), polish);
    EXPECT_EQ(value(1045, "Engine"), engine);
    EXPECT_EQ(value(1045, "Registrar"), QStringLiteral("zorvik-proofing"));
    EXPECT_EQ(first.userDictionary, dir.filePath(QStringLiteral("data/zorvik/CUSTOM.DIC")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("data/zorvik"))).isDir());

    // Nothing new: the file is not touched.
    const struct stat before = stamp();
    const TRegistrationReport again = run(RegistrationPolicy::KeepWorking, {system});
    EXPECT_EQ(again.count(TRegistration::Unchanged), 1);
    EXPECT_TRUE(again.userDictionary.isEmpty());
    const struct stat after = stamp();
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

    // A dictionary installed since: registered at the next start, the others stay.
    const QString german = install(system, "de_DE");
    const TRegistrationReport next = run(RegistrationPolicy::KeepWorking, {system});
    EXPECT_EQ(next.count(TRegistration::Registered), 1);
    EXPECT_EQ(next.count(TRegistration::Unchanged), 1);
    EXPECT_EQ(value(1031, "Dictionary"), german);
    EXPECT_TRUE(FindProofingTools(Registry(registryFile), 1031).found);
}

TEST_F(RegistrationTest, PoliciesDifferOnlyOnKeysOfOursThatStillWork)
{
    // Registered by `zorvik-proofing register --dir mine`: Polish from mine.
    install(system, "pl_PL");
    const QString myPolish = install(mine, "pl_PL");
    ASSERT_FALSE(run(RegistrationPolicy::UpdateOwn, {mine, system}).failed());
    ASSERT_EQ(value(1045, "Dictionary"), myPolish);
    {
        Registry registry(registryFile);
        ASSERT_TRUE(
            registry.createKey(SpellingKeyPath(1033))
                .writeStrings({{QStringLiteral("Engine"), QStringLiteral("/opt/x.so")},
                               {QStringLiteral("Dictionary"), QStringLiteral("/opt/en.dic")}}));
    }
    install(system, "en_US");

    // The start keeps the working choice and another program's key.
    const TRegistrationReport start = run(RegistrationPolicy::KeepWorking, {system});
    EXPECT_EQ(start.count(TRegistration::Unchanged), 1);
    EXPECT_EQ(start.count(TRegistration::KeptOther), 1);
    EXPECT_EQ(value(1045, "Dictionary"), myPolish);
    EXPECT_EQ(value(1033, "Engine"), QStringLiteral("/opt/x.so"));

    // Its dictionary gone, the start repairs the key with what it finds.
    ASSERT_TRUE(QFile::remove(myPolish));
    EXPECT_EQ(run(RegistrationPolicy::KeepWorking, {system}).count(TRegistration::Registered), 1);
    EXPECT_EQ(value(1045, "Dictionary"), QFileInfo(system).canonicalFilePath() + "/pl_PL.dic");

    // The command brings a working key of ours up to date; the other program's stays.
    install(mine, "pl_PL");
    const TRegistrationReport command = run(RegistrationPolicy::UpdateOwn, {mine, system});
    EXPECT_EQ(command.count(TRegistration::Registered), 1);
    EXPECT_EQ(command.count(TRegistration::KeptOther), 1);
    EXPECT_EQ(value(1045, "Dictionary"), myPolish);
    EXPECT_EQ(value(1033, "Engine"), QStringLiteral("/opt/x.so"));

    // A key of ours whose engine lies in another tree (a build checkout, while this is
    // the installed program), or is gone, gets this tree's engine at the start; the
    // dictionary chosen stays.
    engine = touch(QStringLiteral("lib2/libzorvikspell.so"));
    EXPECT_EQ(run(RegistrationPolicy::KeepWorking, {system}).count(TRegistration::Registered), 1);
    EXPECT_EQ(value(1045, "Engine"), engine);
    EXPECT_EQ(value(1045, "Dictionary"), myPolish);
    EXPECT_EQ(run(RegistrationPolicy::KeepWorking, {system}).count(TRegistration::Unchanged), 1);
    const QString thirdEngine = touch(QStringLiteral("lib3/libzorvikspell.so"));
    ASSERT_TRUE(QFile::remove(engine));
    engine = thirdEngine;
    EXPECT_EQ(run(RegistrationPolicy::KeepWorking, {mine}).count(TRegistration::Registered), 1);
    EXPECT_EQ(value(1045, "Engine"), engine);
    // The same engine named through a link is this tree's own.
    const QString link = dir.filePath(QStringLiteral("link.so"));
    ASSERT_TRUE(QFile::link(engine, link));
    {
        Registry registry(registryFile);
        ASSERT_TRUE(registry.createKey(SpellingKeyPath(1045))
                        .writeStrings({{QStringLiteral("Engine"), link},
                                       {QStringLiteral("Dictionary"), myPolish},
                                       {QStringLiteral("Registrar"),
                                        QStringLiteral("zorvik-proofing")}}));
    }
    EXPECT_EQ(run(RegistrationPolicy::KeepWorking, {system}).count(TRegistration::Unchanged), 1);
    EXPECT_EQ(value(1045, "Engine"), link);
}

TEST_F(RegistrationTest, UnwritableRegistryIsReported)
{
    install(system, "pl_PL");
    // A folder where the registry file should be: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(registryFile + QStringLiteral("/taken")));
    const TRegistrationReport report = run(RegistrationPolicy::KeepWorking, {system});
    EXPECT_TRUE(report.failed());
    EXPECT_EQ(report.count(TRegistration::Failed), 1);
}

TEST(EngineLibraryTest, FoundBesideTheBuildTheCommandsAndTheInstalledProgram)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    struct Case
    {
        const char *program; // the program's folder
        const char *engine;  // where the engine library lies
    };
    const Case cases[] = {
        {"build/bin", "build/lib/libzorvikspell.so"},
        {"usr/bin", "usr/lib/zorvik/libzorvikspell.so"},
        {"usr/lib/zorvik", "usr/lib/zorvik/libzorvikspell.so"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        const QString program = root + u'/' + QLatin1String(c.program);
        QDir().mkpath(program);
        EXPECT_TRUE(FindEngineLibrary(program).isEmpty());
        const QString engine = root + u'/' + QLatin1String(c.engine);
        QDir().mkpath(QFileInfo(engine).absolutePath());
        QFile f(engine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(FindEngineLibrary(program), QFileInfo(engine).canonicalFilePath());
        EXPECT_TRUE(EngineLibraryCandidates(program).contains(QDir::cleanPath(engine)));
        ASSERT_TRUE(QDir(root).removeRecursively());
        QDir().mkpath(root);
    }
}

TEST(EngineLibraryTest, StartWithoutAnEngineRegistersNothing)
{
    QTemporaryDir dir;
    const TRegistrationReport report =
        RegisterInstalledDictionaries(dir.path(), {QStringLiteral("/usr/share/hunspell")});
    EXPECT_TRUE(report.failed());
    EXPECT_TRUE(report.error.startsWith(QStringLiteral("no engine library in ")));
    EXPECT_TRUE(report.languages.isEmpty());
    EXPECT_FALSE(QFile::exists(Registry::defaultFilePath()));
}

} // namespace
