#pragma once

// The writes of the registry crash test: write n sets \SOFTWARE\Crash "Last"=n and
// creates \SOFTWARE\Crash\<n> with a value that varies with n, in one update of the file.

#include "platform/store/registry.h"

namespace zorvik::test {

inline QList<platform::RegistryWrite> registryCrashWrite(int n)
{
    const QString value = QStringLiteral("ząb-%1;").arg(n);
    return {{QStringLiteral("\\SOFTWARE\\Crash"), {{QStringLiteral("Last"), QString::number(n)}}},
            {QStringLiteral("\\SOFTWARE\\Crash\\%1").arg(n),
             {{QStringLiteral("Value"), value.repeated(200 / value.size())}}}};
}

inline int registryCrashLast(const platform::Registry &registry)
{
    return registry.openKey(u"\\SOFTWARE\\Crash").readString(QStringLiteral("Last")).toInt();
}

} // namespace zorvik::test
