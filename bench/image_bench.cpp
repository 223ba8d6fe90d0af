// What the compiled dictionary images change for a process that uses the engine as the
// resident program does: libzorvikspell.so opened, Polish and English main dictionaries
// opened (SpellOpenMdr), then a first and a second check of a Polish and an English
// sentence. Each run is a fresh process, once with the images (built beforehand into
// BUILD/bench-images) and once with ZORVIK_HUNSPELL_ONLY=1; the median of RUNS runs
// (default 5) of: opening both dictionaries, the first checks, the second checks (other
// words, so no cached answer), and the resident set size after them.
// Goal: with images, the first checks within 20 ms of the second ones.

#include "csapi.h"
#include "imagebuilder.h"
#include "imagepaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zorvik::csapi;

namespace {

double now()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long rssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

// One measuring process: prints "open first second rss".
int child()
{
    const double t0 = now();
    void *lib = ::dlopen(ZORVIK_BINARY_DIR "/lib/libzorvikspell.so", RTLD_NOW);
    if (!lib)
        return 2;
    auto init = reinterpret_cast<SpellInitFn>(::dlsym(lib, "SpellInit"));
    auto open = reinterpret_cast<SpellOpenMdrFn>(::dlsym(lib, "SpellOpenMdr"));
    auto check = reinterpret_cast<SpellCheckFn>(::dlsym(lib, "SpellCheck"));
    const SpecialChars special{0, '-', 0x1F, 0x1E, 0x97, 0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};
    std::uint32_t id = 0;
    MainDictRecord pl{}, en{};
    if (init(&id, &special) ||
        open(id, "/usr/share/hunspell/pl_PL.dic", nullptr, 0, 1, 1045, &pl) ||
        open(id, "/usr/share/hunspell/en_US.dic", nullptr, 0, 1, 1033, &en))
        return 2;
    const double t1 = now();
    auto run = [&](const MainDictRecord &dict, const char *text) {
        char buffer[256];
        SpellResult result{};
        result.Buffer = buffer;
        result.BufferSize = sizeof buffer;
        SpellInput input{};
        input.Length = static_cast<std::uint16_t>(std::strlen(text));
        input.MainDictCount = 1;
        input.State = SpellStateFresh;
        input.Text = text;
        input.MainDicts = &dict;
        check(id, SpellCmdCheck, &input, &result);
    };
    // cp1250 / cp1252 text without findings.
    run(pl, "Ala ma kota, a kot ma Al\xEA. Pies szczeka g\xB3o\x9Cno na podw\xF3rku.");
    run(en, "The quick brown fox jumps over the lazy dog near the river bank.");
    const double t2 = now();
    run(pl, "Jutro pojedziemy poci\xB9giem do Krakowa i zwiedzimy zamek.");
    run(en, "Tomorrow we will take the train to London and visit the museum.");
    const double t3 = now();
    std::printf("%.2f %.2f %.2f %ld\n", t1 - t0, t2 - t1, t3 - t2, rssKb());
    return 0;
}

struct Figures
{
    double open, first, second, rssMb;
};

Figures measure(bool images, int runs)
{
    std::vector<double> open, first, second, rss;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (::pipe(fds) != 0)
            std::exit(2);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            if (!images)
                ::setenv("ZORVIK_HUNSPELL_ONLY", "1", 1);
            ::execl("/proc/self/exe", "image_bench", "--child", nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        char line[256] = {};
        const ssize_t n = ::read(fds[0], line, sizeof line - 1);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        double a, b, c;
        long r;
        if (n <= 0 || std::sscanf(line, "%lf %lf %lf %ld", &a, &b, &c, &r) != 4)
            std::exit(2);
        open.push_back(a);
        first.push_back(b);
        second.push_back(c);
        rss.push_back(r / 1024.0);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(open), median(first), median(second), median(rss)};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return child();
    const std::string folder = ZORVIK_BINARY_DIR "/bench-images";
    ::setenv("ZORVIK_IMAGES", folder.c_str(), 1);
    ::unsetenv("ZORVIK_HUNSPELL_ONLY");
    std::system(("mkdir -p '" + folder + "'").c_str());
    for (const char *dic : {"/usr/share/hunspell/pl_PL.dic", "/usr/share/hunspell/en_US.dic"}) {
        const auto report = zorvik::proofing::BuildImage(dic, zorvik::proofing::ImagePathFor(dic));
        if (report.outcome != zorvik::proofing::ImageBuildReport::Built &&
            report.outcome != zorvik::proofing::ImageBuildReport::UpToDate) {
            std::printf("image of %s not usable: %s\n", dic, report.reason.c_str());
            return 1;
        }
    }
    const int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 5;
    std::printf("%-14s %10s %12s %12s %9s\n", "pl_PL+en_US", "open", "first check", "second check",
                "RSS");
    const Figures with = measure(true, runs), without = measure(false, runs);
    for (const auto &[name, f] : {std::pair{"images", with}, std::pair{"hunspell", without}})
        std::printf("%-14s %7.1f ms %9.2f ms %9.2f ms %6.1f MB\n", name, f.open, f.first, f.second,
                    f.rssMb);
    const bool ok = with.first - with.second <= 20;
    std::printf("first check beyond the second with images: %.2f ms (goal <= 20 ms): %s\n",
                with.first - with.second, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
