// A small window with the hyperlink label as the dialogs show it, for screenshots: the
// label's caption is the author's address, with its hint. Prints "ready X Y W H" (the
// label's place inside the window) once the window is shown, and "clicked ADDRESS" for
// each click (the desktop is not asked to open anything).
#include "controls/aslink.h"

#include "platform/desktop/shellopen.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    zorvik::platform::ShellOpen::setHandler([](const QUrl &url) {
        std::printf("clicked %s\n", qPrintable(url.toString()));
        std::fflush(stdout);
        return true;
    });
    QWidget window;
    window.setWindowTitle(QStringLiteral("ASLink"));
    window.resize(220, 56);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    window.setFont(font);
    auto *caption = new QLabel(QStringLiteral("Autor programu:"), &window);
    caption->move(10, 8);
    auto *link = new zorvik::TASLink(&window);
    link->move(10, 28);
    link->setCaption(QStringLiteral("zorvik@example.org"));
    link->setToolTip(QStringLiteral("Wyślij pocztę do \nautora programu"));
    window.show();
    QTimer::singleShot(0, [&] {
        const QRect r = link->geometry();
        std::printf("ready %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
        std::fflush(stdout);
    });
    return app.exec();
}
