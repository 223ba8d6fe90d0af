// Inputs that once cost seconds, each timed in CPU time (the machine may be shared)
// against a stated limit:
//   suggest/long-words    three 30,000-letter words against a user dictionary of 3,000
//                         words (once 3.4 s)
//   suggest/long-entries  a word of the longest length the engine takes, and a 20,000-byte
//                         word, against 3,000 entries of that length (once about 13 s)
//   check/letters-digits  a 64 KiB chunk "a1a1..." with initial numerals looked for
//                         (once 1.65 s)
//   check/german-dashes   a German 64 KiB chunk "-1-1..." with the default options after
//                         "-" was ignored (once 1.69 s)
//   list/paging           paging through a user dictionary of 200,000 words with a 1 KiB
//                         buffer (the whole list was built again for every page)
//   zorvik-check/repeats  a 14 KB text repeating one unknown word 2,000 times, default
//                         output with suggestions (once 24 s)
//   zorvik-check/long-line  100,000 distinct misspellings on one line against the same
//                         words on lines of their own, `--list`: at most twice the time
//                         (once 20 times). With ZORVIK_PREVIOUS_BUILD set to another build
//                         folder, that build's zorvik-check is timed beside this one's.
// The engine library is driven through its C API, as the program drives it.

#include "benchsupport.h"
#include "csapi.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

using namespace zorvik::csapi;

extern "C" {
std::uint32_t SpellInit(std::uint32_t *spellerId, const SpecialChars *specialChars);
std::uint32_t SpellOptions(std::uint32_t spellerId, std::uint32_t options);
std::uint32_t SpellCheck(std::uint32_t spellerId, std::uint32_t command, const SpellInput *input,
                         SpellResult *result);
std::uint32_t SpellOpenMdr(std::uint32_t spellerId, const char *dictionaryPath,
                           const char *exclusionPath, std::uint32_t createExclusion,
                           std::uint32_t keepLoaded, std::uint16_t language,
                           MainDictRecord *mainDict);
std::uint32_t SpellOpenUdr(std::uint32_t spellerId, const char *path, std::uint32_t createIfMissing,
                           std::uint32_t propertyType, std::uint32_t *userDictId,
                           std::uint32_t *readOnly);
std::uint32_t SpellAddUdr(std::uint32_t spellerId, std::uint32_t userDictId, const char *word);
std::uint32_t SpellGetListUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                              std::uint32_t first, SpellResult *result);
std::uint32_t SpellTerminate(std::uint32_t spellerId, std::uint32_t force);
}

namespace {

constexpr SpecialChars Special{0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto of = [](const timeval &tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "costly_inputs_bench: %s\n", what);
    std::exit(1);
}

// One engine instance with one main dictionary and one user dictionary.
class Engine
{
public:
    Engine(const char *dictionary, std::uint16_t language, const std::string &userDict,
           std::uint32_t options)
    {
        if (SpellInit(&m_id, &Special) || SpellOptions(m_id, options) ||
            SpellOpenMdr(m_id, dictionary, nullptr, 0, 1, language, &m_mdr) ||
            SpellOpenUdr(m_id, userDict.c_str(), 1, IgnoreAlwaysList, &m_udr, nullptr))
            fail("cannot open the engine (hunspell-pl and hunspell-de-de installed?)");
    }
    ~Engine() { SpellTerminate(m_id, 1); }

    std::uint32_t id() const { return m_id; }

    // Pages through the user dictionary with buffers of `size` bytes; the number of words.
    long pageUserDictionary(size_t size)
    {
        std::vector<char> buffer(size);
        long words = 0;
        for (;;) {
            SpellResult r{};
            r.Buffer = buffer.data();
            r.BufferSize = static_cast<std::uint16_t>(size);
            if (SpellGetListUdr(m_id, m_udr, static_cast<std::uint32_t>(words), &r) || r.Count == 0)
                return words;
            words += r.Count;
            if (r.Status == srcNoMoreSuggestions)
                return words;
        }
    }

    // Commands 3 and 4 until the list ends; the number of suggestions.
    int suggest(const std::string &word)
    {
        int count = 0;
        for (std::uint32_t command = SpellCmdSuggest;; command = SpellCmdSuggestMore) {
            SpellResult r = result();
            const SpellInput in = input(word);
            if (SpellCheck(m_id, command, &in, &r) || r.Status == srcNoMoreSuggestions)
                return count;
            count += r.Count;
        }
    }

    // Every finding of a chunk, going on after each one as the checker does.
    int checkAll(const std::string &text)
    {
        int findings = 0;
        for (size_t start = 0; start < text.size();) {
            SpellResult r = result();
            const SpellInput in = input(std::string_view(text).substr(start));
            if (SpellCheck(m_id, SpellCmdCheck, &in, &r) || r.Status == srcNoError)
                break;
            ++findings;
            start += r.ErrorPos + std::max<size_t>(r.ErrorLen, 1);
        }
        return findings;
    }

private:
    SpellInput input(std::string_view text) const
    {
        return SpellInput{static_cast<std::uint16_t>(std::min<size_t>(text.size(), 0xFFFF)),
                          1,
                          1,
                          SpellStateFresh,
                          text.data(),
                          &m_mdr,
                          &m_udr};
    }
    SpellResult result()
    {
        SpellResult r{};
        r.Buffer = m_buffer.data();
        r.BufferSize = static_cast<std::uint16_t>(m_buffer.size());
        return r;
    }

    std::uint32_t m_id = 0;
    MainDictRecord m_mdr{};
    std::uint32_t m_udr = 0;
    std::vector<char> m_buffer = std::vector<char>(2048);
};

// n words of `length` letters, distinct, in the first letters of the alphabet.
std::vector<std::string> words(int n, size_t length)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string w(length, 'a');
        for (int k = i, p = 0; k > 0; k /= 26, ++p)
            w[length - 1 - p] = static_cast<char>('a' + k % 26);
        out.push_back(std::move(w));
    }
    return out;
}

std::string writeUserDictionary(const QTemporaryDir &dir, const char *name,
                                const std::vector<std::string> &entries)
{
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    for (const std::string &w : entries)
        out << w << '\n';
    return path;
}

template <typename F> double timed(F &&run)
{
    const double start = cpuSeconds();
    run();
    return cpuSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each result as soon as it is known
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    const char *polish = "/usr/share/hunspell/pl_PL.dic";
    const char *german = "/usr/share/hunspell/de_DE.dic";
    const std::uint32_t fromUserDict = 1u << spoSuggestFromUserDict;
    bool ok = true;
    std::printf("Costly inputs (CPU seconds):\n");

    {
        Engine engine(polish, 1045, writeUserDictionary(dir, "short.dic", words(3000, 8)),
                      fromUserDict);
        const std::string word(30000, 'q');
        const double t = timed([&] {
            for (int i = 0; i < 3; ++i)
                engine.suggest(word + static_cast<char>('a' + i));
        });
        ok &= zorvik::bench::reportGoal("suggest/long-words: 3 x 30,000 letters", t, "< 0.1",
                                        t < 0.1);
    }
    {
        const std::vector<std::string> entries = words(3000, 1000);
        Engine engine(polish, 1045, writeUserDictionary(dir, "long.dic", entries), fromUserDict);
        std::string word = entries[1500];
        word[500] = 'z'; // one letter away from an entry: it must be suggested
        int found = 0;
        const double t = timed([&] { found = engine.suggest(word); });
        if (found == 0)
            fail("the close entry was not suggested");
        ok &= zorvik::bench::reportGoal("suggest/long-entries: 1,000 letters", t, "< 0.5", t < 0.5);
        const std::string huge(20000, 'a');
        const double h = timed([&] { engine.suggest(huge); });
        ok &=
            zorvik::bench::reportGoal("suggest/long-entries: 20,000 letters", h, "< 0.1", h < 0.1);
    }
    {
        Engine engine(polish, 1045, dir.filePath(QStringLiteral("digits.dic")).toStdString(),
                      1u << spoFindInitialNumerals);
        std::string text;
        while (text.size() < 65534)
            text += "a1";
        const double t = timed([&] { engine.checkAll(text); });
        ok &=
            zorvik::bench::reportGoal("check/letters-digits: 64 KiB chunk", t, "< 0.05", t < 0.05);
    }
    {
        const std::uint32_t defaults = (1u << spoSuggestFromUserDict) | (1u << spoIgnoreAllCaps) |
                                       (1u << spoIgnoreMixedDigits) |
                                       (1u << spoIgnoreRomanNumerals);
        Engine engine(german, 1031, dir.filePath(QStringLiteral("german.dic")).toStdString(),
                      defaults);
        if (SpellAddUdr(engine.id(), IgnoreAlwaysList, "-"))
            fail("cannot ignore \"-\"");
        std::string text;
        while (text.size() < 65534)
            text += "-1";
        int findings = -1;
        const double t = timed([&] { findings = engine.checkAll(text); });
        if (findings != 0)
            fail("\"-1-1...\" has findings after \"-\" was ignored");
        ok &= zorvik::bench::reportGoal("check/german-dashes: 64 KiB chunk", t, "< 0.05", t < 0.05);
    }
    {
        Engine engine(polish, 1045, writeUserDictionary(dir, "large.dic", words(200000, 8)), 0);
        long paged = 0;
        const double t = timed([&] { paged = engine.pageUserDictionary(1024); });
        if (paged != 200000)
            fail("paging did not reach every word of the user dictionary");
        ok &= zorvik::bench::reportGoal("list/paging: 200,000 words, 1 KiB pages", t, "< 0.5",
                                        t < 0.5);
    }
    {
        // zorvik-check itself, with the dictionaries registered as a user's would be.
        const QString bin = QStringLiteral(ZORVIK_BINARY_DIR "/bin/");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        auto runFrom = [&](const QString &binDir, const QString &program,
                           const QStringList &args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(binDir + program, args);
            return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit;
        };
        auto run = [&](const QString &program, const QStringList &args) {
            return runFrom(bin, program, args);
        };
        if (!run(QStringLiteral("zorvik-proofing"), {QStringLiteral("register")}))
            fail("zorvik-proofing register failed");
        const QString textPath = dir.filePath(QStringLiteral("repeats.txt"));
        {
            std::ofstream out(textPath.toStdString(), std::ios::binary);
            for (int i = 0; i < 2000; ++i)
                out << "zorvkq" << (i % 12 == 11 ? '\n' : ' ');
        }
        const double start = childrenCpuSeconds();
        if (!run(QStringLiteral("zorvik-check"),
                 {QStringLiteral("--lang"), QStringLiteral("pl_PL"), textPath}))
            fail("zorvik-check failed");
        const double t = childrenCpuSeconds() - start;
        ok &= zorvik::bench::reportGoal("zorvik-check/repeats: 2,000 findings (start included)", t,
                                        "< 3", t < 3.0);

        // The same 100,000 misspellings (with Polish letters, all distinct) on one line
        // and on lines of their own.
        const QString oneLine = dir.filePath(QStringLiteral("one-line.txt"));
        const QString separate = dir.filePath(QStringLiteral("separate-lines.txt"));
        {
            static const char *const letters[] = {"b", "c", "d", "f", "g", "h", "k", "\xC5\x82",
                                                  "\xC4\x85", "\xC5\xBC", "\xC4\x99", "\xC5\x84"};
            std::ofstream one(oneLine.toStdString(), std::ios::binary);
            std::ofstream lines(separate.toStdString(), std::ios::binary);
            for (int i = 0; i < 100000; ++i) {
                std::string word = "qz";
                for (int n = i, k = 0; k < 5; ++k, n /= 12)
                    word += letters[n % 12];
                one << word << (i + 1 < 100000 ? ' ' : '\n');
                lines << word << '\n';
            }
        }
        auto timeList = [&](const QString &binDir, const QString &path) {
            const double start = childrenCpuSeconds();
            if (!runFrom(binDir, QStringLiteral("zorvik-check"),
                         {QStringLiteral("--list"), QStringLiteral("--lang"),
                          QStringLiteral("pl_PL"), path}))
                fail("zorvik-check --list failed");
            return childrenCpuSeconds() - start;
        };
        const QString previous = qEnvironmentVariable("ZORVIK_PREVIOUS_BUILD");
        if (!previous.isEmpty()) {
            // Each build's zorvik-check with its own engine library registered.
            const QString previousBin = previous + QStringLiteral("/bin/");
            if (!runFrom(previousBin, QStringLiteral("zorvik-proofing"), {QStringLiteral("register")}))
                fail("the previous build's zorvik-proofing register failed");
            const double one = timeList(previousBin, oneLine);
            const double lines = timeList(previousBin, separate);
            std::printf("zorvik-check/long-line, previous build: one line %.2f s, separate lines "
                        "%.2f s, ratio %.2f\n",
                        one, lines, one / lines);
            if (!run(QStringLiteral("zorvik-proofing"), {QStringLiteral("register")}))
                fail("zorvik-proofing register failed");
        }
        const double one = timeList(bin, oneLine);
        const double lines = timeList(bin, separate);
        std::printf("zorvik-check/long-line, this build: one line %.2f s, separate lines %.2f s\n",
                    one, lines);
        ok &= zorvik::bench::reportGoal(
            "zorvik-check/long-line: 100,000 findings, one line / separate lines", one / lines,
            "<= 2", one / lines <= 2.0);
    }
    return ok ? 0 : 1;
}
