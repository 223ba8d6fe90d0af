// What the compiled dictionary images change for a process that uses the engine as the
// resident program does: libzorvikspell.so opened, Polish and English main dictionaries
// opened (SpellOpenMdr), then a first and a second check of a Polish and an English
// sentence. Each run is a fresh process, once with the images (built beforehand into
// BUILD/bench-images) and once with ZORVIK_HUNSPELL_ONLY=1; the median of RUNS runs
// (default 5) of: opening both dictionaries, the first checks, the second checks (other
// words, so no cached answer), and the resident set size after them.
// Goal: with images, the first checks within 20 ms of the second ones.
// Then, in this process with the files in the page cache, the median of 50 opens of
// each image (Image::open: the checks of the file, its checksum read whole, the
// mapping) and of the checksum alone, so the open without it is the difference.
// Goal: the checksum adds at most 2 ms to an image open.

#include "csapi.h"
#include "image.h"
#include "imagebuilder.h"
#include "imagepaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    return {median(open), median(first), median(second), median(rss)};
}

// Milliseconds of an image's open and of its checksum alone, medians.
std::pair<double, double> imageOpenMs(const std::string &dic)
{
    using namespace zorvik::proofing;
    const std::string image = ImagePathFor(dic);
    const std::string aff = dic.substr(0, dic.size() - 4) + ".aff";
    std::vector<double> open, sum;
    for (int i = 0; i < 50; ++i) {
        const double t0 = now();
        const std::unique_ptr<Image> opened = Image::open(image, dic, aff);
        const double t1 = now();
        if (!opened)
            std::exit(2);
        open.push_back(t1 - t0);
        ImageHeader header{};
        const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
        std::uint64_t checksum = 0;
        if (fd < 0 || ::pread(fd, &header, sizeof header, 0) != sizeof header)
            std::exit(2);
        const double t2 = now();
        ImageFileChecksum(fd, header, opened->mappedSize(), checksum);
        sum.push_back(now() - t2);
        ::close(fd);
    }
    return {median(open), median(sum)};
}

// Nanoseconds of the check that the file was not changed in place (one fstat, made
// once per check or suggestion call) and of one image answer.
std::pair<double, double> intactAndSpellNs(const std::string &dic, const char *word)
{
    using namespace zorvik::proofing;
    const std::unique_ptr<Image> image =
        Image::open(ImagePathFor(dic), dic, dic.substr(0, dic.size() - 4) + ".aff");
    if (!image)
        std::exit(2);
    constexpr int N = 200000;
    int kept = 0;
    double t0 = now();
    for (int i = 0; i < N; ++i)
        kept += image->intact();
    const double intact = (now() - t0) * 1e6 / N;
    t0 = now();
    for (int i = 0; i < N; ++i)
        kept += image->spell(word) == Image::Answer::Yes;
    const double spell = (now() - t0) * 1e6 / N;
    if (kept != 2 * N)
        std::exit(2);
    return {intact, spell};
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
    bool opensOk = true;
    for (const char *dic : {"/usr/share/hunspell/pl_PL.dic", "/usr/share/hunspell/en_US.dic"}) {
        const auto [open, sum] = imageOpenMs(dic);
        std::printf("image open %s: %.2f ms, without the checksum %.2f ms (checksum %.2f ms; "
                    "goal <= 2 ms): %s\n",
                    std::strrchr(dic, '/') + 1, open, open - sum, sum, sum <= 2 ? "ok" : "MISSED");
        opensOk = opensOk && sum <= 2;
    }
    for (const auto &[dic, word] : {std::pair{"/usr/share/hunspell/pl_PL.dic", "Zwiedzimy"},
                                    std::pair{"/usr/share/hunspell/en_US.dic", "Museum"}}) {
        const auto [intact, spell] = intactAndSpellNs(dic, word);
        std::printf("%s: the in-place change test %.0f ns per check call (an answer from the "
                    "image: %.0f ns)\n",
                    std::strrchr(dic, '/') + 1, intact, spell);
    }
    return ok && opensOk ? 0 : 1;
}
