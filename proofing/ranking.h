#pragma once

// The order of suggestions: Hunspell's candidates re-ranked by how likely the typo is
// as a slip for each of them (a dropped diacritic, two letters swapped, a keyboard
// neighbour, a lost or doubled letter) and how common each candidate is in the language.

#include "codepages.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvik::proofing {

// Word counts of one language, lower case, in one code page.
class WordFrequencies
{
public:
    // The counts file of a language ("word<TAB>count" lines, UTF-8), from the folder
    // `frequencies` beside the engine library, converted to `codePage`; loaded once per
    // language and code page for the process. nullptr when the language has none.
    static std::shared_ptr<const WordFrequencies> forLanguage(std::uint16_t language,
                                                              const ByteCharset &codePage);
    // One counts file; nullptr when it cannot be read or holds no word.
    static std::shared_ptr<const WordFrequencies> load(const std::string &path,
                                                       const ByteCharset &codePage);

    // The natural log of the word's share of all counted words (lower-case code-page
    // bytes); words never counted get half a count.
    double logShare(std::string_view lowerWord) const;
    size_t size() const { return m_counts.size(); }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_counts;
    double m_logTotal = 0;
};

// Costs of the model, in natural-log units (a cost of 1 makes a candidate e times less
// likely). Set by ranking_bench's search (ZORVIK_RANK_TUNE) on typos of the words the
// counts were learnt from, Polish and English, then rounded between the two languages.
struct RankingWeights
{
    double diacritic = 0.4;      // a letter without (or with another) diacritic
    double transposition = 1.5;  // two neighbouring letters swapped
    double neighbourKey = 2.6;   // a letter replaced by a neighbouring key
    double substitution = 5.5;   // any other letter replaced
    double doubled = 2.5;        // a letter typed twice
    double extraNeighbour = 5.5; // an extra letter from a neighbouring key
    double extra = 8.0;          // any other extra letter
    double lostDouble = 1.5;     // one of a double letter lost
    double lost = 1.5;           // any other letter lost
    double frequency = 0.78;     // times minus the log share of the candidate
    double casePattern = 3.0;    // the candidate's case pattern differs from the typo's
    double hunspellRank = 0.25;  // per place in Hunspell's order
};

class SuggestionRanker
{
public:
    SuggestionRanker(const ByteCharset &codePage,
                     std::shared_ptr<const WordFrequencies> frequencies,
                     RankingWeights weights = {});

    // Reorders `candidates` (code-page bytes, Hunspell's order) from most to least
    // likely for `typo`; equal costs keep their order.
    void rank(std::string_view typo, std::vector<std::string> &candidates) const;
    // The cost of one candidate at `place` in Hunspell's order.
    double cost(std::string_view typo, std::string_view candidate, size_t place) const;
    // The cost of typing `typo` for `intended` (both lower case).
    double editCost(std::string_view typo, std::string_view intended) const;

private:
    double substitutionCost(unsigned char typed, unsigned char intended) const;
    bool neighbours(unsigned char a, unsigned char b) const;

    const ByteCharset &m_codePage;
    std::shared_ptr<const WordFrequencies> m_frequencies;
    RankingWeights m_weights;
    std::array<unsigned char, 256> m_base{}; // lower case letter without its diacritic
    std::array<std::int8_t, 256> m_keyRow{}; // -1: not a letter key
    std::array<std::int8_t, 256> m_keyColumn{};
};

} // namespace zorvik::proofing
