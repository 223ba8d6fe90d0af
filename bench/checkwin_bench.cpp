// The check window against its slowest findings: for the 200 Polish misspellings of
// the corpus whose suggestions take Hunspell longest, the time from the start of the
// run to the window painted with the finding, and to the suggestion list filled,
// against the time the suggestions alone take; and texts of 1 MB and 10 MB with the
// error at the end, from the text put into the editor to the window painted.
//
// Runs the real main form on Qt's offscreen platform with the engine library and
// Debian's pl_PL dictionary, in temporary folders of its own.
//
// ZORVIK_BENCH_ONLY=large measures the large texts alone (after one small text, so the
// dictionary is warm). Under callgrind (--collect-atstart=no) the instructions are
// counted for the second round of the 1 MB text only: from the text put in to the
// window painted; the 10 MB text is left out there.

#include "benchsupport.h"

#include "engine/csapispeller.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "monitor/form1.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define RUNNING_ON_VALGRIND 0
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

using namespace zorvik;

namespace {

constexpr TLanguage Polish = 1045;
// The number of findings measured and of misspellings timed to choose them from.
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}
const int Worst = envInt("ZORVIK_BENCH_FINDINGS", 200);
const int Candidates = envInt("ZORVIK_BENCH_CANDIDATES", 500);

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The words of the corpus that the checker flags as missing from the dictionary.
QStringList misspellings(const QString &corpusPath)
{
    QProcess check;
    check.start(
        QStringLiteral(ZORVIK_BINARY_DIR "/bin/zorvik-check"),
        {QStringLiteral("--lang"), QStringLiteral("1045"), QStringLiteral("--list"), corpusPath});
    check.waitForFinished(600000);
    QStringList words;
    std::set<QString> seen;
    const QRegularExpression letters(QStringLiteral("^\\p{L}{4,}$"));
    for (const QString &w : QString::fromUtf8(check.readAllStandardOutput()).split(u'\n')) {
        if (letters.match(w).hasMatch() && seen.insert(w).second)
            words << w;
    }
    return words;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    for (const char *sub : {"work", "config", "data"})
        QDir(root.path()).mkpath(QLatin1String(sub));
    QDir::setCurrent(root.filePath(QStringLiteral("work")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    platform::MessageBox::setHandler(
        [](const platform::MessageBox::Request &) { return platform::MessageBox::Ok; });
    TResourceLibrary::setFolder(QStringLiteral(ZORVIK_BINARY_DIR "/bin"));
    {
        platform::Registry registry;
        auto key = registry.createKey(SpellingKeyPath(Polish));
        key.writeString(QStringLiteral("Engine"),
                        QStringLiteral(ZORVIK_BINARY_DIR "/lib/libzorvikspell.so"));
        key.writeString(QStringLiteral("Dictionary"),
                        QStringLiteral("/usr/share/hunspell/pl_PL.dic"));
        registry.createKey(CustomDictionariesKeyPath())
            .writeString(QStringLiteral("1"), root.filePath(QStringLiteral("data/CUSTOM.DIC")));
    }
    TSpellChecker::RegisterStandardEditClasses();
    UseCSAPISpellers();

    // The slowest suggestions among the first misspellings of the corpus.
    const bool largeOnly = qgetenv("ZORVIK_BENCH_ONLY") == "large";
    QStringList words;
    if (largeOnly) {
        words << QStringLiteral("błendem");
    } else {
        bench::corpus("pl.txt"); // made when missing
        words = misspellings(QStringLiteral(ZORVIK_BINARY_DIR "/corpus/pl.txt"));
    }
    words = words.mid(0, Candidates);
    std::vector<std::pair<double, QString>> timed;
    if (largeOnly) {
        timed.emplace_back(0.0, words.front());
    } else {
        TCSAPISpeller speller(Polish, nullptr, TSpellOptions{});
        for (const QString &w : words) {
            QStringList list;
            QElapsedTimer t;
            t.start();
            speller.Suggest(w, list);
            timed.emplace_back(t.nsecsElapsed() / 1e6, w);
        }
    }
    std::sort(timed.begin(), timed.end(), std::greater<>());
    timed.resize(std::min<std::size_t>(timed.size(), Worst));

    // The record: Polish offered and chosen, the editor shown.
    TSettings s;
    s.MonitorClipboard = false;
    s.ShowHints = true;
    s.EditorVisible = true;
    s.EditorWidth = 318;
    s.PopFontSize = s.ListFontSize = 9;
    s.EditFontSize = 8;
    s.PopTextColor = s.ListTextColor = s.EditTextColor = clWindowText;
    s.PopBackColor = s.ListBackColor = s.EditBackColor = clWindow;
    s.PopMisspelledColor = clRed;
    s.Languages[42] = Polish;
    s.DefaultLanguage = 0;
    QFile ini(QStringLiteral("Zorvik.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write(s.toBytes());
    ini.close();
    TForm1 form;

    std::vector<double> shown, painted, paintedCpu, filled, beyond, suggest;
    for (const auto &entry : timed) {
        const QString &word = entry.second;
        form.setEditorText(QStringLiteral("To jest zdanie ze słowem ") + word +
                           QStringLiteral(" w środku."));
        form.WordCount = 2;
        bool isPainted = false;
        bool isFilled = false;
        QElapsedTimer t;
        const auto c0 = QObject::connect(&form, &TCheckWindow::findingShown,
                                         [&] { shown.push_back(t.nsecsElapsed() / 1e6); });
        double cpu0 = 0;
        const auto c1 = QObject::connect(&form, &TCheckWindow::findingPainted, [&] {
            if (!isPainted) {
                painted.push_back(t.nsecsElapsed() / 1e6);
                paintedCpu.push_back(threadCpuMs() - cpu0);
            }
            isPainted = true;
        });
        const auto c2 = QObject::connect(&form, &TCheckWindow::suggestionsFilled, [&] {
            filled.push_back(t.nsecsElapsed() / 1e6);
            isFilled = true;
        });
        t.start();
        cpu0 = threadCpuMs();
        form.StartCheck();
        QElapsedTimer guard;
        guard.start();
        // Under valgrind the dictionary alone loads for minutes.
        while ((!isPainted || !isFilled) && guard.elapsed() < (RUNNING_ON_VALGRIND ? 600000 : 30000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QObject::disconnect(c0);
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        if (!isPainted || !isFilled) {
            std::fprintf(stderr, "no finding shown for %s\n", qPrintable(word));
            form.FormClose();
            continue;
        }
        // The engine's time for this very job: the time measured beforehand varies
        // with the machine's load.
        suggest.push_back(form.lastSuggestionMs());
        beyond.push_back(filled.back() - form.lastSuggestionMs());
        form.CancelButtonClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (painted.empty()) {
        std::fprintf(stderr, "no finding was measured\n");
        return 1;
    }
    std::printf("check window, %zu slowest Polish findings of %d (suggestions %.0f..%.0f ms)\n",
                painted.size(), static_cast<int>(words.size()),
                *std::min_element(suggest.begin(), suggest.end()),
                *std::max_element(suggest.begin(), suggest.end()));
    std::printf("  %-34s %8s %8s %8s\n", "", "median", "p95", "max");
    auto row = [](const char *name, const std::vector<double> &v) {
        std::printf("  %-34s %8.1f %8.1f %8.1f ms\n", name, percentile(v, 0.5), percentile(v, 0.95),
                    *std::max_element(v.begin(), v.end()));
    };
    row("suggestions alone", suggest);
    row("run start to finding shown", shown);
    row("run start to window painted", painted);
    row("  of which the window's own CPU time", paintedCpu);
    row("run start to list filled", filled);
    row("list filled beyond suggestions", beyond);
    bool ok = largeOnly ||
              bench::reportGoal("window painted, median (ms)", percentile(painted, 0.5), "<= 30",
                                percentile(painted, 0.5) <= 30);
    ok &= largeOnly || bench::reportGoal("list filled beyond the suggestions, median (ms)",
                            percentile(beyond, 0.5), "<= 10", percentile(beyond, 0.5) <= 10);

    // Large texts: the editor takes the text, the run finds the error at its end and
    // the window paints it (the best of three for 1 MB, one run for 10 MB).
    const QString line = QStringLiteral(
        "Zażółć gęślą jaźń, to jest zwykły polski tekst do sprawdzenia pisowni w programie.\n");
    for (const int megabytes : {1, 10}) {
        if (megabytes == 10 && RUNNING_ON_VALGRIND)
            break;
        const int rounds = megabytes == 1 ? 3 : 1;
        double best = 0;
        double bestCpu = 0;
        for (int round = 0; round < rounds; ++round) {
            QString text;
            text.reserve(megabytes * 1000000 + 64);
            while (text.size() < megabytes * 1000000)
                text += line;
            text += QStringLiteral("Koniec z błendem.");
            bool isPainted = false;
            QElapsedTimer t;
            double ms = 0;
            double cpu = 0;
            double cpu0 = 0;
            const bool counted = megabytes == 1 && round == 1;
            const auto c = QObject::connect(&form, &TCheckWindow::findingPainted, [&] {
                if (!isPainted) {
                    ms = t.nsecsElapsed() / 1e6;
                    cpu = threadCpuMs() - cpu0;
                    if (counted)
                        CALLGRIND_TOGGLE_COLLECT;
                }
                isPainted = true;
            });
            if (counted)
                CALLGRIND_TOGGLE_COLLECT;
            t.start();
            cpu0 = threadCpuMs();
            form.setEditorText(text);
            text.clear();
            form.WordCount = 2;
            form.StartCheck();
            QElapsedTimer guard;
            guard.start();
            while (!isPainted && guard.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            QObject::disconnect(c);
            form.waitForSuggestions();
            form.CancelButtonClick();
            QCoreApplication::processEvents();
            if (!isPainted) {
                std::fprintf(stderr, "no finding shown for the %d MB text\n", megabytes);
                return 1;
            }
            best = round == 0 ? ms : std::min(best, ms);
            bestCpu = round == 0 ? cpu : std::min(bestCpu, cpu);
        }
        std::printf("  %d MB text: the interface thread's CPU time to the window painted: %.1f ms\n",
                    megabytes, bestCpu);
        ok &= bench::reportGoal(megabytes == 1 ? "1 MB text put in to window painted (ms)"
                                               : "10 MB text put in to window painted (ms)",
                                best, megabytes == 1 ? "<= 120" : "<= 1200",
                                best <= megabytes * 120.0);
    }
    return ok ? 0 : 1;
}
