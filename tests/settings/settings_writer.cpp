// Writer of the settings crash test: saves the settings record again and again.
// Usage: settings_writer FILE. Each save n (counting on from the RunCount of the file
// there) writes settingsImage(n) through writeSettingsFile and then prints "saved n".
#include "settingsimage.h"
#include "support/killedwriter.h"

#include <QFile>

#include <cstdio>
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
    if (!zorvik::test::readyToWrite())
        return 3; // not started by the crash test
    for (;;) {
        ++n;
        QString error;
        if (!zorvik::writeSettingsFile(path, zorvik::test::settingsImage(n), &error)) {
            std::fprintf(stderr, "save %u failed: %s\n", n, qPrintable(error));
            return 1;
        }
        zorvik::test::confirmWrite("saved " + std::to_string(n));
    }
}
