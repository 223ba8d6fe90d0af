#pragma once

// A list box that shows whole rows: its view is as high as the rows of the given height
// that fit, and the strip left under it has the list's background, so the last row in
// view is never cut in half.

#include <QListWidget>

namespace zorvik::platform {

class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(int itemHeight, QWidget *parent = nullptr);

    int itemHeight() const { return m_itemHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void fit();
    int m_itemHeight;
    int m_strip = -1;
};

} // namespace zorvik::platform
