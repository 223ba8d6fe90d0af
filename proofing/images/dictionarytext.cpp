/*
 * Cuts dictionary text into lines and a line into blank-separated fields, returning views into the
 * caller's text.
 */
#include "dictionarytext.h"

namespace zorvik::proofing {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find('\n', p);
        if (e == std::string_view::npos)
            e = text.size();
        std::string_view line = text.substr(p, e - p);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        // Step past the line feed, so text ending in one yields no empty last line, while a blank
        // line inside yields an empty view.
        p = e + 1;
    }
    return lines;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> out;
    for (size_t p = 0; p < line.size();) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        size_t e = p;
        while (e < line.size() && line[e] != ' ' && line[e] != '\t')
            ++e;
        // Runs of blanks or tabs give no empty fields.
        if (e > p)
            out.push_back(line.substr(p, e - p));
        p = e;
    }
    return out;
}

} // namespace zorvik::proofing
