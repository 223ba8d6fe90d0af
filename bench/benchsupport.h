#pragma once

// Shared pieces of the benchmarks: the corpora and a reporter that keeps results so
// that a benchmark can print ratios between them at the end of the run.

#include <benchmark/benchmark.h>

#include <QString>

#include <map>
#include <string>

namespace zorvik::bench {

// The UTF-8 text of a corpus file ("pl.txt", "en-4M.txt", ...), made by
// bench/make-corpus.sh into the build's corpus folder when missing.
QString corpus(const std::string &name);

// Console output as usual, plus the mean real time (seconds) of each benchmark by name.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    double seconds(const std::string &name) const;
    // The mean CPU time (seconds): steadier than the real time on a busy machine.
    double cpuSeconds(const std::string &name) const;

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_cpuSeconds;
};

// Prints "label: value (goal: ...) ok/MISSED" and returns whether the goal held.
bool reportGoal(const std::string &label, double value, const std::string &goal, bool met);

} // namespace zorvik::bench
