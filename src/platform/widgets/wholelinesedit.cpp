#include "wholelinesedit.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace zorvik::platform {
namespace {
constexpr qreal TextMargin = 2; // between the view's edges and the text
} // namespace

WholeLinesEdit::WholeLinesEdit(QWidget *parent) : QTextEdit(parent)
{
    // The margin of the document outlives clear() and setPlainText(); set while the box is
    // empty, it is no edit of anyone's text.
    document()->setDocumentMargin(TextMargin);
    document()->setModified(false);
    // The strips around the view have the text's background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &WholeLinesEdit::fit);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WholeLinesEdit::snap);
}

qreal WholeLinesEdit::lineHeight() const
{
    // The first line as laid out: its size comes from the text's own format, which may
    // differ from the box's font.
    const QTextBlock first = document()->firstBlock();
    if (const QTextLayout *layout = first.layout(); layout && layout->lineCount() > 0)
        return layout->lineAt(0).height();
    return QFontMetricsF(font()).height();
}

int WholeLinesEdit::visibleLines() const
{
    const qreal line = lineHeight();
    const int full = contentsRect().height();
    return line > 0 ? std::max(1, static_cast<int>((full - 2 * TextMargin) / line)) : 0;
}

void WholeLinesEdit::fit()
{
    if (m_fitting)
        return;
    m_fitting = true;
    const qreal line = lineHeight();
    const int full = contentsRect().height();
    const int used = static_cast<int>(std::ceil(2 * TextMargin + visibleLines() * line));
    const int rest = std::max(0, full - used);
    setViewportMargins(0, rest / 2, 0, rest - rest / 2);
    verticalScrollBar()->setSingleStep(std::max(1, static_cast<int>(std::lround(line))));
    m_fitting = false;
    snap(verticalScrollBar()->value());
}

void WholeLinesEdit::snap(int value)
{
    // The view starts at a line; the last position (the text's end) stays as it is.
    QScrollBar *bar = verticalScrollBar();
    const qreal line = lineHeight();
    if (m_fitting || line <= 0 || value == bar->maximum())
        return;
    const int snapped = static_cast<int>(std::lround(std::round(value / line) * line));
    if (snapped != value)
        bar->setValue(std::min(snapped, bar->maximum()));
}

void WholeLinesEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fit();
}

void WholeLinesEdit::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

} // namespace zorvik::platform
