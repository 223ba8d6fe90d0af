#pragma once

// The band gradient: a rectangle filled with n solid bands from a start colour to an
// end colour, top to bottom or left to right. Used by the tray menu's margin and by
// the configuration dialog's logo preview and author-link band.
//
// n is held between 2 and the rectangle's extent in the gradient's direction; each
// band is extent / n pixels; band i starts at i * (extent / n) and each of its
// channels is start + (end - start) * i / (n - 1), rounded to the nearest integer;
// the extent % n pixels left at the end edge take the end colour.

#include <QColor>
#include <QRect>

class QPainter;

namespace zorvik::platform {

enum class GradientDirection
{
    TopToBottom,
    LeftToRight
};

// The colour of band `index` of `bands`.
QColor BandColor(const QColor &start, const QColor &end, int index, int bands);

void FillBandGradient(QPainter &painter, const QRect &rect, const QColor &start, const QColor &end,
                      int bands, GradientDirection direction);

} // namespace zorvik::platform
