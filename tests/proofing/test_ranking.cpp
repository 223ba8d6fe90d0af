// The order of suggestions: the ranking model on small counts of its own, and the engine
// library's suggestions (commands 3 and 4) with the real dictionaries and word counts.

#include "enginetestutil.h"

#include "codepages.h"
#include "ranking.h"

#include <QDir>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <fstream>

using namespace zorvik::test;
using zorvik::proofing::ByteCharset;
using zorvik::proofing::SuggestionRanker;
using zorvik::proofing::WordFrequencies;

namespace {

std::string workFile(const std::string &name)
{
    return QDir(testEnv().work).filePath(QString::fromStdString(name)).toStdString();
}

std::string writeCounts(const std::string &name, const std::string &content)
{
    const std::string path = workFile(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

const ByteCharset &cp1250()
{
    return *ByteCharset::windowsCodePage(1250);
}

std::string pl(const std::string &utf8)
{
    return cp1250().fromUtf8(utf8);
}

TEST(WordFrequencies, ReadsCountsSkipsBadLinesAndWordsTheCodePageLacks)
{
    const std::string path = writeCounts("counts.tsv", "pies\t30\n"
                                                       "kot\t10\n"
                                                       "ząb\t3\n"
                                                       "kot\t5\n"     // counted again: added
                                                       "日本\t40\n"   // not in cp1250
                                                       "bez liczby\n" // no tab
                                                       "\t7\n"        // no word
                                                       "lis\t\n"      // no count
                                                       "wilk\t1x\n"   // not a number
                                                       "sowa\t0\n");
    const auto counts = WordFrequencies::load(path, cp1250());
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->size(), 3u);
    // 48 words counted: pies 30, kot 15, ząb 3; a word never counted gets half a count.
    EXPECT_NEAR(counts->logShare("pies"), std::log(30.0 / 48), 1e-9);
    EXPECT_NEAR(counts->logShare("kot"), std::log(15.0 / 48), 1e-9);
    EXPECT_NEAR(counts->logShare(pl("ząb")), std::log(3.0 / 48), 1e-9);
    EXPECT_NEAR(counts->logShare("lis"), std::log(0.5 / 48), 1e-9);

    EXPECT_EQ(WordFrequencies::load(workFile("missing.tsv"), cp1250()), nullptr);
    EXPECT_EQ(WordFrequencies::load(writeCounts("empty.tsv", "x\n"), cp1250()), nullptr);
    EXPECT_EQ(WordFrequencies::load(QDir(testEnv().work).path().toStdString(), cp1250()), nullptr);
}

TEST(SuggestionRanker, EachKindOfSlipCostsLessThanAnyOtherLetter)
{
    // GIVEN a typo and two words at one edit from it: the likely slip and a plain change
    const SuggestionRanker ranker(cp1250(), nullptr);
    struct Case
    {
        const char *typo, *slip, *other;
    };
    const Case cases[] = {
        {"jezyk", "język", "jerzyk"}, // a lost diacritic beats a lost letter
        {"kat", "kąt", "kit"},        // and another letter
        {"tkao", "tako", "tkaj"},     // two letters swapped
        {"kiy", "kit", "kij"},        // y is next to t on the keyboard, not to j
        {"kkot", "kot", "skot"},      // a doubled letter
        {"klot", "kot", "smot"},      // an extra letter beside its key
        {"mam", "mama", "mom"},       // a lost letter
        {"kabel", "kabbel", "kapel"}, // one of a double letter lost
    };
    for (const Case &c : cases) {
        const std::string typo = pl(c.typo), slip = pl(c.slip), other = pl(c.other);
        // THEN the slip costs less
        EXPECT_LT(ranker.editCost(typo, slip), ranker.editCost(typo, other))
            << c.typo << " " << c.slip;
    }
}

TEST(SuggestionRanker, OrdersByEditFrequencyAndCasePatternAndKeepsTies)
{
    const auto counts = WordFrequencies::load(
        writeCounts("ranker.tsv", "kat\t100\nkot\t1\nlas\t5\nlis\t5\n"), cp1250());
    ASSERT_NE(counts, nullptr);
    const SuggestionRanker ranker(cp1250(), counts);
    struct Case
    {
        const char *typo;
        std::vector<std::string> candidates, expected;
    };
    const Case cases[] = {
        // One edit each: the more frequent word first.
        {"kit", {"kot", "kat"}, {"kat", "kot"}},
        // Equal costs keep Hunspell's order.
        {"les", {"lis", "las"}, {"lis", "las"}},
        {"les", {"las", "lis"}, {"las", "lis"}},
        // The typo's capital kept: the candidate in its case pattern first.
        {"Les", {"las", "Lis"}, {"Lis", "las"}},
        // A likely slip beats a frequent word two edits away.
        {"kor", {"kat", "kot"}, {"kot", "kat"}},
        // One candidate or none: nothing to do.
        {"kit", {"kot"}, {"kot"}},
        {"kit", {}, {}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> list = c.candidates;
        ranker.rank(c.typo, list);
        EXPECT_EQ(list, c.expected) << c.typo;
    }
}

class RankedSuggestions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(EngineLibrary::get().handle, nullptr) << dlerror(); }
};

// Hunspell's own suggestions for a word, in UTF-8, each once.
std::vector<std::string> hunspellSuggestions(const std::string &dictionary, const char *encoding,
                                             const std::string &utf8Word)
{
    std::string aff = dictionary.substr(0, dictionary.size() - 4) + ".aff";
    Hunspell hunspell(aff.c_str(), dictionary.c_str());
    const bool utf8 = std::string(encoding) == "UTF-8";
    std::vector<std::string> out;
    for (const std::string &s :
         hunspell.suggest(utf8 ? utf8Word : toCodePage(utf8Word, encoding))) {
        std::string item = utf8 ? s : fromCodePage(s, encoding);
        if (std::find(out.begin(), out.end(), item) == out.end())
            out.push_back(item);
    }
    return out;
}

TEST_F(RankedSuggestions, TheIntendedWordComesFirstForEachKindOfTypo)
{
    struct Case
    {
        std::uint16_t language;
        const char *typo, *first;
    };
    const Case cases[] = {
        // Polish: a diacritic dropped, letters swapped, a neighbouring key, a letter lost,
        // a letter doubled; a capital and capitals kept.
        {1045, "jezyk", "język"},
        {1045, "rzekla", "rzekła"},
        {1045, "uzywa", "używa"},
        {1045, "katalgou", "katalogu"},
        {1045, "trxy", "trzy"},
        {1045, "plku", "pliku"},
        {1045, "sttara", "stara"},
        {1045, "Jezyk", "Język"},
        {1045, "JEZYK", "JĘZYK"},
        // English
        {1033, "teh", "the"},
        {1033, "becuase", "because"},
        {1033, "wprd", "word"},
        {1033, "liek", "like"},
        {1033, "vaue", "value"},
        {1033, "filles", "files"},
        {1033, "Teh", "The"},
    };
    for (const Case &c : cases) {
        EngineInstance engine(c.language, c.language == 1045 ? PolishDictionary : EnglishDictionary,
                              workFile("ranked.dic"));
        const std::vector<std::string> list = engine.suggest(c.typo);
        ASSERT_FALSE(list.empty()) << c.typo;
        EXPECT_EQ(list.front(), c.first) << c.typo;
    }
}

TEST_F(RankedSuggestions, TheSetOfWordsIsHunspellsAndTheUsersWordsStayFirst)
{
    const std::string userDict = workFile("ranked-udr.dic");
    std::ofstream(userDict, std::ios::binary) << "jezykowo\nteha\n";
    struct Case
    {
        std::uint16_t language;
        std::string dictionary;
        const char *encoding;
        const char *typo;
        const char *userWord; // close to the typo: first when asked for
    };
    const Case cases[] = {
        {1045, PolishDictionary, "ISO-8859-2", "jezyko", "jezykowo"},
        {1033, EnglishDictionary, "UTF-8", "teh", "teha"},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> hunspell =
            hunspellSuggestions(c.dictionary, c.encoding, c.typo);
        ASSERT_GE(hunspell.size(), 3u) << c.typo;
        for (const std::uint32_t options : {0u, spellOptionMask(spoSuggestFromUserDict)}) {
            EngineInstance engine(c.language, c.dictionary, userDict, options);
            const std::vector<std::string> list = engine.suggest(c.typo);
            std::vector<std::string> words = list;
            if (options != 0) {
                ASSERT_FALSE(list.empty());
                EXPECT_EQ(list.front(), c.userWord) << c.typo;
                words.erase(words.begin());
            }
            // Each word once, and the same words as Hunspell's.
            std::vector<std::string> sorted = words, expected = hunspell;
            std::sort(sorted.begin(), sorted.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(sorted, expected) << c.typo;
            EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            // A small buffer hands out the same list in more batches.
            EXPECT_EQ(engine.suggest(c.typo, 16), list) << c.typo;
        }
    }
}

TEST_F(RankedSuggestions, ALanguageWithoutCountsKeepsHunspellsOrder)
{
    const std::string german = "/usr/share/hunspell/de_DE.dic";
    ASSERT_TRUE(QFile::exists(QString::fromStdString(german)));
    ASSERT_FALSE(QFile::exists(buildPath(QStringLiteral("lib/frequencies/de.tsv"))));
    const std::vector<std::string> hunspell = hunspellSuggestions(german, "UTF-8", "Haues");
    ASSERT_GE(hunspell.size(), 2u);
    EngineInstance engine(1031, german, workFile("de.dic"));
    EXPECT_EQ(engine.suggest("Haues"), hunspell);
}

} // namespace
