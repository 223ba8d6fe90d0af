#pragma once

// The Windows ANSI code pages of languages and the ICU converters that serve them.
// Plain C++ without Qt: the program and the speller engine library share it.

#include <unicode/uloc.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zorvik::platform {

// Default ANSI code page by primary language (low 10 bits of the identifier), as the
// Windows locale tables give it; sublanguages that differ are handled below.
constexpr int primaryLanguageCodePage(int primary)
{
    switch (primary) {
    case 0x05: // Czech
    case 0x0E: // Hungarian
    case 0x15: // Polish
    case 0x18: // Romanian
    case 0x1A: // Croatian (Serbian and Bosnian by sublanguage below)
    case 0x1B: // Slovak
    case 0x1C: // Albanian
    case 0x24: // Slovenian
        return 1250;
    case 0x02: // Bulgarian
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x2F: // Macedonian
    case 0x3F: // Kazakh
    case 0x40: // Kyrgyz
    case 0x44: // Tatar
    case 0x50: // Mongolian
        return 1251;
    case 0x08: // Greek
        return 1253;
    case 0x1F: // Turkish
    case 0x2C: // Azerbaijani (Latin)
    case 0x43: // Uzbek (Latin)
        return 1254;
    case 0x0D: // Hebrew
        return 1255;
    case 0x01: // Arabic
    case 0x20: // Urdu
    case 0x29: // Persian
        return 1256;
    case 0x25: // Estonian
    case 0x26: // Latvian
    case 0x27: // Lithuanian
        return 1257;
    case 0x2A: // Vietnamese
        return 1258;
    case 0x1E: // Thai
        return 874;
    case 0x11: // Japanese
        return 932;
    case 0x12: // Korean
        return 949;
    case 0x03: // Catalan
    case 0x06: // Danish
    case 0x07: // German
    case 0x09: // English
    case 0x0A: // Spanish
    case 0x0B: // Finnish
    case 0x0C: // French
    case 0x0F: // Icelandic
    case 0x10: // Italian
    case 0x13: // Dutch
    case 0x14: // Norwegian
    case 0x16: // Portuguese
    case 0x17: // Romansh
    case 0x1D: // Swedish
    case 0x21: // Indonesian
    case 0x2D: // Basque
    case 0x36: // Afrikaans
    case 0x38: // Faroese
    case 0x3E: // Malay
    case 0x41: // Swahili
    case 0x56: // Galician
    case 0x62: // Frisian
        return 1252;
    default:
        return 0;
    }
}

// The default ANSI code page of a language identifier, or 0 for identifiers the table
// does not know and for Unicode-only languages.
constexpr int windowsAnsiCodePage(std::uint16_t language)
{
    const int primary = language & 0x3FF;
    const int sub = language >> 10;
    if (primary == 0x04) // Chinese: simplified (PRC, Singapore) or traditional
        return (sub == 2 || sub == 4) ? 936 : (sub == 1 || sub == 3 || sub == 5) ? 950 : 0;
    if (primary == 0x1A) { // Croatian, Serbian and Bosnian share a primary id
        switch (sub) {
        case 3:
        case 7:
        case 12:
            return 1251; // Serbian/Bosnian Cyrillic
        default:
            return 1250;
        }
    }
    if (primary == 0x2C || primary == 0x43) // Azerbaijani, Uzbek: Cyrillic sublanguage 2
        return sub == 2 ? 1251 : 1254;
    return primaryLanguageCodePage(primary);
}

// The ICU converter of a supported Windows code page, or nullptr.
constexpr const char *icuConverterName(int codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874-2000";
    case 932:
        return "windows-932";
    case 936:
        return "windows-936-2000";
    case 949:
        return "windows-949-2000";
    case 950:
        return "windows-950-2000";
    case 1250:
        return "cp1250";
    case 1251:
        return "cp1251";
    case 1252:
        return "cp1252";
    case 1253:
        return "cp1253";
    case 1254:
        return "cp1254";
    case 1255:
        return "cp1255";
    case 1256:
        return "cp1256";
    case 1257:
        return "cp1257";
    case 1258:
        return "cp1258";
    default:
        return nullptr;
    }
}

// The "system ANSI code page": $ZORVIK_ANSI_CODEPAGE when it names a supported code
// page, else the code page of the locale's language (LC_ALL, LC_CTYPE, LANG: the first
// that is set), else 1252.
inline int systemAnsiCodePageFromEnvironment()
{
    if (const char *env = std::getenv("ZORVIK_ANSI_CODEPAGE")) {
        char *end = nullptr;
        const long value = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && icuConverterName(static_cast<int>(value)))
            return static_cast<int>(value);
    }
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(var);
        if (!value || !*value)
            continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX")
            break;
        const auto language = static_cast<std::uint16_t>(uloc_getLCID(name.c_str()));
        if (const int cp = windowsAnsiCodePage(language))
            return cp;
        break;
    }
    return 1252;
}

} // namespace zorvik::platform
