// The answer time per word of a warm ispell pipe: zorvik-check -a against hunspell -a
// and aspell -a, on the same words of the Polish and English corpora, in one run. Each
// program is started once and warmed up on the first words; then every word is sent to
// the three pipes in turn ("^word\n") and the time until its answer has come whole
// (the empty line after it) is taken. Times are given apart for the words each program
// accepts and for those it answers with suggestions (& or #).
// Goal: zorvik-check answers a correct word within 1 ms (median) once warm.
//
//   pipe_bench [BUILD]     WORDS=n (default 1000) words per language

#include "benchsupport.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp, so each child inherits the environment that main sets up before starting
// it (the temporary XDG folders, HOME and LC_ALL).
extern char **environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One spell checker in pipe mode.
class Pipe
{
public:
    // The first argument is the program, which posix_spawnp looks up on PATH; the whole vector
    // becomes the child's argv.
    explicit Pipe(std::vector<std::string> args) : m_args(std::move(args)) {}
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    // The write end is closed before waitpid, so the child reads end of input on its stdin and can
    // finish instead of leaving waitpid blocked.
    ~Pipe()
    {
        if (m_in >= 0)
            close(m_in);
        if (m_out >= 0)
            close(m_out);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }

    bool start()
    {
        int toChild[2], fromChild[2];
        // O_CLOEXEC keeps these ends out of any later child; the dup2 copies on 0 and 1 do not
        // carry the flag, so the spawned program still gets its stdin and stdout.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<char *> argv;
        for (const std::string &a : m_args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops the child's ends; holding fromChild[1] open here would mean read never
        // sees end of file when the child dies, and readUntil would wait out its whole minute.
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        // The descriptors are kept even on failure so the destructor closes them; m_pid of -1
        // keeps it from calling waitpid.
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        // The version line.
        std::string line;
        // rfind at position 0 is a starts-with test: the pipe is usable only when its first line
        // begins with "@(#)".
        return readUntil("\n", line) && line.rfind("@(#)", 0) == 0;
    }

    // Sends one line and waits for its whole answer; the milliseconds it took, or a
    // negative number when the program did not answer within a minute.
    double ask(const std::string &word, std::string &answer)
    {
        // The leading caret makes the pipe check the rest of the line as text, so a word cannot be
        // read as one of the pipe's command characters.
        const std::string line = "^" + word + "\n";
        // Timing starts before the write, so each figure covers sending the word as well as
        // waiting for and reading the whole answer.
        const auto t0 = Clock::now();
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return -1;
        // Each answer ends with an empty line, so the whole answer ends in two newlines, for
        // example "*\n\n" for an accepted word.
        if (!readUntil("\n\n", answer))
            return -1;
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    const std::string &name() const { return m_args.front(); }

private:
    // One deadline covers the whole answer rather than each read; the poll timeout is the time
    // left, and a poll that returns 0 or fails only loops back to the deadline check.
    bool readUntil(const std::string &end, std::string &got)
    {
        got.clear();
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        char buffer[4096];
        while (got.size() < end.size() || got.compare(got.size() - end.size(), end.size(), end)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            // A read of 0 means the child closed its output (it exited), which counts as no
            // answer.
            if (n <= 0)
                return false;
            got.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    std::vector<std::string> m_args;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// Nearest rank by index floor(p·n), clamped to the last element: with 10 values, p=0.5 picks index
// 5 and p=0.9 picks index 9. The vector is taken by value, so the caller's order is left as it
// was.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The distinct words of a corpus in text order.
std::vector<std::string> corpusWords(const std::string &file, size_t count)
{
    // Static, so the expression is compiled once for both corpora; a word is any run of Unicode
    // letters.
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    std::vector<std::string> words;
    QSet<QString> seen;
    auto it = word.globalMatch(zorvik::bench::corpus(file));
    // Returns fewer than count words when the corpus runs out of new words first.
    while (it.hasNext() && words.size() < count) {
        const QString w = it.next().captured();
        if (!seen.contains(w)) {
            seen.insert(w);
            words.push_back(w.toStdString());
        }
    }
    return words;
}

} // namespace

int main(int argc, char **argv)
{
    // With SIGPIPE ignored, a write to a child that has exited fails with an error, so ask returns
    // -1 and is reported instead of the signal ending the bench.
    signal(SIGPIPE, SIG_IGN);
    // The word count is at least 50; a WORDS value that atoi cannot read gives 0 and so becomes
    // 50.
    const size_t count =
        std::max(50, std::atoi(std::getenv("WORDS") ? std::getenv("WORDS") : "1000"));
    const std::string build = argc > 1 ? fs::absolute(argv[1]).string() : ZORVIK_BINARY_DIR;
    const std::string check = build + "/bin/zorvik-check";
    char templ[] = "/tmp/zorvik-pipe-bench-XXXXXX";
    const fs::path tmp = mkdtemp(templ);
    // HOME and the XDG folders point into the fresh temporary folder, so every program started
    // below looks there instead of in the user's own folders.
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
    setenv("HOME", tmp.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::string registerCommand = build + "/bin/zorvik-proofing register >/dev/null";
    if (std::system(registerCommand.c_str()) != 0) {
        std::fprintf(stderr, "pipe_bench: zorvik-proofing register failed\n");
        return 1;
    }

    bool ok = true;
    // The first WarmUp words are sent to every pipe but not timed; corpusWords is asked for count
    // plus WarmUp so that count words remain for timing.
    constexpr size_t WarmUp = 50;
    for (const auto &[file, dict, aspellLang] :
         {std::tuple{"pl.txt", "pl_PL", "pl"}, std::tuple{"en.txt", "en_US", "en"}}) {
        const std::vector<std::string> words = corpusWords(file, count + WarmUp);
        std::vector<std::unique_ptr<Pipe>> pipes;
        // The order of the pipes fixes k: it matches the rows of times and the names printed
        // below, and index 0 is the one the goal is checked on.
        pipes.push_back(std::make_unique<Pipe>(std::vector<std::string>{check, "-a", "-d", dict}));
        pipes.push_back(std::make_unique<Pipe>(
            std::vector<std::string>{"hunspell", "-a", "-i", "utf-8", "-d", dict}));
        pipes.push_back(std::make_unique<Pipe>(
            std::vector<std::string>{"aspell", "-a", "-l", aspellLang, "--encoding=utf-8"}));
        for (const auto &p : pipes) {
            if (!p->start()) {
                std::fprintf(stderr, "pipe_bench: %s -a did not start\n", p->name().c_str());
                return 1;
            }
        }
        // [program][0: accepted, 1: suggestions]
        std::vector<double> times[3][2];
        std::string answer;
        // Each word goes to all three pipes before the next word, so the programs answer the same
        // words in the same order.
        for (size_t i = 0; i < words.size(); ++i) {
            for (size_t k = 0; k < pipes.size(); ++k) {
                const double ms = pipes[k]->ask(words[i], answer);
                if (ms < 0) {
                    std::fprintf(stderr, "pipe_bench: %s gave no answer for %s\n",
                                 pipes[k]->name().c_str(), words[i].c_str());
                    return 1;
                }
                if (i < WarmUp)
                    continue;
                // Only '&' (suggestions) and '#' (none) count as wrong; every other first
                // character, such as '*', falls under accepted. The answer is never empty, because
                // readUntil returns only once it holds the two closing newlines.
                const bool wrong = answer[0] == '&' || answer[0] == '#';
                times[k][wrong ? 1 : 0].push_back(ms);
            }
        }
        std::printf("%s: %zu distinct words of %s, one a line, answer time in ms once warm\n", dict,
                    words.size() - WarmUp, file);
        std::printf("  %-14s %8s %8s %8s   %8s %8s %8s\n", "", "correct", "median", "p90", "wrong",
                    "median", "p90");
        const char *names[] = {"zorvik-check", "hunspell", "aspell"};
        for (size_t k = 0; k < pipes.size(); ++k) {
            std::printf("  %-14s %8zu %8.3f %8.3f   %8zu %8.3f %8.3f\n", names[k],
                        times[k][0].size(), percentile(times[k][0], 0.5),
                        percentile(times[k][0], 0.9), times[k][1].size(),
                        percentile(times[k][1], 0.5), percentile(times[k][1], 0.9));
        }
        std::fflush(stdout);
        // The goal covers zorvik-check's accepted words only; when there are none the median is 0.
        const double median = percentile(times[0][0], 0.5);
        // ok stays true only if the goal holds for every language.
        ok &= zorvik::bench::reportGoal(std::string(dict) +
                                            ": zorvik-check -a, a correct word once warm "
                                            "(median ms)",
                                        median, "<= 1", median <= 1);
    }
    fs::remove_all(tmp);
    return ok ? 0 : 1;
}
