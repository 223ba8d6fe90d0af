#pragma once

// What a group box shows, measured on its pixels: the row of its frame's top line and
// whether every control in it lies below that line, the line unbroken by any of them.

#include "platform/widgets/groupbox.h"

#include <QImage>
#include <gtest/gtest.h>

namespace zorvik::test {

// The first row, from the top, whose pixel at `column` has the frame's dark colour;
// -1 when none has.
inline int drawnFrameTop(const QImage &image, int column, const QColor &dark)
{
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(column, y) == dark.rgb())
            return y;
    }
    return -1;
}

inline void expectControlsBelowFrame(platform::GroupBox *box)
{
    SCOPED_TRACE(box->objectName().toStdString());
    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor dark = box->palette().color(QPalette::Dark);
    const int top = drawnFrameTop(image, image.width() - 4, dark);
    ASSERT_GE(top, 0) << "no frame line";
    EXPECT_EQ(top, box->frameTop());
    // The line runs unbroken from the caption to the right edge: nothing lies on it.
    const int from = box->captionRect().isEmpty() ? 1 : box->captionRect().right() + 4;
    for (int x = from; x < image.width() - 1; ++x)
        ASSERT_EQ(image.pixel(x, top), dark.rgb()) << "the line is covered at x " << x;
    for (const QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(box))
            EXPECT_GT(child->y(), top + 1) << child->objectName().toStdString() << " at y "
                                           << child->y() << ", the frame's line at " << top;
    }
}

} // namespace zorvik::test
