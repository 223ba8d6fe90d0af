// The engine library through its C API, with the real Debian dictionaries pl_PL and en_US.

#include "enginetestutil.h"

#include <QDir>

#include <hunspell/hunspell.hxx>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/inotify.h>
#include <unistd.h>

using namespace zorvik::test;

namespace {

// Builds a file path inside the test environment's work directory.
std::string workFile(const std::string &name)
{
    return QDir(testEnv().work).filePath(QString::fromStdString(name)).toStdString();
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates or truncates the file. Binary mode writes line ends exactly as given.
void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so no test calls through null
        // entry points. dlerror gives the loader's reason for the failure.
        ASSERT_NE(EngineLibrary::get().handle, nullptr) << dlerror();
        ASSERT_TRUE(QFile::exists(QString::fromStdString(PolishDictionary)));
        ASSERT_TRUE(QFile::exists(QString::fromStdString(EnglishDictionary)));
    }
};

TEST_F(EngineTest, ReportsEachUnknownWordWithItsPositionAndLength)
{
    // GIVEN texts with known errors; WHEN the checker goes from error to error
    struct Case
    {
        std::uint16_t language;
        std::string dictionary, text;
        std::vector<std::tuple<std::string, int, int>> errors;
    };
    // Positions are byte offsets in the code page. Because every Polish letter, and the cp1252
    // apostrophe, is one byte there, they match character counts. For example, the misspelt
    // "ksiązkę" starts at byte 48. An entity such as "&egrave;" stays part of its word, which is
    // why the first entity word has length 11.
    const Case cases[] = {
        {1045,
         PolishDictionary,
         "Ala ma kota, ktróry lubi mleko. Wczoraj kupiłem ksiązkę i pszeczytałem ją.",
         {{"ktróry", 13, 6}, {"ksiązkę", 48, 7}, {"pszeczytałem", 58, 12}}},
        {1033,
         EnglishDictionary,
         "This sentense has two erors, don’t it?",
         {{"sentense", 5, 8}, {"erors", 22, 5}}},
        {1045, PolishDictionary, "Wszystko jest w porządku.", {}},
        // A Latin-1 entity joins a word; the character after it is a character of its
        // own, also at the end of the text.
        {1045,
         PolishDictionary,
         "Kawa caf&egrave; błendem, kot&egrave;,pies",
         {{"caf&egrave;", 5, 11}, {"błendem", 17, 7}, {"kot&egrave;", 26, 11}}},
        {1033, EnglishDictionary, "the caf&egrave;", {{"caf&egrave;", 4, 11}}},
    };
    for (const Case &c : cases) {
        // A new instance for each case, so no context carries over between texts; nothing is added
        // to the user dictionary file, so it stays shared.
        EngineInstance engine(c.language, c.dictionary, workFile("known.dic"));
        const std::vector<Finding> found = engine.checkAll(c.text);
        // THEN each is code 1 at its place
        ASSERT_EQ(found.size(), c.errors.size()) << c.text;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].status, srcUnknownWord);
            EXPECT_EQ(found[i].word, std::get<0>(c.errors[i]));
            EXPECT_EQ(found[i].pos, std::get<1>(c.errors[i]));
            EXPECT_EQ(found[i].len, std::get<2>(c.errors[i]));
        }
    }
}

TEST_F(EngineTest, SuggestsHunspellsWordsAndEndsWithStatus8)
{
    // Hunspell is used directly as the reference. The Polish dictionary is in ISO 8859-2, so the
    // word is converted into that encoding and the suggestions are converted back. Only the set of
    // words is compared, hence the sort.
    Hunspell hunspell("/usr/share/hunspell/pl_PL.aff", PolishDictionary.c_str());
    std::vector<std::string> expected;
    for (const std::string &s : hunspell.suggest(toCodePage("sciana", "ISO-8859-2")))
        expected.push_back(fromCodePage(s, "ISO-8859-2"));
    ASSERT_GE(expected.size(), 3u);
    std::sort(expected.begin(), expected.end());

    // The words are Hunspell's; their order is the ranking's (test_ranking.cpp).
    EngineInstance engine(1045, PolishDictionary, workFile("suggest.dic"));
    int calls = 0;
    // With the default 2047-byte buffer the whole list fits in one batch.
    const std::vector<std::string> list = engine.suggest("sciana", 2047, &calls);
    std::vector<std::string> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(calls, 2); // one batch, then status 8
    // A small buffer takes the same list in several batches.
    EXPECT_EQ(engine.suggest("sciana", 16, &calls), list);
    EXPECT_GT(calls, 3);
    // Nothing to suggest: status 8 at once.
    EXPECT_TRUE(engine.suggest("zzzzqqqxxx", 2047, &calls).empty());
    EXPECT_EQ(calls, 1);
}

TEST_F(EngineTest, ChangeAndIgnoreListsActForTheInstanceOnly)
{
    {
        EngineInstance engine(1045, PolishDictionary, workFile("lists.dic"));
        // Change and ignore entries go to the engine's fixed lists, not to the user dictionary id.
        // The next block shows that they do not outlive the instance.
        ASSERT_EQ(engine.addChange(ChangeOnceList, "ktróry", "który"), 0u);
        ASSERT_EQ(engine.addChange(ChangeAlwaysList, "pszeczytałem", "przeczytałem"), 0u);
        ASSERT_EQ(engine.addWord(IgnoreAlwaysList, "ksiązkę"), 0u);

        Finding f = engine.check("Kot ktróry śpi");
        EXPECT_EQ(f.status, srcChangeOnce);
        EXPECT_EQ(f.word, "ktróry");
        EXPECT_EQ(f.replacement, "który");
        f = engine.check("Wczoraj pszeczytałem");
        EXPECT_EQ(f.status, srcChangeAlways);
        // Offset 8 is the byte count of "Wczoraj ", the word before the misspelling and its space.
        EXPECT_EQ(f.pos, 8);
        EXPECT_EQ(f.replacement, "przeczytałem");
        // The same word with a capital first letter takes a capitalised replacement.
        f = engine.check("Pszeczytałem");
        EXPECT_EQ(f.status, srcChangeAlways);
        EXPECT_EQ(f.replacement, "Przeczytałem");
        EXPECT_EQ(engine.check("Mam ksiązkę").status, srcNoError);
    }
    // A new instance starts with empty lists.
    EngineInstance engine(1045, PolishDictionary, workFile("lists.dic"));
    EXPECT_EQ(engine.check("ktróry").status, srcUnknownWord);
    EXPECT_EQ(engine.check("pszeczytałem").status, srcUnknownWord);
    EXPECT_EQ(engine.check("ksiązkę").status, srcUnknownWord);
}

TEST_F(EngineTest, AddedWordIsInTheUserDictionaryFileAtOnceAndAcceptedLater)
{
    const std::string path = workFile("custom.dic");
    // The file must not exist yet, so the test relies on an empty work directory.
    ASSERT_FALSE(QFile::exists(QString::fromStdString(path)));
    {
        EngineInstance engine(1045, PolishDictionary, path);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path))); // created empty
        EXPECT_EQ(engine.check("Zorvikówka").status, srcUnknownWord);
        ASSERT_EQ(engine.addWord(engine.userDictId(), "Zorvikówka"), 0u);
        // In the file before the instance ends, as UTF-8, one word per line.
        EXPECT_EQ(readFile(path), "Zorvikówka\n");
        EXPECT_EQ(engine.check("Zorvikówka").status, srcNoError);
        // The all-capitals form of the stored word is accepted, but the all-lowercase form is not,
        // so the stored capital letter is binding.
        EXPECT_EQ(engine.check("ZORVIKÓWKA").status, srcNoError);
        EXPECT_EQ(engine.check("zorvikówka").status, srcUnknownWord);
        // Adding the same word again still returns 0, and the file is left unchanged.
        ASSERT_EQ(engine.addWord(engine.userDictId(), "Zorvikówka"), 0u);
        EXPECT_EQ(readFile(path), "Zorvikówka\n"); // not twice
    }
    EngineInstance engine(1045, PolishDictionary, path);
    EXPECT_EQ(engine.check("Zorvikówka śpi").status, srcNoError);
}

TEST_F(EngineTest, ReadsUserDictionaryLinesInUtf8OrCp1250)
{
    // A byte order mark, CR LF, blanks, an empty line, a cp1250 line, no final line end.
    const std::string path = workFile("mixed.dic");
    // The file mixes encodings and line forms: a UTF-8 byte order mark, CR LF ends, padding
    // blanks, an empty line, one cp1250 line, and a last word with no line end. All four words
    // must still be accepted.
    writeFile(path, "\xEF\xBB\xBFGrzegżółka\r\n  Brzęczyszczykiewiczówna \r\n\r\n" +
                        toCodePage("Ćmielówko", "cp1250") + "\nZorvik");
    {
        EngineInstance engine(1045, PolishDictionary, path);
        EXPECT_TRUE(engine.checkAll("Grzegżółka Brzęczyszczykiewiczówna Ćmielówko Zorvik").empty());
        ASSERT_EQ(engine.addWord(engine.userDictId(), "Kotłowniczka"), 0u);
    }
    // The added word starts a line of its own.
    EXPECT_EQ(readFile(path).substr(readFile(path).size() - 21), "Zorvik\nKotłowniczka\n");
}

TEST_F(EngineTest, UnwritableUserDictionaryOpensReadOnly)
{
    const EngineLibrary &lib = EngineLibrary::get();
    EngineInstance engine(1045, PolishDictionary, workFile("rw.dic"));
    std::uint32_t id = 0, readOnly = 0;
    // The directory does not exist, so the file cannot be created. Opening still succeeds, because
    // the 1 allows creation, but the dictionary is flagged read-only.
    ASSERT_EQ(lib.openUdr(engine.id(), "/nonexistent-zorvik/CUSTOM.DIC", 1, IgnoreAlwaysList, &id,
                          &readOnly),
              0u);
    EXPECT_EQ(readOnly, 1u);
    // The word cannot be stored: the caller hears of it, the session still accepts it.
    EXPECT_EQ(lib.addUdr(engine.id(), id, engine.cp("Zorvikówka").c_str()), SpellErrFileWrite);
    EXPECT_EQ(lib.closeUdr(engine.id(), id, 1), 0u);
    // Without permission to create, a missing file is an error.
    EXPECT_EQ(lib.openUdr(engine.id(), workFile("absent.dic").c_str(), 0, IgnoreAlwaysList, &id,
                          &readOnly),
              SpellErrFileNotFound);
}

// Each case gives the expected status and reported word with the option bit off and with it on.
// The word is empty when the status is srcNoError, because Finding fills it only for a finding.
struct OptionCase
{
    const char *name;
    SpellOptionBit bit;
    std::string text;
    std::uint16_t statusWithout;
    std::string wordWithout;
    std::uint16_t statusWith;
    std::string wordWith;
};

// gtest calls this to print a parameter, so failures show the case name instead of the struct's
// bytes.
void PrintTo(const OptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class EngineOptionTest : public EngineTest, public ::testing::WithParamInterface<OptionCase>
{
};

TEST_P(EngineOptionTest, OptionBitChangesTheFinding)
{
    const OptionCase &c = GetParam();
    // The option is set only at construction, so each setting gets its own instance.
    for (const bool on : {false, true}) {
        EngineInstance engine(1045, PolishDictionary, workFile("options.dic"),
                              on ? spellOptionMask(c.bit) : 0u);
        const Finding f = engine.check(c.text);
        EXPECT_EQ(f.status, on ? c.statusWith : c.statusWithout)
            << c.text << (on ? " with" : " without");
        EXPECT_EQ(f.word, on ? c.wordWith : c.wordWithout) << c.text;
    }
}

// The lambda names each instantiation after its case; the names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    AllBits, EngineOptionTest,
    ::testing::Values(OptionCase{"IgnoreAllCaps", spoIgnoreAllCaps, "Firma ZORVIKTEST działa.",
                                 srcUnknownWord, "ZORVIKTEST", srcNoError, ""},
                      OptionCase{"IgnoreMixedDigits", spoIgnoreMixedDigits,
                                 "Kod qwz2zorv jest zły.", srcUnknownWord, "qwz", srcNoError, ""},
                      OptionCase{"IgnoreRomanNumerals", spoIgnoreRomanNumerals, "Rozdział MCMXCIX.",
                                 srcUnknownWord, "MCMXCIX", srcNoError, ""},
                      OptionCase{"FindUncappedSentences", spoFindUncappedSentences,
                                 "To jest kot. ala ma psa.", srcNoError, "", srcSentenceCapital,
                                 "ala"},
                      OptionCase{"FindMissingSpaces", spoFindMissingSpaces, "Mam kota,psa i rybkę.",
                                 srcNoError, "", srcMissingSpace, "kota,psa"},
                      OptionCase{"FindRepeatWord", spoFindRepeatWord, "To jest jest kot.",
                                 srcNoError, "", srcRepeatedWord, "jest"},
                      OptionCase{"FindExtraSpaces", spoFindExtraSpaces, "To jest  kot.", srcNoError,
                                 "", srcExtraSpaces, "t  k"},
                      OptionCase{"FindSpacesBeforePunc", spoFindSpacesBeforePunc, "To jest kot .",
                                 srcNoError, "", srcExtraSpaces, " ."},
                      OptionCase{"FindSpacesAfterPunc", spoFindSpacesAfterPunc, "Kot ( mały) śpi.",
                                 srcNoError, "", srcExtraSpaces, "( "},
                      OptionCase{"FindInitialNumerals", spoFindInitialNumerals, "Mam 3koty.",
                                 srcNoError, "", srcInitialNumeral, "3koty"}),
    [](const ::testing::TestParamInfo<OptionCase> &info) { return std::string(info.param.name); });

// Runs of word characters and digits that hold many words: every word of a run is
// judged by the whole run, also when it is the tenth word of it.
TEST_F(EngineTest, WordsInsideARunOfLettersAndDigitsShareTheRun)
{
    const std::uint32_t mixed = spellOptionMask(spoIgnoreMixedDigits);
    const std::uint32_t initial = spellOptionMask(spoFindInitialNumerals);
    struct Case
    {
        const char *text;
        std::uint32_t options;
        std::vector<std::string> findings;
    };
    // With mixed digits ignored, the run of letters and digits is accepted as a whole. Without
    // that option, each unknown part is reported separately, four times in the second case. Runs
    // that begin with a digit are reported whole when initial numerals are checked.
    const Case cases[] = {
        {"qwz1qwz1qwz1qwz ok", mixed, {}},
        {"qwz1qwz1qwz1qwz ok", 0, {"qwz", "qwz", "qwz", "qwz"}},
        {"kot a1a1a1a1a1 qwz", initial, {"qwz"}},
        {"kot 1a1a1a1a1a qwz", initial, {"1a1a1a1a1a", "qwz"}},
        {"kot 1a1a1a1a1a qwz", initial | mixed, {"1a1a1a1a1a", "qwz"}},
        {"qwz-1a1a qwz1a-1a", initial, {"qwz", "1a1a", "qwz", "1a", "1a"}},
        {"-1-1-1-1 qwz", mixed, {"qwz"}},
    };
    for (const Case &c : cases) {
        // Options differ per case, so each case gets its own instance.
        EngineInstance engine(1045, PolishDictionary, workFile("runs.dic"), c.options);
        std::vector<std::string> words;
        for (const Finding &f : engine.checkAll(c.text))
            words.push_back(f.word);
        EXPECT_EQ(words, c.findings) << c.text << " options " << c.options;
    }
}

TEST_F(EngineTest, RepeatedWordIsTheSecondOneAndContinuedChunksCarryState)
{
    EngineInstance engine(1045, PolishDictionary, workFile("state.dic"),
                          spellOptionMask(spoFindRepeatWord) |
                              spellOptionMask(spoFindUncappedSentences));
    // Offset 8 and length 4 point at the second "jest", after the 8 bytes of "To jest ".
    Finding f = engine.check("To jest jest kot.");
    EXPECT_EQ(f.status, srcRepeatedWord);
    EXPECT_EQ(f.pos, 8);
    EXPECT_EQ(f.len, 4);
    // A continued chunk knows the word and the sentence end before it; a fresh one does not.
    EXPECT_EQ(engine.check("To jest").status, srcNoError);
    // continued keeps the previous chunk's last word, so the repeat is found across the chunk
    // boundary. The fresh call on the next line does not find it.
    EXPECT_EQ(engine.check(" jest kot", true).status, srcRepeatedWord);
    EXPECT_EQ(engine.check("To jest").status, srcNoError);
    EXPECT_EQ(engine.check(" jest kot", false).status, srcNoError);
    EXPECT_EQ(engine.check("Śpi kot.").status, srcNoError);
    // The sentence end of the previous chunk carries over only when the chunk is continued; the
    // same text checked fresh is not flagged.
    EXPECT_EQ(engine.check(" ala ma psa", true).status, srcSentenceCapital);
    EXPECT_EQ(engine.check("ala ma psa").status, srcNoError);
    // An abbreviation's full stop does not end the sentence, nor does an ordinal's.
    EXPECT_EQ(engine.check("Mam zwierzęta, np. kota i psa.").status, srcNoError);
    EXPECT_EQ(engine.check("Przyszedł 3. dnia i tzw. kot Jana K. został.").status, srcNoError);
}

TEST_F(EngineTest, GoingOnAfterAFindingSeesTheTextBeforeIt)
{
    // An extra-spaces finding ends with the first letter of the next word: the search goes
    // on at the start of that word, so a misspelt one is reported whole; spaces right after
    // a finding count as extra spaces.
    EngineInstance engine(1045, PolishDictionary, workFile("goingon.dic"),
                          spellOptionMask(spoFindExtraSpaces) | spellOptionMask(spoFindRepeatWord));
    const struct
    {
        const char *line;
        std::vector<std::string> words;
    } cases[] = {
        {"To jest  pies i kot.", {"t  p"}},
        {"To  jest jest kot.", {"o  j", "jest"}},
        {"Ala ma kotx  i psa.", {"kotx", "  i"}},
        {"To jest  pise i kot.", {"t  p", "pise"}},
        {"Ala ma kotx  psaa.", {"kotx", "  p", "psaa"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> words;
        for (const Finding &f : engine.checkAll(c.line))
            words.push_back(f.word);
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST_F(EngineTest, SpacesAtPunctuationAreReportedAsSuchWhenBothOptionsCatchThem)
{
    // Several spaces before a closing mark or after an opening one are extra spaces too;
    // with the punctuation option on they are reported as spaces at punctuation (the
    // spaces and the mark), whose proposal drops them all.
    const std::uint32_t extra = spellOptionMask(spoFindExtraSpaces);
    const std::uint32_t before = spellOptionMask(spoFindSpacesBeforePunc);
    const std::uint32_t after = spellOptionMask(spoFindSpacesAfterPunc);
    const struct
    {
        std::uint32_t options;
        const char *line;
        std::vector<std::string> words;
    } cases[] = {
        {extra | before, "Mam kota  , psa.", {"  ,"}},
        {extra, "Mam kota  , psa.", {"a  ,"}},
        {extra | after, "Kot (  mały) śpi.", {"(  "}},
        // Going on after a finding that ended with "(" or before a closing mark.
        {extra | before | after, "Kot  (  mały  )  śpi.", {"t  (", "  ", "  )", "  ś"}},
        {after, "Kot(  mały).", {"(  "}},
        {before, "Kot xqz .", {"xqz", " ."}},
    };
    for (const auto &c : cases) {
        EngineInstance engine(1045, PolishDictionary, workFile("punctuation.dic"), c.options);
        std::vector<std::string> words;
        for (const Finding &f : engine.checkAll(c.line))
            words.push_back(f.word);
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST_F(EngineTest, RatingsAndUserDictionarySuggestionsFollowTheirBits)
{
    const std::string path = workFile("suggestudr.dic");
    // The user dictionary holds one word, which is one letter away from the word passed to
    // suggest.
    writeFile(path, "Zorvikówka\n");
    for (const std::uint32_t options :
         {0u, spellOptionMask(spoSuggestFromUserDict) | spellOptionMask(spoRateSuggestions)}) {
        EngineInstance engine(1045, PolishDictionary, path, options);
        std::vector<std::uint8_t> ratings;
        const std::vector<std::string> list = engine.suggest("Zorvikowka", 2047, nullptr, &ratings);
        ASSERT_FALSE(list.empty());
        // With both bits off, the user dictionary word is not offered and every rating stays 0.
        // With both on, that word comes first and every suggestion has a nonzero rating.
        if (options == 0) {
            EXPECT_EQ(std::count(list.begin(), list.end(), "Zorvikówka"), 0);
            EXPECT_EQ(std::count(ratings.begin(), ratings.end(), 0),
                      static_cast<long>(ratings.size()));
        } else {
            EXPECT_EQ(list.front(), "Zorvikówka");
            ASSERT_EQ(ratings.size(), list.size());
            EXPECT_EQ(ratings.front(), 205); // one letter away
            EXPECT_EQ(std::count(ratings.begin(), ratings.end(), 0), 0);
        }
    }
}

TEST_F(EngineTest, ConvertsBetweenTheCodePageAndTheDictionaryEncoding)
{
    // Polish arrives in cp1250 (ś is 0x9C there, 0xB6 in the dictionary's ISO 8859-2).
    EngineInstance polish(1045, PolishDictionary, workFile("cp.dic"));
    ASSERT_EQ(polish.cp("ściana"), "\x9C"
                                   "ciana");
    EXPECT_TRUE(polish.checkAll("Świętokrzyskie źdźbło, żółć i ściana.").empty());
    // Raw bytes bypass conversion, so the ISO 8859-2 form of the word is read as different cp1250
    // characters and is reported as unknown.
    Finding f = polish.checkBytes("\xB6"
                                  "ciana"); // the ISO 8859-2 bytes are not Polish in cp1250
    EXPECT_EQ(f.status, srcUnknownWord);
    const std::vector<std::string> list = polish.suggest("sciana");
    ASSERT_FALSE(list.empty());
    // The unaccented word yields the accented form first, so the suggestions are converted back
    // from the dictionary encoding.
    EXPECT_EQ(list.front(), "ściana");

    // English arrives in cp1252, the dictionary is UTF-8: the typographic apostrophe is 0x92.
    EngineInstance english(1033, EnglishDictionary, workFile("cp.dic"));
    ASSERT_EQ(english.cp("don’t"), "don\x92t");
    EXPECT_TRUE(english.checkAll("I don’t know, it’s fine.").empty());
    // The misspelt word contains a cp1252 apostrophe and still comes back as one word in UTF-8.
    EXPECT_EQ(english.check("I dont’t know").word, "dont’t");
}

TEST_F(EngineTest, SecondInstanceReusesTheLoadedDictionary)
{
    // A copy of en_US of this test's own, watched for opens.
    const QString dir = QDir(testEnv().work).filePath(QStringLiteral("dict"));
    // A private copy keeps unrelated opens of the shared system dictionaries out of the watch.
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char *ext : {".aff", ".dic"})
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + QLatin1String(ext),
                                dir + QStringLiteral("/en_US") + QLatin1String(ext)));
    const std::string dic = (dir + QStringLiteral("/en_US.dic")).toStdString();
    // IN_NONBLOCK makes read return -1 once the queue is empty, which ends the drain loop in
    // opens.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GE(inotify_add_watch(fd, QFile::encodeName(dir).constData(), IN_OPEN), 0);
    // Counts the open events queued since the last call and drains them. Events have variable
    // length: each takes sizeof(inotify_event) plus its name length, hence the step. The aligned
    // buffer makes the cast to inotify_event valid.
    auto opens = [fd] {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<inotify_event *>(p);
                if (event->mask & IN_OPEN)
                    ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    };

    {
        EngineInstance first(1033, dic, workFile("reuse.dic"));
        EXPECT_EQ(first.check("colour").status, srcUnknownWord);
    }
    EXPECT_GE(opens(), 2); // the .aff and the .dic were read
    // The first instance is already destroyed, so the dictionary has to be kept beyond the life of
    // the instance that loaded it.
    EngineInstance second(1033, dic, workFile("reuse.dic"));
    EXPECT_EQ(second.check("colour").status, srcUnknownWord);
    EXPECT_EQ(second.check("color").status, srcNoError);
    EXPECT_EQ(opens(), 0); // not read again
    close(fd);
}

TEST_F(EngineTest, BadInputGivesNonzeroResultsWithoutCrashing)
{
    const EngineLibrary &lib = EngineLibrary::get();
    EngineInstance engine(1045, PolishDictionary, workFile("bad.dic"));
    const std::uint32_t id = engine.id();
    std::uint32_t udr = engine.userDictId();
    MainDictRecord mdr = engine.mainDict();
    MainDictRecord badMdr{};
    // A record whose handle was never returned by openMdr.
    badMdr.Handle = 0xDEAD;
    const char text[] = "kot";
    char buffer[64] = {};
    // Aggregate initialisation in SpellInput's field order. Each case below copies this input or
    // result and changes one field, so that field is the only bad one.
    SpellInput input{3, 1, 1, 0, text, &mdr, &udr};
    SpellResult result{};
    result.BufferSize = sizeof buffer;
    result.Buffer = buffer;
    std::uint32_t terminated = 0, out = 0;
    // An id that init issued and terminate then ended, used for the terminated-speller case.
    ASSERT_EQ(lib.init(&terminated, &DefaultSpecialChars), 0u);
    ASSERT_EQ(lib.terminate(terminated, 1), 0u);

    // The lambdas capture by reference; the locals they use live until the loop below has run them
    // all.
    const std::vector<std::pair<const char *, std::function<std::uint32_t()>>> calls = {
        {"init without id", [&] { return lib.init(nullptr, &DefaultSpecialChars); }},
        {"init without special chars", [&] { return lib.init(&out, nullptr); }},
        {"unknown speller", [&] { return lib.options(0xBADu, 0); }},
        {"terminated speller",
         [&] { return lib.check(terminated, SpellCmdCheck, &input, &result); }},
        {"options out of range", [&] { return lib.options(id, 0x10000); }},
        {"null input", [&] { return lib.check(id, SpellCmdCheck, nullptr, &result); }},
        {"null result", [&] { return lib.check(id, SpellCmdCheck, &input, nullptr); }},
        {"unknown command", [&] { return lib.check(id, 7, &input, &result); }},
        {"length 0",
         [&] {
             SpellInput i = input;
             i.Length = 0;
             return lib.check(id, SpellCmdCheck, &i, &result);
         }},
        {"null text",
         [&] {
             SpellInput i = input;
             i.Text = nullptr;
             return lib.check(id, SpellCmdCheck, &i, &result);
         }},
        {"null main dicts",
         [&] {
             SpellInput i = input;
             i.MainDicts = nullptr;
             return lib.check(id, SpellCmdCheck, &i, &result);
         }},
        {"bad main dict",
         [&] {
             SpellInput i = input;
             i.MainDicts = &badMdr;
             return lib.check(id, SpellCmdCheck, &i, &result);
         }},
        {"null user dicts",
         [&] {
             SpellInput i = input;
             i.UserDicts = nullptr;
             return lib.check(id, SpellCmdCheck, &i, &result);
         }},
        {"bad user dict",
         [&] {
             std::uint32_t bad = 0xBEEF;
             SpellInput i = input;
             i.UserDicts = &bad;
             return lib.check(id, SpellCmdCheck, &i, &result);
         }},
        {"suggest without buffer",
         [&] {
             SpellResult r = result;
             r.Buffer = nullptr;
             return lib.check(id, SpellCmdSuggest, &input, &r);
         }},
        {"suggest with tiny buffer",
         [&] {
             SpellResult r = result;
             r.BufferSize = 1;
             return lib.check(id, SpellCmdSuggest, &input, &r);
         }},
        {"open missing dictionary",
         [&] {
             MainDictRecord m{};
             return lib.openMdr(id, "/nonexistent/pl.dic", nullptr, 0, 1, 1045, &m);
         }},
        {"open null dictionary",
         [&] {
             MainDictRecord m{};
             return lib.openMdr(id, nullptr, nullptr, 0, 1, 1045, &m);
         }},
        {"open without record",
         [&] { return lib.openMdr(id, PolishDictionary.c_str(), nullptr, 0, 1, 1045, nullptr); }},
        {"multi-byte code page",
         [&] {
             MainDictRecord m{};
             return lib.openMdr(id, PolishDictionary.c_str(), nullptr, 0, 1, 1041, &m);
         }},
        {"close unknown main dict", [&] { return lib.closeMdr(id, &badMdr); }},
        {"open null user dict",
         [&] { return lib.openUdr(id, nullptr, 1, IgnoreAlwaysList, &out, nullptr); }},
        {"open user dict without id",
         [&] {
             return lib.openUdr(id, workFile("x.dic").c_str(), 1, IgnoreAlwaysList, nullptr,
                                nullptr);
         }},
        {"add to unknown list", [&] { return lib.addUdr(id, 0x4242, "kot"); }},
        {"add null word", [&] { return lib.addUdr(id, udr, nullptr); }},
        {"add empty word", [&] { return lib.addUdr(id, IgnoreAlwaysList, ""); }},
        {"add word with a line break", [&] { return lib.addUdr(id, udr, "kot\npies"); }},
        {"change into unknown list", [&] { return lib.addChangeUdr(id, udr, "kot", "pies"); }},
        {"change without replacement",
         [&] { return lib.addChangeUdr(id, ChangeOnceList, "kot", nullptr); }},
        {"close unknown user dict", [&] { return lib.closeUdr(id, 0x4242, 1); }},
        {"size without count", [&] { return lib.getSizeUdr(id, udr, nullptr); }},
        {"list without result", [&] { return lib.getListUdr(id, udr, 0, nullptr); }},
        {"verify missing dictionary", [&] { return lib.verifyMdr("/nonexistent/pl.dic", 1045); }},
        {"version without outputs", [&] { return lib.ver(nullptr, nullptr); }},
    };
    // Only the low 16 bits of each return value are compared, and they must be nonzero.
    for (const auto &[name, call] : calls)
        EXPECT_NE(call() & 0xFFFF, 0u) << name;
    // The instance still works afterwards.
    EXPECT_EQ(engine.check("ktróry").status, srcUnknownWord);
}

TEST_F(EngineTest, ListEntryPointsReadAndEditTheLists)
{
    const EngineLibrary &lib = EngineLibrary::get();
    const std::string path = workFile("lists2.dic");
    EngineInstance engine(1045, PolishDictionary, path);
    const std::uint32_t id = engine.id(), udr = engine.userDictId();
    for (const char *word : {"Żółwik", "Zorvik", "Kotek"})
        ASSERT_EQ(engine.addWord(udr, word), 0u);
    ASSERT_EQ(engine.addChange(ChangeAlwaysList, "ktróry", "który"), 0u);

    std::uint32_t count = 0;
    ASSERT_EQ(lib.getSizeUdr(id, udr, &count), 0u);
    EXPECT_EQ(count, 3u);
    char buffer[64];
    SpellResult result{};
    result.Buffer = buffer;
    // In cp1250 each of the first two words is 6 bytes plus its NUL, 14 in all, and the final
    // empty string adds 1, making 15. The third word does not fit.
    result.BufferSize = 15; // room for two entries and the final empty string
    ASSERT_EQ(lib.getListUdr(id, udr, 0, &result), 0u);
    EXPECT_EQ(result.Count, 2);
    EXPECT_EQ(result.Status, srcNoError);
    EXPECT_EQ(engine.utf8(buffer), "Żółwik");
    // Starting at index 2 returns the remaining word. srcNoMoreSuggestions marks the last batch,
    // just as it does for suggestions.
    ASSERT_EQ(lib.getListUdr(id, udr, 2, &result), 0u);
    EXPECT_EQ(result.Count, 1);
    EXPECT_EQ(result.Status, srcNoMoreSuggestions);
    EXPECT_STREQ(buffer, "Kotek");
    result.BufferSize = sizeof buffer;
    // A change list returns pairs: the word, then its replacement as the next string.
    ASSERT_EQ(lib.getListUdr(id, ChangeAlwaysList, 0, &result), 0u);
    EXPECT_EQ(engine.utf8(buffer), "ktróry");
    EXPECT_EQ(engine.utf8(buffer + std::strlen(buffer) + 1), "który");

    // Deleting rewrites the file without the word and keeps the other words in order.
    ASSERT_EQ(lib.delUdr(id, udr, "Zorvik"), 0u);
    EXPECT_EQ(readFile(path), "Żółwik\nKotek\n");
    EXPECT_EQ(engine.check("Zorvik").status, srcUnknownWord);
    ASSERT_EQ(lib.clearUdr(id, udr), 0u);
    EXPECT_EQ(readFile(path), "");
    // Clearing the change list removes the pair, so the misspelling is unknown again.
    ASSERT_EQ(lib.clearUdr(id, ChangeAlwaysList), 0u);
    EXPECT_EQ(engine.check("ktróry").status, srcUnknownWord);

    std::uint32_t api = 0, version = 0;
    EXPECT_EQ(lib.ver(&api, &version), 0u);
    EXPECT_EQ(api, SpellApiVersion);
    // verifyMdr takes a path and a language and needs no engine instance.
    EXPECT_EQ(lib.verifyMdr(PolishDictionary.c_str(), 1045), 0u);
}

// The findings agree with `hunspell -l` on the same text, the tricky cases included:
// apostrophes, URLs, e-mail addresses, paths, HTML entities, digits, a final colon.
TEST_F(EngineTest, AgreesWithHunspellCommandLine)
{
    struct Case
    {
        const char *dictionaryName;
        std::uint16_t language;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {
            "pl_PL",
            1045,
            {"Zobacz http://example.com/ksiązka albo napisz: jan.kowalsky@poczta.pl, plik "
             "/usr/share/ksiązka.txt",
             "Słowo&agrave;x i rock'n'roll oraz l’hôpital; ktróry: abc/ktróry/ksiązka i "
             "MM/DD/[CC]YY",
             "Mam 3koty i 12ksiązek w 2024r. (ktróry) „ksiązka” – C:\\Windows\\ksiązka dalej "
             "ktróry"},
        },
        {"en_US",
         1033,
         {"I can’t beleive it's 5pm, teh dogs’ tails and rock'n'roll 'quoted' words",
          "e-mail the well-known bloog at ftp://x.org/teh or C:\\Windows\\systme and "
          "include/stdio.h ok",
          "naïve cafés &eacute;clair &aring;ngstrom 3rd 10km x86 teh: mistaek"}},
    };
    for (const Case &c : cases) {
        const std::string dictionary =
            std::string("/usr/share/hunspell/") + c.dictionaryName + ".dic";
        // hunspell -l reads this file and prints each misspelt word on its own line. The engine's
        // findings, line by line, must match that output exactly, order included.
        const std::string input = workFile(std::string("agree-") + c.dictionaryName + ".txt");
        std::string text;
        for (const auto &line : c.lines)
            text += line + "\n";
        writeFile(input, text);
        // A UTF-8 locale makes hunspell read and print UTF-8. Standard error is discarded, and the
        // input path is wrapped in single quotes.
        const std::string command = std::string("LC_ALL=C.UTF-8 hunspell -d ") + c.dictionaryName +
                                    " -l < '" + input + "' 2>/dev/null";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string expected;
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            expected.append(chunk, n);
        // pclose returns hunspell's exit status, which has to be 0; an empty output would also
        // mean nothing was compared.
        ASSERT_EQ(pclose(pipe), 0);
        ASSERT_FALSE(expected.empty());

        EngineInstance engine(c.language, dictionary, workFile("agree.dic"));
        std::string found;
        for (const auto &line : c.lines) {
            // Each line goes through checkAll on its own, matching hunspell's line-by-line
            // reading.
            for (const Finding &f : engine.checkAll(line))
                found += f.word + "\n";
        }
        EXPECT_EQ(found, expected) << c.dictionaryName;
    }
}

} // namespace
