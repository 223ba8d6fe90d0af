#pragma once

// The C API between the program and a speller engine library (libzorvikspell.so or
// any library with the same sixteen exports). The program loads the library with
// dlopen and looks the entry points up by name; every entry point has C linkage,
// throws nothing and returns a 32-bit result whose low 16 bits are the status of the
// call: 0 is success, anything else a failure (the Err... codes below).
//
// Records pass by address. They are packed (no gaps) and little-endian. Address
// fields are pointer-sized: on a 32-bit build the records have their classic sizes
// (SpellInput 20 bytes, SpellResult 22), on a 64-bit build the addresses are 8 bytes.
//
// Text handed to the engine (SpellInput.Text, words and replacements) is 8-bit text in
// the Windows code page of the language given to SpellOpenMdr (1045 -> cp1250,
// 1033 -> cp1252, 1049 -> cp1251, ...); strings the engine writes into
// SpellResult.Buffer are in that code page too.

#include <cstddef>
#include <cstdint>

#define SPELL_ENGINE_LIBRARY_NAME "libzorvikspell.so"

namespace zorvik::csapi {

#pragma pack(push, 1)

// Special characters given to SpellInit (11 bytes).
struct SpecialChars
{
    std::uint8_t Ignore;            // character to ignore inside words (0: none)
    std::uint8_t HardHyphen;        // '-'
    std::uint8_t SoftHyphen;        // optional hyphen, removed from words (0x1F)
    std::uint8_t NonBreakingHyphen; // 0x1E
    std::uint8_t EmDash;            // 0x97
    std::uint8_t EnDash;            // 0x96
    std::uint8_t Ellipsis;          // 0x85
    std::uint8_t LineBreak[2];      // 0x0B 0x0A
    std::uint8_t ParagraphBreak[2]; // 0x0D 0x0A
};

// The engine's record of an open main dictionary (13 bytes), filled by SpellOpenMdr and
// given back to SpellCloseMdr; the engine takes its first field as the dictionary handle.
struct MainDictRecord
{
    std::uint32_t Handle;   // nonzero while open
    std::uint16_t Language; // language given to SpellOpenMdr
    std::uint16_t CodePage; // code page of the text the engine expects
    std::uint8_t Reserved[5];
};

// Input of SpellCheck.
struct SpellInput
{
    std::uint16_t Length;            // number of characters at Text
    std::uint16_t MainDictCount;     // 1
    std::uint16_t UserDictCount;     // 1
    std::uint16_t State;             // SpellStateFresh or SpellStateContinued
    const char *Text;                // the characters (not 0-terminated)
    const MainDictRecord *MainDicts; // the record filled by SpellOpenMdr
    const std::uint32_t *UserDicts;  // the id filled by SpellOpenUdr
};

// Result of SpellCheck (and SpellGetListUdr).
struct SpellResult
{
    std::uint16_t ErrorPos;    // command 2: offset of the first error in Text
    std::uint16_t ErrorLen;    // command 2: its length
    std::uint16_t Status;      // a SpellStatus (commands 2..4)
    std::uint16_t Count;       // number of strings the engine wrote into Buffer
    std::uint16_t Reserved;    // written as 0
    std::uint16_t BufferSize;  // capacity of Buffer in bytes, set by the caller
    char *Buffer;              // 0-terminated strings, ended by an empty string
    std::uint8_t *Ratings;     // one rating (1..255) per string in Buffer, see spoRateSuggestions
    std::uint16_t RatingsSize; // capacity of Ratings in bytes, set by the caller
};

#pragma pack(pop)

static_assert(sizeof(SpecialChars) == 11);
static_assert(sizeof(MainDictRecord) == 13);
static_assert(offsetof(SpellInput, Text) == 8);
static_assert(offsetof(SpellResult, BufferSize) == 10 && offsetof(SpellResult, Buffer) == 12);
static_assert(sizeof(void *) == 8 || sizeof(void *) == 4);
static_assert(sizeof(void *) != 4 ||
              (sizeof(SpellInput) == 20 && sizeof(SpellResult) == 22 &&
               offsetof(SpellInput, MainDicts) == 12 && offsetof(SpellInput, UserDicts) == 16 &&
               offsetof(SpellResult, Ratings) == 16 && offsetof(SpellResult, RatingsSize) == 20));
static_assert(sizeof(void *) != 8 ||
              (sizeof(SpellInput) == 32 && sizeof(SpellResult) == 30 &&
               offsetof(SpellInput, MainDicts) == 16 && offsetof(SpellInput, UserDicts) == 24 &&
               offsetof(SpellResult, Ratings) == 20 && offsetof(SpellResult, RatingsSize) == 28));

// SpellCheck commands.
// Command 2 reports the first finding in Text. Words are found as `hunspell -l` finds them
// (letters of the code page and the .aff's WORDCHARS, apostrophes inside words when the
// dictionary counts them, words inside URLs, e-mail addresses and paths skipped) and are
// looked up in the change-always and change-once lists, then the main dictionary, the
// ignore-always list and the user dictionaries. A fresh chunk (State 0) carries nothing
// over: its first word is neither taken as a sentence start nor compared with an earlier
// word. A continued chunk (State 1) knows the previous chunk's last word and whether a
// sentence ended there. The engine also recognises going on in the same chunk after the
// finding it reported last (Text is that chunk's tail), so words keep the URL context of
// the whole chunk, as with `hunspell -l`.
// Command 3 fills Buffer with suggestions for the word in Text (with spoSuggestFromUserDict
// the close words of the user dictionaries first, then Hunspell's in its order), as many
// as fit in BufferSize; Status 0, or 8 when there is nothing to suggest. Command 4 gives
// the next ones, Status 8 when there are no more.
inline constexpr std::uint32_t SpellCmdCheck = 2;       // first error in Text
inline constexpr std::uint32_t SpellCmdSuggest = 3;     // suggestions for the word in Text
inline constexpr std::uint32_t SpellCmdSuggestMore = 4; // the next suggestions

// SpellInput.State.
inline constexpr std::uint16_t SpellStateFresh = 0;     // no state carried over
inline constexpr std::uint16_t SpellStateContinued = 1; // Text continues the previous check

// List identifiers for SpellAddUdr / SpellAddChangeUdr (and the property type of a
// user dictionary at SpellOpenUdr).
inline constexpr std::uint32_t ChangeOnceList = 0xFFFC;
inline constexpr std::uint32_t ChangeAlwaysList = 0xFFFD;
inline constexpr std::uint32_t IgnoreAlwaysList = 0xFFFE;

// Option bits of SpellOptions: bit n of the mask is set for option n.
enum SpellOptionBit : unsigned
{
    spoSuggestFromUserDict = 0,   // suggestions include close words of the user dictionary
    spoIgnoreAllCaps = 1,         // words without lower-case letters are not checked
    spoIgnoreMixedDigits = 2,     // words with digits are not checked
    spoIgnoreRomanNumerals = 3,   // Roman numerals (XIV, mcmxcix) are not checked
    spoFindUncappedSentences = 4, // SpellStatus srcSentenceCapital
    spoFindMissingSpaces = 5,     // srcMissingSpace
    spoFindRepeatWord = 6,        // srcRepeatedWord
    spoFindExtraSpaces = 7,       // srcExtraSpaces: two or more spaces between words
    spoFindSpacesBeforePunc = 8,  // srcExtraSpaces: spaces before . , ; : ! ? ) ] } and ”
    spoFindSpacesAfterPunc = 9,   // srcExtraSpaces: spaces after ( [ { and „
    spoRateSuggestions = 10,      // Ratings receives one rating per suggestion
    spoFindInitialNumerals = 11,  // srcInitialNumeral: digits at the start of a word
};
inline constexpr std::uint32_t spellOptionMask(SpellOptionBit bit)
{
    return 1u << bit;
}
inline constexpr std::uint32_t AllSpellOptions = 0x0FFF;

// SpellResult.Status (its low byte is the program's TSpellReturnCode).
enum SpellStatus : std::uint16_t
{
    srcNoError = 0,
    srcUnknownWord = 1,       // ErrorPos/ErrorLen: the word
    srcChangeAlways = 2,      // the word is on the change-always list; Buffer: the replacement
    srcChangeOnce = 3,        // the word is on the change-once list; Buffer: the replacement
    srcIllegalJoin = 4,       // not reported by this engine
    srcCapitalization = 5,    // not reported by this engine
    srcAbbreviation = 6,      // not reported by this engine
    srcNoMoreSuggestions = 8, // commands 3 and 4: nothing (more) to suggest
    srcSentenceCapital = 10,  // the word begins a sentence in lower case
    srcRepeatedWord = 11,     // the second of two equal words
    srcExtraSpaces = 12,      // the character before the spaces, the spaces and the one after;
                              // for spaces at punctuation: the spaces and the mark
    srcMissingSpace = 13,     // the word, the mark and the word glued to it
    srcInitialNumeral = 14,   // the whole word including its leading digits
};

// Failure results (low 16 bits of a nonzero result):
//   InvalidSpellerId   not an id returned by SpellInit, or already terminated
//   InvalidArgument    null pointer, Length 0, unknown command, buffer too small, bad word
//   InvalidDictId      not an open dictionary or list of this instance
//   NoMainDict         no main dictionary open yet
//   FileNotFound       the .dic or its .aff (or a user dictionary not to be created) is missing
//   FileRead           a file could not be read
//   FileWrite          the user dictionary could not be written
//   DictionaryLoad     Hunspell could not load the dictionary or its SET is unknown
//   UnsupportedCodePage the language's code page is not a single-byte one
//   Internal           anything unexpected (an exception inside the engine)
inline constexpr std::uint32_t SpellErrInvalidSpellerId = 0x0101;
inline constexpr std::uint32_t SpellErrInvalidArgument = 0x0102;
inline constexpr std::uint32_t SpellErrInvalidDictId = 0x0103;
inline constexpr std::uint32_t SpellErrNoMainDict = 0x0104;
inline constexpr std::uint32_t SpellErrFileNotFound = 0x0201;
inline constexpr std::uint32_t SpellErrFileRead = 0x0202;
inline constexpr std::uint32_t SpellErrFileWrite = 0x0203;
inline constexpr std::uint32_t SpellErrDictionaryLoad = 0x0204;
inline constexpr std::uint32_t SpellErrUnsupportedCodePage = 0x0205;
inline constexpr std::uint32_t SpellErrOutOfMemory = 0x0301;
inline constexpr std::uint32_t SpellErrInternal = 0x0302;

// SpellVer: the API version this header describes.
inline constexpr std::uint32_t SpellApiVersion = 0x0100;

extern "C" {
// Entry points, in the order the program looks them up.
typedef std::uint32_t (*SpellVerFn)(std::uint32_t *apiVersion, std::uint32_t *engineVersion);
typedef std::uint32_t (*SpellInitFn)(std::uint32_t *spellerId, const SpecialChars *specialChars);
typedef std::uint32_t (*SpellOptionsFn)(std::uint32_t spellerId, std::uint32_t options);
typedef std::uint32_t (*SpellCheckFn)(std::uint32_t spellerId, std::uint32_t command,
                                      const SpellInput *input, SpellResult *result);
typedef std::uint32_t (*SpellTerminateFn)(std::uint32_t spellerId, std::uint32_t force);
// 0 when the .dic at dictionaryPath, its .aff and the language's code page are usable.
typedef std::uint32_t (*SpellVerifyMdrFn)(const char *dictionaryPath, std::uint16_t language);
// exclusionPath, createExclusion and keepLoaded are accepted and ignored (the program
// passes null, 0, 1); loaded dictionaries always stay in the process.
typedef std::uint32_t (*SpellOpenMdrFn)(std::uint32_t spellerId, const char *dictionaryPath,
                                        const char *exclusionPath, std::uint32_t createExclusion,
                                        std::uint32_t keepLoaded, std::uint16_t language,
                                        MainDictRecord *mainDict);
// The user dictionary file is UTF-8 text, one word per line, lines ended by LF (CR LF
// and a UTF-8 byte order mark are accepted when reading; empty lines are skipped). Its
// words are read here and converted to the language's code page; a word added with
// SpellAddUdr is appended as one line and flushed to disk (fsync) before the call returns.
// createIfMissing: 1 creates a missing file (empty); propertyType: IgnoreAlwaysList.
// A file that cannot be created or written is used read-only: *readOnly (may be null)
// receives 1, the open succeeds, and SpellAddUdr then fails with SpellErrFileWrite.
typedef std::uint32_t (*SpellOpenUdrFn)(std::uint32_t spellerId, const char *path,
                                        std::uint32_t createIfMissing, std::uint32_t propertyType,
                                        std::uint32_t *userDictId, std::uint32_t *readOnly);
// userDictId: the id from SpellOpenUdr (word appended to the file at once) or IgnoreAlwaysList.
typedef std::uint32_t (*SpellAddUdrFn)(std::uint32_t spellerId, std::uint32_t userDictId,
                                       const char *word);
// listId: ChangeOnceList or ChangeAlwaysList.
typedef std::uint32_t (*SpellAddChangeUdrFn)(std::uint32_t spellerId, std::uint32_t listId,
                                             const char *word, const char *replacement);
typedef std::uint32_t (*SpellDelUdrFn)(std::uint32_t spellerId, std::uint32_t userDictId,
                                       const char *word);
typedef std::uint32_t (*SpellClearUdrFn)(std::uint32_t spellerId, std::uint32_t userDictId);
typedef std::uint32_t (*SpellGetSizeUdrFn)(std::uint32_t spellerId, std::uint32_t userDictId,
                                           std::uint32_t *count);
// Writes the entries from index `first` on into result->Buffer (as many as fit; a change
// list gives word and replacement as two strings), their number into result->Count, and
// result->Status = srcNoMoreSuggestions when the list ends within this buffer. An entry
// longer than the whole buffer comes cut to fit it (never left out, so that paging by
// Count always reaches the end); a buffer too small for even that is an invalid argument.
typedef std::uint32_t (*SpellGetListUdrFn)(std::uint32_t spellerId, std::uint32_t userDictId,
                                           std::uint32_t first, SpellResult *result);
typedef std::uint32_t (*SpellCloseMdrFn)(std::uint32_t spellerId, MainDictRecord *mainDict);
typedef std::uint32_t (*SpellCloseUdrFn)(std::uint32_t spellerId, std::uint32_t userDictId,
                                         std::uint32_t force);
}

// The exported names, in lookup order.
inline constexpr const char *EntryPointNames[16] = {
    "SpellVer",        "SpellInit",         "SpellOptions",  "SpellCheck",
    "SpellTerminate",  "SpellVerifyMdr",    "SpellOpenMdr",  "SpellOpenUdr",
    "SpellAddUdr",     "SpellAddChangeUdr", "SpellDelUdr",   "SpellClearUdr",
    "SpellGetSizeUdr", "SpellGetListUdr",   "SpellCloseMdr", "SpellCloseUdr",
};

// Low 16 bits of a result: its status.
inline constexpr std::uint16_t resultStatus(std::uint32_t result)
{
    return result & 0xFFFF;
}

} // namespace zorvik::csapi
