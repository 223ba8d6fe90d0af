// Fuzzes the registry store's reader: the input is the whole file. Reading must never
// crash, and a value written into the store (one made from the input, so it holds
// quotes, backslashes, line breaks and replacement characters) must read back the same
// in a fresh instance, under any spelling of its names.

#include "platform/store/registry.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

using zorvik::platform::Registry;
using zorvik::platform::RegistryKey;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("zorvik.*=false"));
        return QDir::temp().filePath(QStringLiteral("zorvik-fuzz-registry.reg"));
    }();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qsizetype(size));
    }

    Registry registry(path);
    for (const char *name :
         {"SOFTWARE", "\\SOFTWARE\\Zorvik\\Spelling\\1045\\Normal", "a\\b", ""}) {
        const RegistryKey key = registry.openKey(QString::fromUtf8(name));
        if (key) {
            (void)key.readString(QStringLiteral("Engine"));
            (void)key.readString(QString());
        }
    }

    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                            qsizetype(std::min<std::size_t>(size, 40)));
    RegistryKey written = registry.createKey(QStringLiteral("SOFTWARE\\Zorvik\\Fuzz"));
    if (written && written.writeString(QStringLiteral("V\"x\\"), value)) {
        Registry fresh(path);
        const RegistryKey key = fresh.openKey(QStringLiteral("software\\zorvik\\FUZZ"));
        if (!key || key.readString(QStringLiteral("v\"X\\")) != value) {
            std::fprintf(stderr, "fuzz_registry: a written value did not read back\n");
            std::abort();
        }
    }
    return 0;
}
