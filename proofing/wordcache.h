#pragma once

// The answers of a dictionary to the words it has judged, in one open-addressing table
// with the words in one string: a look-up touches one slot and the word's bytes, where
// a node-based map chases a pointer per entry. Not thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik::proofing {

class WordCache
{
public:
    std::optional<bool> find(std::string_view word) const;
    // Stores the answer of a word that is not in the cache. Past `maxWords` words, or
    // when the words fill the string's 32-bit offsets, the cache starts over.
    void insert(std::string_view word, bool correct, std::size_t maxWords);
    std::size_t size() const { return m_count; }
    void clear();

private:
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        bool used = false;
        bool correct = false;
    };

    static std::uint32_t hashOf(std::string_view word);
    // The slot of the word, or the empty slot where it would go.
    std::size_t slotOf(std::string_view word, std::uint32_t hash) const;
    void grow();

    std::vector<Slot> m_slots;
    std::string m_words;
    std::size_t m_count = 0;
};

} // namespace zorvik::proofing
