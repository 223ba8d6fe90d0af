/*
 * Lets each fuzz target drive the engine through its C entry points. languages() opens one speller
 * per language, each with a main dictionary and a user dictionary, and hands back that pair.
 * smallDictionary() writes throwaway dictionaries that a target can pass to languages() in place
 * of the system ones. resultInto() wraps caller-owned buffers in the record SpellCheck fills. The
 * pair is process-wide static state, so every input of a target reuses the same spellers and user
 * dictionaries.
 */
#pragma once

// What the engine's fuzz targets share: the engine library's C entry points, two
// engine instances opened as the program opens them (Polish and English, each with a
// user dictionary in TMPDIR), and result records over caller buffers.

#include "csapi.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
// The callers below treat any non-zero return as failure.
std::uint32_t SpellInit(std::uint32_t *spellerId, const zorvik::csapi::SpecialChars *specialChars);
std::uint32_t SpellOptions(std::uint32_t spellerId, std::uint32_t options);
std::uint32_t SpellCheck(std::uint32_t spellerId, std::uint32_t command,
                         const zorvik::csapi::SpellInput *input,
                         zorvik::csapi::SpellResult *result);
std::uint32_t SpellOpenMdr(std::uint32_t spellerId, const char *dictionaryPath,
                           const char *exclusionPath, std::uint32_t createExclusion,
                           std::uint32_t keepLoaded, std::uint16_t language,
                           zorvik::csapi::MainDictRecord *mainDict);
std::uint32_t SpellOpenUdr(std::uint32_t spellerId, const char *path, std::uint32_t createIfMissing,
                           std::uint32_t propertyType, std::uint32_t *userDictId,
                           std::uint32_t *readOnly);
std::uint32_t SpellAddUdr(std::uint32_t spellerId, std::uint32_t userDictId, const char *word);
}

namespace zorvik::fuzz {

using namespace zorvik::csapi;

// Handles of one opened language, filled in by SpellInit, SpellOpenMdr and SpellOpenUdr in that
// order.
struct Language
{
    std::uint32_t speller = 0;
    MainDictRecord mainDict{};
    std::uint32_t userDict = 0;
};

// Aborts instead of returning, so a broken setup shows up as a crash labelled with the target's
// name.
[[noreturn]] inline void fail(const char *target, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// Writes NAME.aff and NAME.dic into TMPDIR; the .dic's path.
inline std::string smallDictionary(const char *target, const std::string &name,
                                   const std::string &aff, const std::vector<std::string> &words)
{
    const char *tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp ? tmp : "/tmp") + "/" + name;
    std::FILE *f = std::fopen((base + ".aff").c_str(), "wb");
    if (!f)
        fail(target, "cannot write a dictionary");
    std::fputs(aff.c_str(), f);
    std::fclose(f);
    f = std::fopen((base + ".dic").c_str(), "wb");
    if (!f)
        fail(target, "cannot write a dictionary");
    // The .dic starts with its word count and then lists one word per line; the .aff sits beside
    // it under the same base name, as Hunspell expects.
    std::fprintf(f, "%zu\n", words.size());
    for (const auto &w : words)
        std::fprintf(f, "%s\n", w.c_str());
    std::fclose(f);
    return base + ".dic";
}

// languages()[0] is Polish, [1] English, on the given main dictionaries (Debian's by
// default); opened at the first call.
inline Language *languages(const char *target, const char *polish = "/usr/share/hunspell/pl_PL.dic",
                           const char *english = "/usr/share/hunspell/en_US.dic")
{
    // Static, so both spellers are opened once per process; the lambda runs on the first call
    // only, and the arguments of any later call are ignored.
    static Language opened[2];
    static const bool done = [target, polish, english] {
        static const SpecialChars special{0,    '-',  0x1F,         0x1E,        0x97,
                                          0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};
        const char *dictionaries[2] = {polish, english};
        const std::uint16_t ids[2] = {1045, 1033};
        const char *tmp = std::getenv("TMPDIR");
        for (int i = 0; i < 2; ++i) {
            Language &l = opened[i];
            if (SpellInit(&l.speller, &special))
                fail(target, "SpellInit failed");
            // Opens no exclusion list and creates none, and asks for the dictionary to stay
            // loaded.
            if (SpellOpenMdr(l.speller, dictionaries[i], nullptr, 0, 1, ids[i], &l.mainDict))
                fail(target, "cannot open a dictionary (hunspell-pl and hunspell-en-us?)");
            // Each target and language gets its own file, created if missing; target T with
            // English (i = 1) uses T-user-1.dic.
            const std::string user = std::string(tmp ? tmp : "/tmp") + "/" + target + "-user-" +
                                     std::to_string(i) + ".dic";
            if (SpellOpenUdr(l.speller, user.c_str(), 1, IgnoreAlwaysList, &l.userDict, nullptr))
                fail(target, "cannot open the user dictionary");
        }
        return true;
    }();
    (void)done;
    return opened;
}

inline SpellResult resultInto(std::vector<char> &buffer, std::vector<std::uint8_t> &ratings)
{
    // Value-initialised, so every field not set here is zero.
    SpellResult r{};
    // Sizes are narrowed to 16 bits, so buffers must hold at most 65535 entries. The record points
    // into both vectors, which must outlive it and must not be resized while SpellCheck uses it.
    r.BufferSize = static_cast<std::uint16_t>(buffer.size());
    r.Buffer = buffer.data();
    r.Ratings = ratings.data();
    r.RatingsSize = static_cast<std::uint16_t>(ratings.size());
    return r;
}

} // namespace zorvik::fuzz
