#include "resourcelibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace zorvik {
namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
int g_serial = 0;
} // namespace

TResourceLibrary::TResourceLibrary(QString path, QString root)
    : m_path(std::move(path)), m_root(std::move(root))
{
}

TResourceLibrary::~TResourceLibrary()
{
    QResource::unregisterResource(m_path, m_root);
}

QString TResourceLibrary::folder()
{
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

std::unique_ptr<TResourceLibrary> TResourceLibrary::load(const QString &fileName)
{
    const QString path = pathOf(fileName);
    // Each load gets a root of its own, so that loads of the same library held at
    // the same time (a dialog and form creation) do not disturb each other.
    const QString root = QStringLiteral("/lib%1/").arg(++g_serial) + fileName;
    if (!QFileInfo(path).isFile() || !QResource::registerResource(path, root))
        return nullptr;
    return std::unique_ptr<TResourceLibrary>(new TResourceLibrary(path, root));
}

QString TResourceLibrary::resourcePath(const QString &type, const QString &name) const
{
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
    pixmap.loadFromData(resource(QStringLiteral("BITMAP"), name));
    return pixmap;
}

} // namespace zorvik
