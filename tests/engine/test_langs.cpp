// The language table, language names in the user's language and display character sets.
#include "engine/langs.h"
#include "platform/text/codepage.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace zorvik;

namespace {

// Sets the three locale variables for one scope and restores them afterwards.
class LocaleEnv
{
public:
    // Each argument is the value to give that variable for the object's lifetime, with null
    // meaning the variable is removed. The variables are set in the order LC_ALL, LC_MESSAGES,
    // LANG.
    LocaleEnv(const char *lcAll, const char *lcMessages, const char *lang)
    {
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }
    // Puts back every variable saved by set. A variable that had no value before is removed again
    // rather than left set to an empty string, because the tests treat an empty value differently
    // from an unset one.
    ~LocaleEnv()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    void set(const char *name, const char *value)
    {
        // The saved state is recorded before the variable is changed. Using std::optional keeps
        // "was set, possibly to empty" apart from "was not set", so the destructor can restore
        // either state exactly.
        m_saved.push_back(
            {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Holds pairs of a variable name and its previous value, with nullopt for a variable that was
    // unset. The names are string literals, so the pointers stay valid until the destructor runs.
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// LanguageIds is indexed from 1, with entries 1 through 57 holding the offered identifiers and
// slots 0 and 58 reading as 0. LanguageIdArray is the zero-based view, so its element 42 equals
// LanguageIds[43]. LanguageIndex maps an identifier back to its 1-based slot, and returns 0 for an
// identifier that is not offered, such as 3079.
TEST(LangsTest, TableIsIndexedFromOne)
{
    EXPECT_EQ(LanguageIds[43], 1045);
    EXPECT_EQ(LanguageIds[7], 1033);
    EXPECT_EQ(LanguageIds[1], 1078);
    EXPECT_EQ(LanguageIds[57], 2064);
    EXPECT_EQ(LanguageIds[0], 0);
    EXPECT_EQ(LanguageIds[58], 0);
    EXPECT_EQ(LanguageIdArray[42], 1045);
    EXPECT_EQ(LanguageIndex(1045), 43);
    EXPECT_EQ(LanguageIndex(3079), 0);
    // The test expects iterating the table to give 57 distinct identifiers, so no offered language
    // may appear twice.
    const QSet<TLanguage> distinct(LanguageIds.begin(), LanguageIds.end());
    EXPECT_EQ(distinct.size(), 57);
}

// A language identifier with the code page and character-set number it is expected to map to.
struct CharsetCase
{
    TLanguage language;
    int codePage;
    int charset;
};

// Each case checks that the platform's code page and the engine's character set agree for one
// language. Different languages may share a pair: 3098 maps to the same 1251/204 as 1049, and 1050
// to the same 1250/238 as 1045.
TEST(LangsTest, CodePageAndCharacterSet)
{
    const CharsetCase cases[] = {
        {1045, 1250, 238}, {1033, 1252, 0},   {1049, 1251, 204}, {1032, 1253, 161},
        {1055, 1254, 162}, {1037, 1255, 177}, {1025, 1256, 178}, {1063, 1257, 186},
        {1054, 874, 222},  {1041, 932, 128},  {2052, 936, 134},  {1042, 949, 129},
        {1028, 950, 136},  {3098, 1251, 204}, {1050, 1250, 238},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::languageCodePage(c.language), c.codePage) << c.language;
        EXPECT_EQ(LanguageCharset(c.language), c.charset) << c.language;
    }
    // CodePageCharset returns 1 for any code page it has no character set for, for example 437 and
    // 65001.
    EXPECT_EQ(CodePageCharset(437), 1) << "code pages without a character set get DEFAULT_CHARSET";
    EXPECT_EQ(CodePageCharset(65001), 1);
    // Every offered language has a code page with a character set of its own.
    for (const TLanguage id : LanguageIds)
        EXPECT_NE(LanguageCharset(id), 1) << id;
}

// One locale setup, where a null pointer means the variable is unset, together with a language and
// the two names expected under that setup.
struct NameCase
{
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    TLanguage language;
    const char *localeName; // LocaleLanguageName, for the command-line tools
    const char *name;       // LanguageName: Polish under every locale
};

TEST(LangsTest, NamesInPolishForTheProgramAndInTheLocalesLanguageForTheTools)
{
    // LocaleLanguageName gives Polish names only when the locale chosen is Polish, and English
    // otherwise, which includes C and no locale at all. The first non-empty value among LC_ALL,
    // LC_MESSAGES and LANG wins. For example, en_GB in LC_ALL beats pl_PL in the other two, while
    // empty LC_ALL and LC_MESSAGES let LANG "pl_PL@euro" decide. Unknown identifiers are shown as
    // four uppercase hex digits, so 0 becomes "Język 0x0000".
    const NameCase cases[] = {
        {"pl_PL.UTF-8", nullptr, nullptr, 1045, "polski (Polska)", "polski (Polska)"},
        {"pl_PL.UTF-8", nullptr, nullptr, 1033, "angielski (Stany Zjednoczone)",
         "angielski (Stany Zjednoczone)"},
        {"en_US.UTF-8", nullptr, nullptr, 1045, "Polish (Poland)", "polski (Polska)"},
        {"en_US.UTF-8", nullptr, nullptr, 1033, "English (United States)",
         "angielski (Stany Zjednoczone)"},
        {"C.UTF-8", nullptr, nullptr, 1031, "German (Germany)", "niemiecki (Niemcy)"},
        {nullptr, nullptr, "pl_PL.UTF-8", 1049, "rosyjski (Rosja)", "rosyjski (Rosja)"},
        // LC_ALL before LC_MESSAGES before LANG; empty values do not count.
        {nullptr, "pl_PL.UTF-8", "en_US.UTF-8", 1045, "polski (Polska)", "polski (Polska)"},
        {"en_GB.UTF-8", "pl_PL.UTF-8", "pl_PL.UTF-8", 1045, "Polish (Poland)", "polski (Polska)"},
        {"", "", "pl_PL@euro", 1045, "polski (Polska)", "polski (Polska)"},
        {"C", nullptr, "pl_PL.UTF-8", 1045, "Polish (Poland)", "polski (Polska)"},
        {nullptr, nullptr, nullptr, 1045, "Polish (Poland)", "polski (Polska)"},
        // Identifiers without locale data.
        {"pl_PL.UTF-8", nullptr, nullptr, 0x1234, "Język 0x1234", "Język 0x1234"},
        {"en_US.UTF-8", nullptr, nullptr, 0x1234, "Language 0x1234", "Język 0x1234"},
        {"pl_PL.UTF-8", nullptr, nullptr, 0, "Język 0x0000", "Język 0x0000"},
        {"de_DE.UTF-8", nullptr, nullptr, 0xABCD, "Language 0xABCD", "Język 0xABCD"},
    };
    for (const auto &c : cases) {
        // A new LocaleEnv is made for every case, so each case starts from the environment the
        // test began with.
        const LocaleEnv env(c.lcAll, c.lcMessages, c.lang);
        // Unset variables are printed as "-" so a failure shows which case it came from.
        SCOPED_TRACE(testing::Message()
                     << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-")
                     << " " << (c.lang ? c.lang : "-") << " " << c.language);
        EXPECT_EQ(LocaleLanguageName(c.language), QString::fromUtf8(c.localeName));
        EXPECT_EQ(LanguageName(c.language), QString::fromUtf8(c.name));
    }

    // Every offered language has a real name.
    const LocaleEnv english("en_US.UTF-8", nullptr, nullptr);
    // These prefixes are the fallback forms seen in the unknown-identifier cases. Not finding them
    // proves that every offered identifier has locale data, both in English and in Polish.
    for (const TLanguage id : LanguageIds) {
        EXPECT_FALSE(LocaleLanguageName(id).startsWith(QStringLiteral("Language 0x"))) << id;
        EXPECT_FALSE(LanguageName(id).startsWith(QStringLiteral("Język 0x"))) << id;
    }
}

TEST(LangsTest, PolishAlphabeticalOrderUnderEveryLocale)
{
    for (const char *locale : {"C.UTF-8", "en_US.UTF-8", "pl_PL.UTF-8"}) {
        SCOPED_TRACE(locale);
        const LocaleEnv env(locale, nullptr, nullptr);
        // The result holds 1-based indexes into LanguageIds, listed in Polish alphabetical order
        // of their LanguageName. The test expects the same order under every locale.
        const std::array<int, LanguageCount> order = LanguagesInPolishOrder();
        // Any repeated index would make the set smaller than LanguageCount. The contains checks
        // then confirm that both ends of the range 1..LanguageCount are present.
        QSet<int> seen(order.begin(), order.end());
        EXPECT_EQ(seen.size(), LanguageCount);
        EXPECT_TRUE(seen.contains(1) && seen.contains(LanguageCount));
        QStringList names;
        for (int i : order)
            names << LanguageName(LanguageIds[i]);
        // Gives the position of a name in the ordered list, or -1 when the name is absent. This is
        // why each name is first checked to be non-negative before positions are compared.
        auto at = [&](const char *name) { return names.indexOf(QString::fromUtf8(name)); };
        // Polish letters take their Polish places ("ł" after "l", "ś" after "s"), and
        // the countries in brackets are in order too.
        const char *const sequence[] = {
            "afrikaans (Republika Południowej Afryki)",
            "francuski (Belgia)",
            "francuski (Francja)",
            "francuski (Kanada)",
            "litewski (Litwa)",
            "łotewski (Łotwa)",
            "niderlandzki (Belgia)",
            "polski (Polska)",
            "słowacki (Słowacja)",
            "szwedzki (Szwecja)",
            "włoski (Szwajcaria)",
            "włoski (Włochy)",
        };
        // Checking each adjacent pair proves that the whole sequence is in increasing order in the
        // list. The last name is checked only as the right side of the final pair.
        for (std::size_t k = 0; k + 1 < std::size(sequence); ++k) {
            EXPECT_GE(at(sequence[k]), 0) << sequence[k];
            EXPECT_LT(at(sequence[k]), at(sequence[k + 1])) << sequence[k];
        }
        // Afrikaans comes first and "włoski (Włochy)" comes last, so these sample names also fix
        // the two ends of the whole list.
        EXPECT_EQ(at(sequence[0]), 0);
        EXPECT_EQ(names.last(), QStringLiteral("włoski (Włochy)"));
    }
}

} // namespace
