/*
 * Finds the folder for dictionary images from the environment, names each image after its
 * dictionary plus a hash of the full path, and reads the switch that turns images off.
 */
#include "imagepaths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorvik::proofing {
namespace {

std::string fromEnvironment(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : "";
}

} // namespace

std::string ImageFolder()
{
    if (std::string folder = fromEnvironment("ZORVIK_IMAGES"); !folder.empty())
        return folder;
    // XDG_CACHE_HOME counts only when absolute; a relative value falls through to HOME.
    if (std::string cache = fromEnvironment("XDG_CACHE_HOME"); !cache.empty() && cache[0] == '/')
        return cache + "/zorvik";
    return fromEnvironment("HOME") + "/.cache/zorvik";
}

std::string ImagePathFor(const std::string &canonicalDicPath)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : canonicalDicPath) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    std::string name = canonicalDicPath.substr(canonicalDicPath.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dic") == 0)
        name.resize(name.size() - 4);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%016llx.zimg", static_cast<unsigned long long>(hash));
    return ImageFolder() + "/" + name + suffix;
}

bool ImagesDisabled()
{
    const std::string value = fromEnvironment("ZORVIK_HUNSPELL_ONLY");
    // Any nonempty value but "0" disables images, so "false" or "no" disables them too.
    return !value.empty() && value != "0";
}

} // namespace zorvik::proofing
