#pragma once

// One engine instance (SpellInit .. SpellTerminate): its options, open dictionaries,
// change-once / change-always / ignore-always lists, the state carried from one checked
// chunk to the next and the suggestions still to be handed out.

#include "csapi.h"
#include "dictionary.h"
#include "ranking.h"
#include "tokenizer.h"
#include "userdictionary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorvik::proofing {

class SpellEngine
{
public:
    explicit SpellEngine(const csapi::SpecialChars &specialChars);

    void setOptions(std::uint32_t options) { m_options = options; }

    std::uint32_t openMainDict(const char *path, std::uint16_t language,
                               csapi::MainDictRecord *record);
    std::uint32_t closeMainDict(const csapi::MainDictRecord *record);
    std::uint32_t openUserDict(const char *path, bool create, std::uint32_t *id,
                               std::uint32_t *readOnly);
    std::uint32_t closeUserDict(std::uint32_t id);

    std::uint32_t addWord(std::uint32_t listId, const char *word);
    std::uint32_t addChange(std::uint32_t listId, const char *word, const char *replacement);
    std::uint32_t deleteWord(std::uint32_t listId, const char *word);
    std::uint32_t clearList(std::uint32_t listId);
    std::uint32_t listSize(std::uint32_t listId, std::uint32_t *count);
    std::uint32_t getList(std::uint32_t listId, std::uint32_t first, csapi::SpellResult *result);

    std::uint32_t check(std::uint32_t command, const csapi::SpellInput *input,
                        csapi::SpellResult *result);

private:
    struct MainDict
    {
        std::uint16_t language = 0;
        const ByteCharset *codePage = nullptr;
        std::shared_ptr<Dictionary> dictionary;
        std::unique_ptr<Transcoder> transcoder;
        TokenizerConfig tokenizer;
        std::set<std::string> abbreviations; // lower case, code page, without the full stop
        // Orders Hunspell's suggestions; made at the first suggestion (a check that asks
        // for none never reads the word counts), null when the language has no counts.
        mutable std::shared_ptr<const SuggestionRanker> ranker;
        mutable bool rankerLoaded = false;
        const SuggestionRanker *suggestionRanker() const;
    };

    enum class Sentence
    {
        Unknown,
        Starts,
        Inside
    };
    // What a continued chunk inherits from the text before it.
    struct Context
    {
        Sentence sentence = Sentence::Unknown;
        std::string previousWord; // lower case; empty: none
        bool gapOnlySpaces = false;
        bool gapHasSpace = false;
    };

    struct Finding
    {
        std::uint16_t status = csapi::srcNoError;
        size_t pos = 0;
        size_t len = 0;
        std::string replacement;
    };

    // Command 2: the first finding in a chunk, in the steps below.
    struct ChunkScan;
    std::uint32_t checkText(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                            std::string_view text, bool continued, csapi::SpellResult *result);
    // The chunk's context (the chunk of the last finding that it ends), its space finding
    // and the word it starts inside.
    void startScan(const MainDict &md, std::string_view text, bool continued, ChunkScan &scan);
    // The first finding of the words, in order.
    std::optional<Finding> findInWords(const MainDict &md,
                                       const std::vector<UserDictionary *> &userDicts,
                                       ChunkScan &scan);
    // A word in a run with digits: an initial-numeral finding, or skipped (mixed digits).
    std::optional<Finding> digitRunFinding(const MainDict &md, ChunkScan &scan, size_t s,
                                           size_t e, bool &skip) const;
    // A word the options leave unchecked: in capitals, or a Roman numeral.
    bool ignoredByOptions(const MainDict &md, std::string_view token) const;
    // The change lists, the dictionaries and the sentence capital for the word m_word.
    std::optional<Finding> wordFinding(const MainDict &md,
                                       const std::vector<UserDictionary *> &userDicts,
                                       const ChunkScan &scan, size_t s, size_t e,
                                       std::string_view token);
    // A repeated word; the word then becomes the context of the next one.
    std::optional<Finding> trackWord(const MainDict &md, ChunkScan &scan, size_t s, size_t e,
                                     bool skip) const;
    // A word glued to the next one by a punctuation mark.
    std::optional<Finding> missingSpace(const MainDict &md, std::string_view text, size_t s,
                                        size_t e) const;
    // The finding into the result; the chunk kept for going on after it.
    std::uint32_t writeFinding(ChunkScan &scan, const std::optional<Finding> &found,
                               csapi::SpellResult *result);
    std::uint32_t suggest(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                          std::string_view word, csapi::SpellResult *result);
    std::uint32_t writeSuggestions(csapi::SpellResult *result);

    std::optional<Finding> findSpaceError(const MainDict &md, std::string_view text,
                                          unsigned char before) const;
    void scanGap(const MainDict &md, std::string_view text, size_t from, size_t to,
                 Context &context, bool afterAbbreviation) const;
    bool isAbbreviation(const MainDict &md, std::string_view word) const;
    bool isCorrect(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                   const std::string &word);
    bool inUserDicts(const MainDict &md, const std::vector<UserDictionary *> &userDicts,
                     const std::string &word) const;
    std::vector<std::string> caseVariants(const MainDict &md, const std::string &word) const;
    std::optional<std::string> changeFor(const MainDict &md,
                                         const std::map<std::string, std::string> &list,
                                         const std::string &word) const;
    void cleanWord(std::string_view token, std::string &out) const;
    bool option(csapi::SpellOptionBit bit) const { return (m_options >> bit) & 1u; }
    const MainDict *defaultMainDict() const;

    csapi::SpecialChars m_special;
    std::uint32_t m_options = 0;
    std::map<std::uint32_t, MainDict> m_mainDicts;
    std::map<std::uint32_t, std::shared_ptr<UserDictionary>> m_userDicts;

    std::map<std::string, std::string> m_changeOnce; // code-page bytes
    std::map<std::string, std::string> m_changeAlways;
    std::set<std::string> m_ignoreAlways;

    Context m_context;
    // The chunk of the last error found and the error's offset: a fresh chunk that is its
    // tail (the checker going on after the error) is tokenized with it as context, as
    // Hunspell's checker sees the whole line.
    std::string m_errorChunk;
    size_t m_errorPos = 0;
    std::string m_suggestFor;
    std::vector<std::string> m_suggestions; // of the last command 3
    size_t m_nextSuggestion = 0;
    std::string m_word;     // scratch: the word being checked
    std::string m_dictWord; // scratch: the same in the dictionary's encoding
};

} // namespace zorvik::proofing
