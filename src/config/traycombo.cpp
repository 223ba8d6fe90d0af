/*
 * Hands all entry drawing to the combo's drawItem callback: the delegate draws the entries of the
 * drop-down list, and paintEvent draws the closed box. Both set the highlight or base brush and
 * the matching pen first, and they bracket the call with save and restore. The callback therefore
 * starts from the right colours, and its painter changes stay local.
 */
#include "traycombo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace zorvik {
namespace {
class OwnerDrawDelegate : public QStyledItemDelegate
{
public:
    explicit OwnerDrawDelegate(TTrayItemCombo *combo) : QStyledItemDelegate(combo), m_combo(combo)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        painter->save();
        painter->setBrush(pal.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Without a callback the entry stays blank.
        if (m_combo->drawItem)
            m_combo->drawItem(*painter, index.row(), option.rect, selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every entry gets the fixed ItemHeight and keeps the style's width.
        return {QStyledItemDelegate::sizeHint(option, index).width(), TTrayItemCombo::ItemHeight};
    }

private:
    TTrayItemCombo *m_combo;
};
} // namespace

TTrayItemCombo::TTrayItemCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new OwnerDrawDelegate(this));
}

void TTrayItemCombo::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the box itself. The current entry comes
    // from drawItem, clipped to the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 || !drawItem)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The closed box's entry is highlighted while the box has focus.
    const bool selected = hasFocus();
    p.save();
    p.setClipRect(field);
    p.setBrush(palette().brush(selected ? QPalette::Highlight : QPalette::Base));
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    drawItem(p, currentIndex(), field, selected);
    p.restore();
}

} // namespace zorvik
