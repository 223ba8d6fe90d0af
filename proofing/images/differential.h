#pragma once

// Comparing an image's answers with Hunspell's: the words around a dictionary's forms
// (case variants, full stops, near misses, dash joins) and the comparison itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace zorvik::proofing {

class Image;
class WordCase;

// `count` words made from `forms`: each form in lower case, capitalised, in capitals or
// with trailing full stops, or a near miss of it (a character deleted, inserted,
// replaced, two swapped), or two forms joined with a dash. Deterministic for a seed.
std::vector<std::string> SampleWords(const std::vector<std::string_view> &forms,
                                     const WordCase &wordCase, size_t count, std::uint64_t seed);

// `count` words at the edges of what the image decides: nothing and full stops alone;
// forms cut short before a random character, as a word reaches the dictionary when its
// conversion stops at a character the dictionary's charset lacks; and, when the image
// decides compounds of words with digits, those words joined (as in "10th", "111th"),
// in case variants, with full stops, near misses and dash joins. Deterministic for a
// seed.
std::vector<std::string> EdgeWords(const Image &image, const std::vector<std::string_view> &forms,
                                   const WordCase &wordCase, size_t count, std::uint64_t seed);

struct Comparison
{
    size_t compared = 0;
    size_t asked = 0; // left to Hunspell by the image, so equal by construction
    size_t accepted = 0;
    size_t differences = 0;
    std::vector<std::string> examples; // the first differences
};

Comparison CompareWithHunspell(Image &image, Hunspell &hunspell,
                               const std::vector<std::string> &words);

} // namespace zorvik::proofing
