#include "librarytests.h"

#include "resourceconstants.h"

#include <QFile>
#include <QFileInfo>

namespace zorvik {
namespace {
bool sizeIs(const QString &fileName, qint64 expected)
{
    const QFileInfo info(TResourceLibrary::pathOf(fileName));
    return info.isFile() && info.size() == expected;
}
} // namespace

bool ResourceLibrariesPass()
{
    return sizeIs(QString::fromUtf16(ZorvikLibraryName), resources::ZorvikDllSize) &&
           sizeIs(QString::fromUtf16(AboutLibraryName), resources::AboutDllSize);
}

std::optional<std::uint16_t> FileByteSum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::uint16_t sum = 0;
    char block[1000];
    for (;;) {
        const qint64 n = file.read(block, sizeof block);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i)
            sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(block[i]));
    }
    return sum;
}

bool AboutLibraryContentPasses()
{
    const auto sum = FileByteSum(TResourceLibrary::pathOf(QString::fromUtf16(AboutLibraryName)));
    return sum && *sum == resources::AboutDllSum;
}

} // namespace zorvik
