#pragma once

// The languages the program offers: their identifiers, display names and the font
// character sets in which their words are shown.

#include "engine/spelltypes.h"

#include <QString>

#include <array>
#include <cstdint>

namespace zorvik {

inline constexpr int LanguageCount = 57;

// The offered languages, grouped by language in the alphabetical order of their
// Polish names. 0-based; LanguageIds below gives the same table 1-based.
inline constexpr std::array<TLanguage, LanguageCount> LanguageIdArray = {
    1078, 1052, 3081, 4105, 5129, 7177, 1033, 2057, 1025, 1069, 1059, 1026, 2052, 1028, 1050,
    1029, 1030, 1061, 1035, 2060, 3084, 1036, 4108, 1032, 1037, 2058, 3082, 1034, 2067, 1043,
    1057, 1039, 1041, 1027, 1042, 1063, 1062, 1031, 2055, 1044, 2068, 1065, 1045, 1046, 2070,
    1049, 1048, 3098, 1051, 1060, 1053, 1054, 1055, 1058, 1038, 1040, 2064,
};

// The table indexed 1 to 57, the way the settings' language array and the
// configuration dialog count: LanguageIds[43] is 1045 (Polish).
struct TLanguageIdTable
{
    static constexpr int Low = 1;
    static constexpr int High = LanguageCount;

    // 0 (no language) outside 1..57.
    constexpr TLanguage operator[](int index) const
    {
        return index >= Low && index <= High ? LanguageIdArray[static_cast<std::size_t>(index - 1)]
                                             : 0;
    }
    constexpr auto begin() const { return LanguageIdArray.begin(); }
    constexpr auto end() const { return LanguageIdArray.end(); }
    constexpr int size() const { return LanguageCount; }
};

inline constexpr TLanguageIdTable LanguageIds{};

// The 1-based index of `language` in LanguageIds, or 0 when it is not offered.
constexpr int LanguageIndex(TLanguage language)
{
    for (int i = TLanguageIdTable::Low; i <= TLanguageIdTable::High; ++i) {
        if (LanguageIds[i] == language)
            return i;
    }
    return 0;
}

// The language's full name in Polish, the language of the program's interface, whatever
// the locale: 1045 is "polski (Polska)", 1033 "angielski (Stany Zjednoczone)". An
// identifier without locale data is named "Język 0x1234", with the identifier in four
// hexadecimal digits.
QString LanguageName(TLanguage language);

// The language's full name in the language of the user's locale (LC_ALL, else
// LC_MESSAGES, else LANG; "C", "POSIX" or nothing set mean English), for the
// command-line tools, whose messages follow the locale: 1045 is "polski (Polska)" under
// a Polish locale and "Polish (Poland)" under an English one. Without locale data:
// "Język 0x1234" under a Polish locale and "Language 0x1234" under any other.
QString LocaleLanguageName(TLanguage language);

// The locale (ICU form, "pl_PL") of the user's messages, as LocaleLanguageName uses it.
QString MessagesLocale();

// The indexes 1 to 57 of LanguageIds in the Polish alphabetical order of their names
// (ICU's collation for "pl"; equal names by identifier).
std::array<int, LanguageCount> LanguagesInPolishOrder();

// The font character set for the language's code page (LanguageCodePage):
// 1250 → 238 (EASTEUROPE), 1251 → 204 (RUSSIAN), 1252 → 0 (ANSI), 1253 → 161 (GREEK),
// 1254 → 162 (TURKISH), 1255 → 177 (HEBREW), 1256 → 178 (ARABIC), 1257 → 186 (BALTIC),
// 1258 → 163 (VIETNAMESE), 874 → 222 (THAI), 932 → 128 (SHIFTJIS), 936 → 134 (GB2312),
// 949 → 129 (HANGUL), 950 → 136 (CHINESEBIG5); any other code page → 1 (DEFAULT).
std::uint8_t LanguageCharset(TLanguage language);

// The character set for a code page, as above.
std::uint8_t CodePageCharset(int codePage);

} // namespace zorvik
