/*
 * Pins the engine's value types and the abstract speller's outward contract: option sets as a bit
 * mask, resource texts looked up by id, language-to-code-page lookup, and how a speller built on
 * the scripted fake behaves when disabled and when merging suggestions. Each test builds its own
 * values, so the tests share no state.
 */
#include "engine/abstractspeller.h"
#include "engine/spellres.h"
#include "engine/spelltypes.h"
#include "fakes.h"

#include <gtest/gtest.h>

using namespace zorvik;

TEST(SpellTypes, OptionsAreASixteenBitMask)
{
    // An empty option set has no bits set, and the default set is the low four bits.
    EXPECT_EQ(TSpellOptions{}.mask(), 0);
    EXPECT_EQ(DefaultSpellOptions.mask(), 0x000F);
    TSpellOptions all;
    // Including every value from the first option to the last gives 0x0FFF, so the enum must run
    // as twelve consecutive values, bit 0 through bit 11.
    for (int o = spoSuggestFromUserDict; o <= spoFindInitialNumerals; ++o)
        all.include(static_cast<TSpellOption>(o));
    EXPECT_EQ(all.mask(), 0x0FFF);
    EXPECT_EQ(TSpellOptions(0xFFFF).mask(), 0x0FFF); // bits 12 to 15 stay clear
    EXPECT_TRUE(TSpellOptions{spoFindRepeatWord}.contains(spoFindRepeatWord));
    // spoFindRepeatWord sits at bit 6, so its one-option mask is 64.
    EXPECT_EQ(TSpellOptions{spoFindRepeatWord}.mask(), 1 << 6);
    all.exclude(spoRateSuggestions);
    EXPECT_FALSE(all.contains(spoRateSuggestions));
}

TEST(SpellTypes, ResourceTexts)
{
    const struct
    {
        int id;
        const char *text;
    } cases[] = {
        {65280, "Nielegalne połączenie"},
        {65281, "Błąd wielkości znaków"},
        {65282, "Skrót dopuszczalny"},
        {65283, "Błąd wielkości znaków zdania"},
        {65284, "Dodatkowe odstępy"},
        {65285, "Brakujące odstępy"},
        {65286, "Liczby na początku słowa"},
        {65287, "Powtórzone słowo"},
        {65288, "Błąd nr. %d podczas sprawdzania pisowni"},
        {65289, "Błąd podczas ładowania biblioteki DLL %s"},
        {65290, "Błąd podczas próby zwolnienia biblioteki DLL \u02D9%s"},
        {65310, "&Propozycje"},
        {65311, "Nie ma w słowni&ku:"},
    };
    // The literals are UTF-8 in the source, hence fromUtf8 before comparing; streaming the id
    // names the failing entry.
    for (const auto &c : cases)
        EXPECT_EQ(SpellRes::text(c.id), QString::fromUtf8(c.text)) << c.id;
    // An id outside the table yields an empty string rather than an error.
    EXPECT_TRUE(SpellRes::text(1).isEmpty());
    EXPECT_EQ(SpellRes::cantSpellCheck(QStringLiteral("Memo1")),
              QStringLiteral("You can't spell check Memo1."));
}

TEST(SpellTypes, LanguageCodePage)
{
    EXPECT_EQ(LanguageCodePage(1045), 1250);
    EXPECT_EQ(LanguageCodePage(1033), 1252);
    EXPECT_EQ(LanguageCodePage(1049), 1251);
}

TEST(AbstractSpeller, DisabledSpellerPassesEverythingAndSuggestsNothing)
{
    std::vector<test::SpellerCall> log;
    test::ScriptedSpeller::Script script;
    // The script would report "bad" and suggest "bed", so any result other than no error and an
    // empty list means the disabled flag was not honoured.
    script.findings = {{"bad", 1}};
    script.suggestions = {{"bad", {"bed"}}};
    script.log = &log;
    script.disabled = true;
    test::ScriptedSpeller speller(1045, nullptr, DefaultSpellOptions, script);
    ASSERT_TRUE(speller.disabled());

    // Sentinel values: a disabled speller must leave both out-parameters as they were.
    std::int32_t pos = 77, len = 88;
    EXPECT_EQ(speller.CheckText("bad", 3, pos, len), srcNoError);
    EXPECT_EQ(speller.CheckTextContinued("bad", 3, pos, len), srcNoError);
    EXPECT_EQ(pos, 77);
    EXPECT_EQ(len, 88);
    // The list starts non-empty to show that Suggest clears it even when it adds nothing.
    QStringList list{"stale"};
    speller.Suggest(QStringLiteral("bad"), list);
    EXPECT_TRUE(list.isEmpty());
    speller.ChangeOnce("bad", "x");
    speller.ChangeAlways("bad", "x");
    speller.AddToUserDict("bad");
    speller.IgnoreAlways("bad");
    EXPECT_TRUE(speller.GetReplacement().isEmpty());
    EXPECT_TRUE(speller.GetErrorWord().isEmpty());
    // None of the calls above may reach the script, so its log stays empty.
    EXPECT_TRUE(log.empty());
}

TEST(AbstractSpeller, SuggestKeepsOrderAndDropsCaseInsensitiveDuplicates)
{
    test::ScriptedSpeller::Script script;
    // Only the first spelling of "the" survives, while "The" and "THE" are dropped; order is kept,
    // giving the, tech, ten, and the caller's "old" entry is replaced.
    script.suggestions = {{"teh", {"the", "The", "tech", "THE", "ten"}}};
    test::ScriptedSpeller speller(1033, nullptr, DefaultSpellOptions, script);
    QStringList list{"old"};
    speller.Suggest(QStringLiteral("teh"), list);
    EXPECT_EQ(list, (QStringList{"the", "tech", "ten"}));

    // A correct check leaves the caller's positions alone.
    std::int32_t pos = 5, len = 6;
    EXPECT_EQ(speller.CheckText("fine", 4, pos, len), srcNoError);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(len, 6);
}
