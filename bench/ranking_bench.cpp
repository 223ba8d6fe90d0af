// How often the first suggestion is the intended word, on synthetic typos of the most
// frequent words of manual pages that the ranking did not learn from (the held-out half
// of proofing/frequencies/make-frequencies.sh), Polish and English.
//
// Words: the first ZORVIK_RANK_WORDS (default 3000) words of the held-out counts that
// are lower case, of at least two letters, and correct for Hunspell. Each gets one typo,
// the kinds taken in turn (a kind that cannot apply passes to the next): a diacritic
// dropped (Polish only), two neighbouring letters swapped, a letter lost, a letter
// doubled, a letter replaced by a neighbouring key; the position and key come from a
// fixed-seed generator, so every run makes the same typos. Only typos that Hunspell
// flags count; its suggestions are made in ZORVIK_RANK_THREADS threads (2). For each, the share
// whose first suggestion (top-1) or one of the first five (top-5) is the intended word, in:
//   hunspell  Hunspell's order (the engine's order without the ranking)
//   zorvik    the same candidates re-ranked by proofing/ranking.cpp with lib/frequencies
//   aspell    `aspell -a` (its default mode) on the same typos
// and top-1 per kind of typo. Then the cost: the median and 90th percentile of the
// ranking's time per word beside Hunspell's suggestion time, and the heap the counts
// take once loaded.
//
// ZORVIK_RANK_LANGUAGES ("pl,en") chooses the languages. ZORVIK_RANK_PART=learn takes the words
// from the half the ranking learns from instead (for tuning the weights without looking at the
// held-out half); ZORVIK_RANK_WEIGHTS
// ("frequency=0.5,lost=3") overrides weights; ZORVIK_RANK_TUNE=1 then searches the
// weights one at a time and prints the best set it finds.

#include "codepages.h"
#include "ranking.h"

#include <hunspell/hunspell.hxx>
#include <unicode/uchar.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zorvik::proofing;
using Clock = std::chrono::steady_clock;

namespace {

const char *const Kinds[] = {"diacritic", "transposition", "lost", "doubled", "neighbour key"};
enum Kind
{
    Diacritic,
    Transposition,
    Lost,
    Doubled,
    NeighbourKey,
    KindCount
};

struct Language
{
    const char *code;       // counts file name
    const char *dictionary; // under /usr/share/hunspell
    const char *aspell;     // aspell's language
    int codePage;
    bool diacritics;
};

struct Case
{
    std::string typo;     // code page
    std::string intended; // code page
    Kind kind;
    std::vector<std::string> hunspell; // code page, Hunspell's order
    std::vector<std::string> aspell;   // code page
    double suggestMs = 0;
};

std::string envOr(const char *name, const std::string &fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::vector<std::string> readWords(const std::string &path)
{
    std::vector<std::string> words;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            words.push_back(line.substr(0, tab));
    }
    return words;
}

std::u32string toU32(const std::string &utf8)
{
    std::u32string out;
    decodeUtf8(utf8, out);
    return out;
}

std::string toUtf8(const std::u32string &s)
{
    std::string out;
    for (const char32_t c : s)
        appendUtf8(out, c);
    return out;
}

// The letter without its diacritic, or 0 when it has none.
char32_t baseLetter(char32_t c)
{
    static const std::map<char32_t, char32_t> bases = {
        {U'ą', U'a'}, {U'ć', U'c'}, {U'ę', U'e'}, {U'ł', U'l'}, {U'ń', U'n'},
        {U'ó', U'o'}, {U'ś', U's'}, {U'ź', U'z'}, {U'ż', U'z'}, {U'é', U'e'}};
    const auto it = bases.find(c);
    return it == bases.end() ? 0 : it->second;
}

std::vector<char32_t> keyNeighbours(char32_t c)
{
    static const char *rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    if (const char32_t base = baseLetter(c))
        c = base;
    std::vector<char32_t> out;
    for (int r = 0; r < 3; ++r) {
        const char *at = std::strchr(rows[r], static_cast<int>(c));
        if (!at || c > 0x7f)
            continue;
        const int col = static_cast<int>(at - rows[r]);
        auto add = [&](int row, int column) {
            if (row >= 0 && row < 3 && column >= 0 &&
                column < static_cast<int>(std::strlen(rows[row])))
                out.push_back(static_cast<char32_t>(rows[row][column]));
        };
        add(r, col - 1);
        add(r, col + 1);
        add(r - 1, col);
        add(r - 1, col + 1);
        add(r + 1, col - 1);
        add(r + 1, col);
    }
    return out;
}

// One typo of `kind` in `word`, or empty when that kind cannot apply.
std::u32string makeTypo(const std::u32string &word, Kind kind, std::mt19937 &random)
{
    auto pick = [&](const std::vector<size_t> &places) { return places[random() % places.size()]; };
    std::vector<size_t> places;
    std::u32string typo = word;
    switch (kind) {
    case Diacritic:
        for (size_t i = 0; i < word.size(); ++i)
            if (baseLetter(word[i]))
                places.push_back(i);
        if (places.empty())
            return {};
        {
            const size_t i = pick(places);
            typo[i] = baseLetter(word[i]);
        }
        return typo;
    case Transposition:
        for (size_t i = 0; i + 1 < word.size(); ++i)
            if (word[i] != word[i + 1])
                places.push_back(i);
        if (places.empty())
            return {};
        {
            const size_t i = pick(places);
            std::swap(typo[i], typo[i + 1]);
        }
        return typo;
    case Lost:
        if (word.size() < 3)
            return {};
        typo.erase(random() % word.size(), 1);
        return typo;
    case Doubled: {
        const size_t i = random() % word.size();
        typo.insert(typo.begin() + static_cast<std::ptrdiff_t>(i), word[i]);
        return typo;
    }
    case NeighbourKey:
        for (size_t i = 0; i < word.size(); ++i)
            if (!keyNeighbours(word[i]).empty())
                places.push_back(i);
        if (places.empty())
            return {};
        {
            const size_t i = pick(places);
            const auto keys = keyNeighbours(word[i]);
            typo[i] = keys[random() % keys.size()];
        }
        return typo;
    case KindCount:
        break;
    }
    return {};
}

// aspell's suggestions for each word (UTF-8 in and out), in its order; empty when it
// accepts the word or has none.
std::vector<std::vector<std::string>> aspellSuggestions(const char *language,
                                                        const std::vector<std::string> &words)
{
    char inPath[] = "/tmp/zorvik-rank-XXXXXX";
    const int fd = mkstemp(inPath);
    if (fd < 0)
        return {};
    close(fd);
    {
        std::ofstream in(inPath);
        for (const std::string &w : words)
            in << '^' << w << '\n';
    }
    const std::string command = std::string("aspell -a --encoding=utf-8 --lang=") + language +
                                " < " + inPath + " 2>/dev/null";
    std::vector<std::vector<std::string>> out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        std::vector<std::string> current;
        bool answered = false;
        char *line = nullptr;
        size_t size = 0;
        bool first = true;
        while (getline(&line, &size, pipe) > 0) {
            std::string l(line);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
                l.pop_back();
            if (first) { // the version line
                first = false;
                continue;
            }
            if (l.empty()) {
                out.push_back(answered ? current : std::vector<std::string>{});
                current.clear();
                answered = false;
                continue;
            }
            if (l[0] == '&') {
                answered = true;
                std::stringstream list(l.substr(l.find(": ") + 2));
                std::string item;
                while (std::getline(list, item, ',')) {
                    if (!item.empty() && item[0] == ' ')
                        item.erase(0, 1);
                    current.push_back(item);
                }
            }
        }
        free(line);
        pclose(pipe);
    }
    unlink(inPath);
    out.resize(words.size());
    return out;
}

size_t placeOf(const std::vector<std::string> &list, const std::string &word)
{
    const auto it = std::find(list.begin(), list.end(), word);
    return it == list.end() ? SIZE_MAX : static_cast<size_t>(it - list.begin());
}

void applyWeights(RankingWeights &w, const std::string &assignments)
{
    std::map<std::string, double *> fields = {{"diacritic", &w.diacritic},
                                              {"transposition", &w.transposition},
                                              {"neighbourKey", &w.neighbourKey},
                                              {"substitution", &w.substitution},
                                              {"doubled", &w.doubled},
                                              {"extraNeighbour", &w.extraNeighbour},
                                              {"extra", &w.extra},
                                              {"lostDouble", &w.lostDouble},
                                              {"lost", &w.lost},
                                              {"frequency", &w.frequency},
                                              {"casePattern", &w.casePattern},
                                              {"hunspellRank", &w.hunspellRank}};
    std::stringstream in(assignments);
    std::string item;
    while (std::getline(in, item, ',')) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos)
            continue;
        if (auto it = fields.find(item.substr(0, eq)); it != fields.end())
            *it->second = std::atof(item.c_str() + eq + 1);
        else
            std::cerr << "ranking_bench: no weight " << item.substr(0, eq) << '\n';
    }
}

size_t topOneCount(const std::vector<Case> &cases, const SuggestionRanker &ranker)
{
    size_t hits = 0;
    for (const Case &c : cases) {
        std::vector<std::string> list = c.hunspell;
        ranker.rank(c.typo, list);
        hits += !list.empty() && list[0] == c.intended;
    }
    return hits;
}

// Coordinate search: each weight scaled up and down while the number of hits grows.
RankingWeights tune(const std::vector<Case> &cases, const ByteCharset &cp,
                    std::shared_ptr<const WordFrequencies> frequencies, RankingWeights w)
{
    std::vector<double *> fields = {&w.diacritic,    &w.transposition, &w.neighbourKey,
                                    &w.substitution, &w.doubled,       &w.extraNeighbour,
                                    &w.extra,        &w.lostDouble,    &w.lost,
                                    &w.frequency,    &w.casePattern,   &w.hunspellRank};
    size_t best = topOneCount(cases, SuggestionRanker(cp, frequencies, w));
    for (int round = 0; round < 3; ++round) {
        for (double *f : fields) {
            for (const double factor : {1.3, 0.77, 1.6, 0.6}) {
                const double old = *f;
                *f = old * factor + (old == 0 ? 0.1 : 0);
                const size_t hits = topOneCount(cases, SuggestionRanker(cp, frequencies, w));
                if (hits > best)
                    best = hits;
                else
                    *f = old;
            }
        }
    }
    std::printf("  tuned: %zu of %zu; weights diacritic=%.2f,transposition=%.2f,neighbourKey=%.2f,"
                "substitution=%.2f,doubled=%.2f,extraNeighbour=%.2f,extra=%.2f,lostDouble=%.2f,"
                "lost=%.2f,frequency=%.2f,casePattern=%.2f,hunspellRank=%.2f\n",
                best, cases.size(), w.diacritic, w.transposition, w.neighbourKey, w.substitution,
                w.doubled, w.extraNeighbour, w.extra, w.lostDouble, w.lost, w.frequency,
                w.casePattern, w.hunspellRank);
    return w;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

bool runLanguage(const Language &lang, size_t wordCount, const std::string &part)
{
    const std::string dic = std::string("/usr/share/hunspell/") + lang.dictionary;
    const std::string countsPath = part == "learn"
                                       ? std::string(ZORVIK_FREQUENCY_DIR "/") + lang.code + ".tsv"
                                       : std::string(ZORVIK_HELDOUT_DIR "/") + lang.code + ".tsv";
    const ByteCharset *cp = ByteCharset::windowsCodePage(lang.codePage);
    if (!cp || access((dic + ".dic").c_str(), R_OK) != 0) {
        std::printf("%s: no dictionary %s.dic, skipped\n", lang.code, dic.c_str());
        return true;
    }
    const size_t heapBefore = mallinfo2().uordblks;
    const auto loadStart = Clock::now();
    auto frequencies =
        WordFrequencies::load(std::string(ZORVIK_FREQUENCY_DIR "/") + lang.code + ".tsv", *cp);
    const double loadMs =
        std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
    const size_t heapAfter = mallinfo2().uordblks;
    if (!frequencies) {
        std::printf("%s: no counts in %s\n", lang.code, ZORVIK_FREQUENCY_DIR);
        return false;
    }
    Hunspell hunspell((dic + ".aff").c_str(), (dic + ".dic").c_str());
    const std::string encoding = hunspell.get_dict_encoding();
    const ByteCharset *dictCs =
        encoding == "UTF-8" ? nullptr : ByteCharset::byName(icuNameForDictionaryEncoding(encoding));
    auto toDict = [&](const std::string &utf8) { return dictCs ? dictCs->fromUtf8(utf8) : utf8; };
    auto fromDict = [&](const std::string &s) { return dictCs ? dictCs->toUtf8(s) : s; };

    // The words and their typos.
    std::vector<Case> cases;
    std::vector<std::string> typosUtf8;
    std::mt19937 random(20261213);
    size_t taken = 0, turn = 0;
    for (const std::string &word : readWords(countsPath)) {
        if (taken == wordCount)
            break;
        const std::u32string w = toU32(word);
        if (w.size() < 2 || !std::all_of(w.begin(), w.end(), [](char32_t c) {
                return u_isalpha(static_cast<UChar32>(c)) && u_islower(static_cast<UChar32>(c));
            }))
            continue;
        const std::string cpWord = cp->fromUtf8(word, '\0');
        if (cpWord.find('\0') != std::string::npos || !hunspell.spell(toDict(word)))
            continue;
        ++taken;
        std::u32string typo;
        Kind kind = Diacritic;
        for (int k = 0; k < KindCount && typo.empty(); ++k) {
            kind = static_cast<Kind>((turn + static_cast<size_t>(k)) % KindCount);
            if (kind == Diacritic && !lang.diacritics)
                continue;
            typo = makeTypo(w, kind, random);
        }
        ++turn;
        if (typo.empty() || typo == w)
            continue;
        const std::string typoUtf8 = toUtf8(typo);
        if (hunspell.spell(toDict(typoUtf8)))
            continue; // a real word: not flagged
        cases.push_back(Case{cp->fromUtf8(typoUtf8), cpWord, kind, {}, {}, 0});
        typosUtf8.push_back(typoUtf8);
    }
    // Hunspell's suggestions, in threads of their own with a Hunspell each (one instance
    // is not thread-safe); each call is timed on its own.
    const size_t threads =
        std::max<size_t>(1, std::strtoul(envOr("ZORVIK_RANK_THREADS", "2").c_str(), nullptr, 10));
    auto suggestFrom = [&](size_t first) {
        Hunspell own((dic + ".aff").c_str(), (dic + ".dic").c_str());
        for (size_t i = first; i < cases.size(); i += threads) {
            Case &c = cases[i];
            const auto start = Clock::now();
            const std::vector<std::string> list = own.suggest(toDict(typosUtf8[i]));
            c.suggestMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            for (const std::string &s : list) {
                std::string item = cp->fromUtf8(fromDict(s));
                if (std::find(c.hunspell.begin(), c.hunspell.end(), item) == c.hunspell.end())
                    c.hunspell.push_back(std::move(item));
            }
        }
    };
    {
        std::vector<std::thread> pool;
        for (size_t t = 1; t < threads; ++t)
            pool.emplace_back(suggestFrom, t);
        suggestFrom(0);
        for (std::thread &t : pool)
            t.join();
    }
    const auto aspell = aspellSuggestions(lang.aspell, typosUtf8);
    for (size_t i = 0; i < cases.size() && i < aspell.size(); ++i)
        for (const std::string &s : aspell[i])
            cases[i].aspell.push_back(cp->fromUtf8(s));

    RankingWeights weights;
    applyWeights(weights, envOr("ZORVIK_RANK_WEIGHTS", ""));
    if (envOr("ZORVIK_RANK_TUNE", "") == "1")
        weights = tune(cases, *cp, frequencies, weights);
    const SuggestionRanker ranker(*cp, frequencies, weights);

    size_t top1[3] = {}, top5[3] = {};
    size_t kindCases[KindCount] = {}, kindTop1[2][KindCount] = {};
    std::vector<double> rankMs, suggestMs;
    for (const Case &c : cases) {
        std::vector<std::string> ranked = c.hunspell;
        const auto start = Clock::now();
        ranker.rank(c.typo, ranked);
        rankMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        suggestMs.push_back(c.suggestMs);
        std::vector<std::string> a = ranked, b = c.hunspell;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) {
            std::printf("%s: the ranking changed the set of suggestions\n", lang.code);
            return false;
        }
        const std::vector<std::string> *orders[3] = {&c.hunspell, &ranked, &c.aspell};
        for (int o = 0; o < 3; ++o) {
            const size_t place = placeOf(*orders[o], c.intended);
            top1[o] += place == 0;
            top5[o] += place < 5;
        }
        ++kindCases[c.kind];
        kindTop1[0][c.kind] += placeOf(c.hunspell, c.intended) == 0;
        kindTop1[1][c.kind] += placeOf(ranked, c.intended) == 0;
    }
    const double n = static_cast<double>(std::max<size_t>(cases.size(), 1));
    std::printf("%s: %zu words of the %s half, %zu flagged typos\n", lang.code, taken, part.c_str(),
                cases.size());
    const char *names[3] = {"hunspell", "zorvik", "aspell"};
    for (int o = 0; o < 3; ++o)
        std::printf("  %-9s top-1 %5.1f%%  top-5 %5.1f%%\n", names[o], 100.0 * top1[o] / n,
                    100.0 * top5[o] / n);
    for (int k = 0; k < KindCount; ++k) {
        if (!kindCases[k])
            continue;
        std::printf("  %-14s %4zu typos  top-1 hunspell %5.1f%%  zorvik %5.1f%%\n", Kinds[k],
                    kindCases[k], 100.0 * kindTop1[0][k] / kindCases[k],
                    100.0 * kindTop1[1][k] / kindCases[k]);
    }
    std::printf("  time per word: Hunspell's suggestions median %.2f ms, p90 %.2f ms; "
                "ranking median %.4f ms, p90 %.4f ms\n",
                percentile(suggestMs, 0.5), percentile(suggestMs, 0.9), percentile(rankMs, 0.5),
                percentile(rankMs, 0.9));
    std::printf("  counts: %zu words, loaded in %.1f ms, %.2f MB of heap\n", frequencies->size(),
                loadMs, static_cast<double>(heapAfter - heapBefore) / 1e6);
    std::fflush(stdout);
    return true;
}

} // namespace

int main()
{
    const size_t words = std::strtoul(envOr("ZORVIK_RANK_WORDS", "3000").c_str(), nullptr, 10);
    const std::string part = envOr("ZORVIK_RANK_PART", "heldout");
    const Language languages[] = {{"pl", "pl_PL", "pl", 1250, true},
                                  {"en", "en_US", "en_US", 1252, false}};
    const std::string only = envOr("ZORVIK_RANK_LANGUAGES", "pl,en");
    bool ok = true;
    for (const Language &lang : languages)
        if (("," + only + ",").find(std::string(",") + lang.code + ",") != std::string::npos)
            ok = runLanguage(lang, words, part) && ok;
    return ok ? 0 : 1;
}
