#include "shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShellOpen, "zorvik.platform.shellopen")

namespace zorvik::platform {
namespace {
ShellOpen::Handler &handler()
{
    static ShellOpen::Handler h;
    return h;
}

// A local file that the desktop would run instead of opening: an executable regular
// file or a desktop entry.
bool startsAProgram(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    if (!info.exists() || info.isDir())
        return false;
    return info.isExecutable() || info.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0;
}
} // namespace

void ShellOpen::setHandler(Handler h)
{
    handler() = std::move(h);
}

bool ShellOpen::openAddress(const QString &address, const QStringList &allowedSchemes)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || !allowedSchemes.contains(url.scheme())) {
        qCInfo(lcShellOpen, "not an address that may be opened: %s", qUtf8Printable(address));
        return false;
    }
    if (url.isLocalFile() && startsAProgram(url)) {
        qCInfo(lcShellOpen, "a program is not opened: %s", qUtf8Printable(address));
        return false;
    }
    if (handler())
        return handler()(url);
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCInfo(lcShellOpen, "the desktop could not open %s", qUtf8Printable(address));
    return opened;
}

} // namespace zorvik::platform
