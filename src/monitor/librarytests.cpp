#include "librarytests.h"

#include "resourceconstants.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {
namespace {
// The library opens for reading, is a regular file of the expected size and has the
// content of the library built with the program. A library that cannot be read would
// pass a size test by its name and fail only later; one damaged at the same size would
// reach Qt's resource reader, which trusts the tree it is given.
bool theBuiltLibrary(const QString &fileName, qint64 size, const char *sha256Hex)
{
    // Read at most one byte beyond the size: a longer file fails without being read
    // whole.
    const auto data = TResourceLibrary::readLibrary(TResourceLibrary::pathOf(fileName), size);
    return data && data->size() == size &&
           QCryptographicHash::hash(*data, QCryptographicHash::Sha256) ==
               QByteArray::fromHex(sha256Hex);
}
} // namespace

void ExpectBuiltLibraries()
{
    TResourceLibrary::expectContent(QString::fromUtf16(ZorvikLibraryName), resources::ZorvikDllSize,
                                    QByteArray::fromHex(resources::ZorvikDllSha256));
    TResourceLibrary::expectContent(QString::fromUtf16(AboutLibraryName), resources::AboutDllSize,
                                    QByteArray::fromHex(resources::AboutDllSha256));
}

bool ResourceLibrariesPass()
{
    return theBuiltLibrary(QString::fromUtf16(ZorvikLibraryName), resources::ZorvikDllSize,
                           resources::ZorvikDllSha256) &&
           theBuiltLibrary(QString::fromUtf16(AboutLibraryName), resources::AboutDllSize,
                           resources::AboutDllSha256);
}

std::optional<std::uint16_t> FileByteSum(const QString &path)
{
    // O_NONBLOCK and a regular file only: a FIFO put in the library's place must not
    // hold the program at its content test.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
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
