// Writer of the registry crash test: updates the registry file again and again.
// Usage: registry_crash_writer FILE. Each write n (counting on from the "Last" of the
// file there) applies registryCrashWrite(n) through Registry::writeKeys and then prints
// "written n".
#include "registrycrash.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    zorvik::platform::Registry registry(QString::fromLocal8Bit(argv[1]));
    int n = zorvik::test::registryCrashLast(registry);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    if (!std::getline(std::cin, go))
        return 3; // no word to go: not started by the crash test
    for (;;) {
        ++n;
        if (!registry.writeKeys(zorvik::test::registryCrashWrite(n))) {
            std::fprintf(stderr, "write %d failed\n", n);
            return 1;
        }
        std::printf("written %d\n", n);
        std::fflush(stdout);
    }
}
