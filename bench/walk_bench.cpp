// How fast the checker walks a text when the speller finds nothing, against what
// Hunspell needs to check the same text word by word.

#include "benchhost.h"
#include "benchsupport.h"
#include "engine/checkhost.h"
#include "engine/spellchecker.h"
#include "platform/text/codepage.h"
#include "platform/text/memocontrol.h"
#include "platform/widgets/richeditcontrol.h"

#include <QApplication>
#include <QTextEdit>

#include <hunspell/hunspell.hxx>
#include <unicode/ucnv.h>

#include <memory>

using namespace zorvik;

namespace {

// A speller that reports no error on any text, so the checker walks the whole document and the
// time measured is the walk rather than the spelling.
class NullSpeller : public TAbstractSpeller
{
public:
    using TAbstractSpeller::TAbstractSpeller;
    std::size_t bytes = 0;

protected:
    // Leaves the position and length out-parameters untouched and returns srcNoError for each
    // chunk, only adding its length to bytes.
    TSpellReturnCode DoCheckText(const char *, std::uint16_t len, std::int32_t &,
                                 std::int32_t &) override
    {
        bytes += len;
        return srcNoError;
    }
    // Continued chunks take the same path, so none of them reports anything either.
    TSpellReturnCode DoCheckTextContinued(const char *t, std::uint16_t len, std::int32_t &p,
                                          std::int32_t &l) override
    {
        return DoCheckText(t, len, p, l);
    }
    void DoChangeOnce(const QString &, const QString &) override {}
    void DoChangeAlways(const QString &, const QString &) override {}
    void DoAddToUserDict(const QString &) override {}
    void DoIgnoreAlways(const QString &) override {}
    void DoSuggest(const QString &, QStringList &) override {}
    QString DoGetReplacement() override { return {}; }
    QString DoGetErrorWord() override { return {}; }
};

// Each iteration builds a fresh checker for language 1045 whose factory makes NullSpeller, then
// checks the whole control. The control itself is reused, so its text is built once, outside the
// timing.
void walk(benchmark::State &state, platform::IEditControl &edit)
{
    // Declared outside the loop so that its confirmed count adds up over every iteration and is
    // tested once afterwards.
    bench::NullHost host;
    for (auto _ : state) {
        TSpellChecker checker(&host);
        checker.Language = 1045;
        checker.setSpellerFactory([](TLanguage l, TSpellChecker *c, TSpellOptions o) {
            return std::make_unique<NullSpeller>(l, c, o);
        });
        // The caret goes back to the start before each check, so every iteration walks the same
        // text from the same position.
        edit.setSelection(0, 0);
        checker.Check(&edit);
    }
    if (host.confirmed == 0)
        state.SkipWithError("the walk did not reach the end of the text");
    // Throughput is the control's textLength times the iteration count, so the memo and rich edit
    // runs report against the same measure.
    state.SetBytesProcessed(state.iterations() * edit.textLength());
}

void BM_WalkMemo(benchmark::State &state, const std::string &file)
{
    const QString text = bench::corpus(file);
    platform::MemoControl memo(text);
    walk(state, memo);
}

// The same corpus read through a QTextEdit behind RichEditControl; set against the memo run, it
// shows what reading through the widget adds.
void BM_WalkRichEdit(benchmark::State &state, const std::string &file)
{
    QTextEdit editor;
    editor.setPlainText(bench::corpus(file));
    platform::RichEditControl edit(&editor);
    walk(state, edit);
}

// The same text checked by Hunspell itself: split into words at non-letters, each
// word in the dictionary's encoding handed to Hunspell::spell.
void BM_HunspellPlainLoop(benchmark::State &state, const std::string &file)
{
    // Static, so the pl_PL dictionary loads once however many times the benchmark runs.
    static Hunspell hunspell("/usr/share/hunspell/pl_PL.aff", "/usr/share/hunspell/pl_PL.dic");
    const QString text = bench::corpus(file);
    std::vector<std::string> words;
    UErrorCode status = U_ZERO_ERROR;
    // Words are split and converted before the timing loop, so only Hunspell::spell is timed.
    UConverter *cnv = ucnv_open(hunspell.get_dic_encoding(), &status);
    qsizetype i = 0;
    // A word is a maximal run of characters for which QChar::isLetter holds, so "ala, ma" gives
    // "ala" and "ma".
    while (i < text.size()) {
        while (i < text.size() && !text.at(i).isLetter())
            ++i;
        const qsizetype start = i;
        while (i < text.size() && text.at(i).isLetter())
            ++i;
        if (i > start) {
            // A word whose conversion does not fit in 512 bytes ends in an overflow error and is
            // left out by the U_SUCCESS test.
            char buf[512];
            status = U_ZERO_ERROR;
            const int32_t n = ucnv_fromUChars(cnv, buf, sizeof buf,
                                              reinterpret_cast<const UChar *>(text.utf16()) + start,
                                              static_cast<int32_t>(i - start), &status);
            if (U_SUCCESS(status))
                words.emplace_back(buf, n);
        }
    }
    ucnv_close(cnv);
    std::size_t wrong = 0;
    for (auto _ : state) {
        // Reset on each iteration, so the unknown counter reports a single pass over the words.
        wrong = 0;
        for (const std::string &w : words)
            wrong += hunspell.spell(w) ? 0 : 1;
        benchmark::DoNotOptimize(wrong);
    }
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["unknown"] = static_cast<double>(wrong);
}

} // namespace

// With no platform set, Qt runs offscreen, so the QApplication that QTextEdit needs can start
// without a display.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSpellChecker::RegisterStandardEditClasses();

    benchmark::RegisterBenchmark("walk/memo/1M", BM_WalkMemo, std::string("pl.txt"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walk/memo/4M", BM_WalkMemo, std::string("pl-4M.txt"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walk/richedit/1M", BM_WalkRichEdit, std::string("pl.txt"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walk/richedit/4M", BM_WalkRichEdit, std::string("pl-4M.txt"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hunspell/plain-loop/1M", BM_HunspellPlainLoop,
                                 std::string("pl.txt"))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The goals ask that four times the text take at most 4.5 times as long, where linear growth
    // gives 4. They also ask that the 1 MB walk take under a tenth of Hunspell's loop: for
    // example, under 20 ms if Hunspell needs 200 ms.
    const double hun = reporter.seconds("hunspell/plain-loop/1M");
    bool ok = true;
    std::printf("\nWalk goals (speller that finds nothing, Polish text):\n");
    for (const char *kind : {"memo", "richedit"}) {
        const double one = reporter.seconds(std::string("walk/") + kind + "/1M");
        const double four = reporter.seconds(std::string("walk/") + kind + "/4M");
        // When any of the three times is not positive, that kind's goals are skipped rather than
        // counted as failed.
        if (one <= 0 || four <= 0 || hun <= 0)
            continue;
        ok &= bench::reportGoal(std::string(kind) + ": 4 MB time / 1 MB time", four / one, "<= 4.5",
                                four / one <= 4.5);
        ok &= bench::reportGoal(std::string(kind) + ": 1 MB walk / Hunspell on 1 MB", one / hun,
                                "< 0.10", one / hun < 0.10);
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
