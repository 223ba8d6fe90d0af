// A Wayland program's copy for the end-to-end tests, as a password manager makes it:
// the UTF-8 text of a file with the secret hint beside it, set through data-control and
// served until the helper is ended. wl-copy offers one type only, so it cannot.
// Usage: zorvik_wlcopy --secret FILE
#include "platform/datacontrol.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.removeAll(QStringLiteral("--secret")) != 1 || args.size() != 1) {
        std::fprintf(stderr, "usage: zorvik_wlcopy --secret FILE\n");
        return 2;
    }
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.first()));
        return 2;
    }
    const QByteArray text = file.readAll();
    zorvik::platform::DataControl control;
    QString why;
    if (!control.connectToCompositor(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    control.setSelection({{"text/plain;charset=utf-8", text},
                          {"text/plain", text},
                          {"x-kde-passwordManagerHint", "secret"}});
    std::printf("copied\n");
    std::fflush(stdout);
    return app.exec();
}
