/*
 * Turns language identifiers into display names through ICU's locale data, falling back to a
 * hexadecimal label, and orders the offered languages by the Polish collation of those names; it
 * also maps code page numbers to font character set numbers. nameIn is the shared path:
 * LanguageName fixes the interface locale to Polish, while LocaleLanguageName takes it from the
 * environment through MessagesLocale. LanguagesInPolishOrder relies on LanguageName, so its order
 * follows whatever names ICU gives.
 */
#include "langs.h"

#include "platform/text/codepage.h"

#include <QRegularExpression>

#include <unicode/coll.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace zorvik {

namespace {
// Asks ICU for the name of the language's locale as written in uiLocale; without a locale or a
// usable result it builds the hexadecimal label.
QString nameIn(TLanguage language, const QString &uiLocale)
{
    const QString locale = platform::localeForLanguage(language);
    if (!locale.isEmpty()) {
        UChar buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            uloc_getDisplayName(locale.toLatin1().constData(), uiLocale.toLatin1().constData(),
                                buffer, std::size(buffer), &status);
        // A result that fills the buffer exactly is still accepted, because it has all its
        // characters even without a terminator; a longer name is rejected, since ICU then reports
        // its full length but has copied only part of it.
        if (U_SUCCESS(status) && length > 0 && length <= static_cast<int32_t>(std::size(buffer)))
            return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
    }
    // Pads to four digits, upper-cases the digits and restores the lower-case prefix: 3082 becomes
    // "0c0a", then "0X0C0A", then "0x0C0A".
    const QString hex = QStringLiteral("0x%1")
                            .arg(language, 4, 16, QLatin1Char('0'))
                            .toUpper()
                            .replace(QLatin1String("0X"), QLatin1String("0x"));
    // Both "pl" and regional forms such as "pl_PL" get the Polish prefix.
    if (uiLocale == QLatin1String("pl") || uiLocale.startsWith(QLatin1String("pl_")))
        return QStringLiteral("Język ") + hex;
    return QStringLiteral("Language ") + hex;
}
} // namespace

QString MessagesLocale()
{
    // The POSIX order of precedence for messages.
    QString name;
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(var);
        if (!name.isEmpty())
            break;
    }
    // Drops the codeset and the modifier: "pl_PL.UTF-8@euro" becomes "pl_PL". The static object
    // compiles the pattern only once.
    static const QRegularExpression suffix(QStringLiteral("[.@].*$"));
    name.remove(suffix);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en");
    return name;
}

QString LanguageName(TLanguage language)
{
    return nameIn(language, QStringLiteral("pl"));
}

QString LocaleLanguageName(TLanguage language)
{
    return nameIn(language, MessagesLocale());
}

std::array<int, LanguageCount> LanguagesInPolishOrder()
{
    std::array<int, LanguageCount> order{};
    // Fills 1 to 57, the 1-based indexes of LanguageIds, which is also the order kept when no
    // collator can be made.
    std::iota(order.begin(), order.end(), 1);
    std::array<icu::UnicodeString, LanguageCount> names;
    for (int i = 1; i <= LanguageCount; ++i) {
        const QString name = LanguageName(LanguageIds[i]);
        // Names are stored 0-based and converted once, so each comparison only collates and does
        // not rebuild them.
        names[static_cast<std::size_t>(i - 1)] = icu::UnicodeString(
            reinterpret_cast<const UChar *>(name.utf16()), static_cast<int32_t>(name.size()));
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale("pl"), status));
    if (U_FAILURE(status) || !collator)
        return order; // table order, which is close to it
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        UErrorCode s = U_ZERO_ERROR;
        const UCollationResult r = collator->compare(names[static_cast<std::size_t>(a - 1)],
                                                     names[static_cast<std::size_t>(b - 1)], s);
        if (r != UCOL_EQUAL)
            return r == UCOL_LESS;
        // Equal names are ordered by identifier, so the result does not depend on the sort's
        // handling of ties.
        return LanguageIds[a] < LanguageIds[b];
    });
    return order;
}

std::uint8_t CodePageCharset(int codePage)
{
    switch (codePage) {
    case 1250:
        return 238; // EASTEUROPE_CHARSET
    case 1251:
        return 204; // RUSSIAN_CHARSET
    case 1252:
        return 0; // ANSI_CHARSET
    case 1253:
        return 161; // GREEK_CHARSET
    case 1254:
        return 162; // TURKISH_CHARSET
    case 1255:
        return 177; // HEBREW_CHARSET
    case 1256:
        return 178; // ARABIC_CHARSET
    case 1257:
        return 186; // BALTIC_CHARSET
    case 1258:
        return 163; // VIETNAMESE_CHARSET
    case 874:
        return 222; // THAI_CHARSET
    case 932:
        return 128; // SHIFTJIS_CHARSET
    case 936:
        return 134; // GB2312_CHARSET
    case 949:
        return 129; // HANGUL_CHARSET
    case 950:
        return 136; // CHINESEBIG5_CHARSET
    default:
        return 1; // DEFAULT_CHARSET
    }
}

std::uint8_t LanguageCharset(TLanguage language)
{
    return CodePageCharset(platform::languageCodePage(language));
}

} // namespace zorvik
