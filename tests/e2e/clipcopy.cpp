// Another program's copy, for the end-to-end tests: puts the UTF-8 text of a file on
// the CLIPBOARD selection, marked secret as a password manager marks it when asked,
// and keeps serving it until another program takes the clipboard.
// Usage: zorvik_clipcopy [--secret] FILE
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool secret = args.removeAll(QStringLiteral("--secret")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: zorvik_clipcopy [--secret] FILE\n");
        return 2;
    }
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.first()));
        return 2;
    }
    auto *mime = new QMimeData;
    mime->setText(QString::fromUtf8(file.readAll()));
    if (secret)
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setMimeData(mime);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    std::printf("copied\n");
    std::fflush(stdout);
    return app.exec();
}
