// The user dictionary's format as the engine (words) and the dialog (lines) read it.
#include "platform/store/userdictionaryformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zorvik::platform::IsUserDictionaryWord;
using zorvik::platform::UserDictionaryLines;
using zorvik::platform::UserDictionaryText;
using zorvik::platform::UserDictionaryWords;

namespace {

using Strings = std::vector<std::string>;

// A short limit keeps the over-long cases readable: 8 characters a word, 32 bytes a line.
constexpr size_t MaxWord = 8;

TEST(UserDictionaryFormat, LinesAndWordsOfAFile)
{
    // The NUL is made as a one-character string because a "\0" inside a literal would end the
    // literal's conversion to std::string.
    const std::string nul(1, '\0');
    // Each case gives the raw file bytes and what each reader makes of them. Lines keep empty and
    // blank lines, surrounding blanks and words of any length. Words drop empty and blank lines,
    // trim the blanks around a word, and drop any line holding a NUL. They also drop a word over
    // MaxWord characters and a line over 32 bytes. For example, 24 spaces, "kot" and 5 spaces make
    // 32 bytes, which still yields "kot", while 30 spaces and "kot" make 33 bytes and yield
    // nothing.
    const struct
    {
        const char *name;
        std::string bytes;
        Strings lines; // as the dialog lists them
        Strings words; // as the engine takes them
    } cases[] = {
        {"LF", "kot\npies\n", {"kot", "pies"}, {"kot", "pies"}},
        {"CR LF", "kot\r\npies\r\n", {"kot", "pies"}, {"kot", "pies"}},
        {"lone CR", "kotx\rpiesx\r", {"kotx", "piesx"}, {"kotx", "piesx"}},
        {"CR CR LF: a CR line end, then an empty line", "kot\r\r\npies",
         {"kot", "", "pies"}, {"kot", "pies"}},
        {"LF CR: an empty line between", "kot\n\rpies", {"kot", "", "pies"}, {"kot", "pies"}},
        {"no final line end", "kot\npies", {"kot", "pies"}, {"kot", "pies"}},
        {"empty file", "", {}, {}},
        {"byte order mark", "\xEF\xBB\xBFkot\n", {"kot"}, {"kot"}},
        {"byte order mark only", "\xEF\xBB\xBF", {}, {}},
        {"a byte order mark later is text", "kot\n\xEF\xBB\xBFpies\n",
         {"kot", "\xEF\xBB\xBFpies"}, {"kot", "\xEF\xBB\xBFpies"}},
        {"empty and blank lines", "kot\n\n \t\npies\n", {"kot", "", " \t", "pies"},
         {"kot", "pies"}},
        {"blanks around a word", "  kot\t\n", {"  kot\t"}, {"kot"}},
        {"a blank inside stays", "Nad Odrą\n", {"Nad Odrą"}, {"Nad Odrą"}},
        {"repeated words", "kot\nkot\n", {"kot", "kot"}, {"kot", "kot"}},
        {"UTF-8", "żółw\nłódź\n", {"żółw", "łódź"}, {"żółw", "łódź"}},
        {"a cp1250 line among UTF-8 ones", "żółw\n\xbf\xf3\xb3w\n", {"żółw", "żółw"},
         {"żółw", "żółw"}},
        {"overlong UTF-8 is cp1250", "\xc0\xaf\n", {"ŔŻ"}, {"ŔŻ"}},
        {"a UTF-8 surrogate is cp1250", "\xed\xa0\x80\n", {"í\xc2\xa0\xe2\x82\xac"},
         {"í\xc2\xa0\xe2\x82\xac"}},
        {"a sequence cut short by the line end is cp1250", "\xc5\n", {"Ĺ"}, {"Ĺ"}},
        {"a byte cp1250 gives a control character", "a\x98\n", {"a\u0098"}, {"a\u0098"}},
        {"longest word, in characters", "żółwżółw\n", {"żółwżółw"}, {"żółwżółw"}},
        {"a word too long", "kotkotkot\n", {"kotkotkot"}, {}},
        {"a cp1250 word counts a byte a character", "\xbf\xf3\xb3w\xbf\xf3\xb3w\n"
         "\xbf\xf3\xb3w\xbf\xf3\xb3wx\n",
         {"żółwżółw", "żółwżółwx"}, {"żółwżółw"}},
        {"a line of 32 bytes with blanks", std::string(24, ' ') + "kot" + std::string(5, ' '),
         {std::string(24, ' ') + "kot" + std::string(5, ' ')}, {"kot"}},
        {"a line longer than 32 bytes", std::string(30, ' ') + "kot",
         {std::string(30, ' ') + "kot"}, {}},
        {"a NUL in a line", "ko" + nul + "t\npies\n", {"ko" + nul + "t", "pies"}, {"pies"}},
    };
    // Both readers must agree on where lines split, so each case is checked through both.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserDictionaryLines(c.bytes), c.lines);
        // The cp1250 case of 8 single-byte characters passes and the 9-byte one is dropped.
        // "żółwżółw" is longer than 8 bytes in UTF-8 but is 8 characters, so it also passes.
        EXPECT_EQ(UserDictionaryWords(c.bytes, MaxWord), c.words);
        // No line read holds a line break, whatever the file.
        for (const std::string &line : UserDictionaryLines(c.bytes))
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    }
}

TEST(UserDictionaryFormat, WrittenWordsReadBackAsTheyWere)
{
    // The writer ends every word with "\n", so reading its text back through either reader must
    // give the same list in the same order.
    const Strings words = {"kot", "Nad Odrą", "żółw", "x"};
    EXPECT_EQ(UserDictionaryText(words), "kot\nNad Odrą\nżółw\nx\n");
    // An empty list writes no bytes, not a lone line end, and so reads back as the empty file
    // does.
    EXPECT_EQ(UserDictionaryText({}), "");
    EXPECT_EQ(UserDictionaryLines(UserDictionaryText(words)), words);
    EXPECT_EQ(UserDictionaryWords(UserDictionaryText(words), MaxWord), words);

    // What can be stored as a line of its own: the engine refuses the rest.
    const struct
    {
        // A word is storable only when both readers would return it unchanged. The empty word and
        // one with a blank at either end would be dropped or trimmed. A CR or LF would split it
        // into two lines, and a NUL would drop it.
        std::string word;
        bool storable;
    } cases[] = {
        {"kot", true},     {"Nad Odrą", true}, {"", false},       {" kot", false},
        {"kot\t", false},  {"ko\rt", false},    {"ko\nt", false},  {std::string("ko\0t", 4), false},
    };
    // The NUL case is built with an explicit length of 4, because the literal alone would stop at
    // the NUL.
    for (const auto &c : cases)
        EXPECT_EQ(IsUserDictionaryWord(c.word), c.storable) << c.word;
}

} // namespace
