// The proofing tools' registry layout and the lookups the speller and dialogs share.
#include "engine/proofingtools.h"
#include "platform/store/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;
using platform::Registry;

namespace {

// Every test gets a new temporary folder and a Registry stored in registry.reg inside it. dir is
// declared before registry, so the folder exists by the time registry's initializer uses its path.
class ProofingToolsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Registry registry{dir.filePath(QStringLiteral("registry.reg"))};

    // Creates an empty file in the temporary folder and returns its absolute path. If the file
    // cannot be opened, the failure is recorded, but the path is still returned.
    QString makeFile(const QString &name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }

    // Creates the spelling key for id and writes the Engine and Dictionary strings into it. A
    // failing ASSERT here leaves only this helper, not the test that called it.
    void registerLanguage(TLanguage id, const QString &engine, const QString &dictionary)
    {
        auto key = registry.createKey(SpellingKeyPath(id));
        ASSERT_TRUE(key.writeStrings(
            {{QStringLiteral("Engine"), engine}, {QStringLiteral("Dictionary"), dictionary}}));
    }
};

TEST_F(ProofingToolsTest, KeyPaths)
{
    // A spelling key path is the fixed Proofing Tools prefix, then the decimal identifier, then
    // "\Normal".
    EXPECT_EQ(SpellingKeyPath(1045),
              QStringLiteral(
                  "\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1045\\Normal"));
    EXPECT_EQ(SpellingKeyPath(7177),
              QStringLiteral(
                  "\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\7177\\Normal"));
    EXPECT_EQ(
        CustomDictionariesKeyPath(),
        QStringLiteral("\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries"));
    // Maps an identifier to the default sublanguage of the same primary language: 3082 gives 1034
    // and 2057 gives 1033, while 1045 maps to itself.
    EXPECT_EQ(DefaultSublanguage(3082), 1034);
    EXPECT_EQ(DefaultSublanguage(2057), 1033);
    EXPECT_EQ(DefaultSublanguage(1045), 1045);
}

TEST_F(ProofingToolsTest, LanguageKeyExistsWithoutFallBackAndCreatesNothing)
{
    EXPECT_FALSE(LanguageKeyExists(registry, 1045));
    // A lookup that finds nothing must not create the registry file.
    EXPECT_FALSE(QFile::exists(registry.filePath()));
    registerLanguage(1033, makeFile("engine.so"), makeFile("en_US.dic"));
    EXPECT_TRUE(LanguageKeyExists(registry, 1033));
    // 2057 is not found even though 1033 is registered. FindProofingTools, tested below, does fall
    // back in this situation.
    EXPECT_FALSE(LanguageKeyExists(registry, 2057)) << "no second try with the primary language";
    // A key without values still counts as installed.
    ASSERT_TRUE(registry.createKey(SpellingKeyPath(1045)).isOpen());
    EXPECT_TRUE(LanguageKeyExists(registry, 1045));
}

// Each registration below fails in a different way: a missing dictionary, a missing engine, empty
// values, folders, or relative paths.
TEST_F(ProofingToolsTest, SpellerLookupFallsBackToThePrimaryLanguage)
{
    const QString engine = makeFile("engine.so");
    registerLanguage(1034, engine, makeFile("es_ES.dic"));
    registerLanguage(1033, engine, makeFile("en_US.dic"));
    registerLanguage(1045, engine, dir.filePath("missing.dic"));
    registerLanguage(1049, dir.filePath("missing.so"), makeFile("ru_RU.dic"));
    registerLanguage(1031, QString(), QString());
    registerLanguage(1040, dir.path(), dir.path()); // folders are not files
    // Relative paths are not installed, even when the current folder holds such files.
    const QString workFolder = QDir::currentPath();
    // Moving into the temporary folder makes the relative names below point at files that really
    // exist. They must still count as not installed.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    registerLanguage(1041, QStringLiteral("engine.so"), makeFile("ja_JP.dic"));
    registerLanguage(1042, engine, QStringLiteral("./es_ES.dic"));

    struct Case
    {
        TLanguage language;
        bool keyOpened;
        TLanguage keyLanguage;
        const char *dictionary;
        bool found;
    };
    // keyLanguage is the language of the key that was actually opened. For example, 3082 has no
    // key of its own, falls back to 1034's key and finds es_ES.dic, and 2057 falls back to 1033.
    // The path is reported even when the lookup fails, as with missing.dic. A null dictionary
    // skips the path check. 1036 and 2060 have no key at all, so keyLanguage is 0.
    const Case cases[] = {
        {1034, true, 1034, "es_ES.dic", true},  {3082, true, 1034, "es_ES.dic", true},
        {2057, true, 1033, "en_US.dic", true},  {1045, true, 1045, "missing.dic", false},
        {1049, true, 1049, "ru_RU.dic", false}, {1031, true, 1031, nullptr, false},
        {1040, true, 1040, nullptr, false},     {1041, true, 1041, "ja_JP.dic", false},
        {1042, true, 1042, nullptr, false},     {1036, false, 0, nullptr, false},
        {2060, false, 0, nullptr, false},
    };
    for (const auto &c : cases) {
        const TProofingTools tools = FindProofingTools(registry, c.language);
        EXPECT_EQ(tools.keyOpened, c.keyOpened) << c.language;
        EXPECT_EQ(tools.keyLanguage, c.keyLanguage) << c.language;
        EXPECT_EQ(tools.found, c.found) << c.language;
        if (c.dictionary) {
            EXPECT_EQ(tools.dictionaryPath, dir.filePath(QString::fromLatin1(c.dictionary)))
                << c.language;
        }
        // enginePath is compared only for found cases, because every successful registration uses
        // the same engine file.
        if (c.found) {
            EXPECT_EQ(tools.enginePath, engine) << c.language;
        }
    }
    QDir::setCurrent(workFolder);
}

TEST_F(ProofingToolsTest, UserDictionaryPaths)
{
    // FolderPart keeps the trailing slash, and returns an empty string for a bare file name.
    EXPECT_EQ(FolderPart(QStringLiteral("/usr/share/hunspell/pl_PL.dic")),
              QStringLiteral("/usr/share/hunspell/"));
    EXPECT_EQ(FolderPart(QStringLiteral("pl_PL.dic")), QString());
    EXPECT_EQ(DefaultUserDictionaryBeside(QStringLiteral("/usr/share/hunspell/pl_PL.dic")),
              QStringLiteral("/usr/share/hunspell/CUSTOM.DIC"));
    EXPECT_EQ(RegisteredPath(QStringLiteral("/a/b.dic")), QStringLiteral("/a/b.dic"));
    // RegisteredPath accepts only absolute paths. Every relative form, including "~/" and the
    // empty string, gives an empty result.
    for (const char *relative : {"b.dic", "./b.dic", "../a/b.dic", "~/b.dic", ""})
        EXPECT_EQ(RegisteredPath(QString::fromLatin1(relative)), QString()) << relative;

    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME set, the user dictionary goes under it in a "zorvik" folder. Without it,
    // the path falls back to ~/.local/share.
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(UserDataUserDictionaryPath(), QStringLiteral("/data/home/zorvik/CUSTOM.DIC"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataUserDictionaryPath(),
              QDir::homePath() + QStringLiteral("/.local/share/zorvik/CUSTOM.DIC"));
    qputenv("XDG_DATA_HOME", saved);
    // A relative main dictionary never puts the user dictionary beside it.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("writable")));
    EXPECT_EQ(DefaultUserDictionaryFor(QStringLiteral("writable/pl_PL.dic")),
              UserDataUserDictionaryPath());

    // The key does not exist before the call. OpenCustomDictionariesKey creates it, and the
    // Registry built from the same file afterwards shows that the key was saved.
    EXPECT_FALSE(registry.openKey(CustomDictionariesKeyPath()).isOpen());
    auto key = OpenCustomDictionariesKey(registry);
    ASSERT_TRUE(key.isOpen());
    EXPECT_EQ(key.readString(QStringLiteral("1")), QString());
    EXPECT_TRUE(Registry(registry.filePath()).openKey(CustomDictionariesKeyPath()).isOpen());
}

} // namespace
