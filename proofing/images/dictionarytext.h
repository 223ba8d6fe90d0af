#pragma once
// The text of a Hunspell .aff or .dic file cut into lines (a CR before the line feed
// dropped) and a line into its blank-separated fields. The views point into the text.

#include <string_view>
#include <vector>

namespace zorvik::proofing {

std::vector<std::string_view> splitLines(std::string_view text);
std::vector<std::string_view> splitFields(std::string_view line);

} // namespace zorvik::proofing
