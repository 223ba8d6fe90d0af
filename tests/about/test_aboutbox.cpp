// The about box: its controls and texts, the version, the icon animation and the
// blinking bars, closing by click and Escape, and help.
#include "aboutfixture.h"

#include "about/gifviewer.h"
#include "about/statistics.h"
#include "about/versionrecord.h"
#include "checkwin/checkwindow.h"
#include "controls/aslink.h"
#include "platform/desktop/helpfile.h"
#include "platform/desktop/shellopen.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/speedbutton.h"
#include "support/controltable.h"
#include "support/groupframe.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace zorvik;
using platform::MessageBox;
using zorvik::test::AboutBoxTest;

namespace {
// Clicks at a point of a control through the box's window, as the mouse would: the
// control that lies on top there gets the click.
void clickAt(TAboutBox *box, QWidget *control, QPoint point = {-1, -1},
             Qt::MouseButton button = Qt::LeftButton)
{
    if (point == QPoint(-1, -1))
        point = control->rect().center();
    QTest::mouseClick(box->windowHandle(), button, {}, control->mapTo(box, point));
}
} // namespace

TEST_F(AboutBoxTest, ControlsTextsAndPlaces)
{
    open(21);
    EXPECT_EQ(box->size(), QSize(272, 282));
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Zorvik - O programie ..."));
    EXPECT_EQ(AboutBox, box);

    const controls::ControlTable table = TAboutBox::controlTable();
    test::expectWellFormedTable(box, table);
    // The e-mail link, Label1 and the author's lines take the size of their text at their
    // place.
    test::expectControlsAtTheirPlaces(box, table,
                                      {"ASLink1", "Label1", "Label2", "Label3", "Version"});
    test::expectControlsInsideTheirParents(box, table);
    // The address and the advert counter lie on the central frame's lower edge, the
    // statistics inside their bevel, the information view over the advert viewer.
    test::expectOverlapsOnlyAsMeant(box, table,
                                    {{"ASLink1", "Panel2"},
                                     {"Panel2", "Label4"},
                                     {"Bevel2", "Label1"},
                                     {"ReklamaGif", "Panel3"}});
    test::expectHintsShown(box, table, &platform::hintOf);
    // The side buttons have their hint from the show on.
    const QString sideHint = QString::fromUtf16(TAboutBox::SideHint);
    EXPECT_EQ(platform::hintOf(box->RxLeftButton), sideHint);
    EXPECT_EQ(platform::hintOf(box->RxRightButton), sideHint);
    for (const QToolButton *button : box->findChildren<QToolButton *>())
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    EXPECT_EQ(box->ASLink1->caption(), QStringLiteral("zorvik@example.org"));
    EXPECT_EQ(box->ASLink1->urlType(), TASLink::utMailto);
    EXPECT_TRUE(box->ASLink1->transparent());
    EXPECT_LT(box->ASLink1->geometry().right(), box->Label4->x());
    for (QLabel *l : {box->Label2, box->Label3, box->Version})
        EXPECT_EQ(l->size(), l->sizeHint()) << l->objectName().toStdString();
    // The author's lines lie under the frame's top line and inside the frame.
    test::expectControlsBelowFrame(qobject_cast<platform::GroupBox *>(box->GroupBox1));
    for (QLabel *l : {box->Label2, box->Label3, box->Version})
        EXPECT_LT(l->geometry().right(), box->GroupBox1->width() - 2)
            << l->objectName().toStdString();
    // Stacking inside the central frame, from bottom to top.
    const QObjectList order = box->Panel2->children();
    EXPECT_LT(order.indexOf(box->ReklamaGif), order.indexOf(box->Reklama1));
    EXPECT_LT(order.indexOf(box->Reklama1), order.indexOf(box->Reklama));
    EXPECT_LT(order.indexOf(box->Reklama), order.indexOf(box->Panel3));

    EXPECT_TRUE(box->informationView());
    EXPECT_EQ(TAboutBox::captionOf(box->ver),
              QStringLiteral("Zorvik ver. %1 compiled 2000.03.20").arg(BuildVersion()));
    EXPECT_EQ(TAboutBox::captionOf(box->Label1),
              StatisticsText(settings, QLocale(QLocale::Polish, QLocale::Poland)));
    EXPECT_EQ(box->Label1->text(), TAboutBox::captionOf(box->Label1).replace('\r', '\n'));
    EXPECT_EQ(box->GroupBox1->title(), QStringLiteral(" Autor projektu: "));
    for (QLabel *maker : {box->RxLabel2, box->Label2, box->Label3, box->Version})
        EXPECT_FALSE(TAboutBox::captionOf(maker).isEmpty()) << maker->objectName().toStdString();
    EXPECT_TRUE(box->Label4->text().isEmpty());

    // Pictures: the animated logo, the help glyph, the bars (the right one mirrored)
    // and the tray icon's first frame on both sides.
    EXPECT_TRUE(box->Image2->hasPicture());
    EXPECT_GT(box->Image2->frameCount(), 1);
    EXPECT_TRUE(box->Image2->animate());
    EXPECT_FALSE(platform::glyphOf(box->HelpButton).isNull());
    const QImage left = platform::glyphOf(box->RxLeftButton).toImage();
    ASSERT_FALSE(left.isNull());
    EXPECT_EQ(platform::glyphOf(box->RxRightButton).toImage(), left.mirrored(true, false));
    EXPECT_NE(left, left.mirrored(true, false));
    EXPECT_TRUE(box->RxLeftButton->isEnabled());
    EXPECT_EQ(colorOf(box->Image1->pixmap()), QColor(Qt::red));
    EXPECT_EQ(colorOf(box->Image3->pixmap()), QColor(Qt::red));
    EXPECT_EQ(box->Timer1->interval(), 400);
    EXPECT_TRUE(box->Timer1->isActive());
}

// The box as drawn: the tray icon in both corners, each button's picture at its place,
// the raised edge of the box, the sunken central frame and the line under the maker.
TEST_F(AboutBoxTest, EachControlIsPaintedAtItsPlace)
{
    open(21);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    box->Timer1->stop();
    const QRgb buttonColours[] = {qRgb(200, 30, 40), qRgb(30, 200, 40), qRgb(40, 30, 200)};
    const char *const buttons[] = {"RxLeftButton", "RxRightButton", "HelpButton"};
    for (int i = 0; i < 3; ++i) {
        auto *button = box->findChild<QToolButton *>(QLatin1String(buttons[i]));
        ASSERT_NE(button, nullptr);
        QImage glyph(3, 9, QImage::Format_RGB32);
        glyph.fill(buttonColours[i]);
        platform::setGlyph(button, QPixmap::fromImage(glyph), 1);
    }
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const controls::ControlTable table = TAboutBox::controlTable();
    auto centreOf = [&](const char *name) {
        const controls::ControlRow *row = controls::findRow(table, QLatin1String(name));
        const QWidget *control = test::rowWidget(box, name);
        return control->parentWidget()->mapTo(box.data(), row->place.center());
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shot.pixel(centreOf(buttons[i])), buttonColours[i]) << buttons[i];
    for (const char *image : {"Image1", "Image3"})
        EXPECT_EQ(shot.pixel(centreOf(image)), QColor(Qt::red).rgb()) << image;

    // Raised and sunken edges: light above and left of a raised face, dark of a sunken
    // one, and the reverse at the far side.
    const QPalette palette = box->Panel1->palette();
    const QRgb light = palette.color(QPalette::Light).rgb();
    const QRgb dark = palette.color(QPalette::Dark).rgb();
    auto pixelOf = [&](const QWidget *control, QPoint point) {
        return shot.pixel(control->mapTo(box.data(), point));
    };
    const int middle = box->Panel2->height() / 2;
    EXPECT_NE(pixelOf(box->Panel1, {0, middle}), pixelOf(box->Panel1, {box->width() - 1, middle}));
    EXPECT_NE(pixelOf(box->Panel2, {0, middle}),
              pixelOf(box->Panel2, {box->Panel2->width() - 1, middle}));
    EXPECT_EQ(pixelOf(box->Panel2, {1, middle}), dark);
    EXPECT_EQ(pixelOf(box->Panel2, {box->Panel2->width() - 1, middle}), light);
    EXPECT_EQ(pixelOf(box->Bevel1, {box->Bevel1->width() / 2, 0}), dark);
    EXPECT_EQ(pixelOf(box->Bevel1, {box->Bevel1->width() / 2, 2}), light);
}

// The box is Polish under every locale: Polish month names and the decimal comma also
// when the desktop runs under LANG=C.UTF-8 or en_US.UTF-8.
TEST_F(AboutBoxTest, StatisticsArePolishUnderEveryLocale)
{
    const QByteArray lang = qgetenv("LANG");
    const bool langSet = qEnvironmentVariableIsSet("LANG");
    settings.FirstRunDate = toSettingsDate(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    settings.CorrectedWordCount = 10;
    const struct
    {
        const char *lang;
        QLocale locale; // what Qt takes from it
    } cases[] = {{"C.UTF-8", QLocale::c()},
                 {"en_US.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        qputenv("LANG", c.lang);
        QLocale::setDefault(c.locale);
        open(7);
        const QString text = TAboutBox::captionOf(box->Label1);
        EXPECT_TRUE(text.contains(QStringLiteral("Kiedy rozpoczęto: 14 grudnia 2026 roku\r")))
            << qPrintable(text);
        EXPECT_TRUE(text.endsWith(QStringLiteral("Poprawione wyrazy w jednej sesji: 1,4")))
            << qPrintable(text);
        box->close();
        settle();
    }
    QLocale::setDefault(QLocale::system());
    if (langSet)
        qputenv("LANG", lang);
    else
        qunsetenv("LANG");
}

TEST_F(AboutBoxTest, TheStatisticsStayInsideTheirFrame)
{
    struct Case
    {
        const char *what;
        QDate firstRun;
        std::uint32_t counters;
    };
    const Case cases[] = {
        {"an ordinary record", {2024, 9, 3}, 1342},
        {"the longest month name", {2024, 10, 30}, 1342},
        {"the largest counters", {2024, 5, 1}, 4294967295u},
    };
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    int ordinarySize = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings.FirstRunDate = toSettingsDate(QDateTime(c.firstRun, QTime(12, 0)));
        settings.ClipboardChangeCount = c.counters;
        open(20);
        const QRect frame = box->Bevel2->geometry().adjusted(1, 1, -1, -1);
        EXPECT_TRUE(frame.contains(box->Label1->geometry()))
            << box->Label1->geometry().right() << "," << box->Label1->geometry().bottom();
        const int size = box->Label1->font().pixelSize();
        EXPECT_GE(size, 10);
        if (ordinarySize == 0)
            ordinarySize = size;
        EXPECT_LE(size, ordinarySize); // only long texts get smaller
        box->close();
        settle();
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(AboutBoxTest, AProgramFileWithoutVersionShowsTheBuildVersion)
{
    SetProgramFilePath(test::buildPath(QStringLiteral("lib/libzorvikspell.so")));
    open(1);
    SetProgramFilePath({});
    EXPECT_EQ(TAboutBox::captionOf(box->ver),
              QStringLiteral("Zorvik ver. %1 compiled 2000.03.20").arg(BuildVersion()));
}

TEST_F(AboutBoxTest, IconsTurnAndBarsBlinkInTheInformationView)
{
    AboutModule().IconFrame = 0;
    open(21);
    const QColor frames[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Each tick shows the current frame and moves on; the bars are grey when the next
    // frame number is even.
    for (int tick = 0; tick < 8; ++tick) {
        box->Timer1Timer();
        EXPECT_EQ(colorOf(box->Image1->pixmap()), frames[tick % 4]) << tick;
        EXPECT_EQ(colorOf(box->Image3->pixmap()), frames[tick % 4]) << tick;
        EXPECT_EQ(box->sideButtonsGrayed(), (tick + 1) % 2 == 0) << tick;
    }
    // Grey is the glyph's look while the mouse is elsewhere; under the mouse it has its
    // colours.
    const QSize size = platform::glyphOf(box->RxLeftButton).size();
    const QImage normal = box->RxLeftButton->icon().pixmap(size, QIcon::Normal).toImage();
    const QImage active = box->RxLeftButton->icon().pixmap(size, QIcon::Active).toImage();
    bool coloured = false;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor n = normal.pixelColor(x, y);
            EXPECT_TRUE(n.red() == n.green() && n.green() == n.blue());
            const QColor a = active.pixelColor(x, y);
            coloured = coloured || (a.alpha() > 0 && (a.red() != a.blue()));
        }
    }
    EXPECT_TRUE(coloured);

    // In the advert view the bars stay grey.
    box->RxRightButtonClick();
    for (int tick = 0; tick < 4; ++tick) {
        box->Timer1Timer();
        EXPECT_TRUE(box->sideButtonsGrayed()) << tick;
    }
}

TEST_F(AboutBoxTest, AClickOnAlmostAnyPartCloses)
{
    struct Case
    {
        const char *control;
        QPoint point; // (-1, -1): the centre
        Qt::MouseButton button;
        bool closes;
    };
    const Case cases[] = {
        {"Panel1", {1, 1}, Qt::LeftButton, true},
        {"Panel1", {136, 275}, Qt::LeftButton, true},
        {"Image1", {-1, -1}, Qt::LeftButton, true},
        {"Image3", {-1, -1}, Qt::LeftButton, true},
        {"Panel2", {1, 100}, Qt::LeftButton, true},
        {"Panel3", {248, 198}, Qt::LeftButton, true},
        {"ver", {-1, -1}, Qt::LeftButton, true},
        {"RxLabel2", {-1, -1}, Qt::LeftButton, true},
        {"Label1", {5, 5}, Qt::LeftButton, true},
        {"GroupBox1", {3, 60}, Qt::LeftButton, true},
        {"Label2", {5, 5}, Qt::LeftButton, true},
        {"Label3", {-1, -1}, Qt::LeftButton, true},
        {"Version", {-1, -1}, Qt::LeftButton, true},
        {"Panel3", {248, 198}, Qt::RightButton, false},
        {"Panel3", {248, 198}, Qt::MiddleButton, false},
        {"Label4", {-1, -1}, Qt::LeftButton, false},
        {"Bevel2", {3, 80}, Qt::LeftButton, false},
        {"Image2", {-1, -1}, Qt::LeftButton, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.closes ? " closes" : " stays"));
        open(21);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        auto *control = box->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        clickAt(box, control, c.point, c.button);
        settle();
        EXPECT_EQ(box.isNull(), c.closes);
        EXPECT_EQ(AboutBox.isNull(), c.closes);
        if (box)
            box->close();
        settle();
    }
}

TEST_F(AboutBoxTest, TheAddressOpensANewMailAndTheBoxStays)
{
    QList<QUrl> opened;
    platform::ShellOpen::setHandler([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    open(21);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    clickAt(box, box->ASLink1);
    settle();
    platform::ShellOpen::setHandler({});
    ASSERT_FALSE(box.isNull());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("mailto:zorvik@example.org")));
}

TEST_F(AboutBoxTest, EscapeClosesAndOtherKeysDoNot)
{
    open(21);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
        QTest::keyClick(box, key);
        settle();
        ASSERT_FALSE(box.isNull()) << key;
        EXPECT_TRUE(box->isVisible()) << key;
    }
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(AboutBox.isNull()); // at once, before the box is deleted
    settle();
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(AboutBox.isNull());
}

TEST_F(AboutBoxTest, TheTrayItemsCloseAnOpenBox)
{
    CloseAboutBox(); // none open: nothing happens
    open(21);
    CloseAboutBox();
    settle();
    EXPECT_TRUE(box.isNull());
}

TEST_F(AboutBoxTest, HelpClosesTheBoxAndOpensTheHelpPage)
{
    QList<QUrl> opened;
    platform::ShellOpen::setHandler([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    const QString installed = test::buildPath(QStringLiteral("bin/help"));
    platform::HelpFile::setFolder(installed);
    open(21);
    QTest::mouseClick(box->HelpButton, Qt::LeftButton);
    settle();
    EXPECT_TRUE(box.isNull());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(installed + QStringLiteral("/zorvik.html")));
    // The page beside the program is our Polish help.
    const QString page = QString::fromUtf8(test::readFileBytes(opened[0].toLocalFile()));
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"pl\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("Okno sprawdzania")));
    EXPECT_TRUE(page.contains(QStringLiteral("Okno &bdquo;O programie&rdquo;")));

    // Without the page the user is told so, and nothing is opened.
    std::vector<MessageBox::Request> boxes;
    MessageBox::setHandler([&boxes](const MessageBox::Request &r) {
        boxes.push_back(r);
        return MessageBox::Ok;
    });
    QTemporaryDir empty;
    platform::HelpFile::setFolder(empty.path());
    open(21);
    QTest::mouseClick(box->HelpButton, Qt::LeftButton);
    settle();
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Nie można otworzyć pliku pomocy\r")));

    MessageBox::setHandler({});
    platform::HelpFile::setFolder({});
    platform::ShellOpen::setHandler({});
}
