// A test-only program that shows the about box as a user sees it, for screenshots
// under Xvfb: aboutshot RUNCOUNT. With a run count that is a multiple of 10 the box
// opens on an advert. It prints "shown" once the box is on screen and ends when the
// box closes.
#include "about/aboutbox.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(program);
    using namespace zorvik;
    TSettings settings;
    settings.FirstRunDate = toSettingsDate(QDateTime(QDate(2024, 9, 3), QTime(8, 15)));
    settings.RunCount = argc > 1 ? QByteArray(argv[1]).toUInt() : 27;
    settings.ClipboardChangeCount = 1342;
    settings.CorrectedWordCount = 218;
    QList<QIcon> frames; // the tray icon's animation
    for (int k = 0; k < 4; ++k)
        frames << QIcon(QStringLiteral(":/program/ICON/ANIM%1").arg(k));
    auto *box = new TAboutBox(settings, frames);
    QTimer::singleShot(0, [] {
        std::puts("shown");
        std::fflush(stdout);
    });
    box->exec();
    return 0;
}
