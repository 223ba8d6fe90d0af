#pragma once

// A drop-down list (no typing) whose entries are drawn by the owner: every entry of
// the list and the closed box's current entry go through drawItem.

#include <QComboBox>

#include <functional>

namespace zorvik {

class TTrayItemCombo : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int ItemHeight = 17;

    explicit TTrayItemCombo(QWidget *parent = nullptr);

    // Draws entry `index` in `rect`; `selected` asks for the highlight colours, which
    // the painter's pen and the fill brush already carry.
    std::function<void(QPainter &painter, int index, const QRect &rect, bool selected)> drawItem;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zorvik
