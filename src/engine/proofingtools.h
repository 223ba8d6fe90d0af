#pragma once

// Where the proofing tools are registered: one key per language with its engine
// library and main dictionary, and one key with the user dictionary shared by all.
//
//   \SOFTWARE\Microsoft\Shared Tools\Proofing Tools\Spelling\<id>\Normal
//       "Engine"     path of the engine library
//       "Dictionary" path of the main dictionary
//   \SOFTWARE\Microsoft\Shared Tools\Proofing Tools\Custom Dictionaries
//       "1"          path of the user dictionary file (one word per line)

#include "engine/spelltypes.h"

#include <QString>

namespace zorvik::platform {
class Registry;
class RegistryKey;
} // namespace zorvik::platform

namespace zorvik {

inline constexpr auto ProofingToolsKeyPath = u"\\SOFTWARE\\Microsoft\\Shared Tools\\Proofing Tools";
inline constexpr auto EngineValueName = u"Engine";
inline constexpr auto DictionaryValueName = u"Dictionary";
inline constexpr auto UserDictionaryValueName = u"1";
inline constexpr auto DefaultUserDictionaryName = u"CUSTOM.DIC";

// A path read from the registry as it is used: only an absolute path names a file. A
// relative one would resolve against whatever folder the program was started in (a
// library or a dictionary planted there), so it counts as no path at all: empty.
QString RegisteredPath(const QString &value);
// An absolute path of something that exists and is not a folder.
bool IsInstalledFile(const QString &path);

// "\SOFTWARE\...\Spelling\1045\Normal": the identifier in decimal without leading zeros.
QString SpellingKeyPath(TLanguage language);
// "\SOFTWARE\...\Custom Dictionaries".
QString CustomDictionariesKeyPath();

// The language's own key exists (no fall-back to the primary language). The key is
// opened for the test, never created.
bool LanguageKeyExists(const platform::Registry &registry, TLanguage language);

// The identifier of the language's primary language with the default sublanguage:
// (language & 0x3FF) + 0x400; 2057 (English, UK) gives 1033.
constexpr TLanguage DefaultSublanguage(TLanguage language)
{
    return static_cast<TLanguage>((language & 0x3FF) + 0x400);
}

// The proofing tools a speller finds for a language.
struct TProofingTools
{
    bool keyOpened = false;    // the language's key or its primary language's opened
    TLanguage keyLanguage = 0; // the identifier whose key opened
    QString enginePath;        // value "Engine", empty when absent
    QString dictionaryPath;    // value "Dictionary", empty when absent
    bool found = false;        // a key opened and both files exist (absolute paths)
};

// Opens the language's key, else the key of DefaultSublanguage(language) when that
// language has the same code page, and reads the engine and dictionary paths from the
// one that opened.
TProofingTools FindProofingTools(const platform::Registry &registry, TLanguage language);

// Opens the user dictionaries key, creating it when missing; not open when that fails.
platform::RegistryKey OpenCustomDictionariesKey(platform::Registry &registry);

// The folder part of a path: everything up to and including the last '/'; empty when
// there is none.
QString FolderPart(const QString &path);

// The default user dictionary beside a main dictionary: its folder part followed by
// "CUSTOM.DIC".
QString DefaultUserDictionaryBeside(const QString &dictionaryPath);

// The per-user default on Linux, where the main dictionaries' folder belongs to the
// system: $XDG_DATA_HOME/zorvik/CUSTOM.DIC, or ~/.local/share/zorvik/CUSTOM.DIC when
// XDG_DATA_HOME is unset or not an absolute path.
QString UserDataUserDictionaryPath();

// The user dictionary to record when none is registered, for a main dictionary: beside
// it, as registered proofing tools keep it, when its folder may be written; otherwise
// (Debian's dictionaries belong to the system, or the path is not absolute) in the
// user's data folder.
QString DefaultUserDictionaryFor(const QString &dictionaryPath);

} // namespace zorvik
