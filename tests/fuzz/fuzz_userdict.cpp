// Fuzzes the user-dictionary reader through the engine's C API, as the program uses it:
// the input is the dictionary file, any bytes. Opening it must not crash; the words it
// lists are whole words (not empty, no line break, no blank at either end), and a word
// added is appended so that the file, read again, lists the same words in
// the same order followed by the new one.

#include "enginefuzz.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern "C" {
std::uint32_t SpellGetSizeUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                              std::uint32_t *count);
std::uint32_t SpellGetListUdr(std::uint32_t spellerId, std::uint32_t userDictId,
                              std::uint32_t first, zorvik::csapi::SpellResult *result);
std::uint32_t SpellCloseUdr(std::uint32_t spellerId, std::uint32_t userDictId, std::uint32_t force);
}

using namespace zorvik::fuzz;

namespace {

constexpr const char *Target = "fuzz_userdict";

// The words of the dictionary, in the main dictionary's code page (Polish: cp1250).
std::vector<std::string> wordsOf(std::uint32_t speller, std::uint32_t userDict)
{
    std::uint32_t count = 0;
    if (SpellGetSizeUdr(speller, userDict, &count))
        fail(Target, "SpellGetSizeUdr failed");
    std::vector<std::string> words;
    std::vector<char> buffer(65000);
    std::vector<std::uint8_t> ratings(4096);
    while (words.size() < count) {
        SpellResult r = resultInto(buffer, ratings);
        if (SpellGetListUdr(speller, userDict, static_cast<std::uint32_t>(words.size()), &r))
            fail(Target, "SpellGetListUdr failed");
        if (r.Count == 0)
            fail(Target, "SpellGetListUdr gave no word while words remain");
        const char *p = buffer.data();
        for (int i = 0; i < r.Count; ++i) {
            words.emplace_back(p);
            p += words.back().size() + 1;
        }
    }
    if (words.size() != count)
        fail(Target, "the list has another size than SpellGetSizeUdr said");
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Small main dictionaries: only the code page of the words matters here.
    static const std::string polishDictionary =
        smallDictionary(Target, "fuzz-userdict-pl", "SET UTF-8\n", {"kot"});
    static const std::string englishDictionary =
        smallDictionary(Target, "fuzz-userdict-en", "SET ISO8859-1\n", {"cat"});
    const Language &polish =
        languages(Target, polishDictionary.c_str(), englishDictionary.c_str())[0];
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/" + Target + "-input.dic";
    }();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        if (!file)
            fail(Target, "cannot write the input file");
    }

    std::uint32_t userDict = 0, readOnly = 0;
    if (SpellOpenUdr(polish.speller, path.c_str(), 0, IgnoreAlwaysList, &userDict, &readOnly))
        return 0; // not a file the engine takes (too large, say): refused, not read
    const std::vector<std::string> before = wordsOf(polish.speller, userDict);
    std::set<std::string> seen;
    for (const std::string &w : before) {
        if (w.empty() || w.find_first_of("\r\n") != std::string::npos)
            fail(Target, "a listed word is empty or holds a line break");
        if (w.front() == ' ' || w.front() == '\t' || w.back() == ' ' || w.back() == '\t')
            fail(Target, "a listed word has a blank at an end");
        seen.insert(w); // in the code page two words may fall together: no test of twice
    }

    // "żółwik" in code page 1250.
    static const std::string added = "\xBF\xF3\xB3wik";
    if (readOnly || SpellAddUdr(polish.speller, userDict, added.c_str()))
        fail(Target, "cannot add a word");
    SpellCloseUdr(polish.speller, userDict, 1);
    if (SpellOpenUdr(polish.speller, path.c_str(), 0, IgnoreAlwaysList, &userDict, nullptr))
        fail(Target, "cannot open the dictionary again");
    std::vector<std::string> expected = before;
    if (!seen.count(added))
        expected.push_back(added);
    if (wordsOf(polish.speller, userDict) != expected)
        fail(Target, "read again, the file lists other words than before and the one added");
    SpellCloseUdr(polish.speller, userDict, 1);
    return 0;
}
