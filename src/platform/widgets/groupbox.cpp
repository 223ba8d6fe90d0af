#include "groupbox.h"

#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <qdrawutil.h>

namespace zorvik::platform {
namespace {
constexpr int CaptionLeft = 8; // the caption's place from the frame's left edge
constexpr int CaptionGap = 2;  // face colour each side of the caption

int mnemonicFlags(const QWidget *widget)
{
    return widget->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, widget)
               ? Qt::TextShowMnemonic
               : Qt::TextHideMnemonic;
}
} // namespace

GroupBox::GroupBox(QWidget *parent) : QGroupBox(parent) {}

GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

int GroupBox::frameTop() const
{
    return title().isEmpty() ? 0 : fontMetrics().height() / 2;
}

QRect GroupBox::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QRect text = fontMetrics().boundingRect(
        QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft, title());
    return {CaptionLeft, 0, std::min(text.width(), std::max(0, width() - 2 * CaptionLeft)),
            fontMetrics().height()};
}

void GroupBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &colors = palette();
    // Etched: a dark line with a light one inside it, on all four sides, left open
    // where the caption is (whatever lies behind the box shows there).
    const QRect caption = captionRect();
    if (!caption.isEmpty())
        p.setClipRegion(QRegion(rect()) - caption.adjusted(-CaptionGap, 0, CaptionGap, 0));
    qDrawShadeRect(&p, rect().adjusted(0, frameTop(), 0, 0), colors, true, 1, 0);
    if (caption.isEmpty())
        return;
    p.setClipping(false);
    style()->drawItemText(&p, caption,
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | mnemonicFlags(this),
                          colors, isEnabled(), title(), QPalette::WindowText);
}

} // namespace zorvik::platform
