#include "engine.h"
#include "enginelimits.h"
#include "textbytes.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

namespace zorvik::proofing {

using namespace zorvik::csapi;

namespace {

// Handles of main dictionaries and ids of user dictionaries, unique in the process and
// never one of the list ids.
std::uint32_t nextHandle()
{
    static std::atomic<std::uint32_t> next{1};
    std::uint32_t id;
    do {
        id = next++;
    } while (id == 0 || (id >= ChangeOnceList && id <= IgnoreAlwaysList));
    return id;
}

// The optimal string alignment distance (Levenshtein with transpositions) when it is at
// most `limit`, else limit + 1. Only the cells within `limit` of the diagonal are
// computed, so a call costs the length times the limit rather than the product of the
// two lengths (long words against long entries).
size_t editDistance(std::string_view a, std::string_view b, size_t limit)
{
    const size_t n = a.size(), m = b.size();
    const size_t over = limit + 1;
    if ((n > m ? n - m : m - n) > limit)
        return over;
    // Cells outside the band stay `over`; each row rewrites only its band and the cell
    // just left of it, which the next cell reads.
    std::vector<size_t> prev2(m + 1, over), prev(m + 1, over), cur(m + 1, over);
    for (size_t j = 0; j <= std::min(m, limit); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        const size_t lo = i > limit ? i - limit : 0;
        const size_t hi = std::min(m, i + limit);
        size_t best = over;
        if (lo == 0)
            cur[0] = i;
        else
            cur[lo - 1] = over;
        for (size_t j = std::max<size_t>(lo, 1); j <= hi; ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            size_t d = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, prev2[j - 2] + 1);
            cur[j] = std::min(d, over);
            best = std::min(best, cur[j]);
        }
        if (lo == 0)
            best = std::min(best, cur[0]);
        if (best > limit)
            return over; // every path through this row is already too long
        std::swap(prev2, prev);
        std::swap(prev, cur);
    }
    return std::min(prev[m], over);
}

// 1 for the Roman digits in capitals, 2 in small letters.
constexpr std::array<std::uint8_t, 256> RomanLetters = [] {
    std::array<std::uint8_t, 256> table{};
    for (const char c : std::string_view("IVXLCDM")) {
        table[static_cast<unsigned char>(c)] = 1;
        table[static_cast<unsigned char>(c - 'A' + 'a')] = 2;
    }
    return table;
}();

// A Roman numeral in its standard form (I..MMMMCMXCIX), all upper or all lower case.
bool isRomanNumeral(std::string_view word)
{
    if (word.empty())
        return false;
    const std::uint8_t kind = RomanLetters[static_cast<unsigned char>(word[0])];
    if (kind == 0)
        return false;
    std::string s;
    for (const char ch : word) {
        if (RomanLetters[static_cast<unsigned char>(ch)] != kind)
            return false;
        s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
    }
    size_t i = 0;
    auto repeat = [&](char c, int max) {
        for (int k = 0; k < max && i < s.size() && s[i] == c; ++k)
            ++i;
    };
    auto digit = [&](char one, char five, char ten) {
        if (i + 1 < s.size() && s[i] == one && (s[i + 1] == five || s[i + 1] == ten)) {
            i += 2;
            return;
        }
        if (i < s.size() && s[i] == five)
            ++i;
        repeat(one, 3);
    };
    repeat('M', 4);
    digit('C', 'D', 'M');
    digit('X', 'L', 'C');
    digit('I', 'V', 'X');
    return i == s.size();
}

std::uint8_t rating(std::string_view word, std::string_view suggestion)
{
    // Distances of 5 and more all rate 1.
    const size_t d = editDistance(word, suggestion, 4);
    return static_cast<std::uint8_t>(d >= 5 ? 1 : 255 - 50 * d);
}

// Common abbreviations that the dictionaries list without their full stop, so that the
// dictionary alone cannot tell them from words ("np" is in pl_PL like "kot").
std::vector<const char *> knownAbbreviations(std::uint16_t language)
{
    switch (language & 0x3FF) {
    case 0x15: // Polish
        return {"np",    "itd",  "itp", "tzw",   "tj",    "ok",   "ul",  "al", "pl",  "os",  "godz",
                "min",   "ds",   "dr",  "mgr",   "inż",   "prof", "im",  "św", "wg",  "zob", "por",
                "ww",    "tys",  "mln", "mld",   "zł",    "gr",   "str", "nr", "woj", "pow", "gm",
                "ks",    "płk",  "gen", "ppor",  "red",   "wyd",  "tel", "jw", "cdn", "ang", "łac",
                "niem",  "ros",  "fr",  "m.in",  "p.n.e", "n.e",  "r",   "w",  "s",   "ur",  "zm",
                "oprac", "tłum", "cz",  "rozdz", "art",   "ust",  "pkt"};
    case 0x09: // English
        return {"e.g",    "i.e", "etc", "vs",  "mr",  "mrs", "ms",  "dr",   "prof", "st",   "no",
                "approx", "cf",  "fig", "al",  "jr",  "sr",  "inc", "ltd",  "co",   "corp", "dept",
                "est",    "vol", "ed",  "eds", "p",   "pp",  "ch",  "sec",  "min",  "max",  "jan",
                "feb",    "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct",  "nov",  "dec"};
    default:
        return {};
    }
}

// Shortens the strings of a list entry so that together, each with its terminating NUL,
// they take at most `room` bytes; each keeps at least one byte, and UTF-8 text is cut
// between characters. False when not even that fits.
bool cutToFit(std::vector<std::string> &entry, size_t room, bool utf8)
{
    if (room < 2 * entry.size())
        return false;
    const size_t share = room / entry.size() - 1;
    for (std::string &s : entry) {
        if (s.size() <= share)
            continue;
        size_t cut = share;
        while (utf8 && cut > 1 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return true;
}

void writeEmptyList(SpellResult *result)
{
    if (result->Buffer && result->BufferSize >= 1)
        result->Buffer[0] = '\0';
    result->Count = 0;
}

} // namespace

SpellEngine::SpellEngine(const SpecialChars &specialChars) : m_special(specialChars) {}

const SuggestionRanker *SpellEngine::MainDict::suggestionRanker() const
{
    if (!rankerLoaded) {
        rankerLoaded = true;
        if (auto frequencies = WordFrequencies::forLanguage(language, *codePage))
            ranker = std::make_shared<SuggestionRanker>(*codePage, std::move(frequencies));
    }
    return ranker.get();
}

const SpellEngine::MainDict *SpellEngine::defaultMainDict() const
{
    return m_mainDicts.empty() ? nullptr : &m_mainDicts.begin()->second;
}

std::uint32_t SpellEngine::openMainDict(const char *path, std::uint16_t language,
                                        MainDictRecord *record)
{
    if (!path || !*path || !record)
        return SpellErrInvalidArgument;
    const int codePage = codePageForLanguage(language);
    const ByteCharset *charset = ByteCharset::windowsCodePage(codePage);
    if (!charset)
        return SpellErrUnsupportedCodePage;
    std::uint32_t error = SpellErrDictionaryLoad;
    std::shared_ptr<Dictionary> dictionary = Dictionary::open(path, error);
    if (!dictionary)
        return error;

    MainDict md;
    md.language = language;
    md.codePage = charset;
    md.dictionary = dictionary;
    md.transcoder = std::make_unique<Transcoder>(*charset, *dictionary);
    md.tokenizer = TokenizerConfig::make(*charset, dictionary->wordChars(), m_special.SoftHyphen,
                                         m_special.Ignore);
    for (const char *abbreviation : knownAbbreviations(language))
        md.abbreviations.insert(charset->fromUtf8(abbreviation));
    const std::uint32_t handle = nextHandle();
    m_mainDicts.emplace(handle, std::move(md));

    std::memset(record, 0, sizeof *record);
    record->Handle = handle;
    record->Language = language;
    record->CodePage = static_cast<std::uint16_t>(codePage);
    return 0;
}

std::uint32_t SpellEngine::closeMainDict(const MainDictRecord *record)
{
    if (!record)
        return SpellErrInvalidArgument;
    // Records are packed: copy the handle out instead of binding a reference to it.
    const std::uint32_t handle = record->Handle;
    const auto it = m_mainDicts.find(handle);
    if (it == m_mainDicts.end())
        return SpellErrInvalidDictId;
    std::shared_ptr<Dictionary> dictionary = std::move(it->second.dictionary);
    m_mainDicts.erase(it);
    // Only the process's table of loaded dictionaries (and this) still hold it: no check
    // is running on it.
    if (dictionary.use_count() <= 2)
        dictionary->releasePages();
    return 0;
}

std::uint32_t SpellEngine::openUserDict(const char *path, bool create, std::uint32_t *id,
                                        std::uint32_t *readOnly)
{
    if (!path || !*path || !id)
        return SpellErrInvalidArgument;
    std::uint32_t error = SpellErrFileRead;
    std::shared_ptr<UserDictionary> dictionary = UserDictionary::open(path, create, error);
    if (!dictionary)
        return error;
    const std::uint32_t handle = nextHandle();
    m_userDicts.emplace(handle, dictionary);
    *id = handle;
    if (readOnly)
        *readOnly = dictionary->readOnly() ? 1 : 0;
    return 0;
}

std::uint32_t SpellEngine::closeUserDict(std::uint32_t id)
{
    return m_userDicts.erase(id) ? 0 : SpellErrInvalidDictId;
}

std::uint32_t SpellEngine::addWord(std::uint32_t listId, const char *word)
{
    if (!word || !*word || std::strlen(word) > MaxWordLength)
        return SpellErrInvalidArgument;
    if (listId == IgnoreAlwaysList) {
        m_ignoreAlways.insert(word);
        return 0;
    }
    const auto it = m_userDicts.find(listId);
    if (it == m_userDicts.end())
        return SpellErrInvalidDictId;
    const MainDict *md = defaultMainDict();
    if (!md)
        return SpellErrNoMainDict; // the word's code page is not known yet
    return it->second->add(md->codePage->toUtf8(word));
}

std::uint32_t SpellEngine::addChange(std::uint32_t listId, const char *word,
                                     const char *replacement)
{
    if (!word || !*word || !replacement || std::strlen(word) > MaxWordLength ||
        std::strlen(replacement) > MaxWordLength)
        return SpellErrInvalidArgument;
    if (listId != ChangeOnceList && listId != ChangeAlwaysList)
        return SpellErrInvalidDictId;
    // The latest decision about a word wins.
    auto &list = listId == ChangeOnceList ? m_changeOnce : m_changeAlways;
    auto &other = listId == ChangeOnceList ? m_changeAlways : m_changeOnce;
    other.erase(word);
    list[word] = replacement;
    return 0;
}

std::uint32_t SpellEngine::deleteWord(std::uint32_t listId, const char *word)
{
    if (!word || !*word)
        return SpellErrInvalidArgument;
    switch (listId) {
    case ChangeOnceList:
        return m_changeOnce.erase(word) ? 0 : SpellErrInvalidArgument;
    case ChangeAlwaysList:
        return m_changeAlways.erase(word) ? 0 : SpellErrInvalidArgument;
    case IgnoreAlwaysList:
        return m_ignoreAlways.erase(word) ? 0 : SpellErrInvalidArgument;
    default:
        break;
    }
    const auto it = m_userDicts.find(listId);
    if (it == m_userDicts.end())
        return SpellErrInvalidDictId;
    const MainDict *md = defaultMainDict();
    if (!md)
        return SpellErrNoMainDict;
    return it->second->remove(md->codePage->toUtf8(word));
}

std::uint32_t SpellEngine::clearList(std::uint32_t listId)
{
    switch (listId) {
    case ChangeOnceList:
        m_changeOnce.clear();
        return 0;
    case ChangeAlwaysList:
        m_changeAlways.clear();
        return 0;
    case IgnoreAlwaysList:
        m_ignoreAlways.clear();
        return 0;
    default:
        break;
    }
    const auto it = m_userDicts.find(listId);
    return it == m_userDicts.end() ? SpellErrInvalidDictId : it->second->clear();
}

std::uint32_t SpellEngine::listSize(std::uint32_t listId, std::uint32_t *count)
{
    if (!count)
        return SpellErrInvalidArgument;
    switch (listId) {
    case ChangeOnceList:
        *count = static_cast<std::uint32_t>(m_changeOnce.size());
        return 0;
    case ChangeAlwaysList:
        *count = static_cast<std::uint32_t>(m_changeAlways.size());
        return 0;
    case IgnoreAlwaysList:
        *count = static_cast<std::uint32_t>(m_ignoreAlways.size());
        return 0;
    default:
        break;
    }
    const auto it = m_userDicts.find(listId);
    if (it == m_userDicts.end())
        return SpellErrInvalidDictId;
    *count = static_cast<std::uint32_t>(it->second->size());
    return 0;
}

std::uint32_t SpellEngine::getList(std::uint32_t listId, std::uint32_t first, SpellResult *result)
{
    if (!result || !result->Buffer || result->BufferSize < 1)
        return SpellErrInvalidArgument;
    // The entries from `first` on (one or two strings each), only as many as may fit the
    // buffer: a caller pages through a long list one buffer at a time.
    std::vector<std::vector<std::string>> entries;
    size_t total = 0;
    size_t bytes = 0;
    auto take = [&](std::vector<std::string> entry) {
        for (const auto &s : entry)
            bytes += s.size() + 1;
        entries.push_back(std::move(entry));
        return bytes < result->BufferSize;
    };
    auto takeFrom = [&](const auto &container, auto &&makeEntry) {
        total = container.size();
        if (first >= total)
            return;
        for (auto it = std::next(container.begin(), first); it != container.end();)
            if (!take(makeEntry(*it++)))
                break;
    };
    bool utf8 = false; // a user dictionary's words before any main dictionary gives a code page
    switch (listId) {
    case ChangeOnceList:
    case ChangeAlwaysList:
        takeFrom(listId == ChangeOnceList ? m_changeOnce : m_changeAlways, [](const auto &pair) {
            return std::vector<std::string>{pair.first, pair.second};
        });
        break;
    case IgnoreAlwaysList:
        takeFrom(m_ignoreAlways, [](const std::string &word) { return std::vector{word}; });
        break;
    default: {
        const auto it = m_userDicts.find(listId);
        if (it == m_userDicts.end())
            return SpellErrInvalidDictId;
        const MainDict *md = defaultMainDict();
        utf8 = md == nullptr;
        total = it->second->visitFrom(first, [&](const std::string &word) {
            return take({md ? md->codePage->fromUtf8(word) : word});
        });
    }
    }
    size_t used = 0;
    std::uint16_t count = 0;
    size_t index = 0;
    for (; index < entries.size(); ++index) {
        size_t size = 0;
        for (const auto &s : entries[index])
            size += s.size() + 1;
        if (used + size + 1 > result->BufferSize && count == 0) {
            // An entry that does not fit even an empty buffer is given cut to fit: left
            // out, it would stop every caller that pages by the count at this entry.
            if (!cutToFit(entries[index], result->BufferSize - 1u, utf8))
                return SpellErrInvalidArgument;
            size = 0;
            for (const auto &s : entries[index])
                size += s.size() + 1;
        }
        if (used + size + 1 > result->BufferSize)
            break;
        for (const auto &s : entries[index]) {
            std::memcpy(result->Buffer + used, s.c_str(), s.size() + 1);
            used += s.size() + 1;
        }
        ++count;
    }
    result->Buffer[used] = '\0';
    result->Count = count;
    result->Status = first + index >= total ? srcNoMoreSuggestions : srcNoError;
    return 0;
}

std::uint32_t SpellEngine::check(std::uint32_t command, const SpellInput *input,
                                 SpellResult *result)
{
    if (!input || !result)
        return SpellErrInvalidArgument;
    if (command == SpellCmdSuggestMore)
        return writeSuggestions(result);
    if (command != SpellCmdCheck && command != SpellCmdSuggest)
        return SpellErrInvalidArgument;
    if (input->Length == 0 || !input->Text)
        return SpellErrInvalidArgument;
    if (input->MainDictCount == 0 || !input->MainDicts)
        return m_mainDicts.empty() ? SpellErrNoMainDict : SpellErrInvalidArgument;
    const std::uint32_t handle = input->MainDicts->Handle; // packed: read by value
    const auto md = m_mainDicts.find(handle);
    if (md == m_mainDicts.end())
        return SpellErrInvalidDictId;
    std::vector<UserDictionary *> userDicts;
    if (input->UserDictCount > 0 && !input->UserDicts)
        return SpellErrInvalidArgument;
    for (std::uint16_t i = 0; i < input->UserDictCount; ++i) {
        const auto ud = m_userDicts.find(input->UserDicts[i]);
        if (ud == m_userDicts.end())
            return SpellErrInvalidDictId;
        userDicts.push_back(ud->second.get());
    }
    md->second.dictionary->beginLookups();
    const std::string_view text(input->Text, input->Length);
    if (command == SpellCmdCheck)
        return checkText(md->second, userDicts, text, input->State != SpellStateFresh, result);
    return suggest(md->second, userDicts, text, result);
}

void SpellEngine::cleanWord(std::string_view token, std::string &out) const
{
    out.assign(token);
    const char soft = static_cast<char>(m_special.SoftHyphen);
    const char ignored = static_cast<char>(m_special.Ignore);
    if ((soft && out.find(soft) != std::string::npos) ||
        (ignored && out.find(ignored) != std::string::npos))
        std::erase_if(out,
                      [&](char c) { return (soft && c == soft) || (ignored && c == ignored); });
}

std::vector<std::string> SpellEngine::caseVariants(const MainDict &md,
                                                   const std::string &word) const
{
    // A word written with a capital first letter or in capitals matches an entry written
    // in lower case (and a capitalised entry matches the word in capitals), as Hunspell
    // treats its own dictionary words.
    const ByteCharset &cp = *md.codePage;
    std::vector<std::string> variants{word};
    size_t letters = 0, upper = 0;
    for (const char ch : word) {
        const auto b = static_cast<unsigned char>(ch);
        letters += cp.isLetter(b);
        upper += cp.isUpper(b);
    }
    if (letters == 0 || upper == 0)
        return variants;
    const std::string lower = cp.lower(word);
    const bool firstUpper = cp.isUpper(static_cast<unsigned char>(word[0]));
    if (upper == letters) {
        variants.push_back(lower);
        std::string initial = lower;
        initial[0] = static_cast<char>(cp.toUpper(static_cast<unsigned char>(initial[0])));
        variants.push_back(initial);
    } else if (firstUpper && upper == 1) {
        std::string initial = word;
        initial[0] = lower[0];
        variants.push_back(initial);
    }
    return variants;
}

std::optional<std::string> SpellEngine::changeFor(const MainDict &md,
                                                  const std::map<std::string, std::string> &list,
                                                  const std::string &word) const
{
    const ByteCharset &cp = *md.codePage;
    const std::vector<std::string> variants = caseVariants(md, word);
    for (size_t i = 0; i < variants.size(); ++i) {
        const auto it = list.find(variants[i]);
        if (it == list.end())
            continue;
        std::string replacement = it->second;
        if (i == 0)
            return replacement;
        // The word was the entry in capitals or with a capital first letter: so is the
        // replacement.
        bool allUpper = true;
        for (const char ch : word) {
            if (cp.isLower(static_cast<unsigned char>(ch)))
                allUpper = false;
        }
        if (allUpper && word.size() > 1) {
            for (char &ch : replacement)
                ch = static_cast<char>(cp.toUpper(static_cast<unsigned char>(ch)));
        } else if (!replacement.empty()) {
            replacement[0] =
                static_cast<char>(cp.toUpper(static_cast<unsigned char>(replacement[0])));
        }
        return replacement;
    }
    return std::nullopt;
}

bool SpellEngine::inUserDicts(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                              const std::string &word) const
{
    if (userDicts.empty())
        return false;
    for (const std::string &variant : caseVariants(md, word)) {
        const std::string utf8 = md.codePage->toUtf8(variant);
        for (const UserDictionary *dictionary : userDicts) {
            if (dictionary->contains(utf8))
                return true;
        }
    }
    return false;
}

bool SpellEngine::isCorrect(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                            const std::string &word)
{
    md.transcoder->toDictionary(word, m_dictWord);
    if (md.dictionary->spell(m_dictWord))
        return true;
    // A UTF-8 dictionary written with ASCII apostrophes and no ICONV for the typographic
    // one gets a second try, as in Hunspell's command-line checker.
    if (md.dictionary->isUtf8() && m_dictWord.find("\xE2\x80\x99") != std::string::npos) {
        std::string ascii = m_dictWord;
        for (size_t p; (p = ascii.find("\xE2\x80\x99")) != std::string::npos;)
            ascii.replace(p, 3, "'");
        if (md.dictionary->spell(ascii))
            return true;
    }
    if (!m_ignoreAlways.empty()) {
        for (const std::string &variant : caseVariants(md, word)) {
            if (m_ignoreAlways.count(variant))
                return true;
        }
    }
    return inUserDicts(md, userDicts, word);
}

// One command 2 over a chunk: the chunk, the text its words are read in, and what the
// walk over its words carries from one word to the next.
struct SpellEngine::ChunkScan
{
    std::string_view text; // the chunk
    // The text the chunk's words are read in: the chunk itself, or the chunk of the last
    // finding when this chunk is its tail (held in previousChunk meanwhile).
    std::string_view contextText;
    size_t base = 0; // where the chunk starts in contextText
    std::string previousChunk;
    // The whole word when the chunk starts inside one (after an extra-spaces finding).
    std::string joinedWord;
    std::optional<Finding> spaceError;
    Context context;
    bool tracking = false; // sentence starts or repeated words are looked for

    size_t gapStart = 0;  // where the gap before the next word starts
    size_t skipUntil = 0; // words before this offset are not checked (mixed digits)
    bool previousIsAbbreviation = false;
    // The last run of word characters and digits measured (when it holds nothing else),
    // and what it holds.
    struct Run
    {
        size_t start = 0, end = 0;
        bool hasDigit = false, hasLetter = false;
    } run;
};

std::uint32_t SpellEngine::checkText(const MainDict &md,
                                     const std::vector<UserDictionary *> &userDicts,
                                     std::string_view text, bool continued, SpellResult *result)
{
    ChunkScan scan;
    startScan(md, text, continued, scan);
    std::optional<Finding> found = findInWords(md, userDicts, scan);
    if (scan.spaceError && (!found || scan.spaceError->pos < found->pos))
        found = scan.spaceError;
    if (!found && scan.tracking)
        scanGap(md, text, scan.gapStart, text.size(), scan.context, scan.previousIsAbbreviation);
    m_context = scan.context;
    return writeFinding(scan, found, result);
}

void SpellEngine::startScan(const MainDict &md, std::string_view text, bool continued,
                            ChunkScan &scan)
{
    scan.text = text;
    scan.contextText = text;
    scan.tracking = option(spoFindUncappedSentences) || option(spoFindRepeatWord);
    scan.context = continued ? m_context : Context{};

    // Going on after the last error in the same chunk: its beginning is context.
    if (!continued && !m_errorChunk.empty() && text.size() <= m_errorChunk.size() - m_errorPos &&
        std::string_view(m_errorChunk).substr(m_errorChunk.size() - text.size()) == text) {
        scan.previousChunk.swap(m_errorChunk);
        scan.base = scan.previousChunk.size() - text.size();
        scan.contextText = scan.previousChunk;
    }
    m_errorChunk.clear();
    const std::string_view contextText = scan.contextText;
    const size_t base = scan.base;
    const auto before = static_cast<unsigned char>(base > 0 ? contextText[base - 1] : ' ');

    if (option(spoFindExtraSpaces) || option(spoFindSpacesBeforePunc) ||
        option(spoFindSpacesAfterPunc))
        scan.spaceError = findSpaceError(md, text, before);

    // An extra-spaces finding ends with the first letter of the next word, so the text
    // after it can start inside a word: that word is checked whole.
    if (md.tokenizer.word[before] && md.tokenizer.word[static_cast<unsigned char>(text[0])]) {
        size_t s = base, e = base;
        while (s > 0 && md.tokenizer.word[static_cast<unsigned char>(contextText[s - 1])])
            --s;
        while (e < contextText.size() &&
               md.tokenizer.word[static_cast<unsigned char>(contextText[e])])
            ++e;
        scan.joinedWord.assign(contextText.substr(s, e - s));
    }
}

std::optional<SpellEngine::Finding>
SpellEngine::findInWords(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                         ChunkScan &scan)
{
    const std::string_view text = scan.text;
    const bool runs = option(spoIgnoreMixedDigits) || option(spoFindInitialNumerals);
    Tokenizer tokenizer(md.tokenizer, scan.contextText, scan.base);
    size_t s = 0, e = 0;
    while (tokenizer.next(s, e)) {
        s -= scan.base;
        e -= scan.base;
        if (scan.spaceError && scan.spaceError->pos < s)
            return scan.spaceError;
        if (scan.tracking)
            scanGap(md, text, scan.gapStart, s, scan.context, scan.previousIsAbbreviation);
        const std::string_view token = text.substr(s, e - s);
        bool skip = s < scan.skipUntil;
        if (!skip && runs) {
            if (auto found = digitRunFinding(md, scan, s, e, skip))
                return found;
        }
        if (!skip)
            skip = ignoredByOptions(md, token);

        cleanWord(s == 0 && !scan.joinedWord.empty() ? std::string_view(scan.joinedWord) : token,
                  m_word);
        if (!skip) {
            if (auto found = wordFinding(md, userDicts, scan, s, e, token))
                return found;
        }
        if (scan.tracking) {
            if (auto found = trackWord(md, scan, s, e, skip))
                return found;
        }
        if (!skip && option(spoFindMissingSpaces)) {
            if (auto found = missingSpace(md, text, s, e))
                return found;
        }
        scan.gapStart = e;
    }
    return std::nullopt;
}

std::optional<SpellEngine::Finding> SpellEngine::digitRunFinding(const MainDict &md,
                                                                 ChunkScan &scan, size_t s,
                                                                 size_t e, bool &skip) const
{
    // The word with the digits glued to it ("mp3", "3kota", "abc12def"). A run can hold
    // many words ("a1a1a1..."), so a run of nothing but word characters and digits is
    // measured once: a later word inside it has the same run.
    const ByteCharset &cp = *md.codePage;
    const std::string_view text = scan.text;
    const size_t n = text.size();
    auto inRun = [&](size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        return isDigit(c) || md.tokenizer.word[c];
    };
    ChunkScan::Run here = scan.run;
    if (s < scan.run.start || e > scan.run.end) {
        here = ChunkScan::Run{s, e, false, false};
        while (here.start > 0 && inRun(here.start - 1))
            --here.start;
        while (here.end < n && inRun(here.end))
            ++here.end;
        bool plain = true; // an apostrophe or an entity in the word ends the reuse
        for (size_t i = here.start; i < here.end; ++i) {
            here.hasDigit |= isDigit(static_cast<unsigned char>(text[i]));
            here.hasLetter |= cp.isLetter(static_cast<unsigned char>(text[i]));
            plain = plain && inRun(i);
        }
        scan.run = plain ? here : ChunkScan::Run{};
    }
    if (here.hasDigit && here.hasLetter) {
        if (option(spoFindInitialNumerals) &&
            isDigit(static_cast<unsigned char>(text[here.start])))
            return Finding{srcInitialNumeral, here.start, here.end - here.start, {}};
        if (option(spoIgnoreMixedDigits)) {
            scan.skipUntil = here.end;
            skip = true;
        }
    }
    return std::nullopt;
}

bool SpellEngine::ignoredByOptions(const MainDict &md, std::string_view token) const
{
    if (option(spoIgnoreAllCaps)) {
        const ByteCharset &cp = *md.codePage;
        bool letter = false, lower = false;
        for (const char ch : token) {
            letter |= cp.isLetter(static_cast<unsigned char>(ch));
            lower |= cp.isLower(static_cast<unsigned char>(ch));
        }
        if (letter && !lower)
            return true;
    }
    return option(spoIgnoreRomanNumerals) && isRomanNumeral(token);
}

std::optional<SpellEngine::Finding>
SpellEngine::wordFinding(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                         const ChunkScan &scan, size_t s, size_t e, std::string_view token)
{
    if (!m_changeAlways.empty()) {
        if (auto replacement = changeFor(md, m_changeAlways, m_word))
            return Finding{srcChangeAlways, s, e - s, std::move(*replacement)};
    }
    if (!m_changeOnce.empty()) {
        if (auto replacement = changeFor(md, m_changeOnce, m_word))
            return Finding{srcChangeOnce, s, e - s, std::move(*replacement)};
    }
    if (!isCorrect(md, userDicts, m_word))
        return Finding{srcUnknownWord, s, e - s, {}};
    if (option(spoFindUncappedSentences) && scan.context.sentence == Sentence::Starts &&
        md.codePage->isLower(static_cast<unsigned char>(token[0])))
        return Finding{srcSentenceCapital, s, e - s, {}};
    return std::nullopt;
}

std::optional<SpellEngine::Finding> SpellEngine::trackWord(const MainDict &md, ChunkScan &scan,
                                                           size_t s, size_t e, bool skip) const
{
    const ByteCharset &cp = *md.codePage;
    Context &context = scan.context;
    std::string lowerWord = cp.lower(m_word);
    const bool letter = std::any_of(m_word.begin(), m_word.end(), [&](char ch) {
        return cp.isLetter(static_cast<unsigned char>(ch));
    });
    if (!skip && option(spoFindRepeatWord) && letter && context.gapOnlySpaces &&
        context.gapHasSpace && lowerWord == context.previousWord)
        return Finding{srcRepeatedWord, s, e - s, {}};
    context.previousWord = std::move(lowerWord);
    context.sentence = Sentence::Inside;
    context.gapOnlySpaces = true;
    context.gapHasSpace = false;
    scan.previousIsAbbreviation = option(spoFindUncappedSentences) && e < scan.text.size() &&
                                  scan.text[e] == '.' && isAbbreviation(md, m_word);
    return std::nullopt;
}

std::optional<SpellEngine::Finding> SpellEngine::missingSpace(const MainDict &md,
                                                              std::string_view text, size_t s,
                                                              size_t e) const
{
    // "kot,pies", "kot.Pies": the word, the mark and the word glued to it. After a full
    // stop only a capital counts (file names, "e.g."), and not after one letter.
    const size_t n = text.size();
    if (e + 1 >= n)
        return std::nullopt;
    const ByteCharset &cp = *md.codePage;
    const auto c = static_cast<unsigned char>(text[e]);
    const auto next = static_cast<unsigned char>(text[e + 1]);
    const bool mark = c == ',' || c == ';' || c == '!' || c == '?' || c == '.';
    if (!mark || !cp.isLetter(next) || (c == '.' && (!cp.isUpper(next) || e - s <= 1)))
        return std::nullopt;
    size_t f = e + 1;
    while (f < n && md.tokenizer.word[static_cast<unsigned char>(text[f])])
        ++f;
    return Finding{srcMissingSpace, s, f - s, {}};
}

std::uint32_t SpellEngine::writeFinding(ChunkScan &scan, const std::optional<Finding> &found,
                                        SpellResult *result)
{
    result->Status = found ? found->status : static_cast<std::uint16_t>(srcNoError);
    writeEmptyList(result);
    if (!found)
        return 0;
    // The chunk kept for the next call: the one already held when this call went on in
    // it, so a long line with many errors is not copied again for each of them.
    if (!scan.previousChunk.empty())
        m_errorChunk.swap(scan.previousChunk);
    else
        m_errorChunk.assign(scan.contextText);
    m_errorPos = scan.base + found->pos;
    result->ErrorPos = static_cast<std::uint16_t>(found->pos);
    result->ErrorLen = static_cast<std::uint16_t>(found->len);
    if ((found->status == srcChangeAlways || found->status == srcChangeOnce) && result->Buffer &&
        result->BufferSize >= 2) {
        const size_t size = std::min<size_t>(found->replacement.size(), result->BufferSize - 2u);
        std::memcpy(result->Buffer, found->replacement.data(), size);
        result->Buffer[size] = '\0';
        result->Buffer[size + 1] = '\0';
        result->Count = 1;
    }
    return 0;
}

std::uint32_t SpellEngine::suggest(const MainDict &md,
                                   const std::vector<UserDictionary *> &userDicts,
                                   std::string_view word, SpellResult *result)
{
    if (!result->Buffer || result->BufferSize < 2)
        return SpellErrInvalidArgument;
    const ByteCharset &cp = *md.codePage;
    cleanWord(word, m_word);
    std::vector<std::string> list;
    // No word of any dictionary is longer than the engine takes a word: a longer one has
    // no suggestions (and costs nothing to look at).
    const bool tooLong = m_word.size() > MaxWordLength;

    if (option(spoSuggestFromUserDict) && !userDicts.empty() && !tooLong) {
        // Words of the user dictionary close to the word come first: the user taught them.
        const std::string lowerWord = cp.lower(m_word);
        const size_t limit = lowerWord.size() >= 5 ? 2 : 1;
        std::vector<std::pair<size_t, std::string>> close;
        for (const UserDictionary *dictionary : userDicts) {
            for (const std::string &utf8 : dictionary->words()) {
                // An entry whose length differs by more than the limit cannot be close
                // (its code-page length is at most its UTF-8 length).
                if (utf8.size() + limit < lowerWord.size())
                    continue;
                const std::string candidate = cp.fromUtf8(utf8, '\0');
                if (candidate.find('\0') != std::string::npos || candidate == m_word)
                    continue;
                const size_t d = editDistance(lowerWord, cp.lower(candidate), limit);
                if (d <= limit)
                    close.emplace_back(d, candidate);
            }
        }
        std::stable_sort(close.begin(), close.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &entry : close)
            list.push_back(std::move(entry.second));
    }

    if (!tooLong) {
        md.transcoder->toDictionary(m_word, m_dictWord);
        std::vector<std::string> candidates;
        for (const std::string &suggestion : md.dictionary->suggest(m_dictWord))
            candidates.push_back(md.transcoder->toCodePage(suggestion));
        // Hunspell's candidates in the order of the ranking; the user's words stay first.
        if (const SuggestionRanker *ranker = md.suggestionRanker())
            ranker->rank(m_word, candidates);
        list.insert(list.end(), std::make_move_iterator(candidates.begin()),
                    std::make_move_iterator(candidates.end()));
    }

    m_suggestions.clear();
    for (auto &item : list) {
        if (!item.empty() &&
            std::find(m_suggestions.begin(), m_suggestions.end(), item) == m_suggestions.end())
            m_suggestions.push_back(std::move(item));
    }
    m_suggestFor = m_word;
    m_nextSuggestion = 0;
    return writeSuggestions(result);
}

std::uint32_t SpellEngine::writeSuggestions(SpellResult *result)
{
    if (!result->Buffer || result->BufferSize < 2)
        return SpellErrInvalidArgument;
    const size_t capacity = result->BufferSize;
    size_t used = 0;
    std::uint16_t count = 0;
    const bool rate = option(spoRateSuggestions) && result->Ratings;
    while (m_nextSuggestion < m_suggestions.size()) {
        const std::string &s = m_suggestions[m_nextSuggestion];
        if (used + s.size() + 2 > capacity) {
            if (count == 0) {
                ++m_nextSuggestion; // longer than the whole buffer: left out
                continue;
            }
            break;
        }
        std::memcpy(result->Buffer + used, s.c_str(), s.size() + 1);
        used += s.size() + 1;
        if (rate && count < result->RatingsSize)
            result->Ratings[count] = rating(m_suggestFor, s);
        ++count;
        ++m_nextSuggestion;
    }
    result->Buffer[used] = '\0';
    result->Count = count;
    result->Status = count ? srcNoError : srcNoMoreSuggestions;
    return 0;
}

} // namespace zorvik::proofing
