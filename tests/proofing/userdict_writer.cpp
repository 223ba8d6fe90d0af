// Writer of the user dictionary crash test: adds words through the engine library, as
// the program does (dlopen, SpellAddUdr), and now and then deletes one, which rewrites
// the file.
// Usage: userdict_writer ENGINE DICTIONARY USERDICT RUN. Word i of run r is "żółw<r>x<i>"
// (handed to the engine in code page 1250). After each call that returned 0 it prints
// "added <i>" or "deleted <i>"; every fourth word deletes the word two before it.
#include "csapi.h"
#include "support/killedwriter.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

using namespace zorvik::csapi;

namespace {
template <typename Fn> Fn entry(void *library, const char *name)
{
    Fn fn = reinterpret_cast<Fn>(::dlsym(library, name));
    if (!fn) {
        std::fprintf(stderr, "no %s in the engine\n", name);
        std::exit(2);
    }
    return fn;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    void *library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    const auto init = entry<SpellInitFn>(library, "SpellInit");
    const auto openMdr = entry<SpellOpenMdrFn>(library, "SpellOpenMdr");
    const auto openUdr = entry<SpellOpenUdrFn>(library, "SpellOpenUdr");
    const auto addUdr = entry<SpellAddUdrFn>(library, "SpellAddUdr");
    const auto delUdr = entry<SpellDelUdrFn>(library, "SpellDelUdr");

    static const SpecialChars special{0x00, 0x2D, 0x1F,         0x1E,        0x97,
                                      0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};
    std::uint32_t speller = 0, userDict = 0, readOnly = 0;
    MainDictRecord mainDict{};
    std::uint32_t rc = init(&speller, &special);
    if (!rc)
        rc = openMdr(speller, argv[2], nullptr, 0, 1, 1045, &mainDict);
    if (!rc)
        rc = openUdr(speller, argv[3], 1, IgnoreAlwaysList, &userDict, &readOnly);
    if (rc || readOnly) {
        std::fprintf(stderr, "cannot open the dictionaries: %u (read-only %u)\n", rc, readOnly);
        return 1;
    }
    const std::string run = argv[4];
    // "żółw" in code page 1250.
    auto word = [&](long i) {
        return std::string("\xBF\xF3\xB3w") + run + "x" + std::to_string(i);
    };

    if (!zorvik::test::readyToWrite())
        return 3; // not started by the crash test
    for (long i = 0;; ++i) {
        if ((rc = addUdr(speller, userDict, word(i).c_str()))) {
            std::fprintf(stderr, "adding %ld failed: %u\n", i, rc);
            return 1;
        }
        zorvik::test::confirmWrite("added " + std::to_string(i));
        if (i % 4 == 3) {
            if ((rc = delUdr(speller, userDict, word(i - 2).c_str()))) {
                std::fprintf(stderr, "deleting %ld failed: %u\n", i - 2, rc);
                return 1;
            }
            zorvik::test::confirmWrite("deleted " + std::to_string(i - 2));
        }
    }
}
