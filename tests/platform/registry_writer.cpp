// Helper of test_registry: one of several programs writing the same registry file.
// Usage: registry_writer FILE TAG COUNT. Prints "ready", waits for a line on stdin,
// then writes COUNT keys \SOFTWARE\Race\TAG\<i> with "v"="<i>" one write at a time.
#include "platform/store/registry.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    zorvik::platform::Registry registry(QString::fromLocal8Bit(argv[1]));
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int count = std::stoi(argv[3]);
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        auto key = registry.createKey(QStringLiteral("\\SOFTWARE\\Race\\%1\\%2").arg(tag).arg(i));
        if (!key || !key.writeString(QStringLiteral("v"), QString::number(i)))
            return 1;
    }
    return 0;
}
