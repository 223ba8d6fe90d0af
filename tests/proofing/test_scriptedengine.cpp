// The scripted engine that the speller's tests load: scripted answers, call log, and the
// variant without SpellCheck.

#include "csapi.h"
#include "scriptedengine.h"
#include "support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

using namespace zorvik::csapi;

namespace {

// Resolves the name under the build tree's lib/ folder. RTLD_NOW makes a library with unresolved
// symbols fail here rather than at a later call. RTLD_LOCAL keeps its symbols out of libraries
// loaded afterwards. On failure it returns null, and callers print dlerror().
void *load(const char *name)
{
    const QByteArray path =
        QFile::encodeName(zorvik::test::buildPath(QStringLiteral("lib/") + QLatin1String(name)));
    return dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
}

// Returns null, cast to T, when the symbol is absent; the first test checks every entry point name
// before it calls through these pointers.
template <typename T> T sym(void *handle, const char *name)
{
    return reinterpret_cast<T>(dlsym(handle, name));
}

TEST(ScriptedEngineTest, AnswersAsScriptedAndLogsTheCalls)
{
    void *lib = load(SCRIPTED_ENGINE_LIBRARY_NAME);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char *name : EntryPointNames)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // Reset runs before any engine call, so the call log compared at the end starts with
    // SpellInit.
    sym<ScriptedEngineResetFn>(lib, "ScriptedEngine_Reset")();
    const auto init = sym<SpellInitFn>(lib, "SpellInit");
    const auto check = sym<SpellCheckFn>(lib, "SpellCheck");
    const auto terminate = sym<SpellTerminateFn>(lib, "SpellTerminate");
    const auto openUdr = sym<SpellOpenUdrFn>(lib, "SpellOpenUdr");

    std::uint32_t id = 0, udr = 0;
    ASSERT_EQ(init(&id, nullptr), 0u);
    EXPECT_EQ(sym<ScriptedEngineLiveInstancesFn>(lib, "ScriptedEngine_LiveInstances")(), 1);
    ASSERT_EQ(openUdr(id, "/tmp/CUSTOM.DIC", 1, IgnoreAlwaysList, &udr, nullptr), 0u);
    EXPECT_EQ(udr, ScriptedEngineUserDictId);

    // One scripted answer for the next SpellCheck: status, error position 4 and length 3 (the
    // "kto" in "Ala kto"), then a NUL-separated candidate list. The literal's own terminator
    // closes the list with a second NUL.
    sym<ScriptedEnginePushCheckResultFn>(lib, "ScriptedEngine_PushCheckResult")(srcChangeOnce, 4, 3,
                                                                                "kit\0kat\0");
    sym<ScriptedEnginePushSuggestResultFn>(lib, "ScriptedEngine_PushSuggestResult")(0, "kot\0");
    char buffer[32];
    SpellResult result{};
    result.Buffer = buffer;
    result.BufferSize = sizeof buffer;
    const char text[] = "Ala kto";
    SpellInput input{7, 1, 1, 1, text, nullptr, &udr};
    ASSERT_EQ(check(id, SpellCmdCheck, &input, &result), 0u);
    EXPECT_EQ(result.Status, srcChangeOnce);
    EXPECT_EQ(result.ErrorPos, 4);
    EXPECT_EQ(result.ErrorLen, 3);
    // Candidates come back packed one after another: "kit" and its NUL fill bytes 0 to 3, so "kat"
    // starts at 4.
    EXPECT_STREQ(buffer, "kit");
    EXPECT_STREQ(buffer + 4, "kat");
    ASSERT_EQ(check(id, SpellCmdCheck, &input, &result), 0u);
    EXPECT_EQ(result.Status, srcNoError); // queue empty
    ASSERT_EQ(check(id, SpellCmdSuggest, &input, &result), 0u);
    // Suggest takes the queued suggest answer, whose status was pushed as 0.
    EXPECT_EQ(result.Status, 0);
    EXPECT_STREQ(buffer, "kot");
    ASSERT_EQ(check(id, SpellCmdSuggestMore, &input, &result), 0u);
    EXPECT_EQ(result.Status, srcNoMoreSuggestions);

    // The override replaces what the named entry point returns; setting it back to 0 restores a
    // plain success.
    sym<ScriptedEngineSetResultFn>(lib, "ScriptedEngine_SetResult")("SpellTerminate", 0x1234);
    EXPECT_EQ(terminate(id, 1), 0x1234u);
    sym<ScriptedEngineSetResultFn>(lib, "ScriptedEngine_SetResult")("SpellTerminate", 0);
    EXPECT_EQ(terminate(id, 1), 0u);
    EXPECT_EQ(sym<ScriptedEngineLiveInstancesFn>(lib, "ScriptedEngine_LiveInstances")(), 0);

    // Every call is logged, including the one whose result was forced. Check, Suggest and
    // SuggestMore appear as the command numbers 2, 3 and 4, followed by the input's text.
    EXPECT_STREQ(sym<ScriptedEngineCallLogFn>(lib, "ScriptedEngine_CallLog")(),
                 "SpellInit\n"
                 "SpellOpenUdr /tmp/CUSTOM.DIC 1 65534\n"
                 "SpellCheck 2 1 Ala kto\n"
                 "SpellCheck 2 1 Ala kto\n"
                 "SpellCheck 3 1 Ala kto\n"
                 "SpellCheck 4 1 Ala kto\n"
                 "SpellTerminate\n"
                 "SpellTerminate\n");
}

TEST(ScriptedEngineTest, VariantLacksSpellCheckOnly)
{
    void *lib = load(SCRIPTED_ENGINE_NOCHECK_LIBRARY_NAME);
    ASSERT_NE(lib, nullptr) << dlerror();
    // Both sides are bools: a symbol must be missing exactly when its name is SpellCheck, so every
    // other entry point must still be exported.
    for (const char *name : EntryPointNames)
        EXPECT_EQ(dlsym(lib, name) == nullptr, std::strcmp(name, "SpellCheck") == 0) << name;
}

} // namespace
