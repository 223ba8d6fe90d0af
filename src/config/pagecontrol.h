#pragma once

// A page control whose tabs go on several rows when they do not fit in one row. Each
// row is stretched to the full width; the row holding the current tab lies next to the
// pages. Tabs at the top or at the bottom. Ctrl+Tab and Ctrl+Shift+Tab anywhere in the
// window turn the pages; the control itself takes no focus.

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace zorvik {

class TPageControl : public QWidget
{
    Q_OBJECT
public:
    enum class TabPosition
    {
        Top,
        Bottom
    };

    explicit TPageControl(QWidget *parent = nullptr, TabPosition position = TabPosition::Top);

    // Adds a page (a new child widget named `name`) with the tab caption `caption`.
    QWidget *addPage(const char *name, const QString &caption);
    int count() const { return static_cast<int>(m_pages.size()); }
    QWidget *page(int index) const { return m_pages.value(index).widget; }
    QString tabText(int index) const { return m_pages.value(index).caption; }
    int currentIndex() const { return m_current; }
    QWidget *currentPage() const { return page(m_current); }
    void setCurrentIndex(int index);
    // The page area of the control (the pages' client rectangle), in its coordinates.
    QRect pageRect() const;
    // Where the tab of a page is drawn, and how many rows the tabs take.
    QRect tabRect(int index) const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Page
    {
        QWidget *widget = nullptr;
        QString caption;
    };
    void layoutTabs();
    int rowHeight() const;

    TabPosition m_position;
    QList<Page> m_pages;
    QList<QList<int>> m_rows; // tab indexes per row, in the order of the pages
    QList<QRect> m_tabRects;
    int m_current = -1;
};

} // namespace zorvik
