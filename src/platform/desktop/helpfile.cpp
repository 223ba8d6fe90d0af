#include "helpfile.h"

#include "platform/desktop/shellopen.h"
#include "platform/widgets/messagebox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace zorvik::platform {
namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString HelpFile::path()
{
    const QString folder = folderOverride().isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/help")
                               : folderOverride();
    return folder + QStringLiteral("/zorvik.html");
}

void HelpFile::setFolder(const QString &folder)
{
    folderOverride() = folder;
}

bool HelpFile::showContents()
{
    const QString file = path();
    if (QFileInfo(file).isFile() &&
        ShellOpen::openAddress(QUrl::fromLocalFile(file).toString(), {QStringLiteral("file")}))
        return true;
    MessageBox::information(nullptr, QStringLiteral("Nie można otworzyć pliku pomocy\r") + file,
                            QStringLiteral("Informacja"));
    return false;
}

} // namespace zorvik::platform
