#include "digitcompounds.h"
#include "dictionarytext.h"
#include "wordcase.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace zorvik::proofing {
namespace {

// Hunspell's compound check gives up after a time limit; the parts tried here are
// counted instead, and a word that needs more is left to Hunspell (which does this many
// in far less than its limit).
constexpr size_t MaxSteps = 20000;
// Hunspell's buffer of parts: a compound of more parts is not looked at.
constexpr int MaxParts = 100;
constexpr size_t MaxRules = 64;
constexpr size_t MaxRuleLength = 64;

struct Entry
{
    std::string word;
    std::string flags;
};

// A .dic line as Hunspell reads it: the word up to the first slash not escaped with a
// backslash (a slash in first place belongs to the word) or a tab, the flags after it.
Entry entryOf(std::string_view line)
{
    Entry e;
    line = line.substr(0, line.find('\t'));
    size_t p = 0;
    for (; p < line.size(); ++p) {
        if (line[p] == '\\' && p + 1 < line.size() && line[p + 1] == '/') {
            e.word += '/';
            ++p;
        } else if (line[p] == '/' && p > 0) {
            break;
        } else {
            e.word += line[p];
        }
    }
    if (p < line.size()) {
        const std::string_view rest = line.substr(p + 1);
        e.flags = std::string(rest.substr(0, rest.find(' ')));
    } else {
        while (!e.word.empty() && e.word.back() == ' ')
            e.word.pop_back();
    }
    return e;
}

bool only(std::string_view s, std::string_view chars)
{
    return s.find_first_not_of(chars) == std::string_view::npos;
}

} // namespace

std::string DigitCompounds::model(const std::string &affText, const std::string &dicText,
                                  const std::string &compoundChars,
                                  const std::vector<std::string_view> &forms,
                                  const WordCase &wordCase, std::string *why)
{
    auto refuse = [&](const std::string &reason) {
        if (why)
            *why = reason;
        return std::string();
    };
    if (compoundChars.empty())
        return refuse("no compounds");
    if (compoundChars.find_first_of(std::string(". \t\n\0", 5)) != std::string::npos)
        return refuse("compound words with full stops, blanks or control characters");

    // The affix file: the rule table, COMPOUNDMIN, ONLYINCOMPOUND and the affix flags.
    int min = 3;
    int minLines = 0;
    std::string onlyFlag;
    std::string affixFlags;
    std::vector<std::string> rules;
    bool ruleTable = false;
    const std::vector<std::string_view> affLines = splitLines(affText);
    for (size_t i = 0; i < affLines.size(); ++i) {
        const std::vector<std::string_view> t = splitFields(affLines[i]);
        if (t.empty())
            continue;
        if (t[0] == "COMPOUNDMIN" && t.size() >= 2) {
            min = std::max(1, std::atoi(std::string(t[1]).c_str()));
            ++minLines;
        } else if (t[0] == "ONLYINCOMPOUND" && t.size() >= 2) {
            if (!onlyFlag.empty())
                return refuse("ONLYINCOMPOUND given twice");
            onlyFlag = std::string(1, t[1][0]);
        } else if ((t[0] == "PFX" || t[0] == "SFX") && t.size() >= 2) {
            affixFlags += t[1][0];
        } else if (t[0] == "COMPOUNDRULE") {
            // The count, then exactly that many COMPOUNDRULE lines.
            int count = 0;
            if (ruleTable || t.size() < 2 ||
                std::from_chars(t[1].data(), t[1].data() + t[1].size(), count).ec != std::errc{} ||
                count < 1 || i + static_cast<size_t>(count) >= affLines.size())
                return refuse("a COMPOUNDRULE table it cannot read");
            ruleTable = true;
            for (int r = 0; r < count; ++r) {
                const std::vector<std::string_view> rt = splitFields(affLines[++i]);
                if (rt.size() < 2 || rt[0] != "COMPOUNDRULE" ||
                    rt[1].find_first_of("()") != std::string_view::npos ||
                    rt[1].size() > MaxRuleLength || rules.size() >= MaxRules)
                    return refuse("a COMPOUNDRULE table it cannot read");
                rules.emplace_back(rt[1]);
            }
        }
    }
    if (rules.empty() || minLines > 1)
        return refuse("a COMPOUNDRULE table it cannot read");
    std::string ruleFlags;
    for (const std::string &rule : rules) {
        for (const char c : rule) {
            if (c != '*' && c != '?')
                ruleFlags += c;
        }
    }
    if (ruleFlags.empty())
        return refuse("a COMPOUNDRULE table it cannot read");

    // The dictionary: the parts and the words only for compounds, each a single entry of
    // its word, in lower case, without affixes.
    std::vector<Entry> entries;
    std::unordered_map<std::string, int> wordCount;
    const std::vector<std::string_view> dicLines = splitLines(dicText);
    for (size_t i = 1; i < dicLines.size(); ++i) {
        if (dicLines[i].empty())
            continue;
        entries.push_back(entryOf(dicLines[i]));
        ++wordCount[entries.back().word];
    }
    std::string text = "min " + std::to_string(min) + "\n";
    for (const std::string &rule : rules)
        text += "rule " + rule + "\n";
    std::unordered_map<std::string, int> onlyWords;
    const std::string spaced = compoundChars + ' ';
    for (const Entry &e : entries) {
        const bool isPiece = e.flags.find_first_of(ruleFlags) != std::string::npos;
        const bool isOnly = !onlyFlag.empty() && e.flags.find(onlyFlag) != std::string::npos;
        if (isPiece || isOnly) {
            if (e.word.empty() || !only(e.word, compoundChars) || wordCase.lower(e.word) != e.word)
                return refuse("compound words in capitals or with other characters");
            if (wordCount[e.word] != 1)
                return refuse("compound words given twice");
            if (e.flags.find_first_of(affixFlags) != std::string::npos)
                return refuse("compound words with affixes");
            if (isPiece)
                text += "piece " + e.word + "\t" + e.flags + "\n";
            if (isOnly) {
                text += "only " + e.word + "\n";
                onlyWords.emplace(e.word, 0);
            }
        }
        // Hunspell's capitalised twin of a word in mixed case (or in capitals with
        // affixes) is a dictionary word of its own that compounds must not meet, nor may
        // any dictionary word be two compound words with a blank between them.
        const CapType type = wordCase.capType(e.word);
        if ((type == CapType::HuhCap || type == CapType::HuhInitCap ||
             (type == CapType::AllCap && !e.flags.empty())) &&
            only(wordCase.title(e.word), spaced))
            return refuse("a capitalised word made of compound characters");
        if (e.word.find(' ') != std::string::npos && only(e.word, spaced))
            return refuse("a word with a blank made of compound characters");
    }
    for (const std::string_view form : forms) {
        if (form.find(' ') != std::string_view::npos && only(form, spaced))
            return refuse("a word with a blank made of compound characters");
        if (!onlyWords.empty() && only(form, compoundChars)) {
            if (const auto it = onlyWords.find(std::string(form)); it != onlyWords.end())
                ++it->second;
        }
    }
    // A word only for compounds that is also a form of another word is accepted alone
    // (Hunspell passes over it and finds the other); unmunch writes it once otherwise.
    for (const auto &[word, count] : onlyWords) {
        if (count != 1)
            return refuse("a word only for compounds that is not exactly one form");
    }
    return text;
}

std::unique_ptr<DigitCompounds> DigitCompounds::parse(std::string_view text, bool utf8)
{
    std::unique_ptr<DigitCompounds> model(new DigitCompounds);
    model->m_utf8 = utf8;
    bool haveMin = false;
    for (const std::string_view line : splitLines(text)) {
        if (line.empty())
            continue;
        const size_t space = line.find(' ');
        if (space == std::string_view::npos || space + 1 >= line.size())
            return nullptr;
        const std::string_view kind = line.substr(0, space), value = line.substr(space + 1);
        if (kind == "min") {
            int min = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), min).ec !=
                    std::errc{} ||
                min < 1 || min > 1000)
                return nullptr;
            model->m_min = min;
            haveMin = true;
        } else if (kind == "rule") {
            // Far beyond real tables (en_US: two rules of four flags); bounds the cost of
            // matching a hostile one.
            if (value.size() > MaxRuleLength || model->m_rules.size() >= MaxRules)
                return nullptr;
            model->m_rules.emplace_back(value);
        } else if (kind == "piece") {
            const size_t tab = value.find('\t');
            if (tab == 0 || tab == std::string_view::npos || tab + 1 >= value.size())
                return nullptr;
            const std::string word(value.substr(0, tab));
            if (!model->m_pieces.emplace(word, std::string(value.substr(tab + 1))).second)
                return nullptr;
            model->m_pieceWords.push_back(word);
        } else if (kind == "only") {
            model->m_onlyInCompound.emplace(value);
        } else {
            return nullptr;
        }
    }
    if (!haveMin || model->m_rules.empty() || model->m_pieces.empty())
        return nullptr;
    return model;
}

struct DigitCompounds::Search
{
    Words words = Words(MaxParts, nullptr);
    size_t steps = 0;
    bool exhausted = false;
};

const std::string *DigitCompounds::piece(std::string_view word) const
{
    const auto it = m_pieces.find(std::string(word));
    return it == m_pieces.end() ? nullptr : &it->second;
}

DigitCompounds::Result DigitCompounds::accepts(std::string_view word) const
{
    Search search;
    const bool yes = check(search, word, 0, 0);
    if (search.exhausted)
        return Result::Unknown;
    return yes ? Result::Yes : Result::No;
}

// Hunspell's matching of the parts' flags against the rules (AffixMgr::defcpd_check),
// step for step: `words` holds the flags of parts 0 to wnum - 1, `flags` are those of
// part wnum. With `all` the rule must be matched to its end; without, the parts so far
// must be able to begin a match. On failure part wnum is cleared.
bool DigitCompounds::ruleMatch(Words &words, int wnum, const std::string *flags, bool all) const
{
    auto has = [](const std::string *f, char flag) {
        return f && f->find(flag) != std::string::npos;
    };
    words[wnum] = flags;
    bool any = false;
    for (const std::string &rule : m_rules) {
        for (const char c : rule) {
            if (c != '*' && c != '?' && has(flags, c)) {
                any = true;
                break;
            }
        }
    }
    if (!any) {
        words[wnum] = nullptr;
        return false;
    }
    struct Backtrack
    {
        size_t pp = 0;
        int wp = 0;
        int num = 0;
    };
    std::vector<Backtrack> bt(1);
    size_t btn = 0;
    for (const std::string &rule : m_rules) {
        size_t pp = 0;
        int wp = 0;
        bool ok = true, ok2 = true;
        do {
            while (pp < rule.size() && wp <= wnum) {
                if (pp + 1 < rule.size() && (rule[pp + 1] == '*' || rule[pp + 1] == '?')) {
                    const int wend = rule[pp + 1] == '?' ? wp : wnum;
                    ok2 = true;
                    pp += 2;
                    bt[btn].pp = pp;
                    bt[btn].wp = wp;
                    while (wp <= wend) {
                        if (!has(words[wp], rule[pp - 2])) {
                            ok2 = false;
                            break;
                        }
                        ++wp;
                    }
                    if (wp <= wnum)
                        ok2 = false;
                    bt[btn].num = wp - bt[btn].wp;
                    if (bt[btn].num > 0) {
                        ++btn;
                        bt.resize(btn + 1);
                    }
                    if (ok2)
                        break;
                } else {
                    ok2 = true;
                    if (!has(words[wp], rule[pp])) {
                        ok = false;
                        break;
                    }
                    ++pp;
                    ++wp;
                    if (rule.size() == pp && wp <= wnum)
                        ok = false;
                }
            }
            if (ok && ok2) {
                size_t r = pp;
                while (rule.size() > r && r + 1 < rule.size() &&
                       (rule[r + 1] == '*' || rule[r + 1] == '?'))
                    r += 2;
                if (rule.size() <= r)
                    return true;
            }
            if (btn > 0) {
                do {
                    ok = true;
                    --bt[btn - 1].num;
                    pp = bt[btn - 1].pp;
                    wp = bt[btn - 1].wp + bt[btn - 1].num;
                } while (bt[btn - 1].num < 0 && --btn);
            }
        } while (btn > 0);
        if (ok && ok2 && (!all || rule.size() <= pp))
            return true;
        while (ok && ok2 && rule.size() > pp && pp + 1 < rule.size() &&
               (rule[pp + 1] == '*' || rule[pp + 1] == '?'))
            pp += 2;
        if (ok && ok2 && rule.size() <= pp)
            return true;
    }
    words[wnum] = nullptr;
    return false;
}

// Hunspell's compound check (AffixMgr::compound_check) for dictionaries that compound only
// through COMPOUNDRULE, whose parts are single dictionary entries without affixes: every
// first part, longest last, that can begin a rule, then the rest as one part that ends a
// rule or as a compound of its own.
bool DigitCompounds::check(Search &search, std::string_view word, int wordnum, int wnum) const
{
    const int len = static_cast<int>(word.size());
    int cmin = m_min, cmax = len - m_min + 1;
    if (m_utf8) {
        auto continuation = [&](int i) {
            return i >= 0 && i < len && (static_cast<unsigned char>(word[i]) & 0xC0) == 0x80;
        };
        cmin = 0;
        for (int i = 0; i < m_min && cmin < len; ++i) {
            for (++cmin; cmin < len && continuation(cmin); ++cmin) {
            }
        }
        cmax = len;
        for (int i = 0; i < m_min - 1 && cmax >= 0; ++i) {
            for (--cmax; cmax >= 0 && continuation(cmax); --cmax) {
            }
        }
    }
    for (int i = cmin; i < cmax; ++i) {
        if (m_utf8) {
            while (i < len && (static_cast<unsigned char>(word[i]) & 0xC0) == 0x80)
                ++i;
            if (i >= cmax)
                return false;
        }
        // (Hunspell's first pass at the first part tries compound flags, which these
        // dictionaries do not have; its second tries the rules, as here.)
        if (++search.steps > MaxSteps) {
            search.exhausted = true;
            return false;
        }
        const std::string *first = piece(word.substr(0, static_cast<size_t>(i)));
        if (!first || !ruleMatch(search.words, wnum, first, false))
            continue;
        const std::string_view rest = word.substr(static_cast<size_t>(i));
        if (const std::string *last = piece(rest);
            last && ruleMatch(search.words, wnum + 1, last, true))
            return true;
        if (wordnum + 2 < MaxParts && check(search, rest, wordnum + 1, wnum + 1))
            return true;
        if (search.exhausted)
            return false;
    }
    return false;
}

} // namespace zorvik::proofing
