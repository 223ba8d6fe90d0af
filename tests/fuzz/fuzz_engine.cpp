// Fuzzes the engine's C API the way the program drives it: a chunk of 8-bit text is
// checked, and after each finding the check goes on with the rest of the chunk,
// sometimes asking for suggestions. Input: byte 0 picks the language (bit 0: Polish or
// English) and whether to suggest (bits 1-5 all set), bytes 1-2 the option mask, byte 3
// the size of the result buffer; the rest is the text.
// Every finding must lie inside the text it was found in and be at least one character.

#include "csapi.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zorvik::csapi;

extern "C" {
std::uint32_t SpellInit(std::uint32_t *spellerId, const SpecialChars *specialChars);
std::uint32_t SpellOptions(std::uint32_t spellerId, std::uint32_t options);
std::uint32_t SpellCheck(std::uint32_t spellerId, std::uint32_t command, const SpellInput *input,
                         SpellResult *result);
std::uint32_t SpellOpenMdr(std::uint32_t spellerId, const char *dictionaryPath,
                           const char *exclusionPath, std::uint32_t createExclusion,
                           std::uint32_t keepLoaded, std::uint16_t language,
                           MainDictRecord *mainDict);
std::uint32_t SpellOpenUdr(std::uint32_t spellerId, const char *path, std::uint32_t createIfMissing,
                           std::uint32_t propertyType, std::uint32_t *userDictId,
                           std::uint32_t *readOnly);
}

namespace {

struct Language
{
    std::uint32_t speller = 0;
    MainDictRecord mainDict{};
    std::uint32_t userDict = 0;
};

Language languages[2];

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_engine: %s\n", what);
    std::abort();
}

void openLanguages()
{
    static const SpecialChars special{0,    '-',  0x1F,         0x1E,        0x97,
                                      0x96, 0x85, {0x0B, 0x0A}, {0x0D, 0x0A}};
    const char *dictionaries[2] = {"/usr/share/hunspell/pl_PL.dic",
                                   "/usr/share/hunspell/en_US.dic"};
    const std::uint16_t ids[2] = {1045, 1033};
    const char *tmp = std::getenv("TMPDIR");
    for (int i = 0; i < 2; ++i) {
        Language &l = languages[i];
        if (SpellInit(&l.speller, &special))
            fail("SpellInit failed");
        if (SpellOpenMdr(l.speller, dictionaries[i], nullptr, 0, 1, ids[i], &l.mainDict))
            fail("cannot open the dictionary (hunspell-pl and hunspell-en-us installed?)");
        const std::string user =
            std::string(tmp ? tmp : "/tmp") + "/zorvik-fuzz-user-" + std::to_string(i) + ".dic";
        if (SpellOpenUdr(l.speller, user.c_str(), 1, IgnoreAlwaysList, &l.userDict, nullptr))
            fail("cannot open the user dictionary");
    }
}

SpellResult resultInto(std::vector<char> &buffer, std::vector<std::uint8_t> &ratings)
{
    SpellResult r{};
    r.BufferSize = static_cast<std::uint16_t>(buffer.size());
    r.Buffer = buffer.data();
    r.Ratings = ratings.data();
    r.RatingsSize = static_cast<std::uint16_t>(ratings.size());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool opened = (openLanguages(), true);
    (void)opened;
    if (size < 4)
        return 0;
    Language &l = languages[data[0] & 1];
    const bool suggest = (data[0] & 0x3E) == 0x3E;
    const std::uint32_t options = (data[1] | (data[2] << 8)) & AllSpellOptions;
    std::vector<char> buffer(1 + data[3] * 4);
    std::vector<std::uint8_t> ratings(64);
    const std::vector<char> text(data + 4, data + std::min<std::size_t>(size, 4 + 65535));
    SpellOptions(l.speller, options);

    std::size_t start = 0;
    std::uint16_t state = SpellStateFresh;
    for (int findings = 0; start < text.size() && findings < 200; ++findings) {
        const SpellInput in{static_cast<std::uint16_t>(text.size() - start),
                            1,
                            1,
                            state,
                            text.data() + start,
                            &l.mainDict,
                            &l.userDict};
        SpellResult r = resultInto(buffer, ratings);
        if (SpellCheck(l.speller, SpellCmdCheck, &in, &r) || r.Status == srcNoError)
            break;
        if (r.ErrorLen == 0 || r.ErrorPos + r.ErrorLen > in.Length)
            fail("a finding outside the text");
        if (suggest && r.Status == srcUnknownWord && r.ErrorLen < 12) {
            const SpellInput word{r.ErrorLen,           1,           1,          SpellStateFresh,
                                  in.Text + r.ErrorPos, &l.mainDict, &l.userDict};
            SpellResult s = resultInto(buffer, ratings);
            if (SpellCheck(l.speller, SpellCmdSuggest, &word, &s) == 0 && s.Status == srcNoError)
                SpellCheck(l.speller, SpellCmdSuggestMore, &word, &s);
        }
        start += r.ErrorPos + r.ErrorLen;
        state = SpellStateContinued;
    }
    return 0;
}
