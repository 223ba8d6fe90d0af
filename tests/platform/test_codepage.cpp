/*
 * Tests the code-page layer: choosing an ANSI code page for a language identifier, falling back to
 * the system page, opening pages, converting text both ways with per-unit offsets, and
 * language-aware capitalisation and locale names. In a single-byte page each UTF-16 code unit
 * becomes exactly one byte, so positions in the text and in the bytes line up.
 */
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

using namespace zorvik::platform;

TEST(CodePage, LanguageCodePages)
{
    // Each row pairs a language identifier with the page that languageCodePage must return for it;
    // a failure prints the identifier.
    const struct
    {
        std::uint16_t lang;
        int cp;
    } cases[] = {{1045, 1250}, {1033, 1252}, {1049, 1251}, {1032, 1253}, {1055, 1254},
                 {1037, 1255}, {1025, 1256}, {1063, 1257}, {1054, 874},  {1041, 932},
                 {2052, 936},  {1042, 949},  {1028, 950},  {3098, 1251}, {1050, 1250}};
    for (const auto &c : cases)
        EXPECT_EQ(languageCodePage(c.lang), c.cp) << c.lang;
}

TEST(CodePage, UnknownLanguageFallsBackToSystemCodePage)
{
    EXPECT_FALSE(defaultAnsiCodePage(0x0081).has_value()); // Maori: Unicode only
    EXPECT_FALSE(defaultAnsiCodePage(0x03FF).has_value());
    // An identifier with no default page of its own takes the system page, and that page must
    // open, so the fallback never gives a page that get cannot supply.
    EXPECT_EQ(languageCodePage(0x03FF), systemAnsiCodePage());
    EXPECT_NE(CodePage::get(systemAnsiCodePage()), nullptr);
}

TEST(CodePage, AllSupportedPagesOpen)
{
    for (int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258})
        EXPECT_NE(CodePage::get(cp), nullptr) << cp;
    // Pages outside the supported set, here 65001 and 437, give null, so callers must check the
    // pointer.
    EXPECT_EQ(CodePage::get(65001), nullptr);
    EXPECT_EQ(CodePage::get(437), nullptr);
}

TEST(CodePage, PolishRoundTripInCp1250)
{
    const CodePage *cp = CodePage::get(1250);
    ASSERT_TRUE(cp->isSingleByte());
    const QString text = QStringLiteral("Zażółć gęślą jaźń ŁĄKA");
    const QByteArray bytes = cp->fromUnicode(text);
    // One byte per character, so index i of the text is byte i: counting "Zażółć gęślą jaźń ŁĄKA"
    // from 0 puts ż at 2 and Ł at 18.
    ASSERT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(2)), 0xBF);  // ż
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(18)), 0xA3); // Ł
    EXPECT_EQ(cp->toUnicode(bytes), text);
}

TEST(CodePage, UnmappableCharactersBecomeDefaultCharacterOnePerUnit)
{
    const CodePage *cp = CodePage::get(1252);
    // Polish ł is not in 1252; an emoji is two code units and stays two bytes, so
    // positions in both encodings agree.
    const QString text = QStringLiteral("ał😀b");
    const QByteArray bytes = cp->fromUnicode(text);
    // Five code units give five bytes: a, then one ? for ł, then two for the emoji, then b.
    EXPECT_EQ(bytes, QByteArray("a???b"));
}

TEST(CodePage, DoubleByteOffsetsMapUnitsToBytes)
{
    const CodePage *cp = CodePage::get(932);
    ASSERT_FALSE(cp->isSingleByte());
    const QString text = QStringLiteral("aあbい");
    std::vector<int> offsets;
    const QByteArray bytes = cp->fromUnicode(text, &offsets);
    // a and b take one byte each and each kana two: 1 + 2 + 1 + 2 = 6. Each offset is the byte
    // where that code unit starts, plus a final entry for the end, so there are five entries for
    // four units.
    EXPECT_EQ(bytes.size(), 6);
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 3, 4, 6}));
    EXPECT_EQ(cp->toUnicode(bytes), text);

    // An unmappable pair becomes one '?': its second half shares the first's byte.
    const QString pair = QStringLiteral("x 😀bad");
    EXPECT_EQ(CodePage::get(949)->fromUnicode(pair, &offsets), QByteArray("x ?bad"));
    // x at 0 and the space at 1; both halves of the emoji at 2, the single ?; b, a, d at 3, 4, 5;
    // the end at 6. That is eight entries for seven code units.
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 2, 2, 3, 4, 5, 6}));
}

TEST(CodePage, UpperFirstCharFollowsTheLanguage)
{
    const struct
    {
        QString word;
        std::uint16_t lang;
        QString expected;
    } cases[] = {
        {QStringLiteral("żółw"), 1045, QStringLiteral("Żółw")},
        {QStringLiteral("istanbul"), 1055, QStringLiteral("İstanbul")}, // Turkish dotted I
        {QStringLiteral("istanbul"), 1033, QStringLiteral("Istanbul")},
        {QStringLiteral("ßtraße"), 1031, QStringLiteral("ßtraße")}, // never "SS": one for one
        {QStringLiteral("Already"), 1033, QStringLiteral("Already")},
        {QString(), 1045, QString()},
    };
    // Only the first character changes, and the rule depends on the language: 1055 maps i to İ,
    // 1033 maps it to I.
    for (const auto &c : cases)
        EXPECT_EQ(upperFirstChar(c.word, c.lang), c.expected) << c.word.toStdString();
}

TEST(CodePage, LocaleNamesAndIdentifiers)
{
    // The encoding suffix after the dot is ignored; a locale with no language, such as C, gives 0.
    EXPECT_EQ(localeForLanguage(1045), QStringLiteral("pl_PL"));
    EXPECT_EQ(languageForLocale(QStringLiteral("pl_PL.UTF-8")), 1045);
    EXPECT_EQ(languageForLocale(QStringLiteral("en_GB")), 2057);
    EXPECT_EQ(languageForLocale(QStringLiteral("C")), 0);
}
