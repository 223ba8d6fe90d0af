#pragma once

// Scripted speller engine, for tests only.
//
// lib/libzorvikscripted.so exports the sixteen entry points of proofing/csapi.h, whose
// answers the test chooses, plus the ScriptedEngine_* control functions below (reach
// them with dlsym on the same handle the speller under test uses: dlopen of an already
// loaded library returns it). lib/libzorvikscripted-nocheck.so is the same library
// without the SpellCheck export, for the missing-entry-point path.
//
// Default behaviour: every entry point returns 0; SpellVer reports SpellApiVersion;
// SpellInit hands out ids 1, 2, ...; SpellOpenMdr fills MainDictRecord.Handle with 1;
// SpellOpenUdr returns user dictionary id ScriptedEngineUserDictId. SpellCheck with
// command 2 pops the next queued check result (Status 0 when the queue is empty);
// commands 3 and 4 pop the next queued suggestion result (Status 8 when empty). A popped
// result's strings are copied into the caller's Buffer (truncated to BufferSize).
//
// The call log has one line per call of an entry point, in call order:
//   SpellVer | SpellInit | SpellOptions <options> | SpellCheck <command> <state> <text>
//   SpellTerminate | SpellVerifyMdr | SpellOpenMdr <path> <language>
//   SpellOpenUdr <path> <createIfMissing> <propertyType> | SpellAddUdr <listId> <word>
//   SpellAddChangeUdr <listId> <word> <replacement> | SpellDelUdr <listId> <word>
//   SpellClearUdr <listId> | SpellGetSizeUdr <listId> | SpellGetListUdr <listId>
//   SpellCloseMdr <handle> | SpellCloseUdr <listId>
// Numbers are decimal; a newline inside a text is written as "\n".

#include <cstddef>
#include <cstdint>

#define SCRIPTED_ENGINE_LIBRARY_NAME "libzorvikscripted.so"
#define SCRIPTED_ENGINE_NOCHECK_LIBRARY_NAME "libzorvikscripted-nocheck.so"

inline constexpr std::uint32_t ScriptedEngineUserDictId = 7;

extern "C" {
// Forgets the scripted results, the results set per entry point and the call log.
void ScriptedEngine_Reset();
// Every later call of `entryPoint` ("SpellInit", ...) returns `result` (0 to undo).
void ScriptedEngine_SetResult(const char *entryPoint, std::uint32_t result);
// The API version SpellVer reports from now on (SpellApiVersion until set or reset).
void ScriptedEngine_SetApiVersion(std::uint32_t apiVersion);
// Queues the answer of one SpellCheck command 2. `strings` is in Buffer's format: 0-terminated
// strings ended by an empty one ("kot\0kit\0" as a C literal); null for none.
void ScriptedEngine_PushCheckResult(std::uint16_t status, std::uint16_t errorPos,
                                    std::uint16_t errorLen, const char *strings);
// Queues the answer of one SpellCheck command 3 or 4.
void ScriptedEngine_PushSuggestResult(std::uint16_t status, const char *strings);
// The call log, '\n' after every line. Valid until the next call into the library.
const char *ScriptedEngine_CallLog();
// Engine instances started by SpellInit and not yet ended by SpellTerminate.
int ScriptedEngine_LiveInstances();
}

// Types of the control functions, for dlsym.
using ScriptedEngineResetFn = void (*)();
using ScriptedEngineSetResultFn = void (*)(const char *, std::uint32_t);
using ScriptedEngineSetApiVersionFn = void (*)(std::uint32_t);
using ScriptedEnginePushCheckResultFn = void (*)(std::uint16_t, std::uint16_t, std::uint16_t,
                                                 const char *);
using ScriptedEnginePushSuggestResultFn = void (*)(std::uint16_t, const char *);
using ScriptedEngineCallLogFn = const char *(*)();
using ScriptedEngineLiveInstancesFn = int (*)();
