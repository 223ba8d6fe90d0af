// The advert carousel: the tenth start, stepping and wrapping with the counter, the
// random start, the slide's positions and pace, the frozen frame, the mouse on the
// advert, About.dll without adverts, and the release and reload for the content test.
#include "aboutfixture.h"

#include "platform/widgets/speedbutton.h"

#include "about/gifviewer.h"
#include "support/testenv.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zorvik;
using zorvik::test::AboutBoxTest;

namespace {
QByteArray advert(int n)
{
    const auto library = TResourceLibrary::load(QStringLiteral("About.dll"));
    return library ? library->resource(QStringLiteral("REKLAMY"), QStringLiteral("R%1").arg(n))
                   : QByteArray();
}

// The advert view shows advert n of 5, with its counter and the stepping hints.
void expectAdvert(TAboutBox *box, int n)
{
    EXPECT_FALSE(box->informationView());
    EXPECT_EQ(AboutModule().AdvertIndex, n);
    EXPECT_EQ(box->Label4->text(), QStringLiteral("%1/5").arg(n));
    EXPECT_EQ(box->ReklamaGif->picture(), advert(n));
    EXPECT_TRUE(box->ReklamaGif->isVisible());
    EXPECT_TRUE(box->ReklamaGif->animate());
    EXPECT_TRUE(box->Reklama->isHidden());
    EXPECT_TRUE(box->Reklama1->isHidden());
    EXPECT_EQ(platform::hintOf(box->RxLeftButton), QStringLiteral("Poprzednia reklama"));
    EXPECT_EQ(platform::hintOf(box->RxRightButton), QStringLiteral("Następna reklama"));
}

void clickAt(TAboutBox *box, QWidget *control, Qt::MouseButton button)
{
    QTest::mouseClick(box->windowHandle(), button, {},
                      control->mapTo(box, control->rect().center()));
}
} // namespace

TEST_F(AboutBoxTest, EveryTenthStartOpensOnAnAdvert)
{
    for (const std::uint32_t runs : {10u, 20u, 21u, 1u}) {
        SCOPED_TRACE(runs);
        open(runs);
        if (runs % 10 == 0) {
            expectAdvert(box, 4); // the random 3, then one on
            EXPECT_EQ(AboutModule().AdvertCount, 5);
            EXPECT_TRUE(AboutModule().AdvertLibrary);
        } else {
            EXPECT_TRUE(box->informationView());
            EXPECT_TRUE(box->Label4->text().isEmpty());
            EXPECT_FALSE(AboutModule().AdvertLibrary); // held from the first advert only
        }
        box->close();
        settle();
    }
}

TEST_F(AboutBoxTest, TheBarsStepThroughTheAdvertsAndWrap)
{
    randomPick = 4;
    open(21);
    QTest::mouseClick(box->RxRightButton, Qt::LeftButton);
    expectAdvert(box, 5);
    for (int n : {1, 2, 3, 4, 5}) {
        QTest::mouseClick(box->RxRightButton, Qt::LeftButton);
        expectAdvert(box, n);
    }
    for (int n : {4, 3, 2, 1, 5}) {
        QTest::mouseClick(box->RxLeftButton, Qt::LeftButton);
        expectAdvert(box, n);
    }
    EXPECT_EQ(randomCalls, 1);
}

TEST_F(AboutBoxTest, TheFirstAdvertIsTheRandomOnesNeighbour)
{
    struct Case
    {
        std::uint16_t pick;
        bool next;
        int shown;
    };
    for (const Case c :
         {Case{3, true, 4}, Case{3, false, 2}, Case{5, true, 1}, Case{1, false, 5}}) {
        SCOPED_TRACE(testing::Message() << c.pick << (c.next ? " next" : " previous"));
        randomPick = c.pick;
        open(21);
        QTest::mouseClick(c.next ? box->RxRightButton : box->RxLeftButton, Qt::LeftButton);
        expectAdvert(box, c.shown);
        box->close();
        settle();
    }
}

TEST_F(AboutBoxTest, MouseButtonsOnTheAdvert)
{
    open(20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    expectAdvert(box, 4);
    clickAt(box, box->ReklamaGif, Qt::LeftButton);
    expectAdvert(box, 3);
    clickAt(box, box->ReklamaGif, Qt::RightButton);
    expectAdvert(box, 4);
    clickAt(box, box->ReklamaGif, Qt::MiddleButton);
    settle();
    ASSERT_FALSE(box.isNull());
    expectAdvert(box, 4);
    // The frame around the advert closes the box.
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                      box->Panel2->mapTo(box, QPoint(1, 100)));
    settle();
    EXPECT_TRUE(box.isNull());
}

TEST_F(AboutBoxTest, TheLogoGoesBackToTheInformationView)
{
    open(20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    expectAdvert(box, 4);
    clickAt(box, box->Image2, Qt::LeftButton);
    settle();
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->informationView());
    EXPECT_TRUE(box->Label4->text().isEmpty());
    const QString sideHint = QString::fromUtf16(TAboutBox::SideHint);
    EXPECT_EQ(platform::hintOf(box->RxLeftButton), sideHint);
    EXPECT_EQ(platform::hintOf(box->RxRightButton), sideHint);
    EXPECT_TRUE(box->ReklamaGif->animate()); // behind the panel
    // Back to the adverts: a new random start, the count kept.
    randomPick = 1;
    QTest::mouseClick(box->RxRightButton, Qt::LeftButton);
    expectAdvert(box, 2);
    EXPECT_EQ(randomCalls, 2);
}

TEST_F(AboutBoxTest, TheSlideMovesFifteenPixelsAStepAtLeastTenMillisecondsApart)
{
    open(21);
    struct Step
    {
        std::uint32_t time;
        QRect reklama, reklama1;
    };
    std::vector<Step> steps;
    onTick = [&] {
        const Step s{now, box->Reklama->geometry(), box->Reklama1->geometry()};
        if (steps.empty() || s.reklama != steps.back().reklama ||
            s.reklama1 != steps.back().reklama1)
            steps.push_back(s);
    };
    // Each step is seen at the first reading of its wait; the next one comes at least
    // 10 ms later.
    auto expectPace = [&] {
        for (std::size_t k = 2; k < steps.size(); ++k)
            EXPECT_GE(static_cast<std::uint32_t>(steps[k].time - steps[k - 1].time), 10u) << k;
    };

    // Next: the new advert (Reklama1) comes in from the right edge, 16 steps.
    box->RxRightButtonClick();
    ASSERT_EQ(steps.size(), 17u);
    for (int k = 0; k <= 16; ++k) {
        EXPECT_EQ(steps[k].reklama1, QRect(253 - 15 * k, 2, 2 + 15 * k, 202)) << k;
        EXPECT_EQ(steps[k].reklama.width(), 0) << k;
    }
    expectPace();
    EXPECT_EQ(box->Reklama1->geometry(), QRect(2, 2, 253, 202));
    EXPECT_EQ(box->Reklama->width(), 0);

    // Previous: the new advert (Reklama) grows from the left edge while the old one
    // is pushed to the right and squeezed.
    steps.clear();
    box->RxLeftButtonClick();
    ASSERT_EQ(steps.size(), 17u);
    for (int k = 0; k <= 16; ++k) {
        EXPECT_EQ(steps[k].reklama, QRect(2, 2, 2 + 15 * k, 202)) << k;
        EXPECT_EQ(steps[k].reklama1, QRect(2 + 15 * k, 2, std::max(0, 253 - 15 * k), 202)) << k;
    }
    expectPace();
    EXPECT_EQ(box->Reklama->geometry(), QRect(2, 2, 253, 202));
    EXPECT_EQ(box->Reklama1->width(), 0);
}

TEST_F(AboutBoxTest, TheLeavingAdvertShowsTheFrameThatWasOnScreen)
{
    open(20);
    expectAdvert(box, 4);
    ASSERT_GT(box->ReklamaGif->frameCount(), 2);
    box->ReklamaGif->setAnimate(false);
    ASSERT_TRUE(box->ReklamaGif->jumpToFrame(2));
    const QImage onScreen = box->ReklamaGif->snapshot().toImage();
    TGifViewer first;
    first.resize(box->ReklamaGif->size());
    first.setPicture(advert(5));
    const QImage coming = first.snapshot().toImage();
    ASSERT_NE(onScreen, coming);

    QImage leaving, arriving;
    onTick = [&] {
        if (leaving.isNull()) {
            leaving = box->Reklama1->pixmap().toImage(); // the old one after the first slide
            arriving = box->Reklama->pixmap().toImage();
        }
    };
    box->RxRightButtonClick();
    expectAdvert(box, 5);
    EXPECT_EQ(leaving, onScreen);
    EXPECT_EQ(arriving, coming);
}

TEST_F(AboutBoxTest, ReopeningCountsAgainAndKeepsTheIconFrame)
{
    open(20);
    expectAdvert(box, 4);
    AboutModule().IconFrame = 2;
    box->close();
    settle();
    EXPECT_TRUE(AboutBox.isNull());
    EXPECT_EQ(AboutModule().AdvertCount, 0);
    EXPECT_FALSE(AboutModule().AdvertLibrary);

    randomPick = 2;
    open(20);
    expectAdvert(box, 3);
    EXPECT_EQ(randomCalls, 2);
    EXPECT_EQ(AboutModule().AdvertCount, 5);
    box->Timer1Timer();
    EXPECT_EQ(colorOf(box->Image1->pixmap()), QColor(Qt::blue)); // frame 2 goes on
}

TEST_F(AboutBoxTest, WithoutAdvertsOnlyTheInformationView)
{
    QTemporaryDir lonely; // Zorvik.dll without About.dll
    ASSERT_TRUE(QFile::copy(test::buildPath(QStringLiteral("bin/Zorvik.dll")),
                            lonely.filePath(QStringLiteral("Zorvik.dll"))));
    const QString folders[] = {QStringLiteral(ZORVIK_ABOUT_BUNDLES "/noadverts"), lonely.path()};
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        TResourceLibrary::setFolder(folder);
        open(20);
        EXPECT_TRUE(box->informationView());
        EXPECT_FALSE(box->RxLeftButton->isEnabled());
        EXPECT_FALSE(box->RxRightButton->isEnabled());
        EXPECT_TRUE(box->Image2->hasPicture()); // the rest of the box is whole
        box->RxRightButtonClick();
        box->RxLeftButtonClick();
        EXPECT_TRUE(box->informationView());
        EXPECT_TRUE(box->Label4->text().isEmpty());
        EXPECT_FALSE(AboutModule().AdvertLibrary);
        EXPECT_EQ(randomCalls, 0);
        box->close();
        settle();
    }
}

TEST_F(AboutBoxTest, CountingStopsAtTheFirstMissingNumber)
{
    useBundle("gap"); // R1, R2, R4
    randomPick = 2;
    open(21);
    box->RxRightButtonClick();
    EXPECT_EQ(AboutModule().AdvertCount, 2);
    EXPECT_EQ(box->Label4->text(), QStringLiteral("1/2"));
}

TEST_F(AboutBoxTest, TheContentTestReleasesAndReloadsTheHold)
{
    EXPECT_FALSE(ReleaseAdvertLibrary()); // no box holds it

    open(20);
    expectAdvert(box, 4);
    ASSERT_TRUE(AboutModule().AdvertLibrary);
    EXPECT_TRUE(ReleaseAdvertLibrary());
    EXPECT_FALSE(AboutModule().AdvertLibrary);
    ReloadAdvertLibrary();
    ASSERT_TRUE(AboutModule().AdvertLibrary);
    // The box goes on with the new hold; the advert on screen kept its own copy.
    EXPECT_EQ(box->ReklamaGif->picture(), advert(4));
    box->RxRightButtonClick();
    expectAdvert(box, 5);

    // A library that does not come back: the next step shows no picture, but the box
    // goes on.
    EXPECT_TRUE(ReleaseAdvertLibrary());
    QTemporaryDir empty;
    TResourceLibrary::setFolder(empty.path());
    ReloadAdvertLibrary();
    EXPECT_FALSE(AboutModule().AdvertLibrary);
    box->RxRightButtonClick();
    EXPECT_EQ(box->Label4->text(), QStringLiteral("1/5"));
    EXPECT_FALSE(box->ReklamaGif->hasPicture());
}

TEST(GifBackground, TakenFromTheGlobalColourTable)
{
    QByteArray gif("GIF89a\x02\x00\x02\x00\x81\x01\x00"
                   "\x10\x20\x30\x40\x50\x60\x00\x00\x00\x00\x00\x00",
                   25);
    EXPECT_EQ(GifBackgroundColor(gif), QColor(0x40, 0x50, 0x60));
    gif[10] = 0x01; // no global table
    EXPECT_FALSE(GifBackgroundColor(gif).isValid());
    EXPECT_FALSE(GifBackgroundColor(QByteArray("GIF89a\x02\x00", 8)).isValid());
    EXPECT_FALSE(GifBackgroundColor(QByteArray("PNG")).isValid());
}
