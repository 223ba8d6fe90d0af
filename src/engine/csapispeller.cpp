/*
 * Binds the checker to a native spelling engine, loaded from a shared library, for one language.
 * The constructor finds the engine and dictionaries, settles the user dictionary path, loads and
 * version-checks the library, then starts the engine and opens both dictionaries. A failure leaves
 * the speller Disabled, either quietly after a message to the host or by throwing ESpellError.
 * Words cross to the engine as code-page bytes through encode and decode, and the Input and Result
 * records set up by startEngine carry each check. shutDown undoes only the steps that succeeded.
 */
#include "csapispeller.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "engine/spellertext.h"
#include "engine/spellres.h"
#include "platform/store/registry.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstring>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcSpeller, "zorvik.engine.speller")

namespace zorvik {

// The program's option ordinals and return codes are the engine API's own values.
namespace {
// Both sides are cast to long so values of different enum types compare in a constant expression.
// Each static_assert below stops the build if a program ordinal or code drifts from the engine's,
// which lets Options.mask() and Status cross without translation.
template <typename A, typename B> constexpr bool sameValue(A a, B b)
{
    return static_cast<long>(a) == static_cast<long>(b);
}
} // namespace
static_assert(sameValue(spoSuggestFromUserDict, csapi::spoSuggestFromUserDict));
static_assert(sameValue(spoIgnoreAllCaps, csapi::spoIgnoreAllCaps));
static_assert(sameValue(spoIgnoreMixedDigits, csapi::spoIgnoreMixedDigits));
static_assert(sameValue(spoIgnoreRomanNumerals, csapi::spoIgnoreRomanNumerals));
static_assert(sameValue(spoFindUncappedSentences, csapi::spoFindUncappedSentences));
static_assert(sameValue(spoFindMissingSpaces, csapi::spoFindMissingSpaces));
static_assert(sameValue(spoFindRepeatWord, csapi::spoFindRepeatWord));
static_assert(sameValue(spoFindExtraSpaces, csapi::spoFindExtraSpaces));
static_assert(sameValue(spoFindSpacesBeforePunc, csapi::spoFindSpacesBeforePunc));
static_assert(sameValue(spoFindSpacesAfterPunc, csapi::spoFindSpacesAfterPunc));
static_assert(sameValue(spoRateSuggestions, csapi::spoRateSuggestions));
static_assert(sameValue(spoFindInitialNumerals, csapi::spoFindInitialNumerals));
// The option mask is passed whole to SpellOptions, so the program's set of valid bits must equal
// the engine's.
static_assert(TSpellOptions::ValidBits == csapi::AllSpellOptions);
static_assert(sameValue(srcNoError, csapi::srcNoError));
static_assert(sameValue(srcUnknownWord, csapi::srcUnknownWord));
static_assert(sameValue(srcChangeAlways, csapi::srcChangeAlways));
static_assert(sameValue(srcChangeOnce, csapi::srcChangeOnce));
static_assert(sameValue(srcIllegalJoin, csapi::srcIllegalJoin));
static_assert(sameValue(srcCapitalization, csapi::srcCapitalization));
static_assert(sameValue(srcAbbreviation, csapi::srcAbbreviation));
static_assert(sameValue(srcSentenceCapital, csapi::srcSentenceCapital));
static_assert(sameValue(srcRepeatedWord, csapi::srcRepeatedWord));
static_assert(sameValue(srcExtraSpaces, csapi::srcExtraSpaces));
static_assert(sameValue(srcMissingSpace, csapi::srcMissingSpace));
static_assert(sameValue(srcInitialNumeral, csapi::srcInitialNumeral));

namespace {

constexpr csapi::SpecialChars StandardSpecialChars{0x00, 0x2D, 0x1F,         0x1E,        0x97,
                                                   0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};

// Suggestions come in batches until the engine says there are no more; an engine
// that never says so must not hang the program.
constexpr int MaxSuggestionBatches = 64;

// Only the low 16 bits reach the message: a result of 0x00020005 is shown as 5.
[[noreturn]] void raiseEngineResult(std::uint32_t result)
{
    throw ESpellError(SpellRes::text(SpellRes::SCheckError)
                          .replace(QLatin1String("%d"), QString::number(result & 0xFFFF)));
}

// The resource text's %s is replaced by the library path.
[[noreturn]] void raiseLibraryError(int id, const QString &path)
{
    throw ESpellError(SpellRes::text(id).replace(QLatin1String("%s"), path));
}

// Every engine call has its low 16 bits tested: 0 is success.
void CheckEngineResult(std::uint32_t result)
{
    if (csapi::resultStatus(result) != 0)
        raiseEngineResult(result);
}

// The strings of an engine buffer: 0-terminated, ended by an empty one, never read
// past the buffer's capacity.
template <typename Visit>
void forEachBufferString(const char *buffer, std::size_t capacity, Visit visit)
{
    // For a buffer "ab\0cd\0\0" of capacity 7: "ab" at 0, then "cd" at 3, then the 0 at 6 ends the
    // walk. A string with no 0 before the capacity is visited up to the capacity and ends the walk
    // too.
    std::size_t at = 0;
    while (at < capacity && buffer[at] != '\0') {
        const void *nul = std::memchr(buffer + at, '\0', capacity - at);
        const std::size_t len =
            nul ? static_cast<const char *>(nul) - (buffer + at) : capacity - at;
        visit(buffer + at, len);
        at += len + 1;
    }
}

} // namespace

TCSAPISpeller::TCSAPISpeller(TLanguage language, TSpellChecker *checker, TSpellOptions options)
    : TAbstractSpeller(language, checker, options), m_codePage(LanguageCodePage(language))
{
    // Copied into a member because its address is handed to SpellInit in startEngine.
    SpecialChars = StandardSpecialChars;

    bool found = false;
    {
        // The registry object lives only for this block, so it is gone before the library is
        // loaded.
        platform::Registry registry;
        const TProofingTools tools = FindProofingTools(registry, Language);
        EnginePath = tools.enginePath;
        DictionaryPath = tools.dictionaryPath;
        found = tools.found;
        if (found)
            settleUserDictionary(DictionaryPath);
    }
    // Without proofing tools nothing is loaded: the speller stays Disabled and the constructor
    // returns normally, unlike a load or start failure, which throws.
    if (!found) {
        tellNotFound();
        return;
    }
    // Both calls throw ESpellError on failure, so creating this speller can throw.
    loadLibrary();
    startEngine();
}

void TCSAPISpeller::settleUserDictionary(const QString &dictionaryPath)
{
    platform::Registry registry;
    platform::RegistryKey key;
    // The path is taken from the checker's CustomDict, or else from the registry value.
    // OnGetDictionary may then replace it by reference. Only when all of these leave it empty is a
    // default derived from the main dictionary's path, and that default is stored in the registry.
    if (Checker && !Checker->CustomDict.isEmpty()) {
        UserDictPath = Checker->CustomDict;
    } else {
        key = OpenCustomDictionariesKey(registry);
        if (key)
            UserDictPath =
                RegisteredPath(key.readString(QString::fromUtf16(UserDictionaryValueName)));
    }
    if (Checker && Checker->OnGetDictionary)
        Checker->OnGetDictionary(Checker, Language, UserDictPath);
    if (UserDictPath.isEmpty()) {
        UserDictPath = DefaultUserDictionaryFor(dictionaryPath);
        // The key was not opened when the CustomDict branch was taken, so it is opened here before
        // writing.
        if (!key)
            key = OpenCustomDictionariesKey(registry);
        if (key)
            key.writeString(QString::fromUtf16(UserDictionaryValueName), UserDictPath);
    }
}

void TCSAPISpeller::tellNotFound()
{
    // Set first, so the speller is disabled even when there is no host to tell.
    Disabled = true;
    if (!Checker || !Checker->host())
        return;
    const QString text = QStringLiteral("Niestety, w Twoim komputerze nie znaleziono\r"
                                        "zainstalowanego słownika: \r") +
                         LanguageName(Language) + QStringLiteral("\rBrak plików słownika");
    Checker->host()->showInformation(QStringLiteral("Informacja ..."), text);
    // The speller only asks the host to end the program; it ends nothing itself.
    Checker->host()->requestTermination();
}

void TCSAPISpeller::loadLibrary()
{
    // The file that was found is the one loaded: a bare name would make dlopen search the
    // library path instead.
    const QString path = QFileInfo(EnginePath).absoluteFilePath();
    // RTLD_NOW makes unresolved symbols fail the load here rather than at a later call. RTLD_LOCAL
    // keeps the engine's symbols from resolving other libraries' references.
    LibraryHandle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!LibraryHandle) {
        qCWarning(lcSpeller) << "cannot load" << EnginePath << ::dlerror();
        Disabled = true;
        raiseLibraryError(SpellRes::SLoadLibraryError, EnginePath);
    }
    void *symbols[16];
    // Entry points are resolved by index in csapi::EntryPointNames, so each index in the
    // assignments below must match that table's order.
    for (int i = 0; i < 16; ++i)
        symbols[i] = ::dlsym(LibraryHandle, csapi::EntryPointNames[i]);
    auto as = [&](int i, auto &fn) {
        fn = reinterpret_cast<std::decay_t<decltype(fn)>>(symbols[i]);
    };
    as(0, Fn.SpellVer);
    as(1, Fn.SpellInit);
    as(2, Fn.SpellOptions);
    as(3, Fn.SpellCheck);
    as(4, Fn.SpellTerminate);
    as(5, Fn.SpellVerifyMdr);
    as(6, Fn.SpellOpenMdr);
    as(7, Fn.SpellOpenUdr);
    as(8, Fn.SpellAddUdr);
    as(9, Fn.SpellAddChangeUdr);
    as(10, Fn.SpellDelUdr);
    as(11, Fn.SpellClearUdr);
    as(12, Fn.SpellGetSizeUdr);
    as(13, Fn.SpellGetListUdr);
    as(14, Fn.SpellCloseMdr);
    as(15, Fn.SpellCloseUdr);
    // SpellVerifyMdr, SpellDelUdr, SpellClearUdr, SpellGetSizeUdr and SpellGetListUdr are not
    // required and may stay null.
    const bool complete = Fn.SpellVer && Fn.SpellInit && Fn.SpellOptions && Fn.SpellCheck &&
                          Fn.SpellTerminate && Fn.SpellOpenMdr && Fn.SpellOpenUdr &&
                          Fn.SpellAddUdr && Fn.SpellAddChangeUdr && Fn.SpellCloseMdr &&
                          Fn.SpellCloseUdr;
    if (!complete) {
        qCWarning(lcSpeller) << EnginePath << "lacks an entry point";
        ::dlclose(LibraryHandle);
        LibraryHandle = nullptr;
        Disabled = true;
        raiseLibraryError(SpellRes::SLoadLibraryError, EnginePath);
    }
    checkApiVersion();
}

void TCSAPISpeller::checkApiVersion()
{
    std::uint32_t apiVersion = 0, engineVersion = 0;
    const std::uint32_t result = Fn.SpellVer(&apiVersion, &engineVersion);
    // Only an exact API version match is accepted. Any other version is refused the same way as a
    // failed SpellVer call: logged, library closed, speller disabled, error thrown.
    if (csapi::resultStatus(result) == 0 && apiVersion == csapi::SpellApiVersion)
        return;
    if (csapi::resultStatus(result) != 0)
        qCWarning(lcSpeller).noquote()
            << EnginePath << "refused: SpellVer failed with" << csapi::resultStatus(result);
    else
        qCWarning(lcSpeller).noquote()
            << EnginePath << "refused: it has engine API version"
            << QStringLiteral("0x%1,").arg(apiVersion, 4, 16, QLatin1Char('0'))
            << "this program needs"
            << QStringLiteral("0x%1").arg(csapi::SpellApiVersion, 4, 16, QLatin1Char('0'));
    ::dlclose(LibraryHandle);
    LibraryHandle = nullptr;
    Disabled = true;
    raiseLibraryError(SpellRes::SLoadLibraryError, EnginePath);
}

void TCSAPISpeller::startEngine()
{
    Disabled = false;
    try {
        CheckEngineResult(Fn.SpellInit(&SpellerId, &SpecialChars));
        // Each flag is set right after its step succeeds, so shutDown closes exactly what was
        // opened. A failure in SpellOpenUdr closes the main dictionary and terminates the engine,
        // but leaves the user dictionary alone.
        m_initialised = true;
        CheckEngineResult(Fn.SpellOptions(SpellerId, Options.mask()));
        const QByteArray dict = QFile::encodeName(DictionaryPath);
        CheckEngineResult(
            Fn.SpellOpenMdr(SpellerId, dict.constData(), nullptr, 0, 1, Language, &MainDictRecord));
        m_mainDictOpen = true;
        // The engine creates a missing user dictionary, but not its folder: a folder that is
        // missing (never made, or removed since) would leave the dictionary read-only.
        QDir().mkpath(QFileInfo(UserDictPath).absolutePath());
        const QByteArray user = QFile::encodeName(UserDictPath);
        std::uint32_t readOnly = 0;
        CheckEngineResult(Fn.SpellOpenUdr(SpellerId, user.constData(), 1, csapi::IgnoreAlwaysList,
                                          &UserDictId, &readOnly));
        m_userDictOpen = true;
    } catch (...) {
        // Close what was started, then let the caller know.
        shutDown();
        Disabled = true;
        throw;
    }
    // The shared request and result records are filled only after a full start. check reuses them
    // for every call.
    Input.MainDictCount = 1;
    Input.UserDictCount = 1;
    Input.MainDicts = &MainDictRecord;
    Input.UserDicts = &UserDictId;
    ResultBuffer.assign(1024, '\0');
    ResultRatings.assign(255, 0);
    Result.BufferSize = 1024;
    Result.Buffer = ResultBuffer.data();
    Result.RatingsSize = 255;
    Result.Ratings = ResultRatings.data();
}

void TCSAPISpeller::shutDown() noexcept
{
    // Destruction reports failures in the log: nothing may leave a destructor.
    auto call = [&](const char *what, std::uint32_t result) {
        if (csapi::resultStatus(result) != 0)
            qCWarning(lcSpeller) << what << "failed with" << (result & 0xFFFF);
    };
    // Closing runs main dictionary, then user dictionary, then engine, and the flags and handle
    // are cleared afterwards, so a second call finds nothing to close.
    if (m_mainDictOpen)
        call("SpellCloseMdr", Fn.SpellCloseMdr(SpellerId, &MainDictRecord));
    if (m_userDictOpen)
        call("SpellCloseUdr", Fn.SpellCloseUdr(SpellerId, UserDictId, 1));
    if (m_initialised)
        call("SpellTerminate", Fn.SpellTerminate(SpellerId, 1));
    m_mainDictOpen = m_userDictOpen = m_initialised = false;
    if (LibraryHandle && ::dlclose(LibraryHandle) != 0)
        qCWarning(lcSpeller)
            << SpellRes::text(SpellRes::SFreeLibraryError).replace(QLatin1String("%s"), EnginePath);
    LibraryHandle = nullptr;
}

TCSAPISpeller::~TCSAPISpeller()
{
    // A disabled speller has nothing open: missing tools load nothing, and each load or start
    // failure has already closed the library.
    if (Disabled)
        return;
    ResultBuffer.clear();
    ResultRatings.clear();
    shutDown();
}

QByteArray TCSAPISpeller::encode(const QString &text, bool *exact) const
{
    // Words go as the checker's chunks go, so the engine's lists match the text.
    if (const SpellerText *speller = SpellerText::forCodePage(m_codePage))
        return speller->encode(text, exact);
    // Without a SpellerText for the code page, the code page encodes the text, or Latin-1 if the
    // code page is unknown. The text counts as exact only if decoding the bytes gives it back
    // unchanged.
    const platform::CodePage *cp = platform::CodePage::get(m_codePage);
    const QByteArray bytes = cp ? cp->fromUnicode(text) : text.toLatin1();
    if (exact)
        *exact = decode(bytes.constData()) == text;
    return bytes;
}

QString TCSAPISpeller::decode(const char *text) const
{
    const platform::CodePage *cp = platform::CodePage::get(m_codePage);
    // Reads up to the first 0 byte, so the caller must pass a terminated string.
    return cp ? cp->toUnicode(QByteArrayView(text)) : QString::fromLatin1(text);
}

TSpellReturnCode TCSAPISpeller::check(const char *text, std::uint16_t len, std::int32_t &errorPos,
                                      std::int32_t &errorLen, std::uint16_t state)
{
    if (len == 0)
        return srcNoError; // nothing to check; the engine refuses empty input
    // Only length, text and state change per call; the dictionaries and result buffer stay as
    // startEngine set them.
    Input.Length = len;
    Input.Text = text;
    Input.State = state;
    CheckEngineResult(Fn.SpellCheck(SpellerId, csapi::SpellCmdCheck, &Input, &Result));
    // Only the low byte of Status is taken as the return code.
    const auto code = static_cast<TSpellReturnCode>(Result.Status & 0xFF);
    if (code == srcNoError)
        return srcNoError;
    // The positions are written only on an error, keeping CheckText's promise to leave them
    // untouched otherwise.
    errorPos = Result.ErrorPos;
    errorLen = Result.ErrorLen;
    // The error's text, as far as it lies inside the chunk.
    const int from = std::min<int>(Result.ErrorPos, len);
    const int count = std::min<int>(Result.ErrorLen, len - from);
    const platform::CodePage *cp = platform::CodePage::get(m_codePage);
    LastErrorWord = cp ? cp->toUnicode(QByteArrayView(text + from, count))
                       : QString::fromLatin1(text + from, count);
    return code;
}

TSpellReturnCode TCSAPISpeller::DoCheckText(const char *text, std::uint16_t len,
                                            std::int32_t &errorPos, std::int32_t &errorLen)
{
    // The two check entry points differ only in the state they pass to the engine.
    return check(text, len, errorPos, errorLen, csapi::SpellStateFresh);
}

TSpellReturnCode TCSAPISpeller::DoCheckTextContinued(const char *text, std::uint16_t len,
                                                     std::int32_t &errorPos, std::int32_t &errorLen)
{
    return check(text, len, errorPos, errorLen, csapi::SpellStateContinued);
}

void TCSAPISpeller::addChange(std::uint32_t list, const QString &word, const QString &newWord)
{
    bool wordExact = true;
    bool newExact = true;
    const QByteArray from = encode(word, &wordExact);
    const QByteArray to = encode(newWord, &newExact);
    // A word the code page cannot hold matches every word that differs from it only in
    // such characters: it is never replaced without asking.
    if (!wordExact && list == csapi::ChangeAlwaysList)
        list = csapi::ChangeOnceList;
    // The engine hands a replacement back in the code page: keep the one the user gave.
    if (!newExact)
        m_replacements.insert(to, newWord);
    // The replacement mapping is recorded before this call, so it is kept even when the call
    // throws.
    CheckEngineResult(Fn.SpellAddChangeUdr(SpellerId, list, from.constData(), to.constData()));
}

void TCSAPISpeller::DoChangeOnce(const QString &word, const QString &newWord)
{
    addChange(csapi::ChangeOnceList, word, newWord);
}

void TCSAPISpeller::DoChangeAlways(const QString &word, const QString &newWord)
{
    addChange(csapi::ChangeAlwaysList, word, newWord);
}

void TCSAPISpeller::DoAddToUserDict(const QString &word)
{
    bool exact = true;
    const QByteArray bytes = encode(word, &exact);
    if (!exact) {
        // The user dictionary would keep another word than the user's for good: the word
        // is accepted for this run only.
        qCInfo(lcSpeller) << "not in the code page, ignored for this run instead of added:" << word;
        CheckEngineResult(Fn.SpellAddUdr(SpellerId, csapi::IgnoreAlwaysList, bytes.constData()));
        return;
    }
    // An exact word goes into the user dictionary whose id startEngine got from SpellOpenUdr.
    CheckEngineResult(Fn.SpellAddUdr(SpellerId, UserDictId, bytes.constData()));
}

void TCSAPISpeller::DoIgnoreAlways(const QString &word)
{
    // No exactness flag is asked for here, so an inexact word is still added to the ignore list in
    // its encoded form.
    CheckEngineResult(Fn.SpellAddUdr(SpellerId, csapi::IgnoreAlwaysList, encode(word).constData()));
}

void TCSAPISpeller::DoSuggest(const QString &word, QStringList &list)
{
    bool exact = true;
    const QByteArray text = encode(word, &exact);
    // Suggestions for a stand-in of the word would not be suggestions for the word.
    if (!exact || text.isEmpty() || text.size() > 0xFFFF)
        return;
    // A '?' stands for what the code page lacks: a suggestion holding more of them than
    // the word would put characters into the text that nobody chose.
    const qsizetype marks = word.count(u'?');
    // Uses its own input and result records rather than the shared ones. A suggestion call
    // therefore leaves the last check's result buffer, which DoGetReplacement reads, unchanged.
    csapi::SpellInput input{};
    // The size test above guarantees the length fits in 16 bits, so this cast loses nothing.
    input.Length = static_cast<std::uint16_t>(text.size());
    input.MainDictCount = 1;
    input.UserDictCount = 1;
    input.State = csapi::SpellStateFresh;
    input.Text = text.constData();
    input.MainDicts = &MainDictRecord;
    input.UserDicts = &UserDictId;
    std::vector<char> buffer(2048, '\0');
    std::vector<std::uint8_t> ratings(256, 0);
    csapi::SpellResult result{};
    // The engine is told one byte less than the vector holds, so the vector's last byte is never
    // among those handed to it.
    result.BufferSize = 2047;
    result.Buffer = buffer.data();
    result.RatingsSize = 255;
    result.Ratings = ratings.data();

    CheckEngineResult(Fn.SpellCheck(SpellerId, csapi::SpellCmdSuggest, &input, &result));
    // The first batch comes from SpellCmdSuggest and later ones from SpellCmdSuggestMore. A batch
    // is read only while Status is not srcNoMoreSuggestions, and after MaxSuggestionBatches
    // batches the loop stops with a warning.
    for (int batch = 0; result.Status != csapi::srcNoMoreSuggestions; ++batch) {
        if (batch == MaxSuggestionBatches) {
            qCWarning(lcSpeller) << "the engine keeps suggesting; list cut";
            break;
        }
        forEachBufferString(buffer.data(), buffer.size(), [&](const char *s, std::size_t n) {
            const platform::CodePage *cp = platform::CodePage::get(m_codePage);
            const QString suggestion =
                cp ? cp->toUnicode(QByteArrayView(s, n)) : QString::fromLatin1(s, n);
            // For a word with one '?', a suggestion with two is dropped, while one with one or
            // none is kept.
            if (suggestion.count(u'?') <= marks)
                appendUnlessListed(list, suggestion);
        });
        // Cleared so that strings left over from a longer batch are not read as part of the next
        // one.
        std::fill(buffer.begin(), buffer.end(), '\0');
        CheckEngineResult(Fn.SpellCheck(SpellerId, csapi::SpellCmdSuggestMore, &input, &result));
    }
}

QString TCSAPISpeller::DoGetReplacement()
{
    // Reads the shared result buffer, so it answers for the most recent check; only its first
    // string is used. A replacement that did not encode exactly comes back as the user typed it,
    // through m_replacements.
    QString first;
    forEachBufferString(
        ResultBuffer.data(), ResultBuffer.size(), [&](const char *s, std::size_t n) {
            if (!first.isNull())
                return;
            const QByteArray bytes(s, n);
            const auto given = m_replacements.constFind(bytes);
            first = given != m_replacements.constEnd() ? *given : decode(bytes.constData());
        });
    return first.isNull() ? QString() : first;
}

QString TCSAPISpeller::DoGetErrorWord()
{
    // check sets this only when it finds an error, so it stays the word of the last error found.
    return LastErrorWord;
}

void UseCSAPISpellers()
{
    // Installs a factory that makes a TCSAPISpeller for each language, checker and options it is
    // given. A factory call throws like the constructor when the engine cannot be loaded or
    // started.
    TSpellChecker::setDefaultSpellerFactory(
        [](TLanguage language, TSpellChecker *checker, TSpellOptions options) {
            return std::make_unique<TCSAPISpeller>(language, checker, options);
        });
}

} // namespace zorvik
