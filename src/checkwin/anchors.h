#pragma once

// Edge anchoring of child widgets: an anchored edge keeps its distance to the same
// edge of the parent when the parent is resized; with both edges of a direction
// anchored the widget stretches.

#include <QObject>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace zorvik {

enum AnchorEdge : unsigned
{
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
    akAll = akLeft | akTop | akRight | akBottom,
};

class Anchors : public QObject
{
public:
    explicit Anchors(QObject *parent = nullptr);
    // Places `widget` at `design` inside a parent whose client size is `parentDesign`
    // and keeps the edges `edges` anchored from then on. A parent is added before
    // its own anchored children.
    void add(QWidget *widget, const QRect &design, const QSize &parentDesign, unsigned edges);
    // Re-places every anchored widget for its parent's current size. Runs on the
    // parents' resize events, and must be called after size changes of a hidden
    // window, whose resize events Qt holds back until it is shown.
    void applyAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QWidget *widget;
        QRect design;
        QSize parentDesign;
        unsigned edges;
    };
    std::vector<Item> m_items;
};

} // namespace zorvik
