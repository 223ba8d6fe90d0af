#pragma once

// The spelling vocabulary shared by the checker, the spellers and the check window.

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace zorvik {

class TSpellChecker;

// A Windows language identifier: primary language in the low 10 bits, sublanguage
// above; 0 is no language.
using TLanguage = std::uint16_t;

// The code page in which text of a language is handed to a speller.
int LanguageCodePage(TLanguage language);

// Option ordinals and return codes have the engine API's values (csapi.h), which
// csapispeller.cpp asserts.
enum TSpellOption : int
{
    spoSuggestFromUserDict = 0,
    spoIgnoreAllCaps = 1,
    spoIgnoreMixedDigits = 2,
    spoIgnoreRomanNumerals = 3,
    spoFindUncappedSentences = 4,
    spoFindMissingSpaces = 5,
    spoFindRepeatWord = 6,
    spoFindExtraSpaces = 7,
    spoFindSpacesBeforePunc = 8,
    spoFindSpacesAfterPunc = 9,
    spoRateSuggestions = 10,
    spoFindInitialNumerals = 11,
};

// A set of TSpellOption held as a 16-bit mask: bit n is the option with ordinal n;
// bits 12 to 15 are always clear.
class TSpellOptions
{
public:
    static constexpr std::uint16_t ValidBits = 0x0FFF;

    constexpr TSpellOptions() = default;
    constexpr explicit TSpellOptions(std::uint16_t mask) : m_mask(mask & ValidBits) {}
    constexpr TSpellOptions(std::initializer_list<TSpellOption> options)
    {
        for (TSpellOption o : options)
            m_mask |= static_cast<std::uint16_t>(1u << o);
    }

    constexpr std::uint16_t mask() const { return m_mask; }
    constexpr bool contains(TSpellOption o) const { return m_mask & (1u << o); }
    constexpr void include(TSpellOption o) { m_mask |= static_cast<std::uint16_t>(1u << o); }
    constexpr void exclude(TSpellOption o) { m_mask &= static_cast<std::uint16_t>(~(1u << o)); }
    constexpr bool operator==(const TSpellOptions &) const = default;

private:
    std::uint16_t m_mask = 0;
};

// What a new checker starts with: suggest from the user dictionary, ignore words in
// capitals, with digits and Roman numerals.
inline constexpr TSpellOptions DefaultSpellOptions{spoSuggestFromUserDict, spoIgnoreAllCaps,
                                                   spoIgnoreMixedDigits, spoIgnoreRomanNumerals};

// Low byte of the engine's status for one check.
using TSpellReturnCode = std::uint8_t;

enum : TSpellReturnCode
{
    srcNoError = 0,
    srcUnknownWord = 1,
    srcChangeAlways = 2,
    srcChangeOnce = 3,
    srcIllegalJoin = 4,
    srcCapitalization = 5,
    srcAbbreviation = 6,
    srcSentenceCapital = 10,
    srcRepeatedWord = 11,
    srcExtraSpaces = 12,
    srcMissingSpace = 13,
    srcInitialNumeral = 14,
};

// Events, called with the checker as sender.
using TChangeTextEvent = std::function<void(TSpellChecker *sender, std::int32_t bufPos,
                                            std::int32_t len, const QString &newWord)>;
using TGetDictEvent = std::function<void(TSpellChecker *sender, TLanguage language, QString &dict)>;

// Failures inside the spelling engine.
class ESpellError : public std::runtime_error
{
public:
    explicit ESpellError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zorvik
