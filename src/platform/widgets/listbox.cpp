/*
 * A list with a fixed row height that shrinks its viewport by the pixels left under the last whole
 * row, so no row is drawn cut off at the bottom.
 */
#include "listbox.h"

#include <QScrollBar>

namespace zorvik::platform {

// The row height is at least 1, so the modulo in fit never divides by zero.
ListBox::ListBox(int itemHeight, QWidget *parent)
    : QListWidget(parent), m_itemHeight(std::max(1, itemHeight))
{
    setUniformItemSizes(true);
    setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(m_itemHeight));
    // The strip under the rows has the list's background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void ListBox::fit()
{
    int full = contentsRect().height();
    if (horizontalScrollBar()->isVisibleTo(this))
        full -= horizontalScrollBar()->height();
    // Example: 100 pixels with 16-pixel rows leave a 4-pixel strip; a view no taller than one row
    // gets no strip.
    const int strip = full > m_itemHeight ? full % m_itemHeight : 0;
    // An unchanged strip skips setViewportMargins on repeated resizes and geometry updates.
    if (strip == m_strip)
        return;
    m_strip = strip;
    setViewportMargins(0, 0, 0, strip);
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    fit();
}

void ListBox::updateGeometries()
{
    QListWidget::updateGeometries();
    fit();
}

} // namespace zorvik::platform
