#include "librarytests.h"

#include "resourceconstants.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {
namespace {
// The library opens for reading and is a regular file of the expected size. A library
// that cannot be read would pass a size test by its name and fail only later, when its
// pictures or its content are needed.
bool readableOfSize(const QString &fileName, qint64 expected)
{
    const QByteArray path = QFile::encodeName(TResourceLibrary::pathOf(fileName));
    // O_NONBLOCK: a FIFO by that name must not hold the start.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == expected;
    ::close(fd);
    return ok;
}
} // namespace

bool ResourceLibrariesPass()
{
    return readableOfSize(QString::fromUtf16(ZorvikLibraryName), resources::ZorvikDllSize) &&
           readableOfSize(QString::fromUtf16(AboutLibraryName), resources::AboutDllSize);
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
