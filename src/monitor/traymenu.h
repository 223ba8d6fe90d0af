#pragma once

// The tray's popup menu as the program draws it: a left margin painted by its owner,
// items drawn flat and raised like a button under the mouse, pictures and fonts
// supplied by the owner per item, no check marks, a hand cursor.

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPixmap>

#include <functional>

namespace zorvik {

class TrayMenu : public QMenu
{
    Q_OBJECT
public:
    enum StateFlag
    {
        Selected = 1,
        Checked = 2,
        Disabled = 4,
        Default = 8
    };
    Q_DECLARE_FLAGS(State, StateFlag)

    // What the owner may set for an item about to be drawn (or measured).
    struct ItemParams
    {
        QFont Font;
        QColor FontColor;
        QColor Color; // the item's background
        QPixmap Picture;
        int NumGlyphs = 1; // the picture holds this many images side by side
    };
    using ItemParamsHandler = std::function<void(QAction *item, State state, ItemParams &params)>;
    using MarginHandler = std::function<void(QPainter &canvas, const QRect &rect)>;

    static constexpr int PictureSize = 16;

    explicit TrayMenu(const QString &title = {}, QWidget *parent = nullptr);

    // Width of the left margin; 0 leaves it out.
    void setLeftMargin(int width);
    int leftMargin() const { return m_leftMargin; }
    // The margin's rectangle inside the menu's frame, over the full inner height.
    QRect marginRect() const;

    void setItemParamsHandler(ItemParamsHandler handler) { m_itemParams = std::move(handler); }
    void setMarginHandler(MarginHandler handler) { m_drawMargin = std::move(handler); }

    // Where an item's picture goes: a 16 x 16 cell at the item's left, a smaller picture
    // centred in it.
    QRect pictureRect(const QAction *item) const;

    State stateOf(const QAction *item) const;
    // The item's font, colours and picture: the menu's defaults, then the owner's.
    ItemParams itemParams(QAction *item) const;
    // Gives each item the font it will be drawn with, so that the items are measured with
    // it; runs before the menu shows.
    void prepareItems();

    // A copy of the picture in which every pixel of the given colour is transparent.
    static QPixmap withTransparentColor(const QPixmap &picture, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawItem(QPainter &painter, QAction *item, const QRect &rect) const;

    int m_leftMargin = 0;
    ItemParamsHandler m_itemParams;
    MarginHandler m_drawMargin;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TrayMenu::State)

} // namespace zorvik
