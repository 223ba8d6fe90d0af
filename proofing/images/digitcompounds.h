#pragma once

// Words with digits that Hunspell accepts through the affix file's COMPOUNDRULE (English
// ordinals: "10th", "21st", "112th"), decided the way Hunspell's compound check decides
// them when compounding comes only from COMPOUNDRULE: the word cut into dictionary words
// that carry rule flags, their flags matched against the rules with Hunspell's own
// backtracking. Built only when that is exact (model()); otherwise the image leaves such
// words to Hunspell.
//
// Stored in an image as text, one item a line:
//   min N              the shortest part (COMPOUNDMIN)
//   rule FLAGS         a COMPOUNDRULE, in its order
//   piece WORD\tFLAGS  a dictionary word with a rule flag, and its flags
//   only WORD          a dictionary word that counts only inside compounds

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zorvik::proofing {

class WordCase;

class DigitCompounds
{
public:
    enum class Result
    {
        No,
        Yes,
        Unknown, // too much backtracking to be sure of Hunspell's answer
    };

    // The stored text for a dictionary whose compounds are made only of words with
    // digits (`compoundChars`: the bytes of those words), or "" with `why` set when the
    // compound check cannot be reproduced exactly. `forms` are every form of the image.
    static std::string model(const std::string &affText, const std::string &dicText,
                             const std::string &compoundChars,
                             const std::vector<std::string_view> &forms,
                             const WordCase &wordCase, std::string *why = nullptr);
    // nullptr when `text` is not a valid stored model.
    static std::unique_ptr<DigitCompounds> parse(std::string_view text, bool utf8);

    // Hunspell's compound check of `word` (exactly as written, no case folding).
    Result accepts(std::string_view word) const;
    // A dictionary word that Hunspell accepts only inside a compound.
    bool onlyInCompound(std::string_view word) const
    {
        return m_onlyInCompound.count(std::string(word)) != 0;
    }
    const std::vector<std::string> &pieceWords() const { return m_pieceWords; }

private:
    using Words = std::vector<const std::string *>; // the flags of the parts so far
    struct Search;

    const std::string *piece(std::string_view word) const;
    bool ruleMatch(Words &words, int wnum, const std::string *flags, bool all) const;
    bool check(Search &search, std::string_view word, int wordnum, int wnum) const;

    bool m_utf8 = false;
    int m_min = 3;
    std::vector<std::string> m_rules;
    std::unordered_map<std::string, std::string> m_pieces; // word -> flags
    std::vector<std::string> m_pieceWords;
    std::unordered_set<std::string> m_onlyInCompound;
};

} // namespace zorvik::proofing
