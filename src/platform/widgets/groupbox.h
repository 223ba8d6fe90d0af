#pragma once

// A group box drawn as the Windows one: an etched frame whose top line runs through the
// middle of the caption, the caption on the face colour a little in from the left. The
// controls of the forms are placed for this frame: a control 13 pixels down lies below
// the line, where a frame drawn under the caption would cut through it.

#include <QGroupBox>

namespace zorvik::platform {

class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr);
    explicit GroupBox(const QString &title, QWidget *parent = nullptr);

    // The y of the frame's top line (its dark half), and where the caption is drawn.
    int frameTop() const;
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zorvik::platform
