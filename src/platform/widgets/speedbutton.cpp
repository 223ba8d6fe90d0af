/*
 * Builds flat, icon-only tool buttons and keeps a control's hint and a button's glyph bitmap as
 * dynamic Qt properties, so hintOf and glyphOf return exactly what setHint and setGlyph were
 * given. setHint also sets the tool tip to the text MessageBox::displayText makes of the hint.
 * setGlyph turns the bitmap into a QIcon and cuts a strip of cells into a normal and a disabled
 * image. MirrorBitmap flips a bitmap left to right.
 */
#include "speedbutton.h"

#include "platform/widgets/messagebox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QToolButton>
#include <QVariant>

namespace zorvik::platform {
namespace {
// The property names that the setters write and the readers look up; both sides must use the same
// name.
constexpr char HintProperty[] = "hint";
constexpr char GlyphProperty[] = "glyph";
} // namespace

QToolButton *speedButton(QWidget *parent, const char *name, const QRect &place,
                         const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoRaise(true); // flat
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // With an empty hint the property stays unset, and hintOf then returns an empty string.
    if (!hint.isEmpty())
        setHint(button, hint);
    return button;
}

void setHint(QWidget *widget, const QString &hint)
{
    widget->setProperty(HintProperty, hint);
    widget->setToolTip(MessageBox::displayText(hint));
    widget->setToolTipDuration(3500); // hints hide after 3.5 s
}

QString hintOf(const QWidget *widget)
{
    return widget->property(HintProperty).toString();
}

void setGlyph(QAbstractButton *button, const QPixmap &bitmap, int numGlyphs)
{
    // The bitmap is stored before the null check, so glyphOf also returns a null bitmap that
    // cleared the icon.
    button->setProperty(GlyphProperty, bitmap);
    if (bitmap.isNull()) {
        button->setIcon(QIcon());
        return;
    }
    QIcon icon;
    if (numGlyphs >= 2) {
        // Integer division drops the remainder, and only the first two cells are used. For
        // example, a 64-pixel-wide bitmap with 4 glyphs gives 16-pixel cells, and a 33-pixel-wide
        // bitmap with 2 glyphs leaves its last column unused.
        const int cell = bitmap.width() / numGlyphs;
        icon.addPixmap(bitmap.copy(0, 0, cell, bitmap.height()), QIcon::Normal);
        icon.addPixmap(bitmap.copy(cell, 0, cell, bitmap.height()), QIcon::Disabled);
        button->setIconSize({cell, bitmap.height()});
    } else {
        icon.addPixmap(bitmap, QIcon::Normal);
        button->setIconSize(bitmap.size());
    }
    button->setIcon(icon);
}

QPixmap glyphOf(const QAbstractButton *button)
{
    return button->property(GlyphProperty).value<QPixmap>();
}

QPixmap MirrorBitmap(const QPixmap &source)
{
    if (source.isNull())
        return {};
    // mirrored(true, false) flips horizontally only. The flip goes through QImage.
    return QPixmap::fromImage(source.toImage().mirrored(true, false));
}

} // namespace zorvik::platform
