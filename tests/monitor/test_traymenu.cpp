// The drawn tray menu: the margin's place and painting hook, items after the margin,
// the raised item under the mouse, no check marks, pictures per state, the hand cursor,
// and pictures with a transparent colour.
#include "monitor/traymenu.h"

#include <QAction>
#include <QPainter>
#include <gtest/gtest.h>

using zorvik::TrayMenu;

namespace {
QPixmap solid(const QSize &size, const QColor &color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QImage render(TrayMenu &menu)
{
    menu.prepareItems();
    menu.adjustSize();
    return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A menu of three items and a separator; every item gets a picture: green, or a
// green-and-red pair of images for the item "Two".
struct Menu
{
    TrayMenu menu;
    QAction *one, *two, *three;
    std::vector<QRect> margins;

    explicit Menu(int margin)
    {
        menu.setLeftMargin(margin);
        menu.setMarginHandler([this](QPainter &canvas, const QRect &rect) {
            margins.push_back(rect);
            canvas.fillRect(rect, Qt::black);
        });
        menu.setItemParamsHandler(
            [this](QAction *item, TrayMenu::State, TrayMenu::ItemParams &params) {
                if (item == two) {
                    QPixmap pair(32, 16);
                    pair.fill(Qt::green);
                    QPainter(&pair).fillRect(16, 0, 16, 16, Qt::red);
                    params.Picture = pair;
                    params.NumGlyphs = 2;
                } else if (!item->isSeparator()) {
                    params.Picture = solid({16, 16}, Qt::green);
                }
            });
        one = menu.addAction(QStringLiteral("&Pierwsza"));
        two = menu.addAction(QStringLiteral("&Druga"));
        menu.addSeparator();
        three = menu.addAction(QStringLiteral("&Trzecia pozycja"));
        three->setCheckable(true);
    }
};
} // namespace

TEST(TrayMenu, MarginLiesInsideTheFrameAndItemsStartAfterIt)
{
    Menu with(25), without(0);
    render(with.menu);
    render(without.menu);
    const QRect margin = with.menu.marginRect();
    EXPECT_EQ(margin, QRect(2, 2, 25, with.menu.height() - 4));
    ASSERT_FALSE(with.margins.empty());
    EXPECT_EQ(with.margins.back(), margin);
    EXPECT_TRUE(without.margins.empty());
    EXPECT_EQ(with.menu.width(), without.menu.width() + 25);
    for (QAction *item : {with.one, with.two, with.three}) {
        EXPECT_EQ(with.menu.actionGeometry(item).left(), margin.right() + 1);
        EXPECT_GE(with.menu.actionGeometry(item).height(), 22);
    }
    EXPECT_EQ(with.menu.cursor().shape(), Qt::PointingHandCursor);
}

TEST(TrayMenu, ItemUnderTheMouseIsRaisedAndCheckMarksAreNotDrawn)
{
    Menu m(25);
    const QColor face = m.menu.palette().color(QPalette::Window);
    const QRect place = m.menu.actionGeometry(m.one);
    const QImage flat = render(m.menu);
    EXPECT_EQ(flat.pixelColor(place.center().x(), place.top()), face);

    m.menu.setActiveAction(m.one);
    const QImage raised = render(m.menu);
    EXPECT_EQ(m.menu.stateOf(m.one), TrayMenu::State(TrayMenu::Selected));
    // A raised button's edge: light above and left, the shadow below and right.
    const QRgb light = m.menu.palette().color(QPalette::Light).rgb();
    const QRgb dark = m.menu.palette().color(QPalette::Shadow).rgb();
    EXPECT_EQ(raised.pixel(place.center().x(), place.top()), light);
    EXPECT_EQ(raised.pixel(place.left(), place.center().y()), light);
    EXPECT_EQ(raised.pixel(place.center().x(), place.bottom()), dark);
    EXPECT_EQ(raised.pixel(place.right(), place.center().y()), dark);

    m.menu.setActiveAction(nullptr);
    const QRect third = m.menu.actionGeometry(m.three);
    const QImage unchecked = render(m.menu).copy(third);
    m.three->setChecked(true);
    EXPECT_TRUE(m.menu.stateOf(m.three) & TrayMenu::Checked);
    EXPECT_EQ(render(m.menu).copy(third), unchecked);
}

TEST(TrayMenu, PicturesFollowTheItemState)
{
    Menu m(0);
    QImage image = render(m.menu);
    const QRect first = m.menu.pictureRect(m.one), second = m.menu.pictureRect(m.two);
    EXPECT_EQ(image.copy(first),
              solid({16, 16}, Qt::green).toImage().convertToFormat(QImage::Format_RGB32));
    // Of two images side by side, the first is the enabled one ...
    EXPECT_EQ(image.pixelColor(second.center()), QColor(Qt::green));
    // ... and the second the disabled one; a single image is greyed.
    m.one->setEnabled(false);
    m.two->setEnabled(false);
    image = render(m.menu);
    EXPECT_EQ(image.pixelColor(second.center()), QColor(Qt::red));
    const QColor greyed = image.pixelColor(first.center());
    EXPECT_NE(greyed, QColor(Qt::green));
    EXPECT_EQ(m.menu.stateOf(m.one), TrayMenu::State(TrayMenu::Disabled));
}

TEST(TrayMenu, DefaultItemIsBold)
{
    Menu m(25);
    m.menu.setDefaultAction(m.three);
    EXPECT_TRUE(m.menu.itemParams(m.three).Font.bold());
    EXPECT_FALSE(m.menu.itemParams(m.one).Font.bold());
    EXPECT_TRUE(m.menu.stateOf(m.three) & TrayMenu::Default);
}

// The first and the last column of an area of a picture that hold a pixel other than
// `background`; -1 when none does.
static std::pair<int, int> inkColumns(const QImage &image, const QRect &area,
                                      const QColor &background)
{
    int left = -1, right = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixel(x, y) != background.rgb()) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

TEST(TrayMenu, TheBoldDefaultItemsTextLiesWhollyInsideTheMenu)
{
    // Each item in turn the default one, the longest too: its bold text is drawn whole,
    // as wide as the same text drawn freely, and ends inside the item.
    Menu m(25);
    for (QAction *item : {m.one, m.three}) {
        SCOPED_TRACE(item->text().toStdString());
        m.menu.setDefaultAction(item);
        const QImage image = render(m.menu);
        const QRect place = m.menu.actionGeometry(item);
        const QColor face = m.menu.itemParams(item).Color;
        const QRect textArea(m.menu.pictureRect(item).right() + 2, place.top() + 1,
                             place.right() - m.menu.pictureRect(item).right() - 2,
                             place.height() - 2);
        const auto [left, right] = inkColumns(image, textArea, face);
        ASSERT_GE(left, 0) << "no text drawn";

        QFont bold = m.menu.itemParams(item).Font;
        ASSERT_TRUE(bold.bold());
        QImage free(400, place.height(), QImage::Format_RGB32);
        free.fill(face);
        {
            QPainter p(&free);
            p.setFont(bold);
            p.setPen(Qt::black);
            p.drawText(free.rect().adjusted(10, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->text());
        }
        const auto [freeLeft, freeRight] = inkColumns(free, free.rect(), face);
        EXPECT_EQ(right - left, freeRight - freeLeft) << "the text is cut";
        EXPECT_LT(right, place.right() - 2) << "the text reaches the menu's edge";
        EXPECT_LT(place.right(), image.width() - 2);
    }
}

TEST(TrayMenu, TransparentColourLeavesOnlyThatColourOut)
{
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(1, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(1, 0, 1, 255));
    picture.setPixel(2, 0, qRgba(0, 0, 0, 255));
    picture.setPixel(3, 0, qRgba(200, 10, 10, 128));
    const QImage result =
        TrayMenu::withTransparentColor(QPixmap::fromImage(picture), QColor(1, 0, 0))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    EXPECT_EQ(result.pixel(1, 0), qRgba(1, 0, 1, 255));
    EXPECT_EQ(result.pixel(2, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(result.pixel(3, 0)), 128); // kept, up to the premultiplied round trip
    EXPECT_NEAR(qRed(result.pixel(3, 0)), 200, 2);
    EXPECT_TRUE(TrayMenu::withTransparentColor(QPixmap(), Qt::red).isNull());
}
