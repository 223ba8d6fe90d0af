// Fuzzes the engine's suggestions on short words: command 3, then command 4 until the
// list ends. Hunspell's own suggestions compare the word with every word of the
// dictionary, a fraction of a second for Debian's Polish one, so the target uses small
// dictionaries of its own (UTF-8 with Polish letters, and ISO 8859-1), made in TMPDIR:
// what is fuzzed is the engine's side (the user dictionary's close words, the code page,
// the buffers, the ratings, the paging).
// Input: byte 0 picks the language (bit 0: Polish or English) and, with bit 1, first
// adds the word to the user dictionary with its last letter dropped (so that the user
// dictionary has close words to offer); bytes 1-2 the option mask, byte 3 the size of
// the result buffer; then the word, of at most MaxWord bytes.
// Each answer's Count must match the strings in the buffer, every string must be
// non-empty and within the buffer, and the list must end.

#include "enginefuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace zorvik::fuzz;

namespace {
constexpr std::size_t MaxWord = 12;

Language *openLanguages()
{
    static const std::string polish = smallDictionary(
        "fuzz_suggest", "fuzz-suggest-pl",
        "SET UTF-8\nTRY aioeznrwcysktdpmuljłbgęhąóżśćfńź\nWORDCHARS -\nREP 2\nREP rz ż\nREP u ó\n",
        {"kot",    "kota", "kotek", "pies", "żółw", "źdźbło", "gęś", "łąka", "mąż",    "zorvik",
         "Kraków", "PKP",  "rzeka", "róża", "ćma",  "ośka",   "ul",  "ul.",  "e-mail", "ab"});
    static const std::string english =
        smallDictionary("fuzz_suggest", "fuzz-suggest-en",
                        "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n",
                        {"cat", "cats", "colour", "color", "dog", "the", "their", "there", "it's",
                         "NASA", "na\xEFve", "caf\xE9", "r\xE9sum\xE9", "a", "I", "London"});
    return languages("fuzz_suggest", polish.c_str(), english.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Language *languages = openLanguages();
    if (size < 5)
        return 0;
    Language &l = languages[data[0] & 1];
    const std::uint32_t options = (data[1] | (data[2] << 8)) & AllSpellOptions;
    std::vector<char> buffer(1 + data[3] * 4);
    std::vector<std::uint8_t> ratings(64);
    const std::string word(reinterpret_cast<const char *>(data) + 4,
                           std::min<std::size_t>(size - 4, MaxWord));
    SpellOptions(l.speller, options);
    if ((data[0] & 2) && word.size() > 1 && word.find('\0') == std::string::npos)
        SpellAddUdr(l.speller, l.userDict, word.substr(0, word.size() - 1).c_str());

    const SpellInput in{static_cast<std::uint16_t>(word.size()),
                        1,
                        1,
                        SpellStateFresh,
                        word.data(),
                        &l.mainDict,
                        &l.userDict};
    std::uint32_t command = SpellCmdSuggest;
    for (int calls = 0;; ++calls) {
        if (calls > 1000)
            fail("fuzz_suggest", "the list of suggestions never ends");
        std::fill(buffer.begin(), buffer.end(), '\x7F');
        SpellResult r = resultInto(buffer, ratings);
        if (SpellCheck(l.speller, command, &in, &r) != 0)
            break;
        if (!buffer.empty()) {
            std::size_t strings = 0, at = 0;
            while (at < buffer.size() && buffer[at] != '\0') {
                const void *end = std::memchr(&buffer[at], '\0', buffer.size() - at);
                if (!end)
                    fail("fuzz_suggest", "a suggestion runs past the buffer");
                at = static_cast<std::size_t>(static_cast<const char *>(end) - buffer.data()) + 1;
                ++strings;
            }
            if (at >= buffer.size() && r.Count > 0)
                fail("fuzz_suggest", "the list has no end in the buffer");
            if (strings != r.Count)
                fail("fuzz_suggest", "Count differs from the strings in the buffer");
        }
        if (r.Status == srcNoMoreSuggestions || r.Status != srcNoError)
            break;
        command = SpellCmdSuggestMore;
    }
    return 0;
}
