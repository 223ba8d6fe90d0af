/*
 * Builds deterministic word lists from a dictionary's forms and counts where an image's answers
 * disagree with Hunspell's. SampleWords varies random forms by case, full stops, single-character
 * edits and dash joins. EdgeWords adds empty and full-stop words, forms cut short, and, when the
 * image holds digit compounds, joins of their piece words with similar variants. Each list comes
 * from a seeded std::mt19937_64, so one seed always gives the same words. CompareWithHunspell asks
 * the image first and Hunspell only for words the image decides.
 */
#include "differential.h"
#include "digitcompounds.h"
#include "image.h"
#include "wordcase.h"

#include "../codepages.h"

#include <hunspell/hunspell.hxx>

#include <random>

namespace zorvik::proofing {
namespace {

// The characters of a word: bytes, or whole UTF-8 sequences.
std::vector<std::string> characters(std::string_view word, bool utf8)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < word.size();) {
        // In UTF-8 the lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, else four; "é" (C3 A9) is two.
        size_t n = 1;
        if (utf8) {
            const auto b = static_cast<unsigned char>(word[i]);
            n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        out.emplace_back(word.substr(i, n));
        i += n;
    }
    return out;
}

std::string join(const std::vector<std::string> &chars)
{
    std::string out;
    for (const auto &c : chars)
        out += c;
    return out;
}

} // namespace

std::vector<std::string> SampleWords(const std::vector<std::string_view> &forms,
                                     const WordCase &wordCase, size_t count, std::uint64_t seed)
{
    std::vector<std::string> words;
    if (forms.empty())
        return words;
    const bool utf8 = wordCase.utf8();
    std::mt19937_64 random(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Letters to insert and replace with: those of a few thousand forms.
    std::vector<std::string> alphabet;
    // The letters of 2000 randomly chosen forms, so common letters are drawn more often, plus the
    // dash and apostrophe.
    for (size_t i = 0; i < 2000; ++i) {
        for (auto &c : characters(forms[pick(forms.size())], utf8))
            alphabet.push_back(std::move(c));
    }
    alphabet.push_back("-");
    alphabet.push_back("'");
    words.reserve(count);
    while (words.size() < count) {
        const std::string_view form = forms[pick(forms.size())];
        std::vector<std::string> chars = characters(form, utf8);
        // Cases 0 to 8 each vary the form one time in ten; the remaining tenth keeps it unchanged.
        switch (pick(10)) {
        case 0:
            words.push_back(wordCase.lower(form));
            break;
        case 1:
            words.push_back(wordCase.title(form));
            break;
        case 2:
            words.push_back(wordCase.upper(form));
            break;
        case 3:
            words.push_back(std::string(form) + (pick(2) ? "." : ".."));
            break;
        case 4:
            // A one-character form is kept whole rather than emptied.
            if (chars.size() > 1)
                chars.erase(chars.begin() + static_cast<long>(pick(chars.size())));
            words.push_back(join(chars));
            break;
        case 5:
            // Position 0 to size inclusive, so a letter can also be added at the end.
            chars.insert(chars.begin() + static_cast<long>(pick(chars.size() + 1)),
                         alphabet[pick(alphabet.size())]);
            words.push_back(join(chars));
            break;
        case 6:
            chars[pick(chars.size())] = alphabet[pick(alphabet.size())];
            words.push_back(join(chars));
            break;
        case 7:
            if (chars.size() > 1) {
                const size_t i = pick(chars.size() - 1);
                std::swap(chars[i], chars[i + 1]);
            }
            // Two adjacent characters swapped, then the first letter capitalised.
            words.push_back(wordCase.initCap(join(chars)));
            break;
        case 8:
            // One time in three a third form is joined; half of all joins are put in capitals.
            words.push_back(std::string(form) + "-" + std::string(forms[pick(forms.size())]) +
                            (pick(3) ? "" : "-" + std::string(forms[pick(forms.size())])));
            if (pick(2))
                words.back() = wordCase.upper(words.back());
            break;
        default:
            words.push_back(std::string(form));
            break;
        }
    }
    return words;
}

std::vector<std::string> EdgeWords(const Image &image, const std::vector<std::string_view> &forms,
                                   const WordCase &wordCase, size_t count, std::uint64_t seed)
{
    // These four come first, so fewer than four are never returned.
    std::vector<std::string> words = {"", ".", "..", "..."};
    if (forms.empty())
        return words;
    const bool utf8 = wordCase.utf8();
    std::mt19937_64 random(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    const DigitCompounds *compounds = image.digitCompounds();
    // With compounds a quarter of the words are cut forms and the rest compound joins: for count
    // 1000, 250 and 750.
    const size_t cut = compounds ? count / 4 : count;
    while (words.size() < cut) {
        const std::vector<std::string> chars = characters(forms[pick(forms.size())], utf8);
        // 0 to size kept, so a prefix can be empty or the whole form; two in three are left in
        // their case.
        const size_t keep = pick(chars.size() + 1);
        std::string prefix = join(std::vector<std::string>(chars.begin(), chars.begin() + static_cast<long>(keep)));
        words.push_back(pick(3) ? prefix : wordCase.upper(prefix));
    }
    if (!compounds || count == 0)
        return words;
    const std::vector<std::string> &pieces = compounds->pieceWords();
    std::string alphabet = "0123456789-'.";
    for (const std::string &p : pieces)
        alphabet += p;
    auto joined = [&] {
        std::string w;
        // Three times in four 1 to 3 pieces, otherwise 1 to 8.
        for (size_t n = 1 + pick(pick(4) ? 3 : 8); n > 0; --n)
            w += pieces[pick(pieces.size())];
        return w;
    };
    while (words.size() < count) {
        std::string w = joined();
        switch (pick(8)) {
        case 0:
            w = wordCase.upper(w);
            break;
        case 1:
            w = wordCase.title(w);
            break;
        case 2:
            w += pick(2) ? "." : "..";
            break;
        case 3:
            w.erase(pick(w.size()), 1);
            break;
        case 4:
            w.insert(pick(w.size() + 1), 1, alphabet[pick(alphabet.size())]);
            break;
        case 5:
            w[pick(w.size())] = alphabet[pick(alphabet.size())];
            break;
        case 6:
            w += "-" + (pick(2) ? joined() : std::string(forms[pick(forms.size())]));
            break;
        default:
            break;
        }
        words.push_back(std::move(w));
    }
    return words;
}

Comparison CompareWithHunspell(Image &image, Hunspell &hunspell,
                               const std::vector<std::string> &words)
{
    Comparison c;
    for (const std::string &word : words) {
        ++c.compared;
        const Image::Answer answer = image.spell(word);
        // Ask words go uncounted in accepted and are never passed to Hunspell.
        if (answer == Image::Answer::Ask) {
            ++c.asked;
            continue;
        }
        const bool expected = hunspell.spell(word);
        c.accepted += expected;
        if (expected != (answer == Image::Answer::Yes)) {
            ++c.differences;
            if (c.examples.size() < 5)
                c.examples.push_back(
                    word + (expected ? " (Hunspell accepts it)" : " (Hunspell rejects it)"));
        }
    }
    return c;
}

} // namespace zorvik::proofing
