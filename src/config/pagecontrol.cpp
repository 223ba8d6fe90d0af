#include "pagecontrol.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace zorvik {
namespace {
constexpr int TabPadding = 6; // on each side of a caption
constexpr int FrameWidth = 2;
} // namespace

TPageControl::TPageControl(QWidget *parent, TabPosition position)
    : QWidget(parent), m_position(position)
{
    setFocusPolicy(Qt::NoFocus);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the window.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] {
        if (count() > 0 && isVisible())
            setCurrentIndex((m_current + 1) % count());
    });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    previous->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] {
        if (count() > 0 && isVisible())
            setCurrentIndex((m_current + count() - 1) % count());
    });
}

QWidget *TPageControl::addPage(const char *name, const QString &caption)
{
    auto *widget = new QWidget(this);
    widget->setObjectName(QLatin1String(name));
    widget->setAutoFillBackground(false);
    m_pages.append({widget, caption});
    if (m_current < 0)
        m_current = 0;
    else
        widget->hide();
    layoutTabs();
    return widget;
}

void TPageControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    QWidget *old = currentPage();
    m_current = index;
    layoutTabs();
    page(index)->show();
    if (old) {
        // The focus leaves the hidden page for the first control of the new one.
        const bool hadFocus = old->isAncestorOf(QApplication::focusWidget());
        old->hide();
        if (hadFocus) {
            // The first control of the new page that takes the keyboard focus.
            for (QWidget *w : page(index)->findChildren<QWidget *>()) {
                if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    }
    update();
    emit currentChanged(index);
}

int TPageControl::rowHeight() const
{
    return fontMetrics().height() + 6;
}

QRect TPageControl::pageRect() const
{
    const int tabs = rowCount() * rowHeight();
    const QRect all = rect();
    const QRect frame =
        m_position == TabPosition::Top ? all.adjusted(0, tabs, 0, 0) : all.adjusted(0, 0, 0, -tabs);
    return frame.adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
}

QRect TPageControl::tabRect(int index) const
{
    return m_tabRects.value(index);
}

void TPageControl::layoutTabs()
{
    m_rows.clear();
    m_tabRects = QList<QRect>(count());
    const int available = std::max(1, width() - 4);
    QList<int> widths;
    // A caption and the style's room around it, as a tab bar measures its tabs.
    const int space =
        std::max(2 * TabPadding, style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this));
    for (const Page &p : m_pages)
        widths << fontMetrics().horizontalAdvance(p.caption) + space;
    QList<int> row;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        if (!row.isEmpty() && used + widths[i] > available) {
            m_rows << row;
            row.clear();
            used = 0;
        }
        row << i;
        used += widths[i];
    }
    if (!row.isEmpty())
        m_rows << row;

    // The row of the current tab lies next to the pages; the others keep their cyclic
    // order away from it.
    int currentRow = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (m_rows[r].contains(m_current))
            currentRow = r;
    }
    const int h = rowHeight();
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        // Distance of row r from the pages: 0 for the current row.
        const int distance = (currentRow - r + rows) % rows;
        const int y = m_position == TabPosition::Top ? (rows - 1 - distance) * h
                                                     : height() - (rows - distance) * h;
        const QList<int> &tabs = m_rows[r];
        int natural = 0;
        for (int i : tabs)
            natural += widths[i];
        // Rows of several lines are stretched to the full width.
        const int extra = rows > 1 ? available - natural : 0;
        int x = 2;
        for (int k = 0; k < tabs.size(); ++k) {
            const int share = extra * (k + 1) / int(tabs.size()) - extra * k / int(tabs.size());
            const int w = widths[tabs[k]] + share;
            m_tabRects[tabs[k]] = QRect(x, y, w, h);
            x += w;
        }
    }
    const QRect area = pageRect();
    for (const Page &p : m_pages)
        p.widget->setGeometry(area);
    update();
}

void TPageControl::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = m_position == TabPosition::Top ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
    frame.rect = pageRect().adjusted(-FrameWidth, -FrameWidth, FrameWidth, FrameWidth);
    frame.lineWidth = FrameWidth;
    p.drawPrimitive(QStyle::PE_FrameTabWidget, frame);

    for (const QList<int> &row : m_rows) {
        for (int k = 0; k < row.size(); ++k) {
            const int i = row[k];
            QStyleOptionTab tab;
            tab.initFrom(this);
            tab.shape = frame.shape;
            // Styles draw a tab as a tab bar does, in a bar whose top is at 0.
            const QRect place = m_tabRects[i];
            tab.rect = QRect(place.x(), 0, place.width(), place.height());
            tab.text = m_pages[i].caption;
            tab.row = 0;
            tab.position = row.size() == 1       ? QStyleOptionTab::OnlyOneTab
                           : k == 0              ? QStyleOptionTab::Beginning
                           : k == row.size() - 1 ? QStyleOptionTab::End
                                                 : QStyleOptionTab::Middle;
            tab.state &= ~QStyle::State_HasFocus;
            if (i == m_current)
                tab.state |= QStyle::State_Selected;
            p.save();
            p.translate(0, place.y());
            // A tab is drawn inside its place, as in a tab bar of its own; the selected
            // one reaches over the page frame's edge only, to join the page. Some styles
            // paint the selected tab's face further down, over the page's controls.
            const int join = i == m_current ? FrameWidth : 0;
            p.setClipRect(m_position == TabPosition::Top ? tab.rect.adjusted(0, 0, 0, join)
                                                         : tab.rect.adjusted(0, -join, 0, 0));
            p.drawControl(QStyle::CE_TabBarTabShape, tab);
            p.drawControl(QStyle::CE_TabBarTabLabel, tab);
            p.restore();
        }
    }
}

void TPageControl::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < count(); ++i) {
        if (m_tabRects.value(i).contains(event->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TPageControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTabs();
}

void TPageControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutTabs();
}

} // namespace zorvik
