// What zorvik-check costs beyond loading the dictionary, for Polish and English: a
// one-word check as a whole process (start, set-up, dictionary load, check, exit)
// against the dictionary load of a fresh process (bench/dictload: a process that only
// loads the dictionary as the engine does, from its compiled image when one is usable,
// else by Hunspell, less the same process loading nothing).
// The start and exit alone are zorvik-check --help (the same process start, Qt's
// included, with no set-up) less the process loading nothing; the set-up is the rest.
// Each of the four is run ROUNDS times (default 15), in turns, after a warm-up; the
// medians are compared. Wall-clock time and CPU time (user + system) are both given: on
// a machine shared with other work the CPU time is the steadier measure of what a
// process itself does.
// No goal is set on the start: an editor keeps one zorvik-check -a for its session and
// pays the start once (pipe_bench measures the answers of that pipe).
//
//   startup_bench [BUILD]   zorvik-check of another build folder (to compare two builds)

#include "benchsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

double msOf(const timeval &tv)
{
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return msOf(usage.ru_utime) + msOf(usage.ru_stime);
}

double elapsedMs(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Runs a program with standard input from a file and the output thrown away; its exit
// status, or -1 when it could not be run.
int run(const std::vector<std::string> &args, const std::string &input, Sample *sample = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const double cpu0 = childrenCpuMs();
    const auto t0 = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    const double wall = elapsedMs(t0);
    posix_spawn_file_actions_destroy(&actions);
    if (sample)
        *sample = {wall, childrenCpuMs() - cpu0};
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = std::max(3, std::atoi(std::getenv("ROUNDS") ? std::getenv("ROUNDS") : "15"));
    const std::string build = argc > 1 ? fs::absolute(argv[1]).string() : ZORVIK_BINARY_DIR;
    const std::string bin = build + "/bin/";
    char templ[] = "/tmp/zorvik-startup-bench-XXXXXX";
    const fs::path tmp = mkdtemp(templ);
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1); // the compiled images
    setenv("HOME", tmp.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    const std::string word = (tmp / "word.txt").string();
    std::ofstream(word) << "word\n";
    if (run({bin + "zorvik-proofing", "register"}, "/dev/null") != 0) {
        std::fprintf(stderr, "startup_bench: zorvik-proofing register failed\n");
        return 1;
    }

    std::printf("%s on one word, against the dictionary load of a fresh process "
                "(medians of %d rounds):\n",
                (bin + "zorvik-check").c_str(), rounds);
    const std::string dictload = ZORVIK_BINARY_DIR "/bench/helpers/dictload";
    for (const char *name : {"pl_PL", "en_US"}) {
        const std::vector<std::string> check{bin + "zorvik-check", "--lang", name, "--list"};
        const std::vector<std::string> load{dictload, name};
        const std::vector<std::string> none{dictload};
        const std::vector<std::string> help{bin + "zorvik-check", "--help"};
        // "word" is not Polish: the check reports it (status 1); the runs warm the caches.
        // dictload ends with 3 when it opened the image, as the engine does, 0 for Hunspell.
        const int loaded = run(load, word);
        if ((run(check, word) != 1 && std::string(name) == "pl_PL") ||
            (loaded != 0 && loaded != 3) || run(none, word) != 0 || run(help, word) != 0) {
            std::fprintf(stderr, "startup_bench: a warm-up run failed\n");
            return 1;
        }
        std::vector<double> wall[4], cpu[4];
        for (int i = 0; i < rounds; ++i) {
            int k = 0;
            for (const auto *args : {&check, &load, &none, &help}) {
                Sample s;
                run(*args, word, &s);
                wall[k].push_back(s.wallMs);
                cpu[k].push_back(s.cpuMs);
                ++k;
            }
        }
        const double pw = median(wall[0]), pc = median(cpu[0]);
        const double nw = median(wall[2]), nc = median(cpu[2]);
        const double lw = median(wall[1]) - nw, lc = median(cpu[1]) - nc;
        const double sw = median(wall[3]) - nw, sc = median(cpu[3]) - nc;
        std::printf("%s: zorvik-check %.1f ms wall, %.1f ms CPU; dictionary load (%s) %.1f ms "
                    "wall, %.1f ms CPU; a process loading nothing %.1f ms wall, %.1f ms CPU\n",
                    name, pw, pc, loaded == 3 ? "its image" : "Hunspell", lw, lc, nw, nc);
        std::printf("%s: beyond the load %.1f ms wall, %.1f ms CPU: start and exit %.1f ms wall, "
                    "%.1f ms CPU (zorvik-check --help), set-up and check %.1f ms wall, %.1f ms "
                    "CPU\n",
                    name, pw - lw, pc - lc, sw, sc, pw - lw - sw - nw, pc - lc - sc - nc);
    }
    fs::remove_all(tmp);
    return 0;
}
