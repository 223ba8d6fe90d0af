/*
 * Test helpers that load the spell-checking engine library once, resolve its sixteen entry points
 * and run one engine instance per object with UTF-8 text on both sides. EngineLibrary::get opens
 * the library and fills the function pointers. EngineInstance uses those pointers: it converts
 * text into the instance's single-byte code page with toCodePage before each engine call, converts
 * the engine's output back with fromCodePage, and copies the result records into Finding values or
 * string lists. The constructor opens the dictionaries and the destructor closes them, so every
 * call in between uses the same engine id, main dictionary record and user dictionary id.
 */
#pragma once

// Loads lib/libzorvikspell.so with dlopen and drives it through its C API, as the
// program does; text goes in and out in a Windows code page.

#include "csapi.h"
#include "support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace zorvik::test {

using namespace zorvik::csapi;

// Converts UTF-8 into the named code page with ICU. A single-byte target never needs more bytes
// than the UTF-8 input has, so twice the input plus four is ample. For example, "ś" is two UTF-8
// bytes and becomes the single byte 0x9C in cp1250. Any ICU failure, an unknown code page name
// included, gives an empty string rather than a partial one.
inline std::string toCodePage(const std::string &utf8, const char *codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    // If ucnv_open fails, status already holds the error and the ICU conversion call returns at
    // once without touching the converter. The result is then emptied below.
    UConverter *cnv = ucnv_open(codePage, &status);
    std::string out(utf8.size() * 2 + 4, '\0');
    const int32_t n =
        ucnv_fromAlgorithmic(cnv, UCNV_UTF8, out.data(), static_cast<int32_t>(out.size()),
                             utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    ucnv_close(cnv);
    // n is the number of bytes written; the resize trims the zero padding, or drops everything on
    // failure.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(n) : 0);
    return out;
}

// Inverse of toCodePage. Each byte of a single-byte code page becomes at most three UTF-8 bytes,
// hence three times the input plus four. For example, 0x92 in cp1252 is the typographic apostrophe
// and takes three UTF-8 bytes.
inline std::string fromCodePage(const std::string &bytes, const char *codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(codePage, &status);
    std::string out(bytes.size() * 3 + 4, '\0');
    const int32_t n =
        ucnv_toAlgorithmic(UCNV_UTF8, cnv, out.data(), static_cast<int32_t>(out.size()),
                           bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(cnv);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(n) : 0);
    return out;
}

// The sixteen entry points of the engine library.
struct EngineLibrary
{
    // Stays null when dlopen fails, and then every function pointer stays null too. Callers check
    // the handle before calling anything, as EngineTest::SetUp does.
    void *handle = nullptr;
    SpellVerFn ver = nullptr;
    SpellInitFn init = nullptr;
    SpellOptionsFn options = nullptr;
    SpellCheckFn check = nullptr;
    SpellTerminateFn terminate = nullptr;
    SpellVerifyMdrFn verifyMdr = nullptr;
    SpellOpenMdrFn openMdr = nullptr;
    SpellOpenUdrFn openUdr = nullptr;
    SpellAddUdrFn addUdr = nullptr;
    SpellAddChangeUdrFn addChangeUdr = nullptr;
    SpellDelUdrFn delUdr = nullptr;
    SpellClearUdrFn clearUdr = nullptr;
    SpellGetSizeUdrFn getSizeUdr = nullptr;
    SpellGetListUdrFn getListUdr = nullptr;
    SpellCloseMdrFn closeMdr = nullptr;
    SpellCloseUdrFn closeUdr = nullptr;

    // The function-local static is initialised on the first call only, and C++ makes that
    // thread-safe. Every later call returns the same object, whether loading succeeded or not, so
    // a failed load is never retried.
    static const EngineLibrary &get()
    {
        static EngineLibrary lib = [] {
            EngineLibrary l;
            const QByteArray path =
                QFile::encodeName(buildPath(QStringLiteral("lib/" SPELL_ENGINE_LIBRARY_NAME)));
            // RTLD_NOW resolves the library's undefined symbols at load time, so a missing
            // dependency appears here as a dlopen failure that dlerror can describe. RTLD_LOCAL
            // keeps the library's symbols out of the lookup for libraries loaded later.
            l.handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
            if (!l.handle)
                return l;
            // dlsym returns null for a name the library does not export; only that one pointer
            // then stays null.
            auto sym = [&](const char *name) { return dlsym(l.handle, name); };
            l.ver = reinterpret_cast<SpellVerFn>(sym("SpellVer"));
            l.init = reinterpret_cast<SpellInitFn>(sym("SpellInit"));
            l.options = reinterpret_cast<SpellOptionsFn>(sym("SpellOptions"));
            l.check = reinterpret_cast<SpellCheckFn>(sym("SpellCheck"));
            l.terminate = reinterpret_cast<SpellTerminateFn>(sym("SpellTerminate"));
            l.verifyMdr = reinterpret_cast<SpellVerifyMdrFn>(sym("SpellVerifyMdr"));
            l.openMdr = reinterpret_cast<SpellOpenMdrFn>(sym("SpellOpenMdr"));
            l.openUdr = reinterpret_cast<SpellOpenUdrFn>(sym("SpellOpenUdr"));
            l.addUdr = reinterpret_cast<SpellAddUdrFn>(sym("SpellAddUdr"));
            l.addChangeUdr = reinterpret_cast<SpellAddChangeUdrFn>(sym("SpellAddChangeUdr"));
            l.delUdr = reinterpret_cast<SpellDelUdrFn>(sym("SpellDelUdr"));
            l.clearUdr = reinterpret_cast<SpellClearUdrFn>(sym("SpellClearUdr"));
            l.getSizeUdr = reinterpret_cast<SpellGetSizeUdrFn>(sym("SpellGetSizeUdr"));
            l.getListUdr = reinterpret_cast<SpellGetListUdrFn>(sym("SpellGetListUdr"));
            l.closeMdr = reinterpret_cast<SpellCloseMdrFn>(sym("SpellCloseMdr"));
            l.closeUdr = reinterpret_cast<SpellCloseUdrFn>(sym("SpellCloseUdr"));
            return l;
        }();
        return lib;
    }
};

// The special-character table that every EngineInstance, and the bad-input test, pass to init.
inline constexpr SpecialChars DefaultSpecialChars{0x00, 0x2D, 0x1F,         0x1E,        0x97,
                                                  0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};

// One check command's outcome as plain values. status is srcNoError when nothing was found; pos
// and len then stay zero and both strings stay empty. pos and len count bytes of the code-page
// text, which equal characters because the code pages used are single-byte.
struct Finding
{
    std::uint16_t status = 0;
    std::uint16_t pos = 0;
    std::uint16_t len = 0;
    std::string word;        // the error's text, UTF-8
    std::string replacement; // first string of Buffer, UTF-8
};

// One engine instance with one main dictionary and one user dictionary, set up with the
// calls and arguments the program uses.
class EngineInstance
{
public:
    // Calls init, options, openMdr and openUdr in that order and expects 0 from each. A failing
    // step is recorded by gtest, but construction carries on. Language 1045 selects cp1250 and
    // every other language selects cp1252. The 1 passed to openUdr lets a missing user dictionary
    // file be created; the read-only flag it returns is not used.
    EngineInstance(std::uint16_t language, const std::string &dictionary,
                   const std::string &userDict, std::uint32_t options = 0)
        : m_lib(EngineLibrary::get()), m_codePage(language == 1045 ? "cp1250" : "cp1252")
    {
        EXPECT_EQ(m_lib.init(&m_id, &DefaultSpecialChars), 0u);
        EXPECT_EQ(m_lib.options(m_id, options), 0u);
        EXPECT_EQ(m_lib.openMdr(m_id, dictionary.c_str(), nullptr, 0, 1, language, &m_mdr), 0u);
        std::uint32_t readOnly = 0;
        EXPECT_EQ(m_lib.openUdr(m_id, userDict.c_str(), 1, IgnoreAlwaysList, &m_udr, &readOnly),
                  0u);
        // m_input and m_result point at this object's own members and buffers, so an instance has
        // to stay where it was built. A copy would keep pointing at the original's dictionaries
        // and buffers.
        m_input.MainDictCount = 1;
        m_input.UserDictCount = 1;
        m_input.MainDicts = &m_mdr;
        m_input.UserDicts = &m_udr;
        m_buffer.assign(1024, '\0');
        m_result.BufferSize = 1024;
        m_result.Buffer = m_buffer.data();
        m_result.RatingsSize = 255;
        m_ratings.assign(255, 0);
        m_result.Ratings = m_ratings.data();
    }

    // Closes the dictionaries and then ends the engine instance. Failures are recorded by gtest;
    // nothing throws.
    ~EngineInstance()
    {
        EXPECT_EQ(m_lib.closeMdr(m_id, &m_mdr), 0u);
        EXPECT_EQ(m_lib.closeUdr(m_id, m_udr, 1), 0u);
        EXPECT_EQ(m_lib.terminate(m_id, 1), 0u);
    }

    std::uint32_t id() const { return m_id; }
    std::uint32_t userDictId() const { return m_udr; }
    const MainDictRecord &mainDict() const { return m_mdr; }
    const char *codePage() const { return m_codePage; }
    // Under language 1045, cp("ściana") gives six bytes: 0x9C followed by "ciana".
    std::string cp(const std::string &utf8) const { return toCodePage(utf8, m_codePage); }
    std::string utf8(const std::string &bytes) const { return fromCodePage(bytes, m_codePage); }

    // Command 2 on a chunk given in UTF-8.
    Finding check(const std::string &utf8Text, bool continued = false)
    {
        return checkBytes(cp(utf8Text), continued);
    }

    // Runs one check command on bytes already in the code page. The length is cut to 16 bits. A
    // fresh state starts the context over, while continued keeps the previous chunk's context,
    // such as its last word and sentence end.
    Finding checkBytes(const std::string &bytes, bool continued = false)
    {
        m_input.Length = static_cast<std::uint16_t>(bytes.size());
        m_input.Text = bytes.data();
        m_input.State = continued ? SpellStateContinued : SpellStateFresh;
        EXPECT_EQ(m_lib.check(m_id, SpellCmdCheck, &m_input, &m_result), 0u);
        Finding f;
        f.status = m_result.Status;
        // Only a finding fills the other fields. word is cut out of this chunk by pos and len, and
        // replacement is the first NUL-terminated string the engine left in m_buffer.
        if (f.status != srcNoError) {
            f.pos = m_result.ErrorPos;
            f.len = m_result.ErrorLen;
            f.word = utf8(bytes.substr(f.pos, f.len));
            f.replacement = utf8(m_buffer.data());
        }
        return f;
    }

    // Every finding of a line, going on after each one as the checker does: after the
    // finding, or at the start of a word that the finding's end cut.
    std::vector<Finding> checkAll(const std::string &utf8Line)
    {
        const std::string bytes = cp(utf8Line);
        // One character per byte: the code pages here are single-byte.
        const QString chars = QString::fromStdString(utf8(bytes));
        // Index i is a byte offset into the code-page text; it can index chars because each byte
        // decodes to exactly one QChar.
        auto wordChar = [&](size_t i) { return chars.at(i).isLetterOrNumber(); };
        std::vector<Finding> all;
        size_t pos = 0;
        // Each pass checks the rest of the line as a fresh chunk, so the engine's offsets are
        // relative to pos and are shifted to line offsets below. The loop stops at the first chunk
        // without a finding, or at the end of the line.
        while (pos < bytes.size()) {
            Finding f = checkBytes(bytes.substr(pos));
            if (f.status == srcNoError)
                break;
            f.pos = static_cast<std::uint16_t>(f.pos + pos);
            pos = f.pos + f.len;
            // Example: in "To jest  pise i kot." the extra-spaces finding "t  p" has pos 6 and len
            // 4, so pos becomes 10, which is "i". Both byte 10 and byte 9 ("p") are word
            // characters, so the scan goes back to byte 9. The next chunk then starts at "pise",
            // and that word is reported whole.
            if (pos < bytes.size() && f.len > 0 && wordChar(pos) && wordChar(pos - 1)) {
                size_t start = pos - 1;
                while (start > f.pos && wordChar(start - 1))
                    --start;
                // Requiring start to be beyond f.pos keeps the loop moving. When the finding is
                // made only of word characters, like "qwz" in "qwz1qwz", the scan back reaches
                // f.pos, and pos stays at the finding's end instead of rechecking the same bytes
                // forever.
                if (start > f.pos)
                    pos = start;
            }
            all.push_back(f);
        }
        return all;
    }

    // Commands 3 and 4 until status 8; the strings in UTF-8.
    std::vector<std::string> suggest(const std::string &utf8Word, std::uint16_t bufferSize = 2047,
                                     int *calls = nullptr,
                                     std::vector<std::uint8_t> *ratings = nullptr)
    {
        const std::string word = cp(utf8Word);
        // The copy keeps the instance's dictionaries but leaves m_input's state and text
        // untouched.
        SpellInput input = m_input;
        input.Length = static_cast<std::uint16_t>(word.size());
        input.Text = word.data();
        input.State = SpellStateFresh;
        // One byte more than BufferSize is allocated and zeroed, so the string list is always
        // terminated even if the engine fills all bufferSize bytes.
        std::vector<char> buffer(bufferSize + 1u, '\0');
        std::vector<std::uint8_t> rates(256, 0);
        SpellResult result{};
        result.BufferSize = bufferSize;
        result.Buffer = buffer.data();
        result.RatingsSize = 255;
        result.Ratings = rates.data();
        std::vector<std::string> list;
        std::uint32_t command = SpellCmdSuggest;
        int n = 0;
        // Suggest first, then SuggestMore on every later call. The call that returns
        // srcNoMoreSuggestions adds nothing to the list. The loop also ends after 101 calls, so an
        // engine that never signals the end cannot hang a test.
        for (;;) {
            EXPECT_EQ(m_lib.check(m_id, command, &input, &result), 0u);
            ++n;
            if (result.Status == srcNoMoreSuggestions || n > 100)
                break;
            int k = 0;
            // The buffer holds NUL-terminated strings and ends with an empty one. The rating of
            // the k-th string of a batch is rates[k].
            for (const char *p = buffer.data(); *p; p += std::strlen(p) + 1, ++k) {
                list.push_back(utf8(p));
                if (ratings)
                    ratings->push_back(rates[k]);
            }
            command = SpellCmdSuggestMore;
        }
        if (calls)
            *calls = n;
        return list;
    }

    std::uint32_t addWord(std::uint32_t listId, const std::string &utf8Word)
    {
        // The converted temporary lives until the end of the full expression, so its c_str stays
        // valid for the whole call.
        return m_lib.addUdr(m_id, listId, cp(utf8Word).c_str());
    }

    std::uint32_t addChange(std::uint32_t listId, const std::string &word,
                            const std::string &replacement)
    {
        return m_lib.addChangeUdr(m_id, listId, cp(word).c_str(), cp(replacement).c_str());
    }

private:
    const EngineLibrary &m_lib;
    // Always points at a string literal, so it outlives the instance.
    const char *m_codePage;
    std::uint32_t m_id = 0;
    MainDictRecord m_mdr{};
    std::uint32_t m_udr = 0;
    SpellInput m_input{};
    SpellResult m_result{};
    std::vector<char> m_buffer;
    std::vector<std::uint8_t> m_ratings;
};

// System dictionary paths; EngineTest::SetUp fails a test early when either file is missing.
inline const std::string PolishDictionary = "/usr/share/hunspell/pl_PL.dic";
inline const std::string EnglishDictionary = "/usr/share/hunspell/en_US.dic";

} // namespace zorvik::test
