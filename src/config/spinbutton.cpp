/*
 * Draws a button cut into two triangles and turns left presses into topClick or bottomClick. A
 * press picks the half with halfAt, fires at once and starts m_repeat at FirstRepeatMs. The first
 * timeout shortens the interval to RepeatMs, so the same half keeps firing until the release stops
 * the timer and clears m_pressed. Painting reads m_pressed to darken the pressed half.
 */
#include "spinbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zorvik {

TSpinButton::TSpinButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_repeat.setSingleShot(false);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // Each timeout sets the short interval again, but only the first one changes it.
        m_repeat.setInterval(RepeatMs);
        fire();
    });
}

TSpinButton::Half TSpinButton::halfAt(const QPoint &point) const
{
    // An empty button contains no point, so the division below never sees a zero width.
    if (!rect().contains(point))
        return Half::None;
    // The diagonal runs from the bottom-left corner to the top-right one.
    const double diagonalY = height() - static_cast<double>(point.x()) * height() / width();
    // For a 16x20 button, the point (8, 5) has diagonalY 20 - 8*20/16 = 10, and 5 < 10 makes it
    // Top.
    return point.y() < diagonalY ? Half::Top : Half::Bottom;
}

void TSpinButton::fire()
{
    if (m_pressed == Half::Top)
        emit topClick();
    else if (m_pressed == Half::Bottom)
        emit bottomClick();
}

void TSpinButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press outside both halves still starts the timer, but fire then raises nothing.
    m_pressed = halfAt(event->position().toPoint());
    update();
    m_repeat.start(FirstRepeatMs);
    fire();
}

void TSpinButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_repeat.stop();
    m_pressed = Half::None;
    update();
}

void TSpinButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const int w = width(), h = height();
    const QPolygon top{QPoint(0, 0), QPoint(w, 0), QPoint(0, h)};
    const QPolygon bottom{QPoint(w, 0), QPoint(w, h), QPoint(0, h)};
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(m_pressed == Half::Top ? QPalette::Mid : QPalette::Button));
    p.drawPolygon(top);
    p.setBrush(pal.color(m_pressed == Half::Bottom ? QPalette::Mid : QPalette::Button));
    p.drawPolygon(bottom);
    // Raised frame and the diagonal.
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);
    // The diagonal is drawn one pixel inside the frame, from the bottom-left corner to the
    // top-right one.
    p.drawLine(1, h - 2, w - 2, 1);
    // Arrows: up in the top-left corner, down in the bottom-right one.
    p.setPen(Qt::NoPen);
    p.setBrush(
        pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QPolygon up{QPoint(3, 8), QPoint(9, 8), QPoint(6, 5)};
    const QPolygon down{QPoint(w - 9, h - 8), QPoint(w - 3, h - 8), QPoint(w - 6, h - 5)};
    p.drawPolygon(up);
    p.drawPolygon(down);
}

} // namespace zorvik
