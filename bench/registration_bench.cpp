// What the registration of the installed dictionaries adds to the program's start,
// with ten dictionaries installed: when they are all registered already (every start
// but one) and when all ten are new (the first start after installing them). The
// registry lives on the disk of the temporary folder, so its writes include their syncs.

#include "benchsupport.h"
#include "registration/registration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace zorvik;

namespace {

// Ten languages with a dictionary each (empty files: the registration only looks at
// names), and an engine library beside a program folder laid out as installed.
struct Installation
{
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/zorvik-bench-XXXXXX")};
    QString dictionaries = root.filePath(QStringLiteral("hunspell"));
    QString program = root.filePath(QStringLiteral("lib/zorvik"));
    QString registry = root.filePath(QStringLiteral("config/zorvik/registry.reg"));

    Installation()
    {
        QDir().mkpath(dictionaries);
        QDir().mkpath(program);
        for (const char *name : {"pl_PL", "en_US", "en_GB", "de_DE", "fr_FR", "pt_PT", "it_IT",
                                 "cs_CZ", "ru_RU", "nl_NL"}) {
            for (const char *ext : {".dic", ".aff"}) {
                QFile f(dictionaries + u'/' + QLatin1String(name) + QLatin1String(ext));
                if (!f.open(QIODevice::WriteOnly))
                    std::exit(2);
            }
        }
        QFile engine(program + QStringLiteral("/libzorvikspell.so"));
        if (!engine.open(QIODevice::WriteOnly))
            std::exit(2);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    }

    proofing::TRegistrationReport registerAtStart() const
    {
        return proofing::RegisterInstalledDictionaries(program, {dictionaries});
    }
};

Installation &installation()
{
    static Installation i;
    return i;
}

void check(benchmark::State &state, const proofing::TRegistrationReport &report, int registered)
{
    if (report.failed() || report.languages.size() != 10 ||
        report.count(proofing::TRegistration::Registered) != registered) {
        std::fprintf(stderr, "languages %lld, registered %d, error \"%s\"\n",
                     static_cast<long long>(report.languages.size()),
                     report.count(proofing::TRegistration::Registered),
                     qPrintable(report.error));
        state.SkipWithError("the registration did not go as expected");
    }
}

void BM_StartAllRegistered(benchmark::State &state)
{
    const Installation &i = installation();
    QFile::remove(i.registry);
    check(state, i.registerAtStart(), 10);
    for (auto _ : state)
        check(state, i.registerAtStart(), 0);
}

void BM_StartTenNew(benchmark::State &state)
{
    const Installation &i = installation();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(i.registry);
        state.ResumeTiming();
        check(state, i.registerAtStart(), 10);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("registration/start/10-registered", BM_StartAllRegistered)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("registration/start/10-new", BM_StartTenNew)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bool ok = true;
    std::printf("\nRegistration goals (ten dictionaries installed, milliseconds per start):\n");
    for (const char *name : {"registration/start/10-registered", "registration/start/10-new"}) {
        const double ms = reporter.seconds(name) * 1000.0;
        ok &= bench::reportGoal(name, ms, "< 20", ms > 0 && ms < 20.0);
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
