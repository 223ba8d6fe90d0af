// The CSAPI speller over the real engine library and Debian's Hunspell dictionaries.

#include "engine/langs.h"
#include "realrun.h"

#include <hunspell/hunspell.hxx>

using namespace zorvik;
using namespace zorvik::test;

namespace {

using CSAPISpellerTest = RealDictionariesTest;

} // namespace

TEST_F(CSAPISpellerTest, RunStopsAtEachErrorWithCodePositionAndLength)
{
    const struct
    {
        TLanguage language;
        QString text;
        QList<std::tuple<int, int, QString>> findings; // position, length, word
    } cases[] = {
        {1045,
         QStringLiteral("Ala ma kota i psaa, a zażułć gęśl.\r\nDrugi wiersz bez błędu."),
         {{14, 4, "psaa"}, {22, 6, "zażułć"}}},
        {1033,
         QStringLiteral("This is a sentense with two misteaks.\rFine line."),
         {{10, 8, "sentense"}, {28, 8, "misteaks"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        RealRun run(c.text, c.language);
        run.checker.Check(&run.edit);
        QList<std::tuple<int, int, QString>> found;
        for (int guard = 0; !run.finished() && guard < 10; ++guard) {
            EXPECT_EQ(run.checker.lastCode(), srcUnknownWord);
            found << std::make_tuple(run.checker.errorPos(), run.checker.errorLen(),
                                     run.checker.errorWord());
            run.checker.ContinueCheck();
        }
        EXPECT_EQ(found, c.findings);
        EXPECT_EQ(run.host.displays.size(), c.findings.size());
        EXPECT_TRUE(run.host.information.isEmpty());
    }
}

TEST_F(CSAPISpellerTest, SuggestionsAreHunspellsWordsWithoutCaseDuplicates)
{
    // The words are Hunspell's, each once whatever its case; the engine library orders
    // them (tests/proofing/test_ranking.cpp).
    Hunspell hunspell("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    RealRun run(QStringLiteral("x"), 1033);
    for (const char *word : {"misteaks", "sentense", "teh", "Kopenhagen", "recieve"}) {
        QStringList expected;
        for (const std::string &s : hunspell.suggest(word))
            TAbstractSpeller::appendUnlessListed(expected, QString::fromStdString(s));
        QStringList list{"stale"};
        run.checker.GetSuggestions(QString::fromLatin1(word), list, 1033);
        EXPECT_FALSE(list.isEmpty()) << word;
        EXPECT_EQ(list.size(), expected.size()) << word;
        QStringList lower;
        for (const QString &item : list) {
            EXPECT_TRUE(expected.contains(item, Qt::CaseInsensitive)) << word;
            lower.append(item.toLower());
        }
        EXPECT_EQ(lower.removeDuplicates(), 0) << word;
    }
}

TEST_F(CSAPISpellerTest, PolishSuggestionsComeBackInTheCodePage)
{
    RealRun run(QStringLiteral("x"), 1045);
    QStringList list;
    run.checker.GetSuggestions(QStringLiteral("zażułć"), list, 1045);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), QStringLiteral("zażółć"));
}

TEST_F(CSAPISpellerTest, DecisionsLastAcrossTheRun)
{
    const QString text = QStringLiteral("misteak one misteak two sentense three sentense");
    RealRun run(text, 1033);
    run.checker.Check(&run.edit);
    ASSERT_EQ(run.checker.errorWord(), QStringLiteral("misteak"));
    run.checker.ChangeAll(QStringLiteral("mistake"));
    run.checker.ContinueCheck(); // the second misteak is replaced without asking
    ASSERT_EQ(run.checker.errorWord(), QStringLiteral("sentense"));
    EXPECT_EQ(run.checker.errorPos(), 24);
    run.checker.IgnoreAll();
    run.checker.ContinueCheck();
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.edit.text(), QStringLiteral("mistake one mistake two sentense three sentense"));
    EXPECT_EQ(run.host.confirmCount, 0);

    RealRun change(QStringLiteral("teh one teh"), 1033);
    change.checker.Check(&change.edit);
    change.checker.Change(QStringLiteral("the"));
    change.checker.ContinueCheck(); // on the change-once list now: shown, with "the" first
    EXPECT_EQ(change.checker.lastCode(), srcChangeOnce);
    EXPECT_EQ(change.checker.errorPos(), 8);
    EXPECT_EQ(change.host.variants.value(0), QStringLiteral("the"));
}

TEST_F(CSAPISpellerTest, AddedWordIsInTheUserDictionaryAndAcceptedByANewRun)
{
    {
        RealRun run(QStringLiteral("Zorvikowy tekst, Zorvikowy"), 1045);
        run.checker.Check(&run.edit);
        ASSERT_EQ(run.checker.errorWord(), QStringLiteral("Zorvikowy"));
        run.checker.AddWord();
        run.checker.ContinueCheck(); // checked again at once, and passes; so does the second
        EXPECT_TRUE(run.finished());
    }
    QFile f(userDict);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).split(u'\n').contains(QStringLiteral("Zorvikowy")));

    RealRun again(QStringLiteral("Zorvikowy"), 1045);
    again.checker.Check(&again.edit);
    EXPECT_TRUE(again.finished());
    EXPECT_EQ(again.host.confirmCount, 1);
}

TEST_F(CSAPISpellerTest, MissingDictionaryTellsTheUserAndNeverConfirms)
{
    registerLanguage(1031, QStringLiteral("/nonexistent/de_DE.dic"));
    RealRun run(QStringLiteral("Guten Tag"), 1031);
    run.checker.Check(&run.edit);
    ASSERT_EQ(run.host.information.size(), 1);
    EXPECT_EQ(run.host.information.first(),
              QStringLiteral("Informacja ...|Niestety, w Twoim komputerze nie znaleziono\r"
                             "zainstalowanego słownika: \r") +
                  LanguageName(1031) + QStringLiteral("\rBrak plików słownika"));
    EXPECT_EQ(run.host.terminationRequests, 1);
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.host.confirmCount, 0);

    // No key at all, nor one for the primary language: the same message.
    RealRun none(QStringLiteral("Bonjour"), 1036);
    none.checker.Check(&none.edit);
    ASSERT_EQ(none.host.information.size(), 1);
    EXPECT_TRUE(none.host.information.first().contains(LanguageName(1036)));
}

TEST_F(CSAPISpellerTest, SublanguageFallsBackToThePrimaryLanguageKeyOfTheSameCodePage)
{
    // (Language and 0x3FF) + 0x400 serves a language without a key of its own only when
    // its code page is the language's: a Cyrillic language is never checked with the
    // dictionary of a Latin one, and is reported as not installed instead.
    registerLanguage(1034, Dicts + QStringLiteral("en_US.dic"));
    registerLanguage(1050, Dicts + QStringLiteral("pl_PL.dic"));
    registerLanguage(1091, Dicts + QStringLiteral("en_US.dic"));
    const struct
    {
        TLanguage language;
        QString dictionary; // empty: not found
    } cases[] = {
        {3082, Dicts + QStringLiteral("en_US.dic")}, // Spanish, modern sort (1252) by 1034
        {2057, Dicts + QStringLiteral("en_US.dic")}, // English, UK by 1033
        {4122, Dicts + QStringLiteral("pl_PL.dic")}, // Croatian, Bosnia (1250) by 1050
        {3098, QString()},                           // Serbian, Cyrillic (1251): not 1050
        {2115, QString()},                           // Uzbek, Cyrillic (1251): not 1091 (1254)
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        FakeHost host;
        TSpellChecker checker(&host);
        TCSAPISpeller speller(c.language, &checker, TSpellOptions{});
        EXPECT_EQ(speller.disabled(), c.dictionary.isEmpty());
        if (c.dictionary.isEmpty()) {
            ASSERT_EQ(host.information.size(), 1);
            EXPECT_TRUE(host.information.first().contains(QStringLiteral("Brak plików słownika")));
            EXPECT_TRUE(host.information.first().contains(LanguageName(c.language)));
        } else {
            EXPECT_EQ(speller.dictionaryPath(), c.dictionary);
            EXPECT_TRUE(host.information.isEmpty());
        }
    }
}

TEST_F(CSAPISpellerTest, UserDictionaryIsSettled)
{
    FakeHost host;
    TSpellChecker checker(&host);

    // A non-empty CustomDict wins and is not written to the registry.
    const QString custom = testEnv().work + QStringLiteral("/mine.dic");
    checker.CustomDict = custom;
    {
        TCSAPISpeller s(1033, &checker, TSpellOptions{});
        EXPECT_EQ(s.userDictPath(), custom);
    }
    EXPECT_EQ(userDictionaryValue(), userDict);

    // The handler of OnGetDictionary may change the path.
    const QString fromHandler = testEnv().work + QStringLiteral("/handler.dic");
    checker.OnGetDictionary = [&](TSpellChecker *sender, TLanguage lang, QString &dict) {
        EXPECT_EQ(sender, &checker);
        EXPECT_EQ(lang, 1033);
        EXPECT_EQ(dict, custom);
        dict = fromHandler;
    };
    {
        TCSAPISpeller s(1033, &checker, TSpellOptions{});
        EXPECT_EQ(s.userDictPath(), fromHandler);
    }

    // With an empty value "1": CUSTOM.DIC beside a main dictionary in a folder of the
    // user's, and the path written back.
    checker.CustomDict.clear();
    checker.OnGetDictionary = nullptr;
    const QString folder = testEnv().work + QStringLiteral("/dicts/");
    QDir().mkpath(folder);
    for (const char *ext : {".dic", ".aff"})
        ASSERT_TRUE(QFile::copy(Dicts + QStringLiteral("en_US") + QLatin1String(ext),
                                folder + QStringLiteral("en_US") + QLatin1String(ext)));
    registerLanguage(1033, folder + QStringLiteral("en_US.dic"));
    {
        platform::Registry registry;
        OpenCustomDictionariesKey(registry).writeString(QStringLiteral("1"), QString());
    }
    {
        TCSAPISpeller s(1033, &checker, TSpellOptions{});
        EXPECT_EQ(s.userDictPath(), folder + QStringLiteral("CUSTOM.DIC"));
    }
    EXPECT_EQ(userDictionaryValue(), folder + QStringLiteral("CUSTOM.DIC"));
}

TEST_F(CSAPISpellerTest, UserDictionaryInAMissingFolderKeepsAddedWords)
{
    // "1" may name a file whose folder was never made or was removed since.
    const QString gone = testEnv().work + QStringLiteral("/gone/deeper/CUSTOM.DIC");
    {
        platform::Registry registry;
        OpenCustomDictionariesKey(registry).writeString(QStringLiteral("1"), gone);
    }
    FakeHost host;
    TSpellChecker checker(&host);
    {
        TCSAPISpeller speller(1045, &checker, TSpellOptions{});
        ASSERT_FALSE(speller.disabled());
        EXPECT_NO_THROW(speller.AddToUserDict(QStringLiteral("Zorvikowy")));
    }
    QFile f(gone);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Zorvikowy\n"));
}

TEST_F(CSAPISpellerTest, RelativePathsInTheRegistryAreNotInstalled)
{
    // Files by those names in the folder the program starts in are never used: a
    // relative value would load a library or a dictionary planted there.
    ASSERT_TRUE(QDir::setCurrent(testEnv().work));
    ASSERT_TRUE(QFile::copy(enginePath(), QStringLiteral("libplanted.so")));
    for (const char *ext : {".dic", ".aff"})
        ASSERT_TRUE(QFile::copy(Dicts + QStringLiteral("en_US") + QLatin1String(ext),
                                QStringLiteral("planted") + QLatin1String(ext)));
    const QString notFound = QStringLiteral("Informacja ...|Niestety, w Twoim komputerze nie "
                                            "znaleziono\rzainstalowanego słownika: \r") +
                             LanguageName(1033) + QStringLiteral("\rBrak plików słownika");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("libplanted.so"), Dicts + QStringLiteral("en_US.dic")},
        {QStringLiteral("./libplanted.so"), Dicts + QStringLiteral("en_US.dic")},
        {enginePath(), QStringLiteral("planted.dic")},
    };
    for (const auto &[engine, dictionary] : cases) {
        SCOPED_TRACE(engine.toStdString() + " " + dictionary.toStdString());
        registerLanguage(1033, dictionary, engine);
        FakeHost host;
        TSpellChecker checker(&host);
        TCSAPISpeller speller(1033, &checker, TSpellOptions{});
        EXPECT_TRUE(speller.disabled());
        EXPECT_EQ(host.information, QStringList{notFound});
    }

    // A relative user dictionary counts as none: the default takes its place (beside a
    // main dictionary in a folder of the user's).
    const QString folder = testEnv().work + QStringLiteral("/relative-case/");
    QDir().mkpath(folder);
    for (const char *ext : {".dic", ".aff"})
        ASSERT_TRUE(QFile::copy(Dicts + QStringLiteral("en_US") + QLatin1String(ext),
                                folder + QStringLiteral("en_US") + QLatin1String(ext)));
    registerLanguage(1033, folder + QStringLiteral("en_US.dic"));
    {
        platform::Registry registry;
        OpenCustomDictionariesKey(registry).writeString(QStringLiteral("1"),
                                                        QStringLiteral("CUSTOM.DIC"));
    }
    FakeHost host;
    TSpellChecker checker(&host);
    {
        TCSAPISpeller speller(1033, &checker, TSpellOptions{});
        EXPECT_FALSE(speller.disabled());
        EXPECT_EQ(speller.userDictPath(), folder + QStringLiteral("CUSTOM.DIC"));
    }
    EXPECT_EQ(userDictionaryValue(), folder + QStringLiteral("CUSTOM.DIC"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("CUSTOM.DIC")));
}
