#include "killloop.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace zorvik::test {

int runKillLoop(const KillLoopOptions &options, const std::function<bool(const KilledRun &)> &check)
{
    std::mt19937 random(options.seed);
    std::uniform_real_distribution<double> share(0.0, options.spread);
    double writeSeconds = 0.0; // all confirmed writes so far
    long writes = 0;

    for (int run = 0; run < options.kills; ++run) {
        QProcess writer;
        writer.start(options.program, options.arguments(run));
        if (!writer.waitForStarted(30000)) {
            ADD_FAILURE() << "cannot start " << options.program.toStdString();
            return run;
        }
        while (!writer.canReadLine()) {
            if (!writer.waitForReadyRead(30000)) {
                ADD_FAILURE() << "run " << run << ": the writer did not get ready: "
                              << writer.readAllStandardError().toStdString();
                return run;
            }
        }
        if (writer.readLine().trimmed() != "ready") {
            ADD_FAILURE() << "run " << run << ": the writer did not say ready";
            return run;
        }
        // Until a write has been timed, the pauses grow by a millisecond a run.
        const double mean = writes ? writeSeconds / static_cast<double>(writes) : 0.001 * (run + 1);
        const auto pause = std::chrono::duration<double>(share(random) * mean);
        QElapsedTimer clock;
        writer.write("go\n");
        writer.waitForBytesWritten(10000);
        clock.start();
        // The kill moment itself is what is drawn at random; nothing is waited for.
        std::this_thread::sleep_for(pause);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        const qint64 elapsed = clock.nsecsElapsed();
        if (!writer.waitForFinished(30000)) {
            ADD_FAILURE() << "run " << run << ": the writer did not die";
            return run;
        }
        KilledRun killed;
        killed.run = run;
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                killed.confirmed << QString::fromUtf8(line);
        }
        killed.errorOutput = QString::fromUtf8(writer.readAllStandardError());
        if (writer.exitStatus() != QProcess::CrashExit) {
            ADD_FAILURE() << "run " << run << ": the writer ended by itself (" << writer.exitCode()
                          << "): " << killed.errorOutput.toStdString();
            return run;
        }
        if (!killed.confirmed.isEmpty()) {
            writeSeconds += static_cast<double>(elapsed) / 1e9;
            writes += killed.confirmed.size();
        }
        if (!check(killed))
            return run + 1;
    }
    return options.kills;
}

} // namespace zorvik::test
