// A process that only loads a Hunspell dictionary and ends at once (no teardown): the
// dictionary load of a fresh process, for startup_bench to compare zorvik-check with.
//
//   dictload [NAME]    NAME.aff and NAME.dic from /usr/share/hunspell; none: nothing

#include <hunspell/hunspell.hxx>

#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc > 1) {
        const std::string base = std::string("/usr/share/hunspell/") + argv[1];
        new Hunspell((base + ".aff").c_str(), (base + ".dic").c_str()); // kept: no teardown
    }
    _exit(0);
}
