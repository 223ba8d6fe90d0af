// The about box's statistics text for a table of records, in Polish and English.
#include "about/statistics.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zorvik;

namespace {
// Builds a settings record in which only the first-run date and the three counters are set; the
// date goes through toSettingsDate because FirstRunDate holds a settings date, not a QDateTime.
TSettings record(const QDateTime &firstRun, std::uint32_t runs, std::uint32_t clipboard,
                 std::uint32_t corrected)
{
    TSettings s;
    s.FirstRunDate = toSettingsDate(firstRun);
    s.RunCount = runs;
    s.ClipboardChangeCount = clipboard;
    s.CorrectedWordCount = corrected;
    return s;
}

QString text(const QString &date, const char *runs, const char *clipboard, const char *corrected,
             const char *perRun)
{
    // The five lines are separated by carriage returns, not newlines; the numbers come in as
    // literal strings, so each case fixes the exact digits and the decimal separator.
    return QStringLiteral("Statystyka:\rKiedy rozpoczęto: %1\rLiczba uruchomień programu: %2\r"
                          "Wykryte zmiany schowka windows: %3\rWyrazy zamienione na poprawne: %4\r"
                          "Poprawione wyrazy w jednej sesji: %5")
        .arg(date, QLatin1String(runs), QLatin1String(clipboard), QLatin1String(corrected),
             QLatin1String(perRun));
}
} // namespace

TEST(Statistics, TextForATableOfRecords)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = polish.toString(now.date(), QStringLiteral("dd MMMM yyyy"));
    // A fixed past date; its time just before midnight must still give 20 March in the text.
    const QDateTime longAgo(QDate(2000, 3, 20), QTime(23, 59, 30));
    // 4294967295: a value that goes negative if a counter is read as signed.
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();

    struct Case
    {
        const char *what;
        TSettings settings;
        QLocale locale;
        QString expected;
    };
    // The last figure is corrected words per run, to one decimal: 10/7 = 1.43 gives "1,4", 2/3 =
    // 0.67 gives "0,7", 4321/1234 = 3.50 gives "3,5". With 0 runs it is "0,0". In English only the
    // month name and the separator change; " roku" stays.
    const Case cases[] = {
        {"fresh: the first start today, nothing corrected", record(now, 1, 0, 0), polish,
         text(today + QStringLiteral(" roku"), "1", "0", "0", "0,0")},
        {"7 starts, 10 words: one decimal, rounded", record(longAgo, 7, 3, 10), polish,
         text(QStringLiteral("20 marca 2000 roku"), "7", "3", "10", "1,4")},
        {"the same in English", record(longAgo, 7, 3, 10), english,
         text(QStringLiteral("20 March 2000 roku"), "7", "3", "10", "1.4")},
        {"years of use", record(longAgo, 1234, 56789, 4321), polish,
         text(QStringLiteral("20 marca 2000 roku"), "1234", "56789", "4321", "3,5")},
        {"rounding up", record(longAgo, 3, 0, 2), polish,
         text(QStringLiteral("20 marca 2000 roku"), "3", "0", "2", "0,7")},
        {"counters beyond 2^31 are unsigned, without grouping", record(longAgo, max, max, max),
         polish,
         text(QStringLiteral("20 marca 2000 roku"), "4294967295", "4294967295", "4294967295",
              "1,0")},
        {"large average", record(longAgo, 1, 0, 3000000), polish,
         text(QStringLiteral("20 marca 2000 roku"), "1", "0", "3000000", "3000000,0")},
        {"no start counted yet: no division", record(longAgo, 0, 0, 5), polish,
         text(QStringLiteral("20 marca 2000 roku"), "0", "0", "5", "0,0")},
    };
    // The case's description goes into the failure message, so a failure names its row.
    for (const Case &c : cases)
        EXPECT_EQ(StatisticsText(c.settings, c.locale), c.expected) << c.what;
}

TEST(Statistics, AFirstRunDateThatIsNoDateIsShownAsUnknown)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // Day counts that no calendar date matches: NaN, infinity, and 1e300, far beyond any date.
    for (double days : {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e300}) {
        TSettings s;
        s.FirstRunDate = days;
        s.RunCount = 2;
        s.CorrectedWordCount = 1;
        // Only the date line changes; 1 corrected word over 2 runs still gives "0,5".
        EXPECT_EQ(StatisticsText(s, polish),
                  text(QStringLiteral("brak danych"), "2", "0", "1", "0,5"))
            << days;
    }
    // The zero date of an all-zero record is a date like any other.
    TSettings zero;
    // Day zero gives 30 December 1899; 0 words over 1 run gives "0,0".
    zero.RunCount = 1;
    EXPECT_EQ(StatisticsText(zero, polish),
              text(QStringLiteral("30 grudnia 1899 roku"), "1", "0", "0", "0,0"));
}
