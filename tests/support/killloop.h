#pragma once

// Crash tests: a writer program is started again and again and killed with SIGKILL at a
// random moment while it writes; after every kill the test checks the files it wrote.
//
// The writer's protocol: it prints "ready" once it has opened what it writes, waits for
// a line on its standard input, then writes in a loop and prints one line after each
// write that it has completed (its confirmation), flushed at once. It never ends on its
// own before it is killed.

#include <QString>
#include <QStringList>

#include <functional>

namespace zorvik::test {

struct KilledRun
{
    int run = 0;           // 0, 1, ... : the how-manieth start
    QStringList confirmed; // the lines the run printed after "ready", in order
    QString errorOutput;   // what it wrote to standard error
};

struct KillLoopOptions
{
    QString program;
    std::function<QStringList(int run)> arguments;
    int kills = 200;
    // The kill comes after a pause drawn at random from 0 to `spread` times the mean
    // time one confirmed write has taken so far, so it falls anywhere in a write and
    // sometimes after several.
    double spread = 3.0;
    unsigned seed = 20261213;
};

// Runs the loop; `check` is called after each kill, with the writer's lines; it
// returns false to stop the loop early (a check failed). Returns the number of runs
// checked.
int runKillLoop(const KillLoopOptions &options,
                const std::function<bool(const KilledRun &)> &check);

} // namespace zorvik::test
