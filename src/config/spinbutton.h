#pragma once

// A spin button: a small button split diagonally (bottom-left to top-right) into an up
// half (above the diagonal) and a down half. A press on a half raises that half's
// signal once; holding it repeats the signal after 400 ms and then every 100 ms.

#include <QTimer>
#include <QWidget>

namespace zorvik {

class TSpinButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FirstRepeatMs = 400;
    static constexpr int RepeatMs = 100;

    explicit TSpinButton(QWidget *parent = nullptr);

    enum class Half
    {
        None,
        Top,
        Bottom
    };
    // The half under a point of the button.
    Half halfAt(const QPoint &point) const;
    Half pressedHalf() const { return m_pressed; }
    const QTimer &repeatTimer() const { return m_repeat; }

signals:
    void topClick();
    void bottomClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fire();

    Half m_pressed = Half::None;
    QTimer m_repeat;
};

} // namespace zorvik
