#pragma once

// A colour button: its face shows a colour held as a Windows colour value (0x00BBGGRR,
// or 0x80000000 plus a system colour index, kept as it is). A click drops down a
// palette of 20 colours, 4 columns by 5 rows, and a button "&Other" that opens the
// colour dialog. colorChanged is raised whenever the value changes, by the user or by
// code; assigning the value it already has raises nothing.

#include <QToolButton>

#include <array>
#include <cstdint>

namespace zorvik {

class TColorButton : public QToolButton
{
    Q_OBJECT
public:
    // The palette, in order (Windows colour values).
    static constexpr std::array<std::uint32_t, 20> PaletteColors = {
        0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xBFD7BF, 0x000000, 0x00007F,
        0x007F00, 0x7F0000, 0xEFBF9F, 0xBFBFBF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
        0xEFF7FF, 0x7F7F7F, 0x007F7F, 0x7F7F00, 0x7F007F, 0x9F9F9F,
    };
    static constexpr int PaletteColumns = 4;

    explicit TColorButton(QWidget *parent = nullptr);

    std::uint32_t value() const { return m_value; }
    void setValue(std::uint32_t value);
    // The value as the colour it shows (a system colour resolved by the palette).
    QColor color() const;

    // The drop-down palette (a popup frame) while it is shown; null otherwise.
    QWidget *paletteWindow() const { return m_popup; }
    // Opens the drop-down palette.
    void showPalette();
    // Opens the colour dialog starting at the current colour; a colour chosen there
    // becomes the value (an explicit colour).
    void chooseOther();

signals:
    void colorChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t m_value = 0;
    QWidget *m_popup = nullptr;
};

// A Qt colour as a Windows colour value 0x00BBGGRR.
std::uint32_t ColorValueOf(const QColor &color);

} // namespace zorvik
