#pragma once

// Where the image of a dictionary lies, and the switch that leaves images unused.

#include <string>

namespace zorvik::proofing {

// $ZORVIK_IMAGES when set, else $XDG_CACHE_HOME/zorvik, else $HOME/.cache/zorvik.
std::string ImageFolder();
// The image of a dictionary, by the canonical path of its .dic: NAME-HASH.zimg in
// ImageFolder(), HASH from the whole path so that equal names in two folders differ.
std::string ImagePathFor(const std::string &canonicalDicPath);
// $ZORVIK_HUNSPELL_ONLY set (and not "0"): every check goes to Hunspell.
bool ImagesDisabled();

} // namespace zorvik::proofing
