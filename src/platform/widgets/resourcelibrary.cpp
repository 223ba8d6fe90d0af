/*
 * A load looks up the file's expectation and reads the file with a size limit. It then checks the
 * bytes and registers that copy under a root unique to the load. Resource lookups turn type and
 * name into a ":" path under that root, and the destructor unregisters the same pointer and root.
 * The folder override, the serial counter and the expectations table are statics shared by all
 * loads.
 */
#include "resourcelibrary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QResource>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zorvik {
namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
// Only grows, so no two loads in one run share a root.
int g_serial = 0;

struct Expectation
{
    qint64 size;
    QByteArray sha256;
};
QHash<QString, Expectation> &expectations()
{
    static QHash<QString, Expectation> table;
    return table;
}
// Far above both libraries; a file beyond it is not read into memory.
constexpr qint64 UncheckedLibraryLimit = 64 * 1024 * 1024;
} // namespace

TResourceLibrary::TResourceLibrary(QByteArray data, QString root)
    : m_data(std::move(data)), m_root(std::move(root))
{
}

TResourceLibrary::~TResourceLibrary()
{
    // Uses the same pointer and root as registration, so m_data must stay unchanged while
    // registered.
    QResource::unregisterResource(reinterpret_cast<const uchar *>(m_data.constData()), m_root);
}

QString TResourceLibrary::folder()
{
    // An empty override means the program's folder, so setFolder("") restores the default.
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void TResourceLibrary::setFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString TResourceLibrary::pathOf(const QString &fileName)
{
    return folder() + QLatin1Char('/') + fileName;
}

void TResourceLibrary::expectContent(const QString &fileName, qint64 size, const QByteArray &sha256)
{
    // Inserting again for the same name replaces the earlier expectation.
    expectations().insert(fileName, {size, sha256});
}

void TResourceLibrary::clearExpectations()
{
    expectations().clear();
}

std::optional<QByteArray> TResourceLibrary::readLibrary(const QString &path, qint64 limit)
{
    // O_NONBLOCK: a FIFO by that name must not hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    std::optional<QByteArray> result;
    // Only a regular file no larger than the limit is read; a failed fstat, a directory, a FIFO or
    // a larger file yields nullopt.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        // Read to the end rather than trusting the size: the file may change meanwhile.
        QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qint64 used = 0;
        for (;;) {
            // The buffer starts one byte over the reported size, so an unchanged file hits end of
            // file without growing. With limit 100 and a file grown to 150, the 101-byte buffer
            // fills, used 101 exceeds 100, and the read stops with no result.
            if (used == data.size()) {
                if (used > limit)
                    break;
                data.resize(used + 4096);
            }
            const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
            // An interrupted read is retried; any other error gives no result.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (n == 0) {
                data.truncate(used);
                result = std::move(data);
                break;
            }
            used += n;
        }
        // Catches growth that stayed within the last 4096-byte step but still passed the limit.
        if (result && result->size() > limit)
            result.reset();
    }
    ::close(fd);
    return result;
}

bool TResourceLibrary::contentExpected(const QString &fileName, const QByteArray &content)
{
    const auto it = expectations().constFind(fileName);
    if (it == expectations().constEnd())
        return true;
    // Sizes are compared first, so the digest is only computed when they match.
    return content.size() == it->size &&
           QCryptographicHash::hash(content, QCryptographicHash::Sha256) == it->sha256;
}

std::unique_ptr<TResourceLibrary> TResourceLibrary::load(const QString &fileName)
{
    const auto it = expectations().constFind(fileName);
    // With an expectation the limit is its size, so a larger file is refused before hashing;
    // without one, 64 MiB.
    const qint64 limit = it == expectations().constEnd() ? UncheckedLibraryLimit : it->size;
    auto data = readLibrary(pathOf(fileName), limit);
    // An empty file is refused even without an expectation.
    if (!data || data->isEmpty() || !contentExpected(fileName, *data))
        return nullptr;
    // Each load gets a root of its own, so that loads of the same library held at
    // the same time (a dialog and form creation) do not disturb each other.
    const QString root = QStringLiteral("/lib%1/").arg(++g_serial) + fileName;
    // The third load of Zorvik.dll gets the root "/lib3/Zorvik.dll".
    std::unique_ptr<TResourceLibrary> library(new TResourceLibrary(std::move(*data), root));
    // Registers the buffer owned by the object, so the registered bytes live exactly as long as
    // the library.
    if (!QResource::registerResource(reinterpret_cast<const uchar *>(library->m_data.constData()),
                                     root)) {
        library->m_data.clear(); // nothing to unregister
        return nullptr;
    }
    return library;
}

QString TResourceLibrary::resourcePath(const QString &type, const QString &name) const
{
    // With root "/lib3/Zorvik.dll", ("BITMAP", "F1045") becomes ":/lib3/Zorvik.dll/BITMAP/F1045".
    return QLatin1Char(':') + m_root + QLatin1Char('/') + type + QLatin1Char('/') + name;
}

bool TResourceLibrary::contains(const QString &type, const QString &name) const
{
    return QFileInfo::exists(resourcePath(type, name));
}

QByteArray TResourceLibrary::resource(const QString &type, const QString &name) const
{
    QFile file(resourcePath(type, name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QPixmap TResourceLibrary::bitmap(const QString &name) const
{
    QPixmap pixmap;
    // An absent resource gives empty data, which fails to load and leaves the pixmap null.
    pixmap.loadFromData(resource(QStringLiteral("BITMAP"), name));
    return pixmap;
}

} // namespace zorvik
