// The CSAPI speller's calls and error paths, through a scripted engine loaded for real.

#include "engine/csapispeller.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "fakes.h"
#include "platform/store/registry.h"
#include "platform/text/memocontrol.h"
#include "scriptedengine.h"
#include "support/testenv.h"

#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// Dictionary path written to the registry for language 1045; the main-dictionary open in the call
// log must carry this exact path.
const QString PolishDic = QStringLiteral("/usr/share/hunspell/pl_PL.dic");

// Resolves a library name under the build tree's lib directory, so the test and the speller open
// the same file.
QString scriptedPath(const char *name)
{
    return buildPath(QStringLiteral("lib/") + QLatin1String(name));
}

// The control functions of the scripted engine, from the very library the speller loads.
struct Script
{
    // Null when dlopen fails; SetUp asserts on it before anything else runs, because the function
    // pointers below are set only after a successful load.
    void *handle = nullptr;
    ScriptedEngineResetFn reset;
    ScriptedEngineSetResultFn setResult;
    ScriptedEngineSetApiVersionFn setApiVersion;
    ScriptedEnginePushCheckResultFn pushCheck;
    ScriptedEnginePushSuggestResultFn pushSuggest;
    ScriptedEngineCallLogFn callLog;
    ScriptedEngineLiveInstancesFn live;

    Script()
    {
        // dlopen on the same path the speller loads gives the already loaded instance, so the
        // state set through these functions is the state the speller's engine sees.
        handle = ::dlopen(QFile::encodeName(scriptedPath(SCRIPTED_ENGINE_LIBRARY_NAME)), RTLD_NOW);
        if (!handle)
            return;
        reset = reinterpret_cast<ScriptedEngineResetFn>(::dlsym(handle, "ScriptedEngine_Reset"));
        setResult = reinterpret_cast<ScriptedEngineSetResultFn>(
            ::dlsym(handle, "ScriptedEngine_SetResult"));
        setApiVersion = reinterpret_cast<ScriptedEngineSetApiVersionFn>(
            ::dlsym(handle, "ScriptedEngine_SetApiVersion"));
        pushCheck = reinterpret_cast<ScriptedEnginePushCheckResultFn>(
            ::dlsym(handle, "ScriptedEngine_PushCheckResult"));
        pushSuggest = reinterpret_cast<ScriptedEnginePushSuggestResultFn>(
            ::dlsym(handle, "ScriptedEngine_PushSuggestResult"));
        callLog =
            reinterpret_cast<ScriptedEngineCallLogFn>(::dlsym(handle, "ScriptedEngine_CallLog"));
        live = reinterpret_cast<ScriptedEngineLiveInstancesFn>(
            ::dlsym(handle, "ScriptedEngine_LiveInstances"));
        // Clears whatever earlier tests scripted into the library, so every fixture starts from an
        // empty call log and the default results.
        reset();
    }
    // dlclose drops only this reference; the library stays mapped while the speller still holds
    // its own handle.
    ~Script()
    {
        if (handle)
            ::dlclose(handle);
    }
    // The engine keeps its calls as one newline-separated string of "Name args" entries; empty
    // pieces are skipped, so an empty log gives an empty list.
    QStringList log() const
    {
        return QString::fromUtf8(callLog()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// The speller's warnings while it lives.
class SpellerWarnings
{
public:
    // The list is static because a Qt message handler is a plain function pointer that carries no
    // object; clearing it here keeps messages from earlier instances out.
    SpellerWarnings()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&SpellerWarnings::handler);
    }
    ~SpellerWarnings() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    // Only warnings in the speller's category are kept; all other messages are dropped here, not
    // passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        if (type == QtWarningMsg && qstrcmp(ctx.category, "zorvik.engine.speller") == 0)
            s_messages.append(msg);
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Members are built in declaration order: the script's library is loaded before the checker exists
// and is closed only after the checker has been destroyed.
class CSAPISpellerErrors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(script.handle, nullptr) << ::dlerror();
        TSpellChecker::RegisterStandardEditClasses();
        // Points the registry entry for language 1045 at the scripted library, so each speller
        // built in a test loads it.
        useEngine(scriptedPath(SCRIPTED_ENGINE_LIBRARY_NAME));
        userDict = testEnv().work + QStringLiteral("/CUSTOM.DIC");
        checker.CustomDict = userDict;
    }

    void useEngine(const QString &engine)
    {
        platform::Registry registry;
        platform::RegistryKey key = registry.createKey(SpellingKeyPath(1045));
        key.writeString(QStringLiteral("Engine"), engine);
        key.writeString(QStringLiteral("Dictionary"), PolishDic);
    }

    // Builds and destroys a speller inside the try, so an ESpellError from either the constructor
    // or the destructor is caught; an empty result means construction succeeded.
    QString constructionError()
    {
        try {
            TCSAPISpeller speller(1045, &checker, DefaultSpellOptions);
        } catch (const ESpellError &e) {
            return e.message();
        }
        return {};
    }

    Script script;
    FakeHost host;
    TSpellChecker checker{&host};
    QString userDict;
};

} // namespace

// One speller's whole life in the log: version check, start, options, the main and user
// dictionaries opened and then closed, and termination last. The live count is 1 only while the
// speller exists.
TEST_F(CSAPISpellerErrors, LifeOfASpellerIsTheEngineCallsInOrder)
{
    {
        TCSAPISpeller speller(1045, &checker, DefaultSpellOptions);
        EXPECT_FALSE(speller.disabled());
        EXPECT_EQ(script.live(), 1);
    }
    EXPECT_EQ(script.live(), 0);
    EXPECT_EQ(script.log(),
              (QStringList{"SpellVer", "SpellInit", "SpellOptions 15", "SpellOpenMdr " + PolishDic + " 1045",
                           "SpellOpenUdr " + userDict + " 1 65534", "SpellCloseMdr 1",
                           "SpellCloseUdr 7", "SpellTerminate"}));
}

TEST_F(CSAPISpellerErrors, OperationsBecomeTheirEngineCalls)
{
    TCSAPISpeller speller(1045, &checker, DefaultSpellOptions);
    // Clears the creation calls, so the log holds only the seven operation calls that follow.
    script.reset();

    // Scripts the next SpellCheck: status 1 at byte 4, length 5. In cp1250 "Ala " is 4 bytes and
    // "żółwa" is 5 one-byte letters, so the byte span is also the character span of the error
    // word.
    script.pushCheck(1, 4, 5, nullptr);
    std::int32_t pos = -1, len = -1;
    const QByteArray text = platform::CodePage::get(1250)->fromUnicode(u"Ala żółwa ma");
    EXPECT_EQ(speller.CheckText(text.constData(), text.size(), pos, len), 1);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(speller.GetErrorWord(), QStringLiteral("żółwa"));

    // Status 3 with a NUL-separated list; the literal's own terminating NUL ends the list with a
    // double NUL, and GetReplacement gives the first entry.
    script.pushCheck(3, 0, 3, "Ola\0Ala\0");
    EXPECT_EQ(speller.CheckTextContinued("Ali", 3, pos, len), 3);
    EXPECT_EQ(speller.GetReplacement(), QStringLiteral("Ola"));
    // Status 0 leaves the caller's positions alone.
    pos = len = 99;
    EXPECT_EQ(speller.CheckText("ok", 2, pos, len), 0);
    EXPECT_EQ(pos, 99);

    speller.ChangeOnce(QStringLiteral("łza"), QStringLiteral("łzy"));
    speller.ChangeAlways(QStringLiteral("a"), QStringLiteral("b"));
    speller.AddToUserDict(QStringLiteral("Zorvik"));
    speller.IgnoreAlways(QStringLiteral("xyz"));
    const QStringList log = script.log();
    // Three SpellCheck calls and four dictionary changes; the third check, the "ok" one, is not
    // inspected. The second number in a SpellCheck entry is 0 for CheckText and 1 for
    // CheckTextContinued.
    ASSERT_EQ(log.size(), 7);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("SpellCheck 2 0 ")));
    EXPECT_EQ(log[1], QStringLiteral("SpellCheck 2 1 Ali"));
    EXPECT_EQ(log[3].left(22), QStringLiteral("SpellAddChangeUdr 6553")); // 65532, cp1250 words
    EXPECT_EQ(log[4], QStringLiteral("SpellAddChangeUdr 65533 a b"));
    EXPECT_EQ(log[5], QStringLiteral("SpellAddUdr 7 Zorvik"));
    EXPECT_EQ(log[6], QStringLiteral("SpellAddUdr 65534 xyz"));
}

// Suggest keeps asking the engine until status 8, and that last result's list is never read.
// Entries that differ only in case from an earlier one are dropped ("Kot", "KIT"), and the
// caller's old contents are cleared first.
TEST_F(CSAPISpellerErrors, SuggestionsAreReadUntilStatusEight)
{
    TCSAPISpeller speller(1045, &checker, DefaultSpellOptions);
    script.pushSuggest(0, "kot\0Kot\0kit\0");
    script.pushSuggest(0, "KIT\0kat\0");
    script.pushSuggest(8, "never read\0");
    QStringList list{"old"};
    speller.Suggest(QStringLiteral("kpt"), list);
    EXPECT_EQ(list, (QStringList{"kot", "kit", "kat"}));

    script.pushSuggest(8, "never read\0");
    speller.Suggest(QStringLiteral("kpt"), list);
    EXPECT_TRUE(list.isEmpty());
}

// A file that is no shared object and a library without the check entry both fail to load and
// throw, naming the path; the host gets no information message.
TEST_F(CSAPISpellerErrors, LibrariesThatCannotServe)
{
    const QString notALibrary = testEnv().work + QStringLiteral("/broken.so");
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no shared object");
    f.close();
    const QString noCheck = scriptedPath(SCRIPTED_ENGINE_NOCHECK_LIBRARY_NAME);
    for (const QString &engine : {notALibrary, noCheck}) {
        useEngine(engine);
        EXPECT_EQ(constructionError(),
                  QStringLiteral("Błąd podczas ładowania biblioteki DLL ") + engine);
    }
    EXPECT_TRUE(host.information.isEmpty());

    // In a run the failure is swallowed: no finding, no confirmation.
    platform::MemoControl edit(QStringLiteral("tekst"), QStringLiteral("RichEdit1"));
    // The registry still names the library without the check entry, the last one set in the loop,
    // so the checker's attempt to build a speller fails; the run just closes, and no speller is
    // kept.
    UseCSAPISpellers();
    checker.Language = 1045;
    checker.Check(&edit);
    EXPECT_EQ(host.closeCount, 1);
    EXPECT_EQ(host.confirmCount, 0);
    EXPECT_EQ(checker.spellerCount(), 0u);
}

// Two wrong API versions and a failing version call are each refused right after SpellVer; the
// warning shows versions as four lowercase hex digits, and 0x0102 shows as 258.
TEST_F(CSAPISpellerErrors, LibraryOfAnotherApiVersionIsRefused)
{
    const QString engine = scriptedPath(SCRIPTED_ENGINE_LIBRARY_NAME);
    struct Case
    {
        std::uint32_t apiVersion;
        std::uint32_t verResult;
        const char *warning;
    } cases[] = {
        {0x0200, 0, "has engine API version 0x0200, this program needs 0x0100"},
        {0x00FF, 0, "has engine API version 0x00ff, this program needs 0x0100"},
        {csapi::SpellApiVersion, 0x0102, "SpellVer failed with 258"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        script.reset();
        script.setApiVersion(c.apiVersion);
        script.setResult("SpellVer", c.verResult);
        // Built inside the loop so each case collects only its own warning, and the previous
        // handler is restored at the end of each case.
        SpellerWarnings warnings;
        EXPECT_EQ(constructionError(),
                  QStringLiteral("Błąd podczas ładowania biblioteki DLL ") + engine);
        // Asked for its version, the library is let go before anything is started.
        EXPECT_EQ(script.log(), QStringList{QStringLiteral("SpellVer")});
        EXPECT_EQ(script.live(), 0);
        ASSERT_EQ(warnings.messages().size(), 1);
        EXPECT_TRUE(warnings.messages()[0].startsWith(engine + QStringLiteral(" refused: ")));
        EXPECT_TRUE(warnings.messages()[0].contains(QLatin1String(c.warning)))
            << warnings.messages()[0].toStdString();
    }

    // The version this program speaks is served.
    script.reset();
    // Reset also restores the default API version and results, so this speller loads normally.
    TCSAPISpeller speller(1045, &checker, DefaultSpellOptions);
    EXPECT_FALSE(speller.disabled());
}

// Each creation step is made to return 0x1234, which shows as 4660. Nothing stays live afterwards;
// the main dictionary is closed only when the failing step is the user-dictionary open, the one
// step that comes after it.
TEST_F(CSAPISpellerErrors, NonzeroResultsAtCreationCloseWhatWasStarted)
{
    for (const char *entry : {"SpellInit", "SpellOptions", "SpellOpenMdr", "SpellOpenUdr"}) {
        SCOPED_TRACE(entry);
        script.reset();
        script.setResult(entry, 0x1234);
        EXPECT_EQ(constructionError(), QStringLiteral("Błąd nr. 4660 podczas sprawdzania pisowni"));
        EXPECT_EQ(script.live(), 0);
        const QStringList log = script.log();
        EXPECT_EQ(log.contains(QStringLiteral("SpellCloseMdr 1")),
                  QByteArray(entry) == "SpellOpenUdr");
    }
}

TEST_F(CSAPISpellerErrors, EngineFailureDuringARunReachesTheCaller)
{
    platform::MemoControl edit(QStringLiteral("jakiś tekst"), QStringLiteral("RichEdit1"));
    UseCSAPISpellers();
    checker.Language = 1045;
    // Only SpellCheck fails; creation succeeds, so the error comes from within the run and Check
    // rethrows it to the caller.
    script.setResult("SpellCheck", 0x0102);
    try {
        checker.Check(&edit);
        FAIL() << "expected ESpellError";
    } catch (const ESpellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Błąd nr. 258 podczas sprawdzania pisowni"));
    }
    EXPECT_EQ(host.closeCount, 0); // the run is left where it was
    EXPECT_EQ(host.busyDepth, 0);  // and the busy cursor is gone
}

TEST_F(CSAPISpellerErrors, DisabledSpellerTouchesNoEngine)
{
    // A path with no file behind it, unlike a file that cannot be loaded, does not throw: the
    // speller is built disabled, the host is informed once and asked once to terminate, and
    // Suggest clears the list without calling the engine.
    useEngine(testEnv().work + QStringLiteral("/missing.so"));
    {
        TCSAPISpeller speller(1045, &checker, DefaultSpellOptions);
        EXPECT_TRUE(speller.disabled());
        QStringList list{"x"};
        speller.Suggest(QStringLiteral("abc"), list);
        EXPECT_TRUE(list.isEmpty());
    }
    EXPECT_TRUE(script.log().isEmpty());
    EXPECT_EQ(host.information.size(), 1);
    EXPECT_EQ(host.terminationRequests, 1);
}
