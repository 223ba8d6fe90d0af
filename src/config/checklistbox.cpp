/*
 * Fits check boxes into the fixed-height rows of a list box and greys out items that cannot be
 * toggled. A proxy style reports the indicator size from the row height. A delegate pins each
 * row's height and repaints non-checkable items with a disabled palette. checkRect rebuilds the
 * style option the delegate would use, so that the style can say where the box lies.
 */
#include "checklistbox.h"

#include <QProxyStyle>
#include <QStyledItemDelegate>

namespace zorvik {
namespace {
// The check box's side: the row less a pixel above and below.
int checkSide(int itemHeight)
{
    // A row of 16 pixels gives a side of 14; rows under 9 pixels still get the floor of 7.
    return std::max(7, itemHeight - 2);
}

class CheckListStyle : public QProxyStyle
{
public:
    explicit CheckListStyle(int side) : m_side(side) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
            return m_side;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_side;
};

class CheckItemDelegate : public QStyledItemDelegate
{
public:
    CheckItemDelegate(int itemHeight, QObject *parent)
        : QStyledItemDelegate(parent), m_itemHeight(itemHeight)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_itemHeight};
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // An item the user cannot toggle is drawn as a disabled one: grey text, and a
        // check box filled with the face colour instead of the text background, its mark
        // grey.
        if (!(index.flags() & Qt::ItemIsUserCheckable)) {
            // Clearing State_Enabled makes the style draw the disabled look. The loop below sets
            // the same colours in every colour group, so whichever group the style reads, the item
            // looks the same.
            option->state &= ~QStyle::State_Enabled;
            QPalette &colors = option->palette;
            colors.setCurrentColorGroup(QPalette::Disabled);
            const QColor face = colors.color(QPalette::Disabled, QPalette::Window);
            const QColor grey = colors.color(QPalette::Disabled, QPalette::Text);
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                colors.setColor(group, QPalette::Base, face);
                colors.setColor(group, QPalette::Text, grey);
                colors.setColor(group, QPalette::WindowText, grey);
            }
        }
    }

private:
    int m_itemHeight;
};
} // namespace

TCheckListBox::TCheckListBox(int itemHeight, QWidget *parent)
    : platform::ListBox(itemHeight, parent)
{
    auto *style = new CheckListStyle(checkSide(itemHeight));
    // setStyle does not take ownership, so parenting the style to the list deletes it along with
    // the list.
    style->setParent(this);
    setStyle(style);
    setItemDelegate(new CheckItemDelegate(itemHeight, this));
}

QRect TCheckListBox::checkRect(int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = model()->index(row, 0);
    option.rect = visualRect(index);
    // The option carries both the check indicator and the display text, as the drawn item does,
    // because both affect where the style places the box.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

} // namespace zorvik
