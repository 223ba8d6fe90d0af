// Writer of the registry crash test: updates the registry file again and again.
// Usage: registry_crash_writer FILE. Each write n (counting on from the "Last" of the
// file there) applies registryCrashWrite(n) through Registry::writeKeys and then prints
// "written n".
#include "registrycrash.h"
#include "support/killedwriter.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    zorvik::platform::Registry registry(QString::fromLocal8Bit(argv[1]));
    int n = zorvik::test::registryCrashLast(registry);
    if (!zorvik::test::readyToWrite())
        return 3; // not started by the crash test
    for (;;) {
        ++n;
        if (!registry.writeKeys(zorvik::test::registryCrashWrite(n))) {
            std::fprintf(stderr, "write %d failed\n", n);
            return 1;
        }
        zorvik::test::confirmWrite("written " + std::to_string(n));
    }
}
