#pragma once

// Building the dialog's controls from their design data: name, parent, place,
// caption and hint. Captions wider than their designed width with the free fonts
// widen the control to the caption, keeping its place.

#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QWidget;

namespace zorvik::formbuild {

struct CheckBoxData
{
    const char *name;
    QRect place;
    const char *caption;
    const char *hint;
};

QCheckBox *checkBox(QWidget *parent, const CheckBoxData &data);
// An auto-sized label with its top-left corner at `pos`.
QLabel *label(QWidget *parent, const char *name, const QPoint &pos, const QString &caption);
// The decorative top-line bevel of a page: a sunken line along the top of `place`.
QWidget *bevel(QWidget *parent, const char *name, const QRect &place);
// Widens `widget` to its size hint when that is wider than its design width.
void fitWidth(QWidget *widget);

} // namespace zorvik::formbuild
