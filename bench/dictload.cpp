// A process that only loads a dictionary as the engine would and ends at once (no
// teardown): the dictionary load of a fresh process, for startup_bench to compare
// zorvik-check with. The engine's way is the dictionary's compiled image when one is
// usable (and ZORVIK_HUNSPELL_ONLY is not set), else Hunspell reading the .aff and .dic.
//
//   dictload [NAME]    NAME.aff and NAME.dic from /usr/share/hunspell; none: nothing
// Exit status: 0 Hunspell loaded (or nothing asked), 3 the image opened, 1 failure.

#include "image.h"
#include "imagepaths.h"

#include <hunspell/hunspell.hxx>

#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc > 1) {
        const std::string base = std::string("/usr/share/hunspell/") + argv[1];
        const std::string dic = base + ".dic", aff = base + ".aff";
        std::error_code ec;
        const std::string canonical = std::filesystem::canonical(dic, ec).string();
        if (ec)
            _exit(1);
        using namespace zorvik::proofing;
        if (!ImagesDisabled()) {
            if (auto image = Image::open(ImagePathFor(canonical), canonical, aff)) {
                image.release(); // kept: no teardown
                _exit(3);
            }
        }
        new Hunspell(aff.c_str(), dic.c_str()); // kept: no teardown
    }
    _exit(0);
}
