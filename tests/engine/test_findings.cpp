// What a check run finds and what the decisions do with it, on the real engine library
// and Debian's Polish and English dictionaries: a finding never starts or ends inside a
// word or a character, and a decision never corrupts the text or the user dictionary.

#include "engine/spellres.h"
#include "realrun.h"

using namespace zorvik;
using namespace zorvik::test;

namespace {

using FindingsTest = RealDictionariesTest;

constexpr std::uint16_t ExtraSpaces = 0x0080;
constexpr std::uint16_t SpacesBeforePunc = 0x0100;
constexpr std::uint16_t SpacesAfterPunc = 0x0200;
constexpr std::uint16_t RepeatWord = 0x0040;

struct RunSetup
{
    TLanguage language = 1045;
    std::uint16_t options = 0;
    bool html = false;
};

void prepare(RealRun &run, const RunSetup &setup)
{
    run.checker.Options = TSpellOptions(setup.options);
    run.checker.HTMLSupport = setup.html;
}

// "word=code", and for extra spaces "word=12>proposal", for each finding to the end of
// the run, ignoring each once.
QStringList findingsOf(RealRun &run)
{
    QStringList out;
    run.checker.Check(&run.edit);
    for (int guard = 0; !run.finished() && guard < 50; ++guard) {
        QString line =
            run.checker.errorWord() + QLatin1Char('=') + QString::number(run.checker.lastCode());
        if (run.checker.lastCode() == srcExtraSpaces)
            line += QLatin1Char('>') + TSpellChecker::CollapseSpaces(run.checker.errorWord());
        // The word is the text at the selected place.
        EXPECT_EQ(run.checker.errorWord(),
                  run.edit.text().mid(run.checker.errorPos(), run.checker.errorLen()));
        out << line;
        run.checker.ContinueCheck();
    }
    return out;
}

QStringList userDictionaryWords(const QString &path)
{
    return QString::fromUtf8(readFileBytes(path)).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(FindingsTest, RunReportsWholeWordsAndWholeCharacters)
{
    const struct
    {
        const char *name;
        RunSetup setup;
        QString text;
        QStringList findings;
        QString prefixes = QStringLiteral(">|");
    } cases[] = {
        // After an extra-spaces finding the next word is checked whole.
        {"word after extra spaces",
         {1045, ExtraSpaces},
         "To jest  pise i kot.",
         {"t  p=12>t p", "pise=1"}},
        {"word after extra spaces, English",
         {1033, ExtraSpaces},
         "This is  teh end.",
         {"s  t=12>s t", "teh=1"}},
        // Whole characters: the emoji is two code units.
        {"emoji before extra spaces", {1045, ExtraSpaces}, "Super 😀  dzień", {"😀  d=12>😀 d"}},
        {"letter outside the plane", {1045, 0}, "Słowo 𝑥yz i kot.", {"𝑥yz=1"}},
        // Proposals differ from the finding and give the normal spacing.
        {"space before a full stop", {1045, SpacesBeforePunc}, "To jest kot .", {" .=12>."}},
        {"space after a parenthesis", {1045, SpacesAfterPunc}, "Kot ( mały) śpi.", {"( =12>("}},
        {"spaces before a comma, both options",
         {1045, ExtraSpaces | SpacesBeforePunc},
         "Mam kota  , psa.",
         {"  ,=12>,"}},
        {"spaces inside parentheses, English",
         {1033, SpacesBeforePunc | SpacesAfterPunc},
         "Hello ( world ).",
         {"( =12>(", " )=12>)"}},
        // Characters the code page lacks do not cut words.
        {"French in Polish", {1045, 0}, "Mówi się déjà vu.", {"déjà=1", "vu=1"}},
        {"Polish in English", {1033, 0}, "Wałęsa visited Łódź.", {"Wałęsa=1", "Łódź=1"}},
        {"Cyrillic in Polish", {1045, 0}, "Powiedział привет i ПОКА.", {"привет=1", "ПОКА=1"}},
        // HTML: comments do not nest; a "<" in a quoted value opens no tag.
        {"comment holding a <", {1045, 0, true}, "<!-- a < b --> tekst z błendem", {"błendem=1"}},
        {"quoted value holding a <", {1045, 0, true}, "<a title=\"1<2\">tekts</a>", {"tekts=1"}},
        {"single quotes and a tag in a comment",
         {1045, 0, true},
         "<img alt='a<b'>tekts <!-- <b> -->błendem",
         {"tekts=1", "błendem=1"}},
        // Quoted lines are lines that begin with a prefix character, nothing else.
        {"chat log", {1045, 0}, "12:00 <@qwzx> tekts dalej", {"qwzx=1", "tekts=1"}},
        {"prefix after a finding, then a quoted line",
         {1045, 0},
         "qwzx >tekts\r\n> tekts",
         {"qwzx=1", "tekts=1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RealRun run(c.text, c.setup.language);
        prepare(run, c.setup);
        run.host.prefixes = c.prefixes;
        EXPECT_EQ(findingsOf(run), c.findings);
        EXPECT_TRUE(run.host.information.isEmpty());
    }
}

TEST_F(FindingsTest, DecisionsActOnTheWordAsItStandsInTheText)
{
    auto proposal = [](RealRun &run) {
        run.checker.ReplaceSelection(TSpellChecker::CollapseSpaces(run.checker.errorWord()));
    };
    auto remove = [](RealRun &run) { run.checker.DeleteWord(); };
    const struct
    {
        const char *name;
        RunSetup setup;
        QString text;
        std::function<void(RealRun &)> decide; // on the first finding
        QString after;                         // the text at the end of the run
        QStringList later;                     // findings after the first, ignored
    } cases[] = {
        {"extra spaces", {1045, ExtraSpaces}, "To jest  kot.", proposal, "To jest kot.", {}},
        {"space before a full stop",
         {1045, SpacesBeforePunc},
         "To jest kot .",
         proposal,
         "To jest kot.",
         {}},
        {"space after a parenthesis",
         {1045, SpacesAfterPunc},
         "Kot ( mały) śpi.",
         proposal,
         "Kot (mały) śpi.",
         {}},
        {"emoji and extra spaces",
         {1045, ExtraSpaces},
         "Super 😀  dzień",
         proposal,
         "Super 😀 dzień",
         {}},
        {"extra spaces, then the word",
         {1045, ExtraSpaces},
         "To jest  pise.",
         proposal,
         "To jest pise.",
         {"pise"}},
        // Delete: the second word and the white space before it.
        {"repeated word before a full stop",
         {1045, RepeatWord},
         "To jest jest.",
         remove,
         "To jest.",
         {}},
        {"repeated word before a line break",
         {1045, RepeatWord},
         "jest jest\rdalej",
         remove,
         "jest\rdalej",
         {}},
        {"repeated word before a tag", {1045, RepeatWord, true}, "to to<br>", remove, "to<br>", {}},
        {"repeated word before a comma, English",
         {1033, RepeatWord},
         "the the, end",
         remove,
         "the, end",
         {}},
        // A replacement the code page lacks is put into the text as given.
        {"change all to a word outside the code page",
         {1045, 0},
         "dejavu i dejavu",
         [](RealRun &run) { run.checker.ChangeAll(QStringLiteral("déjà vu")); },
         "déjà vu i déjà vu",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RealRun run(c.text, c.setup.language);
        prepare(run, c.setup);
        run.checker.Check(&run.edit);
        ASSERT_FALSE(run.finished());
        c.decide(run);
        QStringList later;
        run.checker.ContinueCheck();
        for (int guard = 0; !run.finished() && guard < 10; ++guard) {
            later << run.checker.errorWord();
            run.checker.ContinueCheck();
        }
        EXPECT_EQ(run.edit.text(), c.after);
        EXPECT_EQ(later, c.later);
    }
}

TEST_F(FindingsTest, TakingEveryProposalGivesTheNormalSpacing)
{
    const std::uint16_t all = ExtraSpaces | SpacesBeforePunc | SpacesAfterPunc;
    const struct
    {
        RunSetup setup;
        QString text;
        QString after;
    } cases[] = {
        {{1045, all}, "Kot  (  mały  )  śpi .", "Kot (mały) śpi."},
        {{1033, all}, "Hello ( world ) ,  fine .", "Hello (world), fine."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        RealRun run(c.text, c.setup.language);
        prepare(run, c.setup);
        run.checker.Check(&run.edit);
        for (int guard = 0; !run.finished() && guard < 20; ++guard) {
            ASSERT_EQ(run.checker.lastCode(), srcExtraSpaces);
            const QString proposal = TSpellChecker::CollapseSpaces(run.checker.errorWord());
            EXPECT_NE(proposal, run.checker.errorWord());
            run.checker.ReplaceSelection(proposal);
            run.checker.ContinueCheck();
        }
        EXPECT_EQ(run.edit.text(), c.after);
    }
}

TEST_F(FindingsTest, AddStoresTheWordOfTheText)
{
    // "pise" after extra spaces, not "ise": stored, and accepted at once.
    {
        RealRun run(QStringLiteral("To jest  pise i pise."), 1045);
        run.checker.Options = TSpellOptions(ExtraSpaces);
        run.checker.Check(&run.edit);
        run.checker.ContinueCheck();
        ASSERT_EQ(run.checker.errorWord(), QStringLiteral("pise"));
        run.checker.AddWord();
        run.checker.ContinueCheck();
        EXPECT_TRUE(run.finished());
    }
    EXPECT_EQ(userDictionaryWords(userDict), QStringList{"pise"});

    // A word the code page cannot hold is not stored as another word: it passes for
    // the rest of the run, and the next run reports it again.
    for (int pass = 0; pass < 2; ++pass) {
        RealRun run(QStringLiteral("Mówi się déjà vu, déjà."), 1045);
        run.checker.Check(&run.edit);
        ASSERT_EQ(run.checker.errorWord(), QStringLiteral("déjà"));
        run.checker.AddWord();
        run.checker.ContinueCheck();
        EXPECT_EQ(run.checker.errorWord(), QStringLiteral("vu"));
        run.checker.ContinueCheck();
        EXPECT_TRUE(run.finished());
    }
    EXPECT_EQ(userDictionaryWords(userDict), QStringList{"pise"});
}

TEST_F(FindingsTest, WordsTheCodePageCannotHoldAreNeverChangedWithoutAsking)
{
    // "привет" and "пакеты" reach the engine alike: change all of the first proposes the
    // replacement for the second, but does not make it.
    RealRun run(QStringLiteral("привет, пакеты"), 1045);
    run.checker.Check(&run.edit);
    ASSERT_EQ(run.checker.errorWord(), QStringLiteral("привет"));
    run.checker.ChangeAll(QStringLiteral("cześć"));
    run.checker.ContinueCheck();
    ASSERT_FALSE(run.finished());
    EXPECT_EQ(run.checker.errorWord(), QStringLiteral("пакеты"));
    EXPECT_EQ(run.checker.lastCode(), srcChangeOnce);
    EXPECT_EQ(run.host.variants.value(0), QStringLiteral("cześć"));
    EXPECT_EQ(run.edit.text(), QStringLiteral("cześć, пакеты"));
}

TEST_F(FindingsTest, SuggestionsHoldNoCharacterTheTextDidNotHold)
{
    RealRun run(QStringLiteral("x"), 1045);
    const struct
    {
        QString word;
        bool empty;
    } cases[] = {
        {QStringLiteral("déjà"), true}, // a stand-in's suggestions are not the word's
        {QStringLiteral("zażułć"), false},
        {QStringLiteral("kotx"), false},
    };
    for (const auto &c : cases) {
        QStringList list{QStringLiteral("stale")};
        run.checker.GetSuggestions(c.word, list, 1045);
        EXPECT_EQ(list.isEmpty(), c.empty) << c.word.toStdString();
        for (const QString &s : list)
            EXPECT_FALSE(s.contains(u'?')) << s.toStdString();
    }
}

TEST_F(FindingsTest, DecomposedLettersAreCheckedAsComposedAndKeptAsTheyStand)
{
    // Each letter with a mark as a base letter and a combining mark, as some sources send
    // them: the run sees the words the dictionaries hold, a finding holds the letters with
    // all their marks, and only the corrected word changes.
    const auto nfd = [](const char *text) {
        return QString::fromUtf8(text).normalized(QString::NormalizationForm_D);
    };
    const struct
    {
        const char *name;
        TLanguage language;
        QString text;
        QString finding;    // empty: the text is correct
        QString suggestion; // among the proposals for the finding
        QString after;      // the text after the finding is changed to the suggestion
    } cases[] = {
        {"correct Polish", 1045, nfd("Zażółć gęślą jaźń, źdźbło i łódź."), {}, {}, {}},
        {"French word in English",
         1033,
         nfd("Tea in a café, or at home."),
         nfd("café"),
         QStringLiteral("cafe"),
         QStringLiteral("Tea in a cafe, or at home.")},
        {"misspelling among decomposed words",
         1045,
         nfd("Zażółć gęślą jaźń i błendem."),
         QStringLiteral("błendem"),
         QStringLiteral("błędem"),
         nfd("Zażółć gęślą jaźń i ") + QStringLiteral("błędem.")},
        {"decomposed misspelling",
         1045,
         nfd("Mam ksiąszkę i gęślą."),
         nfd("ksiąszkę"),
         QStringLiteral("książkę"),
         QStringLiteral("Mam książkę") + nfd(" i gęślą.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.text, c.text.normalized(QString::NormalizationForm_C));
        RealRun run(c.text, c.language);
        run.checker.Check(&run.edit);
        if (c.finding.isEmpty()) {
            EXPECT_TRUE(run.finished()) << run.checker.errorWord().toStdString();
            EXPECT_EQ(run.edit.text(), c.text);
            continue;
        }
        ASSERT_FALSE(run.finished());
        EXPECT_EQ(run.checker.errorWord(), c.finding);
        EXPECT_EQ(run.edit.text().mid(run.checker.errorPos(), run.checker.errorLen()), c.finding);
        QStringList list;
        run.checker.GetSuggestions(run.checker.errorWord(), list, c.language);
        EXPECT_TRUE(list.contains(c.suggestion)) << list.join(u',').toStdString();
        run.checker.Change(c.suggestion);
        run.checker.ContinueCheck();
        EXPECT_TRUE(run.finished()) << run.checker.errorWord().toStdString();
        EXPECT_EQ(run.edit.text(), c.after);
    }
}

TEST_F(FindingsTest, ALongLineFindsWhatSeparateLinesFind)
{
    // Thousands of misspellings on one line longer than a chunk, with letters of several
    // bytes, a letter outside the plane and words the code page cannot hold, one of them
    // starting right where the line is cut: the same words at the same places as when
    // each word stands on a line of its own.
    const QString unit = QStringLiteral("błendem kot 𝑥yz привет żółw ");
    const QStringList misspelt = {QStringLiteral("błendem"), QStringLiteral("𝑥yz"),
                                  QStringLiteral("привет")};
    const int limit = TSpellChecker::MaxChunkLength;
    const QString pad(limit % unit.size(), u' '); // puts a unit's start at the cut
    const int count = limit / static_cast<int>(unit.size()) + 300;
    const QString line = pad + unit.repeated(count);
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        for (const QString &word : misspelt)
            expected << QString::number(pad.size() + i * unit.size() + unit.indexOf(word)) +
                            QLatin1Char(':') + word;
    }
    ASSERT_TRUE(expected.contains(QString::number(limit) + QStringLiteral(":błendem")));
    QString lines = line;
    lines.replace(u' ', u'\r');
    for (const QString &text : {line, lines}) {
        SCOPED_TRACE(text == line ? "one line" : "separate lines");
        RealRun run(text, 1045);
        run.checker.Check(&run.edit);
        QStringList found;
        for (qsizetype guard = 0; !run.finished() && guard <= expected.size(); ++guard) {
            EXPECT_EQ(run.checker.lastCode(), srcUnknownWord);
            EXPECT_EQ(run.checker.errorWord(),
                      run.edit.text().mid(run.checker.errorPos(), run.checker.errorLen()));
            found << QString::number(run.checker.errorPos()) + QLatin1Char(':') +
                         run.checker.errorWord();
            run.checker.ContinueCheck();
        }
        EXPECT_EQ(found, expected);
    }
}
