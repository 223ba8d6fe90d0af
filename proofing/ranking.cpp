/*
 * Re-ranks suggestion lists by giving each candidate a cost and stable-sorting on it. The cost
 * adds four parts: a weighted edit distance between the lower-cased typo and candidate, a charge
 * per place in the incoming order, a penalty when the case patterns differ, and minus the
 * candidate's weighted log share in a word-counts table. Counts tables are read from tab-separated
 * files beside the shared library and cached for the process by language code and code page. The
 * ranker's constructor fills per-byte tables once: each byte's lower-case base letter without its
 * diacritic, and a QWERTY row and column for each letter key. substitutionCost, neighbours and the
 * edit-cost cases read these tables.
 */
#include "ranking.h"
#include "regularfile.h"

#include <unicode/normalizer2.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <numeric>

namespace zorvik::proofing {
namespace {

// A counts file is a few hundred KiB; far more is not one.
constexpr off_t MaxFrequencyFileSize = 64 * 1024 * 1024;

// The folder of the engine library itself, where its data lives.
std::string libraryFolder()
{
    Dl_info info{};
    // dladdr on an address inside this function yields the file of the shared object that holds
    // it.
    if (!dladdr(reinterpret_cast<void *>(&libraryFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // A bare file name with no slash gives the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// "pl" for 0x0415, "en" for 0x0409 and 0x0809; empty when ICU does not know the id.
std::string languageCode(std::uint16_t language)
{
    char name[64] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(language, name, sizeof name, &status);
    if (U_FAILURE(status))
        return {};
    std::string code(name);
    // Cuts the locale name at the first "_", "-" or "@": "pl_PL" gives "pl".
    code = code.substr(0, code.find_first_of("_-@"));
    // Only lower-case ASCII letters pass, so the code adds no separator or dot to the file path
    // built from it.
    const bool plain = !code.empty() && std::all_of(code.begin(), code.end(),
                                                    [](char c) { return c >= 'a' && c <= 'z'; });
    return plain ? code : std::string();
}

enum class CasePattern
{
    None,
    Lower,
    Title,
    Upper,
    Mixed
};

CasePattern casePattern(const ByteCharset &cp, std::string_view word)
{
    size_t letters = 0, upper = 0;
    bool firstUpper = false;
    for (const char ch : word) {
        const auto b = static_cast<unsigned char>(ch);
        if (!cp.isLetter(b))
            continue;
        if (cp.isUpper(b)) {
            ++upper;
            // Set only when the capital is the first letter seen; non-letters are skipped and do
            // not count.
            firstUpper |= letters == 0;
        }
        ++letters;
    }
    if (letters == 0)
        return CasePattern::None;
    if (upper == 0)
        return CasePattern::Lower;
    // A single capital letter such as "A" needs more than one letter to be Upper, so it falls
    // through to Title.
    if (upper == letters && letters > 1)
        return CasePattern::Upper;
    if (upper == 1 && firstUpper)
        return CasePattern::Title;
    return CasePattern::Mixed;
}

} // namespace

std::shared_ptr<const WordFrequencies> WordFrequencies::forLanguage(std::uint16_t language,
                                                                    const ByteCharset &codePage)
{
    static std::mutex mutex;
    // Kept for the process, like the dictionaries.
    static auto &loaded = *new std::map<std::pair<std::string, const ByteCharset *>,
                                        std::shared_ptr<const WordFrequencies>>;
    const std::string code = languageCode(language);
    // Unknown ids return nullptr without touching the cache or the lock.
    if (code.empty())
        return nullptr;
    std::lock_guard lock(mutex);
    // The key holds the code page's address, so two ByteCharset objects for one encoding get
    // separate entries.
    const auto key = std::make_pair(code, &codePage);
    if (auto it = loaded.find(key); it != loaded.end())
        return it->second;
    auto table = load(libraryFolder() + "/frequencies/" + code + ".tsv", codePage);
    // A failed load is cached as nullptr too, so a missing file is tried once per process.
    loaded.emplace(key, table);
    return table;
}

std::shared_ptr<const WordFrequencies> WordFrequencies::load(const std::string &path,
                                                             const ByteCharset &codePage)
{
    RegularFile file(path, MaxFrequencyFileSize);
    std::string text;
    if (!file.isOpen() || !file.readAll(text))
        return nullptr;
    auto table = std::shared_ptr<WordFrequencies>(new WordFrequencies);
    double total = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        // Past the last newline this goes beyond the text's size and ends the loop.
        at = end + 1;
        const size_t tab = line.find('\t');
        // Lines without a tab, or with an empty word, are skipped.
        if (tab == std::string_view::npos || tab == 0)
            continue;
        std::uint64_t count = 0;
        // At least one character must follow the tab; any non-digit rejects the line.
        bool digits = tab + 1 < line.size();
        for (size_t i = tab + 1; i < line.size() && digits; ++i) {
            digits = line[i] >= '0' && line[i] <= '9';
            // Saturating at UINT32_MAX on each step keeps the 64-bit product from overflowing on
            // long digit runs.
            count = std::min<std::uint64_t>(count * 10 + static_cast<unsigned>(line[i] - '0'),
                                            UINT32_MAX);
        }
        if (!digits || count == 0)
            continue;
        std::string word = codePage.fromUtf8(line.substr(0, tab), '\0');
        // The '\0' replacement marks characters the code page lacks; such words are dropped.
        if (word.find('\0') != std::string::npos)
            continue; // the code page cannot hold it
        // Repeated words add up, still saturating at UINT32_MAX.
        auto [it, fresh] = table->m_counts.emplace(std::move(word), 0);
        const auto before = it->second;
        it->second =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(before + count, UINT32_MAX));
        // Only the increase actually stored is added, so total stays the sum of stored counts: a
        // count of 5 on UINT32_MAX - 1 adds 1.
        total += static_cast<double>(it->second - before);
    }
    if (table->m_counts.empty())
        return nullptr;
    table->m_logTotal = std::log(total);
    return table;
}

double WordFrequencies::logShare(std::string_view lowerWord) const
{
    const auto it = m_counts.find(lowerWord);
    // With a total of 1000, a count of 10 gives log(10) - log(1000) ≈ -4.61; an unseen word gives
    // log(0.5 / 1000) ≈ -7.60.
    const double count = it == m_counts.end() ? 0.5 : static_cast<double>(it->second);
    return std::log(count) - m_logTotal;
}

SuggestionRanker::SuggestionRanker(const ByteCharset &codePage,
                                   std::shared_ptr<const WordFrequencies> frequencies,
                                   RankingWeights weights)
    : m_codePage(codePage), m_frequencies(std::move(frequencies)), m_weights(weights)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const unsigned char low = codePage.toLower(byte);
        // By default the base is the lower-case byte itself; only non-ASCII letters are looked up
        // further.
        m_base[byte] = low;
        if (!codePage.isLetter(byte) || low < 0x80)
            continue;
        char32_t c = codePage.toUnicode(low);
        // Letters with a stroke have no decomposition.
        switch (c) {
        case U'ł':
            c = U'l';
            break;
        case U'đ':
            c = U'd';
            break;
        case U'ø':
            c = U'o';
            break;
        case U'ħ':
            c = U'h';
            break;
        case U'ı':
            c = U'i';
            break;
        default:
            if (U_SUCCESS(status)) {
                icu::UnicodeString decomposition;
                // The first code point of the canonical decomposition is the base letter: é
                // decomposes to e and a combining acute.
                if (nfd->getDecomposition(static_cast<UChar32>(c), decomposition) &&
                    decomposition.length() > 0)
                    c = static_cast<char32_t>(decomposition.char32At(0));
            }
        }
        const int base = codePage.fromUnicode(c);
        // The base replaces the default only when the code page holds it as an ASCII byte.
        if (base >= 0 && base < 0x80)
            m_base[byte] = static_cast<unsigned char>(base);
    }
    m_keyRow.fill(-1);
    m_keyColumn.fill(-1);
    const char *rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 3; ++r) {
        // Keys are lower-case ASCII; m_base maps capitals and accented letters onto them before
        // lookup.
        for (int c = 0; rows[r][c]; ++c) {
            const auto key = static_cast<unsigned char>(rows[r][c]);
            m_keyRow[key] = static_cast<std::int8_t>(r);
            m_keyColumn[key] = static_cast<std::int8_t>(c);
        }
    }
}

bool SuggestionRanker::neighbours(unsigned char a, unsigned char b) const
{
    // Comparing bases makes accented letters neighbours too: ś has base s, so it neighbours a.
    a = m_base[a];
    b = m_base[b];
    if (a == b || m_keyRow[a] < 0 || m_keyRow[b] < 0)
        return false;
    const int ra = m_keyRow[a], ca = m_keyColumn[a], rb = m_keyRow[b], cb = m_keyColumn[b];
    if (ra == rb)
        return std::abs(ca - cb) == 1;
    // Each row sits half a key to the right of the one above it.
    if (rb == ra + 1)
        return cb == ca || cb == ca - 1;
    if (rb == ra - 1)
        return cb == ca || cb == ca + 1;
    return false;
}

double SuggestionRanker::substitutionCost(unsigned char typed, unsigned char intended) const
{
    if (typed == intended)
        return 0;
    // Same base, different bytes: a dropped or different diacritic, as "a" typed for "ą".
    if (m_base[typed] == m_base[intended])
        return m_weights.diacritic;
    return neighbours(typed, intended) ? m_weights.neighbourKey : m_weights.substitution;
}

double SuggestionRanker::editCost(std::string_view typo, std::string_view intended) const
{
    // Weighted optimal string alignment: d[i][j] turns intended[0, j) into typo[0, i).
    const size_t n = typo.size(), m = intended.size();
    const auto t = [&](size_t i) { return static_cast<unsigned char>(typo[i]); };
    const auto w = [&](size_t j) { return static_cast<unsigned char>(intended[j]); };
    // The full (n+1) by (m+1) table, one row per typed prefix.
    std::vector<double> d((n + 1) * (m + 1));
    const auto at = [&](size_t i, size_t j) -> double & { return d[i * (m + 1) + j]; };
    const auto extraCost = [&](size_t i, size_t j) { // typo[i - 1] typed on top
        const unsigned char c = t(i - 1);
        // An extra letter costs doubled when it repeats the typed letter before it or the intended
        // letter at this point, and extraNeighbour when it is a key neighbour of one of them.
        if ((i >= 2 && t(i - 2) == c) || (j < m && w(j) == c))
            return m_weights.doubled;
        if ((i >= 2 && neighbours(t(i - 2), c)) || (j < m && neighbours(w(j), c)))
            return m_weights.extraNeighbour;
        return m_weights.extra;
    };
    const auto lostCost = [&](size_t j) { // intended[j - 1] not typed
        const unsigned char c = w(j - 1);
        // A lost letter costs lostDouble when it is one of an equal pair in the intended word.
        if ((j >= 2 && w(j - 2) == c) || (j < m && w(j) == c))
            return m_weights.lostDouble;
        return m_weights.lost;
    };
    at(0, 0) = 0;
    // First row: every intended letter so far lost.
    for (size_t j = 1; j <= m; ++j)
        at(0, j) = at(0, j - 1) + lostCost(j);
    for (size_t i = 1; i <= n; ++i) {
        // First column: every typed letter so far extra.
        at(i, 0) = at(i - 1, 0) + extraCost(i, 0);
        for (size_t j = 1; j <= m; ++j) {
            double best = at(i - 1, j - 1) + substitutionCost(t(i - 1), w(j - 1));
            best = std::min(best, at(i - 1, j) + extraCost(i, j));
            best = std::min(best, at(i, j - 1) + lostCost(j));
            // Adjacent swap: "teh" for "the" costs 1.5 through this step from at(1, 1) = 0; two
            // substitutions of the non-neighbours e and h would cost 11.
            if (i >= 2 && j >= 2 && t(i - 1) == w(j - 2) && t(i - 2) == w(j - 1))
                best = std::min(best, at(i - 2, j - 2) + m_weights.transposition);
            at(i, j) = best;
        }
    }
    return at(n, m);
}

double SuggestionRanker::cost(std::string_view typo, std::string_view candidate, size_t place) const
{
    // Lowered once and reused for both the edit cost and the frequency lookups.
    const std::string lowerCandidate = m_codePage.lower(candidate);
    double total =
        editCost(m_codePage.lower(typo), lowerCandidate) + m_weights.hunspellRank * static_cast<double>(place);
    // Case patterns are compared on the original, unlowered words.
    if (casePattern(m_codePage, typo) != casePattern(m_codePage, candidate))
        total += m_weights.casePattern;
    if (m_frequencies) {
        // A suggestion of several words is as likely as its words together.
        double share = 0;
        size_t from = 0;
        // Splits at spaces and hyphens; "ice cream" adds logShare("ice") and logShare("cream"),
        // and empty pieces between two separators are skipped.
        while (from <= lowerCandidate.size()) {
            size_t to = lowerCandidate.find_first_of(" -", from);
            if (to == std::string::npos)
                to = lowerCandidate.size();
            if (to > from)
                share += m_frequencies->logShare(
                    std::string_view(lowerCandidate).substr(from, to - from));
            // After the last piece, from passes the size and ends the loop.
            from = to + 1;
        }
        // Shares are negative, so rarer words cost more: a share of -5 adds 3.9 and -10 adds 7.8.
        total -= m_weights.frequency * share;
    }
    return total;
}

void SuggestionRanker::rank(std::string_view typo, std::vector<std::string> &candidates) const
{
    // Fewer than two candidates have nothing to reorder.
    if (candidates.size() < 2)
        return;
    std::vector<std::pair<double, size_t>> order;
    order.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        order.emplace_back(cost(typo, candidates[i], i), i);
    // A stable sort keeps equal costs in Hunspell's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> ranked;
    ranked.reserve(candidates.size());
    for (const auto &entry : order)
        ranked.push_back(std::move(candidates[entry.second]));
    candidates = std::move(ranked);
}

} // namespace zorvik::proofing
