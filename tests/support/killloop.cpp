/*
 * Starts a writer process again and again, traces it with ptrace, kills it at a chosen system-call
 * stop, and hands what it printed to the caller's check. Writer wraps one child: start forks and
 * execs it with pipes on its three standard streams, and firstLine waits for "ready". Then attach
 * seizes and stops it, and nextStop steps it one system-call entry or exit at a time. Finally
 * killAndReap, lines and errorOutput end it and drain its pipes. runKillLoop calls these in that
 * order on every run; the first run measures how many stops a write takes, and later runs draw
 * their kill point from that span.
 */
#include "killloop.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zorvik::test {
namespace {

// Bounds the wait for "ready"; the other bound applies to each read while a finished writer's
// pipes are drained.
constexpr int ReadyTimeoutMs = 30000;
constexpr int OutputTimeoutMs = 10000;

// A writer process with pipes to its standard input, output and error, traced from
// attach() on.
class Writer
{
public:
    // Ended means the process exited or was killed and has been reaped; Failed means ptrace or
    // waitpid failed.
    enum class Stop
    {
        Syscall,
        Ended,
        Failed
    };

    Writer() = default;
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    // The child is killed and reaped before its pipes close, so no writer outlives a failed run.
    ~Writer()
    {
        killAndReap();
        for (int fd : {m_in, m_out, m_err}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    // The argv pointers point into `bytes`, which lives until the call returns and so past execv.
    // Every pipe end is close-on-exec, so the child keeps only the ends duplicated onto
    // descriptors 0, 1 and 2. Exit code 126 means a redirect failed and 127 means exec failed.
    bool start(const QString &program, const QStringList &arguments, std::string &why)
    {
        std::vector<QByteArray> bytes{QFile::encodeName(program)};
        for (const QString &a : arguments)
            bytes.push_back(QFile::encodeName(a));
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
            ::pipe2(err, O_CLOEXEC) != 0) {
            why = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls safe after fork in a process with threads.
            if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
        // The fork failure is checked only after the parent's ends are stored, so the destructor
        // closes them either way.
        if (m_pid < 0) {
            why = std::string("fork: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    // The first line of standard output, waited for at most `timeoutMs`.
    QByteArray firstLine(int timeoutMs)
    {
        // Reads until a whole line is buffered or a read times out or ends. Anything after that
        // line stays in m_output for confirmations().
        while (!m_output.contains('\n') && readSome(m_out, m_output, timeoutMs)) {
        }
        const qsizetype end = m_output.indexOf('\n');
        if (end < 0)
            return {};
        QByteArray line = m_output.left(end);
        m_output.remove(0, end + 1);
        return line;
    }

    // A short write counts as a failure.
    bool say(const char *line)
    {
        const size_t size = std::strlen(line);
        return ::write(m_in, line, size) == static_cast<ssize_t>(size);
    }

    // Seizes the writer and stops it, so that every system call it makes from now on is
    // a stop of nextStop().
    bool attach(std::string &why)
    {
        // PTRACE_SEIZE traces one thread, so a second thread's system calls would never be seen as
        // stops.
        if (QDir(QStringLiteral("/proc/%1/task").arg(m_pid))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .size() != 1) {
            why = "the writer runs more than one thread";
            return false;
        }
        // TRACESYSGOOD marks system-call stops with SIGTRAP|0x80 so nextStop can tell them from a
        // real SIGTRAP, and EXITKILL kills the writer if this process dies. SEIZE leaves the
        // writer running, so INTERRUPT stops it.
        if (::ptrace(PTRACE_SEIZE, m_pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) !=
                0 ||
            ::ptrace(PTRACE_INTERRUPT, m_pid, nullptr, nullptr) != 0) {
            why = std::string("ptrace: ") + std::strerror(errno);
            return false;
        }
        int status = 0;
        if (!waitFor(status) || !WIFSTOPPED(status)) {
            why = "the writer did not stop for the tracer";
            return false;
        }
        return true;
    }

    // Lets the writer run to its next system-call entry or exit.
    Stop nextStop()
    {
        // A stop that is neither a system call nor a PTRACE_EVENT_STOP is a signal meant for the
        // writer. It is handed back through the next PTRACE_SYSCALL, and the loop resumes without
        // reporting it.
        long signal = 0;
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, m_pid, nullptr, reinterpret_cast<void *>(signal)) != 0)
                return Stop::Failed;
            signal = 0;
            int status = 0;
            if (!waitFor(status))
                return Stop::Failed;
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                // The pid is already reaped, so it is cleared and killAndReap sends no signal to
                // it.
                m_pid = -1;
                return Stop::Ended;
            }
            if (WSTOPSIG(status) == (SIGTRAP | 0x80))
                return Stop::Syscall;
            if ((status >> 16) != PTRACE_EVENT_STOP)
                signal = WSTOPSIG(status); // a signal for the writer: delivered
        }
    }

    // The confirmations printed so far, read without waiting.
    int confirmations()
    {
        // A timeout of 0 polls without waiting. Since firstLine removed "ready", every newline
        // left in the buffer is one confirmation.
        while (readSome(m_out, m_output, 0)) {
        }
        return static_cast<int>(m_output.count('\n'));
    }

    void killAndReap()
    {
        // Zero or below means the writer was never started, fork failed, or the child was already
        // reaped.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // Traced stops may be reported before the death, so waiting goes on until an exit or
        // signal status is seen.
        while (waitFor(status) && !WIFEXITED(status) && !WIFSIGNALED(status)) {
        }
        m_pid = -1;
    }

    // After the writer is gone: its confirmations and its standard error, to the end.
    QStringList lines()
    {
        // Reads until the pipe ends or nothing comes within the timeout. A last line cut short by
        // the kill is kept as it stands.
        while (readSome(m_out, m_output, OutputTimeoutMs)) {
        }
        QStringList result;
        for (const QByteArray &line : m_output.split('\n')) {
            if (!line.isEmpty())
                result << QString::fromUtf8(line);
        }
        return result;
    }
    QString errorOutput()
    {
        // Killing first lets standard error reach its end instead of the read waiting out the
        // timeout on a live writer.
        killAndReap();
        while (readSome(m_err, m_error, OutputTimeoutMs)) {
        }
        return QString::fromUtf8(m_error);
    }

private:
    bool waitFor(int &status)
    {
        pid_t got;
        // __WALL waits for this child whatever kind of clone it is, and an interrupted wait is
        // retried.
        do
            got = ::waitpid(m_pid, &status, __WALL);
        while (got < 0 && errno == EINTR);
        return got == m_pid;
    }

    // Appends what `fd` has within `timeoutMs`; false at its end or when nothing came.
    static bool readSome(int fd, QByteArray &into, int timeoutMs)
    {
        pollfd p{fd, POLLIN, 0};
        // Poll returns 0 on a timeout and -1 on an error; both count as nothing came. A read of 0
        // bytes is the pipe's end.
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        ssize_t n;
        do
            n = ::read(fd, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
        into.append(buffer, n);
        return true;
    }

    pid_t m_pid = -1;
    int m_in = -1, m_out = -1, m_err = -1;
    QByteArray m_output, m_error;
};

} // namespace

KillLoopResult runKillLoop(const KillLoopOptions &options,
                           const std::function<bool(const KilledRun &)> &check)
{
    KillLoopResult result;
    // A fixed seed draws the same targets in the same order, so a failing run repeats.
    std::mt19937 random(options.seed);
    std::set<long> stops;
    for (int run = 0; run < options.kills; ++run) {
        Writer writer;
        std::string why;
        if (!writer.start(options.program, options.arguments(run), why)) {
            ADD_FAILURE() << "cannot start " << options.program.toStdString() << ": " << why;
            return result;
        }
        if (writer.firstLine(ReadyTimeoutMs) != "ready") {
            ADD_FAILURE() << "run " << run << ": the writer did not get ready: "
                          << writer.errorOutput().toStdString();
            return result;
        }
        if (!writer.attach(why) || !writer.say("go\n")) {
            ADD_FAILURE() << "run " << run << ": " << (why.empty() ? "cannot tell it to go" : why);
            return result;
        }
        // The first run measures the span of `spread` writes; the others are killed
        // somewhere inside it.
        const bool measuring = run == 0;
        long target = 0;
        if (!measuring) {
            // With spread 3 and 40 stops a write, the target is drawn uniformly from 1 to 120.
            std::uniform_int_distribution<long> pick(1, options.spread * result.stopsPerWrite);
            target = pick(random);
        }
        long stop = 0;
        for (;;) {
            const Writer::Stop next = writer.nextStop();
            if (next != Writer::Stop::Syscall) {
                ADD_FAILURE() << "run " << run << ": the writer "
                              << (next == Writer::Stop::Ended ? "ended by itself"
                                                              : "could not be traced")
                              << " after " << stop
                              << " system-call stops: " << writer.errorOutput().toStdString();
                return result;
            }
            ++stop;
            // The measuring run checks confirmations at every stop and ends on the stop where the
            // spread-th appears. For example, 125 stops over 3 writes gives 41 stops a write; the
            // division never yields less than 1.
            if (measuring ? writer.confirmations() >= options.spread : stop == target)
                break;
        }
        if (measuring)
            result.stopsPerWrite = std::max(1L, stop / options.spread);
        // The writer is held at the target stop when SIGKILL arrives, so it dies exactly there.
        writer.killAndReap();
        KilledRun killed;
        killed.run = run;
        killed.stop = stop;
        killed.confirmed = writer.lines();
        killed.errorOutput = writer.errorOutput();
        // The measuring run's stop counts among the distinct kill points as well.
        stops.insert(stop);
        result.runs = run + 1;
        result.distinctStops = static_cast<int>(stops.size());
        // A false from the check ends the loop at once with the counts gathered so far.
        if (!check(killed))
            return result;
    }
    // The kills fell on at least as many different points as one write has.
    EXPECT_GE(result.distinctStops, result.stopsPerWrite);
    return result;
}

} // namespace zorvik::test
