// zorvik-wordfreq: counts the words of manual page sources (roff, UTF-8) read from
// standard input and writes "word<TAB>count" lines, most frequent first, to the file
// named by the first argument. Build-time helper for the suggestion ranking's
// frequency files.
//
// Text is what the pages show: request lines give only the arguments of the font and
// heading macros (.B, .I, .BR, .SH, ...), escapes are dropped. A word is a run of
// letters (an apostrophe between letters included); runs touching digits, "_", "/",
// "@" or "." inside a token are skipped, as are words in capitals (headings) and mixed
// case (identifiers). Title-case words are counted lower case. Words seen fewer than
// MinCount times are left out.

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr long MinCount = 2;

bool textMacro(const std::string &name)
{
    static const std::set<std::string> macros = {"B",  "I",  "BR", "BI", "IR", "RB", "RI", "IB",
                                                 "SH", "SS", "SM", "SB", "IP", "TP", "UR", "Nm",
                                                 "Nd", "Em", "Sh", "Ss", "Pa", "Ar", "Dq", "Ql"};
    return macros.count(name) != 0;
}

// The visible text of one source line (escapes removed, request lines reduced).
std::string visibleText(const std::string &line)
{
    std::string in = line;
    if (!in.empty() && (in[0] == '.' || in[0] == '\'')) {
        size_t i = 1;
        while (i < in.size() && (in[i] == ' ' || in[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < in.size() && in[j] != ' ' && in[j] != '\t')
            ++j;
        if (!textMacro(in.substr(i, j - i)))
            return {};
        in = in.substr(j);
    }
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '"') {
            out.push_back(' ');
            continue;
        }
        if (in[i] != '\\') {
            out.push_back(in[i]);
            continue;
        }
        if (++i >= in.size())
            break;
        const char c = in[i];
        auto skipName = [&] { // \X, \(XX or \[...] after an escape letter
            if (i + 1 >= in.size())
                return;
            if (in[i + 1] == '(')
                i += 3;
            else if (in[i + 1] == '[') {
                const size_t close = in.find(']', i + 2);
                i = close == std::string::npos ? in.size() : close;
            } else
                i += 1;
        };
        switch (c) {
        case '"': // comment to the end of the line
            return out;
        case 'f':
        case '*':
        case 'n':
        case 'F':
            skipName();
            break;
        case 's':
            while (i + 1 < in.size() &&
                   (in[i + 1] == '+' || in[i + 1] == '-' || (in[i + 1] >= '0' && in[i + 1] <= '9')))
                ++i;
            break;
        case '(':
            i += 2;
            out.push_back(' ');
            break;
        case '[': {
            const size_t close = in.find(']', i);
            i = close == std::string::npos ? in.size() : close;
            out.push_back(' ');
            break;
        }
        case '&':
        case '%':
        case 'c':
        case '|':
        case '^':
        case ':':
            break;
        case '-':
            out.push_back('-');
            break;
        default:
            out.push_back(' ');
            break;
        }
    }
    return out;
}

void countLine(const std::string &text, std::unordered_map<std::string, long> &counts)
{
    const auto *s = reinterpret_cast<const uint8_t *>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        // A token: everything up to the next space or punctuation that separates words.
        std::u32string token;
        while (i < n) {
            UChar32 c;
            U8_NEXT(s, i, n, c);
            const bool joins = u_isalnum(c) || c == '_' || c == '/' || c == '@' || c == '\'' ||
                               c == U'\u2019' || c == '.';
            if (!joins) {
                if (!token.empty())
                    break;
                continue;
            }
            token.push_back(c == U'\u2019' ? U'\'' : static_cast<char32_t>(c));
        }
        while (!token.empty() && (token.back() == '.' || token.back() == '\''))
            token.pop_back();
        while (!token.empty() && token.front() == '\'')
            token.erase(token.begin());
        if (token.empty())
            continue;
        bool ok = true;
        size_t uppers = 0, letters = 0;
        for (size_t k = 0; k < token.size() && ok; ++k) {
            const char32_t c = token[k];
            if (c == '\'')
                ok = k > 0 && k + 1 < token.size() && u_isalpha(token[k - 1]) &&
                     u_isalpha(token[k + 1]);
            else if (!u_isalpha(c))
                ok = false;
            else {
                ++letters;
                if (u_isupper(c) || u_istitle(c))
                    uppers += k == 0 ? 1 : 2;
            }
        }
        if (!ok || letters == 0 || uppers > 1)
            continue;
        std::string word;
        for (const char32_t c : token) {
            const UChar32 lower = u_tolower(static_cast<UChar32>(c));
            uint8_t buf[U8_MAX_LENGTH];
            int32_t len = 0;
            U8_APPEND_UNSAFE(buf, len, lower); // a code point from u_tolower: valid
            word.append(reinterpret_cast<char *>(buf), static_cast<size_t>(len));
        }
        ++counts[word];
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: zorvik-wordfreq OUTFILE < roff-sources\n";
        return 2;
    }
    std::unordered_map<std::string, long> counts;
    std::string line;
    while (std::getline(std::cin, line))
        countLine(visibleText(line), counts);
    std::vector<std::pair<std::string, long>> sorted;
    for (auto &[word, count] : counts)
        if (count >= MinCount)
            sorted.emplace_back(word, count);
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    const std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        for (const auto &[word, count] : sorted)
            out << word << '\t' << count << '\n';
        if (!out.flush()) {
            std::cerr << "zorvik-wordfreq: cannot write " << tmp << '\n';
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[1]) != 0) {
        std::cerr << "zorvik-wordfreq: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
