#include "traymenu.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

#include <algorithm>

namespace zorvik {
namespace {
constexpr int FrameWidth = 2;     // the raised frame round the menu
constexpr int VerticalMargin = 1; // between the frame and the first and last item
constexpr int PictureLeft = 3;    // the picture's place in an item
constexpr int TextLeft = PictureLeft + TrayMenu::PictureSize + 6;
constexpr int TextRight = 12;
constexpr int ArrowColumn = 14; // a submenu's arrow
constexpr int SeparatorHeight = 9;

// The menu's measures: the frame, the margins and the item sizes that the painting below
// expects.
class TrayMenuStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        switch (metric) {
        case PM_MenuPanelWidth:
            return FrameWidth;
        case PM_MenuHMargin:
            return 0;
        case PM_MenuVMargin:
            return VerticalMargin;
        case PM_SmallIconSize:
            return TrayMenu::PictureSize;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {TextLeft, SeparatorHeight};
        // The default item is drawn bold, and measured so.
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setBold(true);
        const QFontMetrics metrics(font);
        const int text =
            metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, item->text)
                .width();
        const int arrow = item->menuItemType == QStyleOptionMenuItem::SubMenu ? ArrowColumn : 0;
        return {TextLeft + text + TextRight + arrow,
                std::max(TrayMenu::PictureSize + 6, metrics.height() + 6)};
    }
};

// The picture cell for the item's state: with two images the second is the disabled one.
QPixmap pictureFor(const TrayMenu::ItemParams &params, bool disabled)
{
    if (params.Picture.isNull())
        return {};
    const int glyphs = std::max(1, params.NumGlyphs);
    const int width = params.Picture.width() / glyphs;
    const int cell = disabled && glyphs > 1 ? 1 : 0;
    QPixmap picture = params.Picture.copy(cell * width, 0, width, params.Picture.height());
    if (disabled && glyphs == 1)
        picture = QIcon(picture).pixmap(picture.size(), QIcon::Disabled);
    return picture;
}
} // namespace

TrayMenu::TrayMenu(const QString &title, QWidget *parent) : QMenu(title, parent)
{
    auto *style = new TrayMenuStyle;
    style->setParent(this);
    setStyle(style);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QMenu::aboutToShow, this, &TrayMenu::prepareItems);
}

void TrayMenu::setLeftMargin(int width)
{
    m_leftMargin = std::max(0, width);
    setContentsMargins(m_leftMargin, 0, 0, 0);
}

QRect TrayMenu::marginRect() const
{
    return {FrameWidth, FrameWidth, m_leftMargin, height() - 2 * FrameWidth};
}

QRect TrayMenu::pictureRect(const QAction *item) const
{
    const QRect place = actionGeometry(const_cast<QAction *>(item));
    return {place.left() + PictureLeft, place.top() + (place.height() - PictureSize) / 2,
            PictureSize, PictureSize};
}

TrayMenu::State TrayMenu::stateOf(const QAction *item) const
{
    State state;
    if (item == activeAction())
        state |= Selected;
    if (item->isChecked())
        state |= Checked;
    if (!item->isEnabled())
        state |= Disabled;
    if (item == defaultAction())
        state |= Default;
    return state;
}

TrayMenu::ItemParams TrayMenu::itemParams(QAction *item) const
{
    const State state = stateOf(item);
    ItemParams params;
    params.Font = font();
    params.Font.setBold(state & Default);
    params.FontColor = palette().color(QPalette::WindowText);
    params.Color = palette().color(QPalette::Window);
    if (m_itemParams)
        m_itemParams(item, state, params);
    return params;
}

void TrayMenu::prepareItems()
{
    for (QAction *item : actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        const QFont measured = itemParams(item).Font;
        if (item->font() != measured)
            item->setFont(measured);
    }
}

QPixmap TrayMenu::withTransparentColor(const QPixmap &picture, const QColor &color)
{
    if (picture.isNull())
        return picture;
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = color.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

void TrayMenu::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    qDrawWinPanel(&painter, rect(), palette(), false);
    if (m_leftMargin > 0 && m_drawMargin && event->rect().intersects(marginRect())) {
        painter.save();
        m_drawMargin(painter, marginRect());
        painter.restore();
    }
    for (QAction *item : actions()) {
        const QRect place = actionGeometry(item);
        if (!item->isVisible() || place.isEmpty() || !event->rect().intersects(place))
            continue;
        painter.save();
        drawItem(painter, item, place);
        painter.restore();
    }
}

void TrayMenu::drawItem(QPainter &painter, QAction *item, const QRect &rect) const
{
    const QPalette &colors = palette();
    if (item->isSeparator()) {
        const int y = rect.top() + rect.height() / 2 - 1;
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawLine(rect.left() + 1, y, rect.right() - 1, y);
        painter.setPen(colors.color(QPalette::Light));
        painter.drawLine(rect.left() + 1, y + 1, rect.right() - 1, y + 1);
        return;
    }
    const State state = stateOf(item);
    const bool disabled = state & Disabled;
    const ItemParams params = itemParams(item);
    painter.fillRect(rect, params.Color);
    // The item under the mouse stands out as a raised button.
    if ((state & Selected) && !disabled)
        qDrawWinButton(&painter, rect, colors, false);

    const QPixmap picture = pictureFor(params, disabled);
    if (!picture.isNull()) {
        const QSize size = picture.size().boundedTo(QSize(PictureSize, PictureSize));
        const QRect cell = pictureRect(item);
        const QRect place(QPoint(cell.left() + (PictureSize - size.width()) / 2,
                                 cell.top() + (PictureSize - size.height()) / 2),
                          size);
        painter.drawPixmap(place, picture);
    }

    const int arrow = item->menu() ? ArrowColumn : 0;
    const QRect text = rect.adjusted(TextLeft, 0, -(TextRight / 2 + arrow), 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter.setFont(params.Font);
    if (disabled) {
        // Disabled text is etched: a light copy below and right of a dark one.
        painter.setPen(colors.color(QPalette::Light));
        painter.drawText(text.translated(1, 1), flags, item->text());
        painter.setPen(colors.color(QPalette::Dark));
    } else {
        painter.setPen(params.FontColor);
    }
    painter.drawText(text, flags, item->text());

    if (arrow) {
        QStyleOption option;
        option.initFrom(this);
        option.rect =
            QRect(rect.right() - ArrowColumn + 2, rect.top() + (rect.height() - 9) / 2, 9, 9);
        option.state = disabled ? QStyle::State_None : QStyle::State_Enabled;
        option.palette.setColor(QPalette::ButtonText, params.FontColor);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &option, &painter, this);
    }
}

} // namespace zorvik
