/*
 * Draws a button whose face shows a Windows colour value and lets the user change it through a
 * drop-down grid of swatches or through Qt's colour dialog. showPalette builds a new popup each
 * time it opens. The popup deletes itself on close, and its destroyed signal clears m_popup, which
 * also blocks a second popup while one is shown. Both ways of choosing end in setValue, which
 * repaints and emits colorChanged only when the value actually changes.
 */
#include "colorbutton.h"

#include "platform/widgets/qttranslations.h"
#include "platform/widgets/syscolor.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {
namespace {

// The colour dialog's 16 custom colours start white, once for the process.
void initCustomColors()
{
    // The static flag makes later calls return at once, so custom colours the user picked in an
    // earlier dialog survive.
    static bool done = false;
    if (done)
        return;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    done = true;
}

class Swatch : public QToolButton
{
public:
    Swatch(std::uint32_t value, QWidget *parent) : QToolButton(parent), m_value(value)
    {
        setFixedSize(18, 18);
        setAutoRaise(true);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("Swatch%1").arg(value, 6, 16, QLatin1Char('0')));
    }
    std::uint32_t value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(platform::colorFromValue(m_value));
        // The rectangle 3..13, plus the pen's extra pixel, covers 3 to 14, leaving a three-pixel
        // margin on each side of the 18-pixel swatch.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }

private:
    std::uint32_t m_value;
};

} // namespace

std::uint32_t ColorValueOf(const QColor &color)
{
    // Red goes to the low byte, so pure blue (0, 0, 255) becomes 0xFF0000; toRgb first converts
    // colours given in other specs.
    const QColor rgb = color.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

TColorButton::TColorButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, &TColorButton::showPalette);
}

void TColorButton::setValue(std::uint32_t value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
    emit colorChanged();
}

QColor TColorButton::color() const
{
    return platform::colorFromValue(m_value);
}

void TColorButton::showPalette()
{
    if (m_popup)
        return;
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("ColorPalette"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    for (std::size_t i = 0; i < PaletteColors.size(); ++i) {
        auto *swatch = new Swatch(PaletteColors[i], popup);
        // The index divided by the column count gives the row: swatch 9 of the 20 lands at row 2,
        // column 1.
        grid->addWidget(swatch, static_cast<int>(i) / PaletteColumns,
                        static_cast<int>(i) % PaletteColumns);
        connect(swatch, &QToolButton::clicked, this, [this, popup, swatch] {
            const std::uint32_t chosen = swatch->value();
            popup->close();
            setValue(chosen);
        });
    }
    layout->addLayout(grid);
    auto *other = new QPushButton(QStringLiteral("&Inny kolor..."), popup);
    other->setObjectName(QStringLiteral("OtherButton"));
    connect(other, &QPushButton::clicked, this, [this, popup] {
        popup->close();
        chooseOther();
    });
    layout->addWidget(other);
    m_popup = popup;
    connect(popup, &QObject::destroyed, this, [this] { m_popup = nullptr; });
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

void TColorButton::chooseOther()
{
    platform::InstallQtTranslations();
    initCustomColors();
    QColorDialog dialog(color(), window());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // Qt's own dialog, which speaks Polish through Qt's translation.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A cancelled dialog, or one returning an invalid colour, leaves the value as it was.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid())
        setValue(ColorValueOf(dialog.selectedColor()));
}

void TColorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    // The colour fills the face but for a margin; a small arrow marks the drop-down.
    const QRect face = rect().adjusted(4, 4, -13, -4);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setBrush(color());
    p.drawRect(face.adjusted(0, 0, -1, -1));
    // On a 40-pixel-wide button the arrow starts at x 30, with its tip 2 right and 3 below. The
    // brush takes the pen's colour, so the arrow is filled solid.
    const int ax = width() - 10, ay = height() / 2 - 1;
    p.setBrush(p.pen().color());
    const QPoint arrow[] = {{ax, ay}, {ax + 5, ay}, {ax + 2, ay + 3}};
    p.drawPolygon(arrow, 3);
}

} // namespace zorvik
