// Another program's copy, for the end-to-end tests: puts the UTF-8 text of a file on
// the CLIPBOARD selection, marked secret as a password manager marks it when asked,
// and keeps serving it until another program takes the clipboard.
// It prints "copied SECONDS" once the text is offered, SECONDS on the monotonic clock
// that Qt's "%{time boot}" log stamps use, so that a benchmark can time the program's
// answer.
// Usage: zorvik_clipcopy [--secret] FILE
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>

#include <cstdio>
#include <ctime>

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
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("copied %ld.%03ld\n", static_cast<long>(now.tv_sec), now.tv_nsec / 1000000);
    std::fflush(stdout);
    return app.exec();
}
