// The cache of a dictionary's answers: every word stored is found with its own answer,
// through the table's growth, and a word never takes the answer of a similar one.

#include "wordcache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zorvik::proofing::WordCache;

namespace {

constexpr std::size_t Unlimited = 1u << 20;

TEST(WordCache, FindsEachWordWithItsAnswerThroughGrowth)
{
    WordCache cache;
    EXPECT_FALSE(cache.find("kot").has_value());
    // Far more words than the first table holds, answers alternating; near words
    // (prefixes, one byte apart, the empty word, bytes above 0x7F and a NUL inside).
    std::vector<std::string> words = {"kot", "kota", "ko", "", "Kot", "k\xF3t",
                                      std::string("k\0t", 3)};
    for (int i = 0; i < 5000; ++i)
        words.push_back("w" + std::to_string(i));
    for (std::size_t i = 0; i < words.size(); ++i)
        cache.insert(words[i], i % 2 == 0, Unlimited);
    ASSERT_EQ(cache.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::optional<bool> answer = cache.find(words[i]);
        ASSERT_TRUE(answer.has_value()) << i;
        EXPECT_EQ(*answer, i % 2 == 0) << i;
    }
    EXPECT_FALSE(cache.find("w5000").has_value());
    EXPECT_FALSE(cache.find("kotk").has_value());
}

TEST(WordCache, AWordStoredTwiceKeepsItsFirstAnswer)
{
    WordCache cache;
    cache.insert("kot", true, Unlimited);
    cache.insert("kot", false, Unlimited);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("kot"), std::optional<bool>(true));
}

TEST(WordCache, StartsOverAtItsLimit)
{
    WordCache cache;
    cache.insert("a", true, 2);
    cache.insert("b", false, 2);
    cache.insert("c", true, 2); // the third word clears the two before it
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_FALSE(cache.find("a").has_value());
    EXPECT_EQ(cache.find("c"), std::optional<bool>(true));
}

} // namespace
