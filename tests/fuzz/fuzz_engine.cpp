// Fuzzes the engine's check the way the program drives it: a chunk of 8-bit text is
// checked, and after each finding the check goes on with the rest of the chunk. Only
// checking, so that it runs thousands of inputs a second (suggestions have their own
// target, fuzz_suggest). Input: byte 0 picks the language (bit 0: Polish or English),
// bytes 1-2 the option mask, byte 3 the size of the result buffer; the rest is the text.
// Every finding must lie inside the text it was found in and be at least one character.

#include "enginefuzz.h"

#include <algorithm>

using namespace zorvik::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Language *languages = zorvik::fuzz::languages("fuzz_engine");
    if (size < 4)
        return 0;
    Language &l = languages[data[0] & 1];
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
            fail("fuzz_engine", "a finding outside the text");
        start += r.ErrorPos + r.ErrorLen;
        state = SpellStateContinued;
    }
    return 0;
}
