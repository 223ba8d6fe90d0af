#pragma once

// Crash tests: a writer program is started again and again and killed with SIGKILL in
// the middle of its writes; after every kill the test checks the files it wrote.
//
// The kill moments are system calls. The loop traces the writer (ptrace) from the moment
// it is told to go and kills it when it stops at the k-th system call entry or exit, k
// drawn at random (seeded) over the system calls of its first few writes. So a kill falls
// before or after any open, write, fsync or rename of a write, a kill at every point of
// a write is reached within a few hundred runs, and a seed kills at the same points on
// every run: nothing depends on timing.
//
// The writer's protocol: one thread only; it prints "ready" once it has opened what it
// writes, waits for a line on its standard input, then writes in a loop and prints one
// line after each write that it has completed (its confirmation), flushed at once. It
// never ends on its own. support/killedwriter.h is that side of it.

#include <QString>
#include <QStringList>

#include <functional>

namespace zorvik::test {

struct KilledRun
{
    int run = 0;           // 0, 1, ... : the how-manieth start
    long stop = 0;         // the system-call stop it was killed at (1 = the first)
    QStringList confirmed; // the lines the run printed after "ready", in order
    QString errorOutput;   // what it wrote to standard error
};

struct KillLoopOptions
{
    QString program;
    std::function<QStringList(int run)> arguments;
    int kills = 200;
    // The first run is let make `spread` confirmed writes and counts their system-call
    // stops; each later run is killed at a stop drawn from that span.
    int spread = 3;
    unsigned seed = 20261213;
};

struct KillLoopResult
{
    int runs = 0;           // runs killed and checked
    long stopsPerWrite = 0; // measured on the first run
    int distinctStops = 0;  // different kill points among the runs
};

// Runs the loop; `check` is called after each kill with what the writer printed; it
// returns false to stop the loop early (a check failed). Failures of the loop itself
// (the writer cannot start, ends by itself, cannot be traced) are gtest failures.
KillLoopResult runKillLoop(const KillLoopOptions &options,
                           const std::function<bool(const KilledRun &)> &check);

} // namespace zorvik::test
