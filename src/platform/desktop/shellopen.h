#pragma once

// The shell's open of an address (the Windows ShellExecute without a verb): the
// desktop's handler for the address's kind is started through QDesktopServices
// (xdg-open). Only addresses are opened, never a command line.

#include <QString>
#include <QUrl>

#include <functional>

namespace zorvik::platform {

class ShellOpen
{
public:
    // Opens `address` whole with the desktop's handler. Refused (false, one log line)
    // when it is not an absolute URL, when its scheme is not in `allowedSchemes` (lower
    // case), or when it names a local file that is a program or a desktop entry, since
    // the desktop would start such a file rather than show it. Otherwise the desktop's
    // answer: false when no handler could be started.
    static bool openAddress(const QString &address, const QStringList &allowedSchemes);

    // Tests: receives each address that passed the checks instead of the desktop;
    // empty restores the desktop.
    using Handler = std::function<bool(const QUrl &)>;
    static void setHandler(Handler handler);
};

} // namespace zorvik::platform
