#pragma once

// Speed buttons, their glyphs and the hints of controls, as the forms build them.

#include <QPixmap>
#include <QRect>
#include <QString>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace zorvik::platform {

// A flat speed button with a glyph only, named `name`, at `place` in `parent`, never
// taking the focus; with its hint when one is given.
QToolButton *speedButton(QWidget *parent, const char *name, const QRect &place,
                         const QString &hint = {});

// A control's hint as written ("\r\n" or "\r" line breaks); the tool tip shows it with
// plain line breaks for 3.5 s.
void setHint(QWidget *widget, const QString &hint);
QString hintOf(const QWidget *widget);

// Puts a glyph on a speed button. With numGlyphs 2 the bitmap holds the normal and the
// disabled image side by side.
void setGlyph(QAbstractButton *button, const QPixmap &bitmap, int numGlyphs);
// The glyph bitmap last put on a button, as given.
QPixmap glyphOf(const QAbstractButton *button);

// A left-to-right mirror image of a bitmap.
QPixmap MirrorBitmap(const QPixmap &source);

} // namespace zorvik::platform
