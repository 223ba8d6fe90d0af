// The tray side of the main form: each menu item's effect on the settings, the icon,
// the hint and an open check window; the language slots; the icon's animation on a
// clock turned by hand; the drawn menu's item parameters and margin, sampled from
// rendered images; the double click, the context request and a desktop without a tray.
#include "form1fixture.h"

#include "monitor/trayanimation.h"
#include "monitor/traymenu.h"

#include "platform/desktop/trayhost.h"
#include "platform/widgets/bandgradient.h"
#include "platform/widgets/syscolor.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace zorvik;
using zorvik::test::readFileBytes;
using zorvik::test::writeFileBytes;

namespace {
const QString Ini = QStringLiteral("Zorvik.ini");
const QString Active = QStringLiteral("Zorvik - Status: Aktywny");
const QString Inactive = QStringLiteral("Zorvik - Status: Nieaktywny");

// A frame clock that ticks only when the test turns it.
class HandClock : public FrameClock
{
public:
    void start(int intervalMs) override
    {
        m_interval = intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void turn()
    {
        if (m_active)
            emit tick();
    }

private:
    int m_interval = 0;
    bool m_active = false;
};

QImage imageOf(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}
QImage programIcon(const QString &name)
{
    return imageOf(QIcon(QStringLiteral(":/program/ICON/") + name));
}
QImage trayImage(const TForm1 &form)
{
    return imageOf(form.TrayIcon->icon());
}

// The menu as it shows: items measured with their fonts, then painted.
QImage render(QMenu *menu)
{
    static_cast<TrayMenu *>(menu)->prepareItems();
    menu->adjustSize();
    return menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A 16 x 11 flag: its left half in the transparent colour 0x00000001, the right red.
QPixmap halfTransparentFlag()
{
    QImage flag(16, 11, QImage::Format_RGB32);
    flag.fill(QColor(255, 0, 0));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 8; ++x)
            flag.setPixelColor(x, y, QColor(1, 0, 0));
    return QPixmap::fromImage(flag);
}

// The bounding box of the pixels inside `area` that pass `test`.
template <typename Test> QRect pixelsWhere(const QImage &image, const QRect &area, Test test)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}
} // namespace

class TrayTest : public Form1Fixture
{
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        platform::TrayHost::setAvailableForTests(true);
    }
    void TearDown() override
    {
        platform::TrayHost::setAvailableForTests(std::nullopt);
        Form1Fixture::TearDown();
    }
    // A form started from the record, with its animation on a hand-turned clock.
    std::unique_ptr<TForm1> start(const TSettings &settings)
    {
        EXPECT_TRUE(writeFileBytes(Ini, settings.toBytes()));
        auto form = std::make_unique<TForm1>();
        clock = new HandClock;
        form->IconAnimation->setClock(clock);
        return form;
    }

    HandClock *clock = nullptr;
};

TEST_F(TrayTest, WatchingSwitchesOffAndOnWithIconHintAndAnimation)
{
    for (bool noAnimation : {false, true}) {
        SCOPED_TRACE(noAnimation);
        TSettings s = record({}, 255);
        s.NoTrayAnimation = noAnimation;
        auto form = start(s);
        const QImage running = noAnimation ? programIcon("MAINICON") : programIcon("ANIM0");
        EXPECT_TRUE(form->KontrolujSchowek->isChecked());
        EXPECT_EQ(form->TrayIcon->toolTip(), Active);
        EXPECT_EQ(clock->isActive(), !noAnimation);
        EXPECT_EQ(trayImage(*form), running);

        // Off: the inactive icon and hint at once, no animation.
        form->KontrolujSchowek->trigger();
        EXPECT_FALSE(form->Settings.MonitorClipboard);
        EXPECT_FALSE(form->KontrolujSchowek->isChecked());
        EXPECT_EQ(form->TrayIcon->toolTip(), Inactive);
        EXPECT_FALSE(clock->isActive());
        EXPECT_EQ(trayImage(*form), programIcon("ZDISICO"));
        clock->turn();
        EXPECT_EQ(trayImage(*form), programIcon("ZDISICO"));

        // On again: the animation comes back only without NoTrayAnimation.
        form->KontrolujSchowek->trigger();
        EXPECT_TRUE(form->Settings.MonitorClipboard);
        EXPECT_TRUE(form->KontrolujSchowek->isChecked());
        EXPECT_EQ(form->TrayIcon->toolTip(), Active);
        EXPECT_EQ(clock->isActive(), !noAnimation);
        EXPECT_EQ(trayImage(*form), running);

        // The change lives in memory until the next save.
        form->KontrolujSchowek->trigger();
        EXPECT_EQ(readFileBytes(Ini).at(8), 1);
        form.reset();
        EXPECT_EQ(readFileBytes(Ini).at(8), 0);
    }
}

TEST_F(TrayTest, StartWithWatchingOffShowsTheInactiveIcon)
{
    TSettings s = record({}, 255);
    s.MonitorClipboard = false;
    auto form = start(s);
    EXPECT_FALSE(form->KontrolujSchowek->isChecked());
    EXPECT_EQ(form->TrayIcon->toolTip(), Inactive);
    EXPECT_FALSE(clock->isActive());
    EXPECT_EQ(trayImage(*form), programIcon("ZDISICO"));
    EXPECT_TRUE(form->TrayIcon->isVisible());
}

TEST_F(TrayTest, AnimationShowsFourFramesOneEvery400ms)
{
    auto form = start(record({}, 255));
    const QImage frames[] = {programIcon("ANIM0"), programIcon("ANIM1"), programIcon("ANIM2"),
                             programIcon("ANIM3")};
    // Four different pictures; the first is the application's icon.
    for (int a = 0; a < 4; ++a) {
        EXPECT_FALSE(frames[a].isNull());
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(frames[a], frames[b]) << a << " " << b;
    }
    EXPECT_EQ(frames[0], programIcon("MAINICON"));

    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 400);
    EXPECT_EQ(trayImage(*form), frames[0]);
    for (int tick = 1; tick <= 9; ++tick) {
        clock->turn();
        EXPECT_EQ(trayImage(*form), frames[tick % 4]) << tick;
    }
    // Switched off and on, it starts again from the first frame.
    form->KontrolujSchowek->trigger();
    form->KontrolujSchowek->trigger();
    EXPECT_EQ(trayImage(*form), frames[0]);
    EXPECT_EQ(clock->interval(), 400);
}

TEST_F(TrayTest, TrayAndFlagHintsShowAlsoWithHintsOff)
{
    TSettings s = record({}, 255);
    s.ShowHints = false;
    auto form = start(s);
    ASSERT_FALSE(form->hintsEnabled());

    // Tool-tip events that pass the application's hint switch reach these recorders.
    struct Recorder : QObject
    {
        int toolTips = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            toolTips += event->type() == QEvent::ToolTip;
            return false;
        }
    };
    Recorder atTray, atButton, atFlag;
    form->TrayIcon->installEventFilter(&atTray);
    form->ChangeButton->installEventFilter(&atButton);
    form->LangImg->installEventFilter(&atFlag);
    QHelpEvent toTray(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QHelpEvent toButton(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QHelpEvent toFlag(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QCoreApplication::sendEvent(form->TrayIcon, &toTray);
    QCoreApplication::sendEvent(form->ChangeButton, &toButton);
    QCoreApplication::sendEvent(form->LangImg, &toFlag);
    EXPECT_EQ(atTray.toolTips, 1);
    EXPECT_EQ(atButton.toolTips, 0);
    EXPECT_EQ(atFlag.toolTips, 1); // "Domyślny język" is always shown
}

TEST_F(TrayTest, LanguageSlotsAfterLoadConf)
{
    // None offered: only the disabled "Nie określono języka".
    {
        auto form = start(record({}, 0));
        EXPECT_EQ(visibleSlots(*form), QStringList{QStringLiteral("Nie określono języka")});
        EXPECT_FALSE(form->LanguageSlots[0]->isEnabled());
        EXPECT_EQ(TForm1::tagOf(form->LanguageSlots[0]), 1);
        EXPECT_EQ(form->Settings.DefaultLanguage, 255);
    }
    // Three offered, the second the default: table order, tags 10 to 12, one checked.
    install({1031, 1033, 1045});
    auto form = start(record({1045, 1031, 1033}, 1));
    EXPECT_EQ(visibleSlots(*form),
              (QStringList{LanguageName(1033), LanguageName(1031), LanguageName(1045)}));
    for (int n = 0; n < 7; ++n) {
        const QAction *slot = form->LanguageSlots[static_cast<std::size_t>(n)];
        EXPECT_EQ(slot->isChecked(), n == 1) << n;
        if (n < 3) {
            EXPECT_TRUE(slot->isEnabled()) << n;
            EXPECT_EQ(TForm1::tagOf(slot), 10 + n);
            EXPECT_FALSE(form->FlagBitmaps[static_cast<std::size_t>(n)].isNull()) << n;
        }
    }
    EXPECT_EQ(form->LanguageGroup->checkedAction(), form->LanguageSlots[1]);
    EXPECT_EQ(form->Settings.DefaultLanguage, 1);
}

TEST_F(TrayTest, ChoosingALanguageClosesTheCheckWindow)
{
    install({1031, 1033, 1045});
    for (bool editorVisible : {false, true}) {
        SCOPED_TRACE(editorVisible);
        TSettings s = record({1031, 1033, 1045}, 0);
        s.EditorVisible = editorVisible;
        auto form = start(s);
        form->setWindowTitle(QStringLiteral("Zorvik - Sprawdzanie pisowni"));
        form->show();
        ASSERT_TRUE(form->isVisible());

        form->LanguageSlots[2]->trigger();
        EXPECT_EQ(form->Settings.DefaultLanguage, 2);
        EXPECT_TRUE(form->LanguageSlots[2]->isChecked());
        EXPECT_FALSE(form->LanguageSlots[0]->isChecked());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->windowTitle(),
                  editorVisible
                      ? QStringLiteral("Zorvik - Sprawdzanie pisowni - ") + LanguageName(1045)
                      : QStringLiteral("Zorvik - Sprawdzanie pisowni"));
        EXPECT_EQ(form->LangImg->pixmap().toImage(), form->FlagBitmaps[2].toImage());

        // Kept in memory, saved at the end.
        EXPECT_EQ(readFileBytes(Ini).at(970), 0);
        form.reset();
        EXPECT_EQ(readFileBytes(Ini).at(970), 2);
    }
}

TEST_F(TrayTest, OptionsAndAboutKeepDialogOpenSetAndCloseTheCheckWindow)
{
    auto form = start(record({}, 255));
    struct Seen
    {
        bool dialogOpen;
        bool checkWindowVisible;
    };
    std::vector<Seen> options, about;
    form->OpenOptionsDialog = [&](const std::function<void()> &beforeShow) {
        beforeShow();
        options.push_back({form->DialogOpen, form->isVisible()});
    };
    form->OpenAboutBox = [&](const std::function<void()> &beforeShow) {
        beforeShow();
        about.push_back({form->DialogOpen, form->isVisible()});
        // The options chosen from the tray while the about box is open.
        if (about.size() == 1)
            form->Opcje1->trigger();
        about.push_back({form->DialogOpen, form->isVisible()});
    };

    form->show();
    form->Opcje1->trigger();
    ASSERT_EQ(options.size(), 1u);
    EXPECT_TRUE(options[0].dialogOpen);
    EXPECT_FALSE(options[0].checkWindowVisible);
    EXPECT_FALSE(form->DialogOpen);

    form->show();
    form->About1->trigger();
    ASSERT_EQ(about.size(), 2u);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_TRUE(about[0].dialogOpen);
    EXPECT_FALSE(about[0].checkWindowVisible);
    EXPECT_TRUE(options[1].dialogOpen);
    EXPECT_TRUE(about[1].dialogOpen); // still open after the nested options returned
    EXPECT_FALSE(form->DialogOpen);

    // The about timer opens the about box once and stops.
    form->AboutTimer->start();
    form->AboutTimerTimer();
    EXPECT_FALSE(form->AboutTimer->isActive());
    EXPECT_EQ(about.size(), 4u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TrayTest, ZamknijEndsTheProgramAndTheEndSavesTheSettings)
{
    auto form = start(record({}, 255));
    form->KontrolujSchowek->trigger();
    form->Zamknij1->trigger();
    EXPECT_TRUE(form->terminationRequested());
    form.reset();
    const QByteArray saved = readFileBytes(Ini);
    ASSERT_EQ(saved.size(), 984);
    EXPECT_EQ(saved.at(8), 0); // watching off
}

TEST_F(TrayTest, DoubleClickRunsTheDefaultItem)
{
    struct Case
    {
        std::uint8_t trayDefaultItem;
        bool watchingAfter;
        int optionsCalls;
        int aboutCalls;
        bool ends;
    };
    const Case cases[] = {
        {0, false, 0, 0, false}, {1, true, 0, 0, false}, {2, true, 1, 0, false},
        {3, true, 0, 1, false},  {4, true, 0, 0, true},  {255, true, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.trayDefaultItem));
        TSettings s = record({}, 255);
        s.TrayDefaultItem = c.trayDefaultItem;
        auto form = start(s);
        int options = 0, about = 0;
        form->OpenOptionsDialog = [&](const std::function<void()> &) { ++options; };
        form->OpenAboutBox = [&](const std::function<void()> &) { ++about; };
        emit form->TrayIcon->activated(QSystemTrayIcon::DoubleClick);
        EXPECT_EQ(form->Settings.MonitorClipboard, c.watchingAfter);
        EXPECT_EQ(options, c.optionsCalls);
        EXPECT_EQ(about, c.aboutCalls);
        EXPECT_EQ(form->terminationRequested(), c.ends);
        EXPECT_FALSE(form->PopupMenu->isVisible());
        // A disabled default item does nothing.
        form->PopupMenu->defaultAction()->setEnabled(false);
        emit form->TrayIcon->activated(QSystemTrayIcon::DoubleClick);
        EXPECT_EQ(options + about, c.optionsCalls + c.aboutCalls);
        EXPECT_EQ(form->Settings.MonitorClipboard, c.watchingAfter);
    }
}

TEST_F(TrayTest, ContextRequestOpensTheDrawnMenuAtTheMouse)
{
    auto form = start(record({}, 255));
    // Not handed to the tray icon, so no StatusNotifierItem host draws a menu of its own.
    EXPECT_EQ(form->TrayIcon->contextMenu(), nullptr);
    ASSERT_NE(qobject_cast<TrayMenu *>(form->PopupMenu), nullptr);
    ASSERT_NE(qobject_cast<TrayMenu *>(form->LanguageMenu), nullptr);

    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick})
        emit form->TrayIcon->activated(reason);
    EXPECT_FALSE(form->PopupMenu->isVisible());

    QCursor::setPos(QPoint(300, 200));
    emit form->TrayIcon->activated(QSystemTrayIcon::Context);
    ASSERT_TRUE(form->PopupMenu->isVisible());
    EXPECT_EQ(form->PopupMenu->pos(), QCursor::pos());
    EXPECT_EQ(form->PopupMenu->cursor().shape(), Qt::PointingHandCursor);
    form->PopupMenu->close();
}

TEST_F(TrayTest, ItemParamsByTag)
{
    install({1031, 1045});
    auto form = start(record({1031, 1045}, 1));
    // The second flag with its transparent colour 0x00000001 on the left half.
    form->FlagBitmaps[1] = halfTransparentFlag();

    auto params = [&](QAction *item, TrayMenu::State state) {
        TrayMenu::ItemParams p;
        p.Font = QFont(QStringLiteral("DejaVu Sans"), 9);
        p.FontColor = Qt::black;
        p.Color = Qt::lightGray;
        form->PopupMenuGetItemParams(item, state, p);
        return p;
    };
    // Tags 0 to 4: the strip cell of the tag, nothing else changed.
    for (QAction *item :
         {form->KontrolujSchowek, form->Okreljzyk1, form->Opcje1, form->About1, form->Zamknij1}) {
        SCOPED_TRACE(item->objectName().toStdString());
        const TrayMenu::ItemParams p = params(item, TrayMenu::Checked);
        EXPECT_EQ(p.Picture.toImage(),
                  form->PicClip[static_cast<std::size_t>(TForm1::tagOf(item))].toImage());
        EXPECT_FALSE(p.Font.bold());
        EXPECT_EQ(p.FontColor, QColor(Qt::black));
        EXPECT_EQ(p.Color, QColor(Qt::lightGray));
    }
    // The separator: nothing.
    const TrayMenu::ItemParams separator = params(form->N2, {});
    EXPECT_TRUE(separator.Picture.isNull());
    EXPECT_FALSE(separator.Font.bold());
    // A language slot: its flag; bold and blue only when checked.
    const TrayMenu::ItemParams unchecked = params(form->LanguageSlots[0], {});
    EXPECT_FALSE(unchecked.Font.bold());
    EXPECT_EQ(unchecked.FontColor, QColor(Qt::black));
    EXPECT_EQ(unchecked.Picture.toImage().convertToFormat(QImage::Format_RGB32),
              form->FlagBitmaps[0].toImage().convertToFormat(QImage::Format_RGB32));
    const TrayMenu::ItemParams checked =
        params(form->LanguageSlots[1], TrayMenu::Checked | TrayMenu::Selected);
    EXPECT_TRUE(checked.Font.bold());
    EXPECT_EQ(checked.FontColor, QColor(0, 0, 255));
    EXPECT_EQ(checked.Color, QColor(Qt::lightGray));
    const QImage picture = checked.Picture.toImage();
    ASSERT_EQ(picture.size(), QSize(16, 11));
    EXPECT_EQ(qAlpha(picture.pixel(3, 5)), 0);
    EXPECT_EQ(picture.pixelColor(12, 5), QColor(255, 0, 0));
    // The "no language" slot has the design tag 1, so the submenu's picture.
    auto none = start(record({}, 255));
    EXPECT_EQ(params(none->LanguageSlots[0], TrayMenu::Disabled).Picture.toImage(),
              none->PicClip[1].toImage());
}

TEST_F(TrayTest, MarginIsTheBandGradientWithEdgeLinesAndTheRotatedName)
{
    TSettings s = record({}, 255);
    s.LogoBackColor = 0x00C08040; // red 0x40, green 0x80, blue 0xC0
    s.LogoTextColor = clWhite;
    auto form = start(s);
    auto *menu = static_cast<TrayMenu *>(form->PopupMenu);
    const QImage image = render(menu);
    const QRect margin = menu->marginRect();
    ASSERT_EQ(margin.width(), 25);
    ASSERT_GT(margin.height(), 100);
    const QColor back(0x40, 0x80, 0xC0), quarter(0x10, 0x20, 0x30);

    // The top band, the second band, the bottom: a quarter of the start colour.
    const int band = margin.height() / 32;
    EXPECT_EQ(image.pixelColor(margin.left(), margin.top()), back);
    EXPECT_EQ(image.pixelColor(margin.left() + 21, margin.top() + band - 1), back);
    EXPECT_EQ(image.pixelColor(margin.left(), margin.top() + band),
              platform::BandColor(back, quarter, 1, 32));
    EXPECT_EQ(image.pixelColor(margin.left(), margin.top() + 31 * band), quarter);
    EXPECT_EQ(image.pixelColor(margin.left(), margin.bottom()), quarter);
    EXPECT_EQ(image.pixelColor(margin.left() + 21, margin.bottom()), quarter);
    // The gradient ends 3 pixels before the right edge: the menu's colour, then a
    // shadow and a highlight line.
    for (int y : {margin.top(), margin.top() + 10, margin.bottom()}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(image.pixel(margin.right() - 2, y),
                  menu->palette().color(QPalette::Window).rgb());
        EXPECT_EQ(image.pixel(margin.right() - 1, y),
                  platform::colorFromValue(0x80000010).rgb()); // button shadow
        EXPECT_EQ(image.pixel(margin.right(), y),
                  platform::colorFromValue(0x80000014).rgb()); // button highlight
    }
    // The name in white, running upwards from 5 pixels above the bottom: a tall, narrow
    // run of text inside the gradient.
    const QRect name = pixelsWhere(image, margin.adjusted(0, 0, -3, 0), [](const QColor &c) {
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    });
    ASSERT_TRUE(name.isValid());
    EXPECT_GT(name.height(), 60);
    EXPECT_LT(name.width(), 22);
    EXPECT_LE(name.bottom(), margin.bottom() - 4);
    EXPECT_GE(name.bottom(), margin.bottom() - 10);
    EXPECT_GE(name.left(), margin.left());
    EXPECT_LE(name.right(), margin.right() - 3);
    // The name's font: Courier New, bold, 24 pixels, drawn with its metric twin.
    QImage scratch(margin.size(), QImage::Format_RGB32);
    QPainter canvas(&scratch);
    form->PopupMenuDrawMargin(canvas, scratch.rect());
    EXPECT_EQ(canvas.font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(QFontInfo(canvas.font()).family(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(canvas.font().bold());
    EXPECT_EQ(canvas.font().pixelSize(), 24);
}

TEST_F(TrayTest, MenuShowsStripPicturesAndTheCheckedLanguageBoldBlueWithItsFlag)
{
    install({1031, 1045});
    auto form = start(record({1031, 1045}, 1));
    auto *menu = static_cast<TrayMenu *>(form->PopupMenu);
    const QColor face = menu->palette().color(QPalette::Window);
    const QImage top = render(menu);
    // Every item with tag 0 to 4 shows its strip cell, drawn over the menu's colour.
    for (QAction *item :
         {form->KontrolujSchowek, form->Okreljzyk1, form->Opcje1, form->About1, form->Zamknij1}) {
        SCOPED_TRACE(item->objectName().toStdString());
        QImage expected(16, 16, QImage::Format_RGB32);
        expected.fill(face);
        QPainter(&expected).drawPixmap(
            0, 0, form->PicClip[static_cast<std::size_t>(TForm1::tagOf(item))]);
        EXPECT_EQ(top.copy(menu->pictureRect(item)), expected);
    }
    // The separator has no picture: one plain etched line.
    const QRect separator = menu->actionGeometry(form->N2);
    EXPECT_FALSE(pixelsWhere(top, separator, [&](const QColor &c) {
                     return c.rgb() != face.rgb() &&
                            c.rgb() != menu->palette().color(QPalette::Dark).rgb() &&
                            c.rgb() != menu->palette().color(QPalette::Light).rgb();
                 }).isValid());

    // The language submenu: the checked slot in bold blue, its flag with the colour
    // 0x00000001 left out; the other slot in the menu's text colour.
    form->FlagBitmaps[1] = halfTransparentFlag();
    auto *languages = static_cast<TrayMenu *>(form->LanguageMenu);
    const QImage sub = render(languages);
    const auto blue = [](const QColor &c) {
        return c.blue() > 200 && c.red() < 80 && c.green() < 80;
    };
    const QRect checked = languages->actionGeometry(form->LanguageSlots[1]);
    const QRect other = languages->actionGeometry(form->LanguageSlots[0]);
    EXPECT_TRUE(pixelsWhere(sub, checked, blue).isValid());
    EXPECT_FALSE(pixelsWhere(sub, other, blue).isValid());
    EXPECT_TRUE(form->LanguageSlots[1]->font().bold()); // measured bold
    EXPECT_FALSE(form->LanguageSlots[0]->font().bold());
    const QRect cell = languages->pictureRect(form->LanguageSlots[1]);
    const QPoint flagAt = cell.topLeft() + QPoint(0, (16 - 11) / 2);
    EXPECT_EQ(sub.pixel(flagAt + QPoint(3, 5)), languages->palette().color(QPalette::Window).rgb());
    EXPECT_EQ(sub.pixelColor(flagAt + QPoint(12, 5)), QColor(255, 0, 0));
}

TEST_F(TrayTest, DesktopWithoutATrayIsToldOnce)
{
    auto form = start(record({}, 255));
    EXPECT_FALSE(form->TrayHostTimer->isActive()); // the main block starts it
    EXPECT_TRUE(form->TrayHostTimer->isSingleShot());
    EXPECT_EQ(form->TrayHostTimer->interval(), 5000);
    form->CheckTrayHost();
    EXPECT_TRUE(boxes.empty()); // a tray is there

    platform::TrayHost::setAvailableForTests(false);
    form->CheckTrayHost();
    form->CheckTrayHost();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
    EXPECT_EQ(boxes[0].icon, platform::MessageBox::Icon::Information);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("zasobnika systemowego")));
    EXPECT_FALSE(form->terminationRequested()); // the program goes on watching
}
