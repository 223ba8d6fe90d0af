// The scripted speller engine: see scriptedengine.h.

#include "scriptedengine.h"

#include "csapi.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

using namespace zorvik::csapi;

// Exported entry points get C linkage, so dlsym finds them under their plain names, and default
// visibility, so they stay exported even when the library's other symbols are hidden.
#define SCRIPTED_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One queued answer of SpellCheck; suggestion answers leave errorPos and errorLen at 0.
struct Scripted
{
    std::uint16_t status = 0;
    std::uint16_t errorPos = 0;
    std::uint16_t errorLen = 0;
    // For the list "kot", "kit" this holds the 8 bytes "kot\0kit\0"; deliver adds the closing
    // empty string.
    std::string strings; // Buffer format without the final empty string
};

// The one engine state shared by every entry point and control function; each takes mutex before
// touching it, and enter expects its caller to hold it already.
struct State
{
    std::mutex mutex;
    // Entry point name to the result returned instead of acting; only nonzero results are stored,
    // since ScriptedEngine_SetResult erases the entry for 0.
    std::map<std::string, std::uint32_t> results;
    std::deque<Scripted> checks;
    std::deque<Scripted> suggestions;
    std::string log;
    // Copy handed out by ScriptedEngine_CallLog, so the returned pointer does not move while later
    // calls append to log; it is replaced on the next CallLog.
    std::string logCopy;
    // Not touched by ScriptedEngine_Reset, so ids keep counting up across resets within one
    // process.
    std::uint32_t nextSpellerId = 1;
    std::uint32_t apiVersion = SpellApiVersion;
    // Raised by a successful SpellInit and lowered by a successful SpellTerminate;
    // ScriptedEngine_Reset leaves it as it is.
    int live = 0;
};

State &state()
{
    // Function-local static: constructed once, on first use, with thread-safe initialisation, and
    // shared by every call in the process.
    static State s;
    return s;
}

// Copies exactly `length` bytes, so the text need not end in '\0'; only '\n' is rewritten, as a
// backslash and "n", so that one call stays on one log line, while '\r' and every other byte pass
// through unchanged.
std::string escaped(const char *text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            out += "\\n";
        else
            out.push_back(text[i]);
    }
    return out;
}

std::string str(const char *text)
{
    // A null pointer is logged as "(null)" instead of being read.
    return text ? escaped(text, std::strlen(text)) : std::string("(null)");
}

// Logs the call and returns the result set for the entry point (0 by default).
std::uint32_t enter(const std::string &line)
{
    State &s = state();
    s.log += line;
    s.log += '\n';
    // The key is the text before the first space, e.g. "SpellOpenMdr" for "SpellOpenMdr /d 1045";
    // a line without a space is its own key because find yields npos and substr then takes the
    // whole line. The line is logged before the lookup, so calls made to fail still appear in the
    // log.
    const std::string name = line.substr(0, line.find(' '));
    const auto it = s.results.find(name);
    return it == s.results.end() ? 0 : it->second;
}

std::string stringsOf(const char *strings)
{
    std::string out;
    if (!strings)
        return out;
    // Walks the 0-terminated strings up to the first empty one and keeps each with its '\0',
    // dropping that final empty string: the literal "kot\0kit\0" plus its own terminator gives the
    // 8 bytes "kot\0kit\0". Null gives an empty list.
    for (const char *p = strings; *p; p += std::strlen(p) + 1) {
        out += p;
        out.push_back('\0');
    }
    return out;
}

void deliver(const Scripted &scripted, SpellResult *result)
{
    result->Status = scripted.status;
    result->ErrorPos = scripted.errorPos;
    result->ErrorLen = scripted.errorLen;
    // The status fields are always set; strings are copied only when there is a buffer with room
    // for at least the closing pair of '\0'.
    if (!result->Buffer || result->BufferSize < 2)
        return;
    // At most BufferSize - 2 bytes are copied so that two '\0' always fit after them: with
    // "kot\0kit\0" (8 bytes) and BufferSize 5, "kot" is copied and bytes 3 and 4 become '\0', a
    // one-string list; with BufferSize 20 all 8 bytes are copied and bytes 8 and 9 end the list.
    const size_t size = std::min<size_t>(scripted.strings.size(), result->BufferSize - 2u);
    std::memcpy(result->Buffer, scripted.strings.data(), size);
    result->Buffer[size] = '\0';
    result->Buffer[size + 1] = '\0';
}

} // namespace

// Clears what a test scripted and the log, but keeps nextSpellerId and live, so the live count
// still matches instances started before the reset.
SCRIPTED_EXPORT void ScriptedEngine_Reset()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.results.clear();
    s.checks.clear();
    s.suggestions.clear();
    s.log.clear();
    s.apiVersion = SpellApiVersion;
}

SCRIPTED_EXPORT void ScriptedEngine_SetApiVersion(std::uint32_t apiVersion)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.apiVersion = apiVersion;
}

SCRIPTED_EXPORT void ScriptedEngine_SetResult(const char *entryPoint, std::uint32_t result)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Zero erases the entry instead of storing it, so enter's default of 0 and an explicit 0
    // behave the same.
    if (result)
        s.results[entryPoint] = result;
    else
        s.results.erase(entryPoint);
}

SCRIPTED_EXPORT void ScriptedEngine_PushCheckResult(std::uint16_t status, std::uint16_t errorPos,
                                                    std::uint16_t errorLen, const char *strings)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Consumed in push order, one per SpellCheck call with SpellCmdCheck.
    s.checks.push_back({status, errorPos, errorLen, stringsOf(strings)});
}

SCRIPTED_EXPORT void ScriptedEngine_PushSuggestResult(std::uint16_t status, const char *strings)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Every SpellCheck command other than SpellCmdCheck takes its answer from this queue.
    s.suggestions.push_back({status, 0, 0, stringsOf(strings)});
}

SCRIPTED_EXPORT const char *ScriptedEngine_CallLog()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.logCopy = s.log;
    return s.logCopy.c_str();
}

SCRIPTED_EXPORT int ScriptedEngine_LiveInstances()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.live;
}

SCRIPTED_EXPORT std::uint32_t SpellVer(std::uint32_t *apiVersion, std::uint32_t *engineVersion)
{
    // The mutex is held for the whole call because enter and the state reads below assume it;
    // every entry point follows the same pattern.
    std::lock_guard lock(state().mutex);
    // A scripted nonzero result returns before any output argument is written.
    if (const std::uint32_t r = enter("SpellVer"))
        return r;
    if (apiVersion)
        *apiVersion = state().apiVersion;
    if (engineVersion)
        *engineVersion = 1;
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellInit(std::uint32_t *spellerId, const SpecialChars *)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (const std::uint32_t r = enter("SpellInit"))
        return r;
    // A null spellerId still counts a live instance but consumes no id.
    if (spellerId)
        *spellerId = s.nextSpellerId++;
    ++s.live;
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellOptions(std::uint32_t, std::uint32_t options)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellOptions " + std::to_string(options));
}

#ifndef SCRIPTED_ENGINE_WITHOUT_SPELLCHECK
SCRIPTED_EXPORT std::uint32_t SpellCheck(std::uint32_t, std::uint32_t command,
                                         const SpellInput *input, SpellResult *result)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // The log line is "SpellCheck <command>", plus " <state> <text>" when input is given; a null
    // Text leaves nothing after the trailing space.
    std::string line = "SpellCheck " + std::to_string(command);
    if (input) {
        line += " " + std::to_string(input->State) + " ";
        if (input->Text)
            line += escaped(input->Text, input->Length);
    }
    if (const std::uint32_t r = enter(line))
        return r;
    // A null result fails only after the call is logged and a scripted result checked, and leaves
    // both queues untouched.
    if (!result)
        return SpellErrInvalidArgument;
    auto &queue = command == SpellCmdCheck ? s.checks : s.suggestions;
    // An empty queue answers srcNoError to a check and srcNoMoreSuggestions to anything else, each
    // with an empty string list.
    if (queue.empty()) {
        deliver({command == SpellCmdCheck ? std::uint16_t(srcNoError)
                                          : std::uint16_t(srcNoMoreSuggestions),
                 0,
                 0,
                 {}},
                result);
    } else {
        deliver(queue.front(), result);
        queue.pop_front();
    }
    return 0;
}
#endif

SCRIPTED_EXPORT std::uint32_t SpellTerminate(std::uint32_t, std::uint32_t)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (const std::uint32_t r = enter("SpellTerminate"))
        return r;
    // A scripted failure returns before this, so the instance stays counted as live.
    --s.live;
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellVerifyMdr(const char *, std::uint16_t)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellVerifyMdr");
}

SCRIPTED_EXPORT std::uint32_t SpellOpenMdr(std::uint32_t, const char *path, const char *,
                                           std::uint32_t, std::uint32_t, std::uint16_t language,
                                           MainDictRecord *mainDict)
{
    std::lock_guard lock(state().mutex);
    if (const std::uint32_t r = enter("SpellOpenMdr " + str(path) + " " + std::to_string(language)))
        return r;
    if (mainDict) {
        // The whole record is zeroed first, so every field not set below reads as 0.
        std::memset(mainDict, 0, sizeof *mainDict);
        mainDict->Handle = 1;
        mainDict->Language = language;
    }
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellOpenUdr(std::uint32_t, const char *path, std::uint32_t create,
                                           std::uint32_t propertyType, std::uint32_t *userDictId,
                                           std::uint32_t *readOnly)
{
    std::lock_guard lock(state().mutex);
    if (const std::uint32_t r = enter("SpellOpenUdr " + str(path) + " " + std::to_string(create) +
                                      " " + std::to_string(propertyType)))
        return r;
    if (userDictId)
        *userDictId = ScriptedEngineUserDictId;
    if (readOnly)
        *readOnly = 0;
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellAddUdr(std::uint32_t, std::uint32_t listId, const char *word)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellAddUdr " + std::to_string(listId) + " " + str(word));
}

SCRIPTED_EXPORT std::uint32_t SpellAddChangeUdr(std::uint32_t, std::uint32_t listId,
                                                const char *word, const char *replacement)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellAddChangeUdr " + std::to_string(listId) + " " + str(word) + " " +
                 str(replacement));
}

SCRIPTED_EXPORT std::uint32_t SpellDelUdr(std::uint32_t, std::uint32_t listId, const char *word)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellDelUdr " + std::to_string(listId) + " " + str(word));
}

SCRIPTED_EXPORT std::uint32_t SpellClearUdr(std::uint32_t, std::uint32_t listId)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellClearUdr " + std::to_string(listId));
}

SCRIPTED_EXPORT std::uint32_t SpellGetSizeUdr(std::uint32_t, std::uint32_t listId,
                                              std::uint32_t *count)
{
    std::lock_guard lock(state().mutex);
    if (const std::uint32_t r = enter("SpellGetSizeUdr " + std::to_string(listId)))
        return r;
    if (count)
        *count = 0;
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellGetListUdr(std::uint32_t, std::uint32_t listId, std::uint32_t,
                                              SpellResult *result)
{
    std::lock_guard lock(state().mutex);
    if (const std::uint32_t r = enter("SpellGetListUdr " + std::to_string(listId)))
        return r;
    // Always an empty list, whatever listId is.
    if (result)
        deliver({srcNoMoreSuggestions, 0, 0, {}}, result);
    return 0;
}

SCRIPTED_EXPORT std::uint32_t SpellCloseMdr(std::uint32_t, MainDictRecord *mainDict)
{
    std::lock_guard lock(state().mutex);
    // A null record is logged with handle 0.
    return enter("SpellCloseMdr " + std::to_string(mainDict ? mainDict->Handle : 0));
}

SCRIPTED_EXPORT std::uint32_t SpellCloseUdr(std::uint32_t, std::uint32_t listId, std::uint32_t)
{
    std::lock_guard lock(state().mutex);
    return enter("SpellCloseUdr " + std::to_string(listId));
}
