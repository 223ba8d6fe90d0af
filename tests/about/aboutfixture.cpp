/*
 * Prepares each about box test: SetUp points the resource libraries at the build's bin folder,
 * makes four single-colour tray frames and fills a settings record. open() builds and shows a box
 * whose tick and random-advert services run on the fixture's fake clock and chosen pick. settle()
 * and colorOf let tests see a closed box vanish and tell frames apart.
 */
#include "aboutfixture.h"

#include "support/testenv.h"

#include <QCoreApplication>
#include <QEvent>

namespace zorvik::test {

void AboutBoxTest::SetUp()
{
    TResourceLibrary::setFolder(buildPath(QStringLiteral("bin")));
    for (const QColor &color :
         {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)}) {
        QPixmap frame(32, 32);
        frame.fill(color);
        trayIcons.append(QIcon(frame));
    }
    settings.FirstRunDate = toSettingsDate(QDateTime(QDate(2000, 3, 20), QTime(12, 0)));
    settings.RunCount = 7;
    settings.CorrectedWordCount = 10;
}

void AboutBoxTest::TearDown()
{
    if (box)
        box->close();
    settle();
    TResourceLibrary::setFolder({});
}

TAboutBox *AboutBoxTest::open(std::uint32_t runCount)
{
    settings.RunCount = runCount;
    TAboutBoxServices services;
    // onTick runs before the clock moves, so it sees the previous reading; from 0xFFFFFFF0 with
    // steps of 4, the fourth reading wraps to 0.
    services.tickCount = [this] {
        if (onTick)
            onTick();
        now += tickStep;
        return now;
    };
    services.randomAdvert = [this](std::uint16_t count) {
        ++randomCalls;
        // A pick outside 1..count fails the test instead of reaching the box.
        EXPECT_GE(randomPick, 1);
        EXPECT_LE(randomPick, count);
        return randomPick;
    };
    box = new TAboutBox(settings, trayIcons, nullptr, services);
    box->show();
    return box;
}

void AboutBoxTest::settle()
{
    // Only deferred deletions are delivered, so a box deleted on close is destroyed here and the
    // QPointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AboutBoxTest::useBundle(const char *name)
{
    TResourceLibrary::setFolder(QStringLiteral(ZORVIK_ABOUT_BUNDLES "/") + QLatin1String(name));
}

QColor AboutBoxTest::colorOf(const QPixmap &pixmap)
{
    // A null pixmap gives an invalid QColor, which never equals a frame colour.
    return pixmap.isNull() ? QColor()
                           : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

} // namespace zorvik::test
