#pragma once

// A text box that shows whole lines: its view is as high as the lines that fit, centred
// in the box (the strips above and below have the text's background), and it scrolls by
// whole lines, so no line shows cut at the top or the bottom. A box lower than one line
// shows its line from the top.

#include <QTextEdit>

namespace zorvik::platform {

class WholeLinesEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit WholeLinesEdit(QWidget *parent = nullptr);

    // The height of one line of the text, and how many the view shows.
    qreal lineHeight() const;
    int visibleLines() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();
    void snap(int value);
    bool m_fitting = false;
};

} // namespace zorvik::platform
