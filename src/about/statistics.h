#pragma once

// The statistics text of the about box, made from the usage counters of the settings.

#include "settings/settings.h"

#include <QLocale>
#include <QString>

namespace zorvik {

// "Statystyka:\rKiedy rozpoczęto: ..." with lines separated by a lone "\r": the date of
// the first run ("dd MMMM yyyy" in `locale`), the starts, the clipboard changes, the
// corrected words and the corrected words per start with one decimal and the locale's
// decimal separator. A record with no start yet shows 0 per start; a first-run date
// that is no date (a damaged record) is shown as unknown.
QString StatisticsText(const TSettings &settings, const QLocale &locale);

} // namespace zorvik
