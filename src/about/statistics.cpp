#include "statistics.h"

namespace zorvik {

QString StatisticsText(const TSettings &settings, const QLocale &locale)
{
    const QDateTime firstRun = fromSettingsDate(settings.FirstRunDate);
    const QString started = firstRun.isValid()
                                ? locale.toString(firstRun.date(), QStringLiteral("dd MMMM yyyy")) +
                                      QStringLiteral(" roku")
                                : QStringLiteral("brak danych");
    // Each start is counted before the box can open; a record of none gives 0.
    const double perRun = settings.RunCount == 0
                              ? 0.0
                              : static_cast<double>(settings.CorrectedWordCount) /
                                    static_cast<double>(settings.RunCount);
    // The counters are unsigned 32-bit and shown as such; no digit grouping.
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("Statystyka:\rKiedy rozpoczęto: %1\rLiczba uruchomień programu: %2\r"
                          "Wykryte zmiany schowka windows: %3\rWyrazy zamienione na poprawne: %4\r"
                          "Poprawione wyrazy w jednej sesji: %5")
        .arg(started)
        .arg(settings.RunCount)
        .arg(settings.ClipboardChangeCount)
        .arg(settings.CorrectedWordCount)
        .arg(numbers.toString(perRun, 'f', 1));
}

} // namespace zorvik
