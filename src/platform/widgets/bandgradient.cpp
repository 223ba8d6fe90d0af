/*
 * Fills a rectangle with solid bands whose red, green and blue channels step linearly from the
 * start colour to the end colour.
 */
#include "bandgradient.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zorvik::platform {
namespace {
int channel(int start, int end, int index, int bands)
{
    // Example: start 0, end 255, 3 bands: band 1 is 127.5, which lround makes 128.
    return static_cast<int>(
        std::lround(start + static_cast<double>(end - start) * index / (bands - 1)));
}
} // namespace

QColor BandColor(const QColor &start, const QColor &end, int index, int bands)
{
    // Fewer than two bands would divide by zero in channel, so the end colour is returned instead.
    if (bands < 2)
        return end;
    return QColor(channel(start.red(), end.red(), index, bands),
                  channel(start.green(), end.green(), index, bands),
                  channel(start.blue(), end.blue(), index, bands));
}

void FillBandGradient(QPainter &painter, const QRect &rect, const QColor &start, const QColor &end,
                      int bands, GradientDirection direction)
{
    const bool vertical = direction == GradientDirection::TopToBottom;
    const int extent = vertical ? rect.height() : rect.width();
    if (extent <= 0 || rect.isEmpty())
        return;
    // Converting to RGB makes red(), green() and blue() meaningful for colours given in other
    // specs.
    const QColor from = start.toRgb();
    const QColor to = end.toRgb();
    if (extent < 2) {
        painter.fillRect(rect, to);
        return;
    }
    // Example: an extent of 10 with 4 bands gives 2-pixel bands at 0, 2, 4 and 6, and the last 2
    // pixels take the end colour; asking for 50 bands gives 10 bands of 1 pixel.
    const int n = std::clamp(bands, 2, extent);
    const int size = extent / n;
    for (int i = 0; i < n; ++i) {
        const QColor color = BandColor(from, to, i, n);
        const int offset = i * size;
        painter.fillRect(vertical ? QRect(rect.left(), rect.top() + offset, rect.width(), size)
                                  : QRect(rect.left() + offset, rect.top(), size, rect.height()),
                         color);
    }
    const int rest = extent - n * size;
    if (rest > 0) {
        painter.fillRect(vertical ? QRect(rect.left(), rect.top() + n * size, rect.width(), rest)
                                  : QRect(rect.left() + n * size, rect.top(), rest, rect.height()),
                         to);
    }
}

} // namespace zorvik::platform
