#pragma once

// File paths as keys of the engine's process-wide caches.

#include <climits>
#include <cstdlib>
#include <string>

namespace zorvik::proofing {

// The canonical form of a path (links resolved), or the path itself when it does not
// resolve; two names of one file then share one cache entry.
inline std::string canonicalPath(const std::string &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

} // namespace zorvik::proofing
