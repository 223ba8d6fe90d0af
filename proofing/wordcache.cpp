/*
 * Caches a yes/no answer per word in a linear-probing hash table whose slots hold each word's hash
 * plus offset and length into one shared string. find and insert both hash the word and call
 * slotOf; insert may first clear the table or grow it, and grow rehashes from the stored hashes.
 */
#include "wordcache.h"

#include <cstring>
#include <limits>

namespace zorvik::proofing {
namespace {

constexpr std::size_t InitialSlots = 1024;

} // namespace

std::uint32_t WordCache::hashOf(std::string_view word)
{
    // FNV-1a: words are short, and this is cheaper than a block hash for them.
    std::uint32_t h = 2166136261u;
    for (const char c : word) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

std::size_t WordCache::slotOf(std::string_view word, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    // The slot count is always a power of two (1024, then doubled), so the mask wraps the probe.
    // The loop ends because insert keeps the table at most half full.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (!slot.used)
            return i;
        // Hash and length are compared before the bytes, so most mismatches never touch m_words.
        if (slot.hash == hash && slot.length == word.size() &&
            std::memcmp(m_words.data() + slot.offset, word.data(), word.size()) == 0)
            return i;
    }
}

std::optional<bool> WordCache::find(std::string_view word) const
{
    if (m_count == 0)
        return std::nullopt;
    const Slot &slot = m_slots[slotOf(word, hashOf(word))];
    if (!slot.used)
        return std::nullopt;
    return slot.correct;
}

void WordCache::insert(std::string_view word, bool correct, std::size_t maxWords)
{
    // For example, with maxWords 1000 and 1000 words cached, the next insert starts from an empty
    // cache.
    if (m_count >= maxWords ||
        m_words.size() + word.size() > std::numeric_limits<std::uint32_t>::max())
        clear();
    // At most half full, so that probes stay short.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const std::uint32_t hash = hashOf(word);
    Slot &slot = m_slots[slotOf(word, hash)];
    // The word is already present, so its first answer is kept.
    if (slot.used)
        return;
    slot = Slot{hash, static_cast<std::uint32_t>(m_words.size()),
                static_cast<std::uint32_t>(word.size()), true, correct};
    m_words.append(word);
    ++m_count;
}

void WordCache::clear()
{
    m_slots.clear();
    m_words.clear();
    m_count = 0;
}

void WordCache::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? InitialSlots : old.size() * 2, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.used)
            continue;
        // Only stored hashes are needed here. Entries are distinct, so the first free slot is
        // taken.
        std::size_t i = slot.hash & mask;
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

} // namespace zorvik::proofing
