// Writer of the settings crash test: saves the settings record again and again.
// Usage: settings_writer FILE. Each save n (counting on from the RunCount of the file
// there) writes settingsImage(n) through writeSettingsFile and then prints "saved n".
#include "settingsimage.h"

#include <QFile>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    zorvik::TSettings current;
    std::uint32_t n = 0;
    if (const auto read = zorvik::readSettingsFile(path); read.readable) {
        current.fromBytes(read.bytes);
        n = current.RunCount;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    if (!std::getline(std::cin, go))
        return 3; // no word to go: not started by the crash test
    for (;;) {
        ++n;
        QString error;
        if (!zorvik::writeSettingsFile(path, zorvik::test::settingsImage(n), &error)) {
            std::fprintf(stderr, "save %u failed: %s\n", n, qPrintable(error));
            return 1;
        }
        std::printf("saved %u\n", n);
        std::fflush(stdout);
    }
}
