/*
 * Loads the benchmark corpora, building them on first use, and keeps each benchmark's mean real
 * and CPU time in seconds so that goals can be checked after the run.
 */
#include "benchsupport.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace zorvik::bench {

QString corpus(const std::string &name)
{
    const QString dir = QStringLiteral(ZORVIK_CORPUS_DIR);
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name);
    // A missing file runs make-corpus.sh with its output sent to stderr. A nonzero exit ends the
    // process with status 2, and so does an unreadable file below.
    if (!QFile::exists(path)) {
        const std::string cmd =
            std::string(ZORVIK_SOURCE_DIR "/bench/make-corpus.sh ") + ZORVIK_CORPUS_DIR + " >&2";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "cannot build the corpus in %s\n", ZORVIK_CORPUS_DIR);
            std::exit(2);
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return QString::fromUtf8(f.readAll());
}

void RecordingReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) {
        // Only iteration runs that ran and had no error are kept, so aggregate rows cannot
        // overwrite them. A later run with the same name replaces an earlier one.
        if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
            // Converts to seconds. For example, 250 in milliseconds divided by the multiplier 1e3
            // gives 0.25.
            m_seconds[r.benchmark_name()] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            m_cpuSeconds[r.benchmark_name()] =
                r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }
}

double RecordingReporter::seconds(const std::string &name) const
{
    const auto it = m_seconds.find(name);
    // A name that was never recorded gives 0.0.
    return it == m_seconds.end() ? 0.0 : it->second;
}

double RecordingReporter::cpuSeconds(const std::string &name) const
{
    const auto it = m_cpuSeconds.find(name);
    return it == m_cpuSeconds.end() ? 0.0 : it->second;
}

bool reportGoal(const std::string &label, double value, const std::string &goal, bool met)
{
    std::printf("%-58s %8.3f   goal %-14s %s\n", label.c_str(), value, goal.c_str(),
                met ? "ok" : "MISSED");
    return met;
}

} // namespace zorvik::bench
