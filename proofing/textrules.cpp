// The engine's rules about the text between words: where a sentence ends (for the
// capital at the start of the next one and the repeated-word check) and which spaces are
// superfluous.

#include "engine.h"
#include "textbytes.h"

#include <cstring>

namespace zorvik::proofing {

using namespace zorvik::csapi;

bool SpellEngine::isAbbreviation(const MainDict &md, std::string_view word) const
{
    // One letter (an initial), a known abbreviation, or a word that the dictionary knows
    // only with its full stop.
    if (word.size() == 1)
        return true;
    if (md.abbreviations.count(md.codePage->lower(word)))
        return true;
    std::string dictWord;
    md.transcoder->toDictionary(word, dictWord);
    if (dictWord.empty() || md.dictionary->spell(dictWord))
        return false;
    return md.dictionary->spell(dictWord + ".");
}

void SpellEngine::scanGap(const MainDict &md, std::string_view text, size_t from, size_t to,
                          Context &context, bool afterAbbreviation) const
{
    auto isCloser = [&](unsigned char c) {
        const char32_t u = md.codePage->toUnicode(c);
        return c == '"' || c == '\'' || c == ')' || c == ']' || c == '}' || u == U'\u201D' ||
               u == U'\u2019' || u == U'\u00BB';
    };
    for (size_t i = from; i < to; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isBlank(c) || isBreak(c)) {
            context.gapHasSpace = true;
            continue;
        }
        context.gapOnlySpaces = false;
        if (c != '.' && c != '!' && c != '?')
            continue;
        if (c == '.') {
            const bool ellipsis =
                (i + 1 < text.size() && text[i + 1] == '.') || (i > 0 && text[i - 1] == '.');
            if (ellipsis || (i > 0 && isDigit(static_cast<unsigned char>(text[i - 1]))) ||
                (i == from && afterAbbreviation))
                continue;
        }
        size_t j = i + 1;
        while (j < text.size() && isCloser(static_cast<unsigned char>(text[j])))
            ++j;
        if (j == text.size() || isBlank(static_cast<unsigned char>(text[j])) ||
            isBreak(static_cast<unsigned char>(text[j])))
            context.sentence = Sentence::Starts;
    }
}

std::optional<SpellEngine::Finding>
SpellEngine::findSpaceError(const MainDict &md, std::string_view text, unsigned char before) const
{
    // `before` is the character before the text when it goes on after a finding (a space
    // when there is none).
    const size_t n = text.size();
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    auto isSpaceAt = [&](size_t i) { return isBlank(at(i)) || isBreak(at(i)); };
    const bool afterNonSpace = !isBlank(before) && !isBreak(before);
    const int openingQuote = md.codePage->fromUnicode(U'\u201E');
    auto isOpening = [&](unsigned char c) {
        return c == '(' || c == '[' || c == '{' || (openingQuote > 0 && c == openingQuote);
    };
    std::optional<Finding> best; // the first spaces at punctuation
    auto consider = [&](size_t pos, size_t len) {
        if (!best || pos < best->pos)
            best = Finding{srcExtraSpaces, pos, len, {}};
    };

    std::optional<Finding> extra;
    if (option(spoFindExtraSpaces)) {
        // Two or more spaces between two other characters: the character before, the
        // spaces and the character after. Text that goes on after a non-space character
        // may start with such spaces: then the spaces and the character after.
        size_t lead = 0;
        while (afterNonSpace && lead < n && at(lead) == ' ')
            ++lead;
        if (lead >= 2 && lead < n && !isSpaceAt(lead))
            extra = Finding{srcExtraSpaces, 0, lead + 1, {}};
        for (size_t i = 1; !extra && i < n; ++i) {
            if (at(i) != ' ' || isSpaceAt(i - 1))
                continue;
            size_t j = i;
            while (j < n && at(j) == ' ')
                ++j;
            if (j - i >= 2 && j < n && !isSpaceAt(j)) {
                extra = Finding{srcExtraSpaces, i - 1, j - i + 2, {}};
                break;
            }
            i = j;
        }
    }
    if (option(spoFindSpacesBeforePunc)) {
        // Spaces before a closing mark that ends something (not ".5" or " ..."): the
        // spaces and the mark. French sets a space before ; : ! ? by rule.
        const bool french = (md.language & 0x3FF) == 0x0C;
        const int closingQuote = md.codePage->fromUnicode(U'\u201D');
        for (size_t p = 1; p < n; ++p) {
            const unsigned char c = at(p);
            const bool closing = std::strchr(".,;:!?)]}", c) != nullptr && c != 0;
            if (!(closing || (closingQuote > 0 && c == closingQuote)) || at(p - 1) != ' ')
                continue;
            if (french && std::strchr(";:!?", c))
                continue;
            size_t q = p;
            while (q > 0 && at(q - 1) == ' ')
                --q;
            if (q == 0 ? !afterNonSpace || isOpening(before) : isSpaceAt(q - 1))
                continue;
            if (p + 1 < n) {
                const unsigned char next = at(p + 1);
                if (md.tokenizer.word[next] || isDigit(next) || (c == '.' && next == '.'))
                    continue;
            }
            consider(q, p + 1 - q);
            break;
        }
    }
    if (option(spoFindSpacesAfterPunc)) {
        // Spaces after an opening mark: the mark and the spaces. Text that goes on right
        // after an opening mark (a finding ended with it) may start with them: then the
        // spaces alone.
        size_t lead = 0;
        while (isOpening(before) && lead < n && at(lead) == ' ')
            ++lead;
        if (lead > 0 && lead < n && !isSpaceAt(lead))
            consider(0, lead);
        for (size_t p = 0; p + 1 < n; ++p) {
            if (!isOpening(at(p)) || at(p + 1) != ' ')
                continue;
            size_t j = p + 1;
            while (j < n && at(j) == ' ')
                ++j;
            if (j < n && !isSpaceAt(j)) {
                consider(p, j - p);
                break;
            }
        }
    }
    // Spaces at punctuation are reported as such also when there are several of them:
    // the finding is the spaces and the mark, so the proposal drops all the spaces
    // ("kot  ." gives "kot.", where "t  ." would give "kot .").
    const bool samePunctuationSpaces =
        extra && best && (best->pos == extra->pos + 1 || best->pos == extra->pos);
    if (extra && !samePunctuationSpaces && (!best || extra->pos < best->pos))
        best = extra;
    return best;
}

} // namespace zorvik::proofing
