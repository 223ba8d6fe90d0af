/*
 * Keeps child widgets at fixed distances from the edges of their parents. add places a widget,
 * records its design rectangle with the parent's design size, and filters the parent's events. A
 * resize of any watched parent reruns applyAll over every recorded widget, in the order they were
 * added.
 */
#include "anchors.h"

#include <QEvent>
#include <QWidget>

namespace zorvik {

Anchors::Anchors(QObject *parent) : QObject(parent) {}

void Anchors::add(QWidget *widget, const QRect &design, const QSize &parentDesign, unsigned edges)
{
    widget->setGeometry(design);
    m_items.push_back({widget, design, parentDesign, edges});
    QWidget *parent = widget->parentWidget();
    // Removing first leaves the filter on a parent once, however many of its children are added.
    parent->removeEventFilter(this);
    parent->installEventFilter(this);
}

void Anchors::applyAll()
{
    // Parents were added before their children, so one pass in order places all.
    for (const Item &item : m_items) {
        const QSize now = item.widget->parentWidget()->size();
        // These are the design gaps to the right and bottom edges; QRect::right() is left + width
        // - 1, hence the -1. A 50-wide button at 140 in a 198-wide parent keeps a gap of 8, so at
        // width 250 a right-anchored one moves to 192.
        const int right = item.parentDesign.width() - item.design.right() - 1;
        const int bottom = item.parentDesign.height() - item.design.bottom() - 1;
        QRect r = item.design;
        if ((item.edges & akLeft) && (item.edges & akRight))
            r.setWidth(std::max(0, now.width() - item.design.left() - right));
        else if (item.edges & akRight)
            r.moveLeft(now.width() - right - item.design.width());
        if ((item.edges & akTop) && (item.edges & akBottom))
            r.setHeight(std::max(0, now.height() - item.design.top() - bottom));
        else if (item.edges & akBottom)
            r.moveTop(now.height() - bottom - item.design.height());
        item.widget->setGeometry(r);
    }
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType())
        applyAll();
    return QObject::eventFilter(watched, event);
}

} // namespace zorvik
