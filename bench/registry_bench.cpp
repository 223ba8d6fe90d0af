// The registry store on large files: N sections of one value each, plus the proofing
// tools of the 57 languages, read as `zorvik-proofing list` reads them (one store, each
// language's key and its two values), and one value written (read, change, rewrite).
//   registry/list/<N>   a fresh store: the parse and the 57 lookups
//   registry/write/<N>  one value changed in a file of N sections
// Goals, in CPU time (the machine may be shared): listing 40,000 sections (about 2 MB)
// and one write to them each under 1 s; four times the sections take under eight times
// as long (linear growth gives about 4, the square 16).

#include "benchsupport.h"
#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace zorvik;

namespace {

QString makeStore(const QTemporaryDir &dir, int sections)
{
    const QString path = dir.filePath(QStringLiteral("registry-%1.reg").arg(sections));
    if (QFile::exists(path))
        return path;
    QByteArray text = "REGEDIT4\n\n";
    for (int i = 0; i < sections; ++i)
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bulk\\" + QByteArray::number(i) +
                "]\n\"Value\"=\"" + QByteArray::number(i) + "\"\n\n";
    for (const TLanguage id : LanguageIds) {
        if (id == 0)
            continue;
        text += "[HKEY_LOCAL_MACHINE" + SpellingKeyPath(id).toUtf8() +
                "]\n\"Engine\"=\"/usr/lib/libzorvikspell.so\"\n\"Dictionary\"=\"/usr/share/"
                "hunspell/" +
                QByteArray::number(id) + ".dic\"\n\n";
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        std::abort();
    return path;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_List(benchmark::State &state)
{
    const QString path = makeStore(scratch(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const platform::Registry registry(path);
        int found = 0;
        for (const TLanguage id : LanguageIds) {
            const platform::RegistryKey key = registry.openKey(SpellingKeyPath(id));
            found += key && !key.readString(QStringLiteral("Dictionary")).isEmpty() &&
                     !key.readString(QStringLiteral("Engine")).isEmpty();
        }
        if (found == 0)
            state.SkipWithError("no language read back");
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::to_string(QFile(path).size() / 1024) + " KiB");
}

void BM_Write(benchmark::State &state)
{
    const QString path = makeStore(scratch(), static_cast<int>(state.range(0)));
    platform::Registry registry(path);
    platform::RegistryKey key = registry.createKey(u"\\SOFTWARE\\Bulk\\7");
    int n = 0;
    for (auto _ : state) {
        if (!key.writeString(QStringLiteral("Value"), QString::number(++n)))
            state.SkipWithError("write failed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const int n : {10000, 40000}) {
        benchmark::RegisterBenchmark(("registry/list/" + std::to_string(n)).c_str(), BM_List)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("registry/write/" + std::to_string(n)).c_str(), BM_Write)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bool ok = true;
    std::printf("\nRegistry goals:\n");
    const double small = reporter.cpuSeconds("registry/list/10000/10000");
    const double large = reporter.cpuSeconds("registry/list/40000/40000");
    if (small > 0 && large > 0) {
        ok &= bench::reportGoal("list of 40,000 sections (CPU s)", large, "< 1", large < 1.0);
        ok &= bench::reportGoal("list: 40,000 / 10,000 sections (CPU)", large / small, "< 8",
                                large / small < 8.0);
    }
    const double write = reporter.cpuSeconds("registry/write/40000/40000");
    if (write > 0)
        ok &= bench::reportGoal("one write in 40,000 sections (CPU s)", write, "< 1", write < 1.0);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
