// The speller engine against its limits, on 1 MiB of real Polish and English text
// (bench/make-corpus.sh):
//   engine/<lang>       libzorvikspell.so through its C API, line by line in the language's
//                       code page, going on after each finding as the program's checker
//                       does; a fresh copy of the dictionary, so the word cache starts empty
//   engine-warm/<lang>  the same pass again with the word cache filled
//   plain-loop/<lang>   a C++ loop that splits the text (in the dictionary's encoding) into
//                       runs of letters and calls Hunspell::spell on each
//   pipeline/<lang>     the whole check run of the program: TSpellChecker over the text in a
//                       memo, the CSAPI speller, the engine library, going on after each
//                       finding; a fresh copy of the dictionary (loaded before the timing)
//   hunspell-l/<lang>   `hunspell -d <dict> -l` on the file, as a process (its own dictionary
//                       load included; the load alone, on an empty input, is given apart)
// Dictionary loads are timed apart (load_ms) and not in the rates. Words per second use one
// word count per language: the plain loop's number of words.
// Then Suggest through the engine (commands 3 and 4 until status 8) on 200 real Polish
// misspellings: the first 200 distinct lower-case words of at least four letters that
// `hunspell -l` finds in the Polish quotations of fortunes-pl (the part of pl-4M.txt after
// the first MiB, mostly chat logs with real typing errors and missing diacritics) and for
// which Hunspell has a suggestion. Last, the agreement of the engine's findings with
// `hunspell -l` on both corpora (options 0).

#include "benchhost.h"
#include "benchsupport.h"
#include "csapi.h"
#include "engine/csapispeller.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "platform/store/registry.h"
#include "platform/text/memocontrol.h"

#include <hunspell/hunspell.hxx>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace zorvik::csapi;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Converts a steady_clock duration to fractional milliseconds. Every wall-clock figure in the
// report goes through it.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of this thread, or of the finished child processes (ms).
double threadCpuMs()
{
    // Counts only the calling thread's CPU time, so work in other processes is left out. For
    // example, 1 s and 500000000 ns gives 1500 ms.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double childrenCpuMs()
{
    // RUSAGE_CHILDREN covers only children that have ended and been waited for. std::system waits
    // for its shell, so a reading taken after runHunspell returns includes that run. The
    // difference of two readings is one run's CPU time, including the shell's.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto msOf = [](const timeval &tv) {
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    return msOf(usage.ru_utime) + msOf(usage.ru_stime);
}

std::string convert(const std::string &text, const char *from, const char *to)
{
    UErrorCode status = U_ZERO_ERROR;
    // Each input byte becomes at most three output bytes in the single-byte to UTF-8 conversions
    // made here. UTF-8 to a code page only shrinks, so the buffer is large enough either way.
    std::string out(text.size() * 3 + 16, '\0');
    const int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()),
                                   text.data(), static_cast<int32_t>(text.size()), &status);
    // Any error status gives an empty string, so a line that fails to convert is later checked as
    // empty text.
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(n) : 0);
    return out;
}

// Splits on '\n' only. A last line without a newline is still kept, a trailing newline adds no
// empty element, and any '\r' stays inside its line.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Per-language data, built once by prepare and then only read by the benchmarks and reports.
// cpLines feeds the engine, and plainWords feeds the plain loop. The size of plainWords is also
// the word count behind every words/s figure.
struct Language
{
    std::string name;       // "pl"
    std::string dictionary; // "pl_PL"
    std::uint16_t lcid;
    const char *codePage;     // ICU name of the Windows code page
    const char *dictEncoding; // ICU name of the dictionary's SET
    std::string utf8;         // the corpus
    std::string corpusPath;
    std::vector<std::string> cpLines;
    std::vector<std::string> plainWords; // the plain loop's words, dictionary encoding
};

std::string tempRoot()
{
    // The function-local static makes the directory once, on the first call. The fresh dictionary
    // copies, CUSTOM.DIC, empty.txt and the config folder all live under it, and main removes it
    // at the end.
    static const std::string root = [] {
        char templ[] = "/tmp/zorvik-engine-bench-XXXXXX";
        return std::string(mkdtemp(templ));
    }();
    return root;
}

// A copy of a Hunspell dictionary under a new path: a new cache key for the engine.
std::string freshDictionary(const std::string &name)
{
    // Each call gets the next number, so the copies land in 1/, 2/, and so on. The .dic path
    // differs every time, and copy_file never meets an existing target.
    static int n = 0;
    const fs::path dir = fs::path(tempRoot()) / std::to_string(++n);
    fs::create_directories(dir);
    for (const char *ext : {".aff", ".dic"})
        fs::copy_file("/usr/share/hunspell/" + name + ext, dir / (name + ext));
    return (dir / (name + ".dic")).string();
}

struct Engine
{
    void *lib = nullptr;
    SpellInitFn init;
    SpellOptionsFn options;
    SpellOpenMdrFn openMdr;
    SpellOpenUdrFn openUdr;
    SpellCheckFn check;
    SpellCloseMdrFn closeMdr;
    SpellCloseUdrFn closeUdr;
    SpellTerminateFn terminate;

    static Engine &get()
    {
        // Loaded and resolved once per process, on first use, and never closed. If the library
        // cannot be opened, the whole benchmark exits with status 2.
        static Engine e = [] {
            Engine x;
            x.lib = dlopen(ZORVIK_BINARY_DIR "/lib/" SPELL_ENGINE_LIBRARY_NAME, RTLD_NOW);
            if (!x.lib) {
                std::fprintf(stderr, "%s\n", dlerror());
                std::exit(2);
            }
            x.init = reinterpret_cast<SpellInitFn>(dlsym(x.lib, "SpellInit"));
            x.options = reinterpret_cast<SpellOptionsFn>(dlsym(x.lib, "SpellOptions"));
            x.openMdr = reinterpret_cast<SpellOpenMdrFn>(dlsym(x.lib, "SpellOpenMdr"));
            x.openUdr = reinterpret_cast<SpellOpenUdrFn>(dlsym(x.lib, "SpellOpenUdr"));
            x.check = reinterpret_cast<SpellCheckFn>(dlsym(x.lib, "SpellCheck"));
            x.closeMdr = reinterpret_cast<SpellCloseMdrFn>(dlsym(x.lib, "SpellCloseMdr"));
            x.closeUdr = reinterpret_cast<SpellCloseUdrFn>(dlsym(x.lib, "SpellCloseUdr"));
            x.terminate = reinterpret_cast<SpellTerminateFn>(dlsym(x.lib, "SpellTerminate"));
            return x;
        }();
        return e;
    }
};

// One engine instance set up as the program sets it up.
struct Instance
{
    Engine &e = Engine::get();
    // id is the engine instance from SpellInit, and udr is the handle of the user dictionary.
    // loadMs holds only the SpellOpenMdr time.
    std::uint32_t id = 0, udr = 0;
    MainDictRecord mdr{};
    double loadMs = 0;

    Instance(const std::string &dic, std::uint16_t lcid)
    {
        // The same values the measuring child of image_bench passes, where '-' stands for 0x2D.
        static const SpecialChars special{0,    0x2D, 0x1F,         0x1E,        0x97,
                                          0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};
        std::uint32_t readOnly = 0;
        e.init(&id, &special);
        // The calls come in a fixed order: init, options 0, the main dictionary (the only timed
        // step), then the user dictionary. "options 0" in the agreement report refers to this
        // call.
        e.options(id, 0);
        const auto t0 = Clock::now();
        // A dictionary that cannot be opened ends the whole run with status 2 rather than skipping
        // the benchmark.
        if (e.openMdr(id, dic.c_str(), nullptr, 0, 1, lcid, &mdr) != 0) {
            std::fprintf(stderr, "cannot open %s\n", dic.c_str());
            std::exit(2);
        }
        loadMs = ms(Clock::now() - t0);
        // Every instance opens the same CUSTOM.DIC under the temporary root. The result of this
        // call is not looked at.
        e.openUdr(id, (tempRoot() + "/CUSTOM.DIC").c_str(), 1, IgnoreAlwaysList, &udr, &readOnly);
    }
    ~Instance()
    {
        // Teardown runs in reverse of setup: the main dictionary, then the user dictionary, then
        // the instance itself.
        e.closeMdr(id, &mdr);
        e.closeUdr(id, udr, 1);
        e.terminate(id, 1);
    }

    // Checks every line, going on after each finding; calls `onError` with each error.
    template <typename F> long checkLines(const std::vector<std::string> &lines, F &&onError)
    {
        // One 1024-byte result buffer is reused for every call in the pass.
        std::vector<char> buffer(1024);
        SpellResult result{};
        result.BufferSize = 1024;
        result.Buffer = buffer.data();
        SpellInput input{};
        input.MainDictCount = 1;
        input.UserDictCount = 1;
        input.MainDicts = &mdr;
        input.UserDicts = &udr;
        long errors = 0;
        for (const std::string &line : lines) {
            size_t pos = 0;
            while (pos < line.size()) {
                input.Length = static_cast<std::uint16_t>(line.size() - pos);
                input.Text = line.data() + pos;
                // Each call is marked fresh, so the rest of the line is checked as new text.
                // Resuming works only by moving pos past the finding.
                input.State = SpellStateFresh;
                e.check(id, SpellCmdCheck, &input, &result);
                // Any status other than srcNoError is counted as a finding and skipped over.
                if (result.Status == srcNoError)
                    break;
                ++errors;
                onError(line.substr(pos + result.ErrorPos, result.ErrorLen));
                // ErrorPos is relative to input.Text, which starts at pos. For the line "abc xyz
                // qqq" with a finding at ErrorPos 4 and ErrorLen 3, pos becomes 7, and the next
                // call checks " qqq".
                pos += result.ErrorPos + result.ErrorLen;
            }
        }
        // The count of findings over all lines, which engineBench reports from its last pass.
        return errors;
    }

    std::vector<std::string> suggest(const std::string &word)
    {
        std::vector<char> buffer(2048);
        std::vector<std::uint8_t> ratings(256);
        SpellResult result{};
        // The engine is told one byte less than the zeroed vectors hold, so their last byte stays
        // zero as an end mark.
        result.BufferSize = 2047;
        result.Buffer = buffer.data();
        result.RatingsSize = 255;
        result.Ratings = ratings.data();
        SpellInput input{};
        input.Length = static_cast<std::uint16_t>(word.size());
        input.MainDictCount = 1;
        input.UserDictCount = 1;
        input.Text = word.data();
        input.MainDicts = &mdr;
        input.UserDicts = &udr;
        std::vector<std::string> list;
        // The first call asks for suggestions, and each later call asks for more, until the engine
        // reports that none remain. Every batch is appended to the list.
        for (std::uint32_t command = SpellCmdSuggest;; command = SpellCmdSuggestMore) {
            e.check(id, command, &input, &result);
            if (result.Status == srcNoMoreSuggestions)
                break;
            // The buffer holds NUL-terminated strings one after another, ended by an empty string.
            // For example, "kot\0kat\0\0" yields "kot" and "kat".
            for (const char *p = buffer.data(); *p; p += std::strlen(p) + 1)
                list.emplace_back(p);
        }
        return list;
    }
};

std::map<std::string, Language> languages;
// Keys look like "load/pl", "plainload/pl", "cliload/pl" and "pipelineload/pl". A later run of the
// same benchmark overwrites the earlier value.
std::map<std::string, double> results;             // load times (ms) by name
// Keyed like "engine/pl". There is one entry per timed pass, gathered over all repetitions, and
// the summary takes their median.
std::map<std::string, std::vector<double>> passes; // times (ms) of each pass by benchmark
std::map<std::string, std::vector<double>> cpu;    // CPU times (ms) of the same passes

void prepare(const std::string &name, const std::string &dictionary, std::uint16_t lcid,
             const char *codePage, const char *dictEncoding)
{
    Language l{name, dictionary, lcid, codePage, dictEncoding, {}, {}, {}, {}};
    l.utf8 = zorvik::bench::corpus(name + ".txt").toStdString();
    l.corpusPath = std::string(ZORVIK_BINARY_DIR) + "/corpus/" + name + ".txt";
    // Each line is converted separately, so the line ends are not part of cpLines.
    for (const std::string &line : splitLines(l.utf8))
        l.cpLines.push_back(convert(line, "UTF-8", codePage));
    // The plain loop's words: runs of letters (and apostrophes inside), in the
    // dictionary's encoding.
    const auto *text = reinterpret_cast<const uint8_t *>(l.utf8.data());
    const int32_t length = static_cast<int32_t>(l.utf8.size());
    // start is the byte offset of the current word, or -1 when no word is open.
    int32_t i = 0, start = -1;
    // i goes one step past the end with at == length. That step is never a letter, so a word that
    // runs to the end of the text is still flushed.
    while (i <= length) {
        const int32_t at = i;
        UChar32 c = 0;
        if (i < length)
            U8_NEXT(text, i, length, c);
        else
            ++i;
        // Malformed UTF-8 gives a negative c from U8_NEXT, which u_isalpha rejects, so such bytes
        // end a word.
        bool letter = at < length && u_isalpha(c);
        // An apostrophe, ASCII or U+2019, joins a word only inside it: a word must already be open
        // and the next code point must be a letter. So "don't" is one word, while "dogs'" ends
        // before the apostrophe.
        if (!letter && start >= 0 && (c == '\'' || c == 0x2019) && i < length) {
            int32_t j = i;
            UChar32 next = 0;
            U8_NEXT(text, j, length, next);
            letter = u_isalpha(next);
        }
        if (letter && start < 0)
            start = at;
        if (!letter && start >= 0) {
            const std::string word =
                l.utf8.substr(static_cast<size_t>(start), static_cast<size_t>(at - start));
            l.plainWords.push_back(
                std::string(dictEncoding) == "UTF-8" ? word : convert(word, "UTF-8", dictEncoding));
            start = -1;
        }
    }
    languages[name] = std::move(l);
}

void engineBench(benchmark::State &state, const std::string &name, bool warm)
{
    Language &l = languages[name];
    // Each call of this function copies the dictionary again. With three repetitions, engine/
    // therefore loads three times, each from a new path, with an empty cache. load_ms keeps the
    // last load.
    Instance instance(freshDictionary(l.dictionary), l.lcid);
    if (warm)
        instance.checkLines(l.cpLines, [](const std::string &) {});
    long errors = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        errors = instance.checkLines(l.cpLines, [](const std::string &) {});
        cpu[(warm ? "engine-warm/" : "engine/") + name].push_back(threadCpuMs() - c0);
        passes[(warm ? "engine-warm/" : "engine/") + name].push_back(ms(Clock::now() - t0));
    }
    // The rate counts the plain loop's words, not the engine's tokens. It is multiplied by the
    // iterations, and kIsRate divides by the measured time.
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(l.plainWords.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["load_ms"] = instance.loadMs;
    state.counters["errors"] = static_cast<double>(errors);
    results["load/" + name] = instance.loadMs;
}

// The program's own check run over the whole text.
void pipelineBench(benchmark::State &state, const std::string &name)
{
    Language &l = languages[name];
    {
        // Points the lcid's spelling key at the engine library and a fresh dictionary copy. It
        // also registers CUSTOM.DIC as custom dictionary "1". The registry object goes out of
        // scope before the checker is made.
        zorvik::platform::Registry registry;
        zorvik::platform::RegistryKey key = registry.createKey(zorvik::SpellingKeyPath(l.lcid));
        key.writeString(QStringLiteral("Engine"),
                        QStringLiteral(ZORVIK_BINARY_DIR "/lib/" SPELL_ENGINE_LIBRARY_NAME));
        key.writeString(QStringLiteral("Dictionary"),
                        QString::fromStdString(freshDictionary(l.dictionary)));
        zorvik::OpenCustomDictionariesKey(registry).writeString(
            QStringLiteral("1"), QString::fromStdString(tempRoot() + "/CUSTOM.DIC"));
    }
    // Paragraphs end in a carriage return, as in the program's editor.
    QString text = QString::fromStdString(l.utf8);
    text.replace(u'\n', u'\r');
    zorvik::platform::MemoControl edit(text, QStringLiteral("RichEdit1"));
    zorvik::bench::NullHost host;
    zorvik::TSpellChecker checker(&host);
    checker.Language = l.lcid;
    checker.Options = zorvik::TSpellOptions{};
    const auto load0 = Clock::now();
    QStringList list;
    checker.GetSuggestions(QStringLiteral("a"), list, l.lcid); // makes the speller: loads
    results["pipelineload/" + name] = ms(Clock::now() - load0);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        // Check starts the run, and ContinueCheck is called after each finding until the host
        // reports the check as closed.
        checker.Check(&edit);
        while (host.closed == 0)
            checker.ContinueCheck();
        cpu["pipeline/" + name].push_back(threadCpuMs() - c0);
        passes["pipeline/" + name].push_back(ms(Clock::now() - t0));
    }
    state.counters["findings"] = static_cast<double>(host.findings);
    // A message to the host means the speller could not be made, so the result is marked as an
    // error instead of being reported as a speed.
    if (host.messages != 0)
        state.SkipWithError("the speller could not be made");
}

void plainLoopBench(benchmark::State &state, const std::string &name)
{
    Language &l = languages[name];
    // Loads the system dictionary directly, not a copy. The load is timed once, outside the
    // passes.
    const std::string base = "/usr/share/hunspell/" + l.dictionary;
    const auto t0 = Clock::now();
    Hunspell hunspell((base + ".aff").c_str(), (base + ".dic").c_str());
    const double loadMs = ms(Clock::now() - t0);
    long errors = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        errors = 0;
        for (const std::string &w : l.plainWords)
            errors += !hunspell.spell(w);
        cpu["plain-loop/" + name].push_back(threadCpuMs() - c0);
        passes["plain-loop/" + name].push_back(ms(Clock::now() - t0));
    }
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(l.plainWords.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["load_ms"] = loadMs;
    state.counters["errors"] = static_cast<double>(errors);
    results["plainload/" + name] = loadMs;
}

double runHunspell(const std::string &dictionary, const std::string &input)
{
    // LC_ALL makes hunspell read the corpus as UTF-8. All output is discarded, so only the run
    // time matters.
    const std::string command =
        "LC_ALL=C.UTF-8 hunspell -d " + dictionary + " -l < '" + input + "' > /dev/null 2>&1";
    const auto t0 = Clock::now();
    // A failing run is only reported on stderr. Its time is still returned and used.
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "hunspell failed\n");
    return ms(Clock::now() - t0);
}

void hunspellBench(benchmark::State &state, const std::string &name)
{
    Language &l = languages[name];
    const std::string empty = tempRoot() + "/empty.txt";
    std::ofstream(empty).close();
    // The run on an empty file is process start plus dictionary load. The summary subtracts it to
    // get hunspell's rate without its load.
    const double loadMs = runHunspell(l.dictionary, empty);
    for (auto _ : state) {
        const double c0 = childrenCpuMs();
        const double total = runHunspell(l.dictionary, l.corpusPath);
        // With UseManualTime, the benchmark's own time is the child's wall time set here, not this
        // thread's.
        state.SetIterationTime(total / 1000.0);
        passes["hunspell-l/" + name].push_back(total);
        cpu["hunspell-l/" + name].push_back(childrenCpuMs() - c0);
    }
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(l.plainWords.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["load_ms"] = loadMs;
    results["cliload/" + name] = loadMs;
}

// Takes the vector by value, so sorting leaves the caller's data alone. The index is round(p × (n
// − 1)). For n = 200 and p = 0.95 that is 189.55, giving index 189, and for n = 3 the median is
// index 1.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void suggestReport()
{
    // Real misspellings from the chat logs of fortunes-pl.
    const std::string whole = zorvik::bench::corpus("pl-4M.txt").toStdString();
    // Keeps the last 256 KiB, starting after the first newline inside it, so the text begins on a
    // whole line. If there is no newline there, npos + 1 wraps to 0 and the whole text is used.
    const std::string tail = whole.substr(whole.find('\n', whole.size() - (256u << 10)) + 1);
    const std::string tailPath = tempRoot() + "/fortunes-tail.txt";
    std::ofstream(tailPath) << tail;
    // hunspell -l prints each rejected word on its own line, and all of its output is read into
    // found.
    FILE *pipe = popen(
        ("LC_ALL=C.UTF-8 hunspell -d pl_PL -l < '" + tailPath + "' 2>/dev/null").c_str(), "r");
    std::string found;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        found.append(chunk, n);
    pclose(pipe);

    Language &l = languages["pl"];
    // Uses the system dictionary rather than a fresh copy.
    Instance instance("/usr/share/hunspell/pl_PL.dic", l.lcid);
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (const std::string &utf8 : splitLines(found)) {
        const std::string cp = convert(utf8, "UTF-8", l.codePage);
        const auto *text = reinterpret_cast<const uint8_t *>(utf8.data());
        const int32_t length = static_cast<int32_t>(utf8.size());
        // cp1250 is single-byte, so four bytes means four letters. Every code point must also be
        // lower case, so a word with a digit, an apostrophe or a capital is dropped.
        bool ok = cp.size() >= 4;
        for (int32_t i = 0; i < length && ok;) {
            UChar32 c = 0;
            U8_NEXT(text, i, length, c);
            ok = u_islower(c);
        }
        // Repeats are skipped before any suggest call, keyed by the code-page form.
        if (!ok || !seen.insert(cp).second)
            continue;
        // This call only checks that a suggestion exists. It means every timed word below has
        // already been through Suggest once.
        if (instance.suggest(cp).empty())
            continue;
        words.push_back(cp);
        // The search stops at 200 words, or sooner if hunspell's list runs out first.
        if (words.size() == 200)
            break;
    }
    std::vector<double> times;
    size_t total = 0;
    for (const std::string &w : words) {
        const auto t0 = Clock::now();
        // Each time covers the whole Suggest and SuggestMore loop for one word.
        total += instance.suggest(w).size();
        times.push_back(ms(Clock::now() - t0));
    }
    std::printf(
        "\nSuggest through the engine, %zu real Polish misspellings (%zu suggestions in all):\n",
        words.size(), total);
    std::printf("  median %.1f ms   95th percentile %.1f ms   max %.1f ms\n",
                percentile(times, 0.5), percentile(times, 0.95),
                *std::max_element(times.begin(), times.end()));
    std::printf("  first ones:");
    for (size_t i = 0; i < std::min<size_t>(8, words.size()); ++i)
        std::printf(" %s", convert(words[i], l.codePage, "UTF-8").c_str());
    std::printf("\n");
}

void agreementReport()
{
    std::printf("\nAgreement with `hunspell -l` (options 0):\n");
    // Each language compares hunspell -l on its corpus file with the engine's findings on the same
    // text, both using the system dictionary.
    for (auto &[name, l] : languages) {
        FILE *pipe = popen(("LC_ALL=C.UTF-8 hunspell -d " + l.dictionary + " -l < '" +
                            l.corpusPath + "' 2>/dev/null")
                               .c_str(),
                           "r");
        std::string expected;
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            expected.append(chunk, n);
        pclose(pipe);
        Instance instance("/usr/share/hunspell/" + l.dictionary + ".dic", l.lcid);
        std::vector<std::string> mine;
        instance.checkLines(l.cpLines, [&](const std::string &w) {
            // Findings are converted from the code page back to UTF-8 so they compare with
            // hunspell's lines.
            mine.push_back(convert(w, l.codePage, "UTF-8"));
        });
        const std::vector<std::string> theirs = splitLines(expected);
        // Multisets keep repeats. If the engine flags a word three times and hunspell twice, one
        // copy ends up in onlyMine. The "same sequence" check also compares the order.
        std::multiset<std::string> a(mine.begin(), mine.end()), b(theirs.begin(), theirs.end());
        std::vector<std::string> onlyMine, onlyTheirs;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyMine));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyTheirs));
        std::printf("  %s: engine %zu findings, hunspell -l %zu; same sequence: %s; only engine "
                    "%zu, only hunspell %zu\n",
                    name.c_str(), mine.size(), theirs.size(), mine == theirs ? "yes" : "no",
                    onlyMine.size(), onlyTheirs.size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The check runs find the engine through a registry of their own.
    setenv("XDG_CONFIG_HOME", (tempRoot() + "/config").c_str(), 1);
    zorvik::UseCSAPISpellers();
    zorvik::TSpellChecker::RegisterStandardEditClasses();
    // 1045 and 1033 are the Windows LCIDs for Polish and US English. The engine gets each corpus
    // in its Windows code page, while Hunspell gets each dictionary's own encoding.
    prepare("pl", "pl_PL", 1045, "cp1250", "ISO-8859-2");
    prepare("en", "en_US", 1033, "cp1252", "UTF-8");
    for (const std::string name : {"pl", "en"}) {
        // engine/ and pipeline/ use one iteration and three repetitions. Each repetition is a
        // separate call, so each gets a fresh dictionary copy and its own timed load. The other
        // benchmarks run three passes within one call.
        benchmark::RegisterBenchmark(("engine/" + name).c_str(), engineBench, name, false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        benchmark::RegisterBenchmark(("engine-warm/" + name).c_str(), engineBench, name, true)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("pipeline/" + name).c_str(), pipelineBench, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false);
        benchmark::RegisterBenchmark(("plain-loop/" + name).c_str(), plainLoopBench, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("hunspell-l/" + name).c_str(), hunspellBench, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    zorvik::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nSummary (median of the passes, wall-clock time; words/s use the plain loop's "
                "word count; "
                "loads apart):\n");
    bool ok = true;
    // Gives 0 for an empty list, which happens when a benchmark was not run.
    auto median = [](std::vector<double> v) {
        return v.empty() ? 0.0 : percentile(std::move(v), 0.5);
    };
    for (const std::string name : {"pl", "en"}) {
        const double words = static_cast<double>(languages[name].plainWords.size());
        auto rate = [&](const std::string &bench) {
            // The rate is words divided by the median pass in seconds. For example, 150000 words
            // with a median of 300 ms gives 500000 w/s.
            return words / (median(passes[bench + "/" + name]) / 1000.0);
        };
        const double engine = rate("engine"), warm = rate("engine-warm"),
                     plain = rate("plain-loop"), cli = rate("hunspell-l");
        const double cliNoLoad =
            words / ((median(passes["hunspell-l/" + name]) - results["cliload/" + name]) / 1000.0);
        std::printf("%s: %.0f words; engine %.0f w/s (warm cache %.0f), plain loop %.0f w/s, "
                    "hunspell -l %.0f w/s "
                    "(%.0f w/s without its load)\n",
                    name.c_str(), words, engine, warm, plain, cli, cliNoLoad);
        auto cpuRate = [&](const std::string &bench) {
            return words / (median(cpu[bench + "/" + name]) / 1000.0);
        };
        std::printf("%s: by CPU time (the machine is shared): engine %.0f w/s (warm %.0f), plain "
                    "loop %.0f w/s, "
                    "hunspell -l %.0f w/s\n",
                    name.c_str(), cpuRate("engine"), cpuRate("engine-warm"), cpuRate("plain-loop"),
                    cpuRate("hunspell-l"));
        std::printf(
            "%s: dictionary load: engine %.0f ms, plain Hunspell %.0f ms, hunspell -l %.0f ms\n",
            name.c_str(), results["load/" + name], results["plainload/" + name],
            results["cliload/" + name]);
        // A ratio of at least 1/1.2 means the engine's time on the text is at most 1.2 times the
        // plain loop's.
        ok &= zorvik::bench::reportGoal(name + ": engine speed / plain loop speed (cold cache)",
                                        engine / plain, ">= 0.833", engine / plain >= 1 / 1.2);
        ok &= zorvik::bench::reportGoal(name + ": engine speed / hunspell -l speed", engine / cli,
                                        ">= 2", engine / cli >= 2);
        const double pipeline = rate("pipeline");
        std::printf("%s: whole check run (TSpellChecker, CSAPI speller, engine) %.0f w/s, by CPU "
                    "time %.0f w/s; its dictionary load %.0f ms\n",
                    name.c_str(), pipeline, cpuRate("pipeline"), results["pipelineload/" + name]);
        // The speed ratio pipeline / plain equals the plain loop's time over the whole run's time,
        // as the label says.
        ok &= zorvik::bench::reportGoal(name + ": plain loop time / whole check run time",
                                        pipeline / plain, ">= 0.833", pipeline / plain >= 1 / 1.2);
        ok &= zorvik::bench::reportGoal(name + ": whole check run speed / hunspell -l speed",
                                        pipeline / cli, ">= 2", pipeline / cli >= 2);
    }
    suggestReport();
    agreementReport();
    benchmark::Shutdown();
    // Removes the copies, the custom dictionary, the tail file and the config folder.
    fs::remove_all(tempRoot());
    // Exits with 1 if any goal was missed.
    return ok ? 0 : 1;
}
