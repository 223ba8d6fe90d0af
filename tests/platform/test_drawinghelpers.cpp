// Helpers the forms share: the band gradient, the design fonts, Qt's Polish texts.
#include "platform/widgets/bandgradient.h"
#include "platform/widgets/qttranslations.h"
#include "platform/widgets/windowsfont.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zorvik::platform;

namespace {
// The image starts magenta, a colour none of the tests paint, so any pixel the gradient leaves
// untouched shows up as a mismatch.
QImage fill(QSize size, QColor start, QColor end, int bands, GradientDirection direction)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    FillBandGradient(p, image.rect(), start, end, bands, direction);
    return image;
}
} // namespace

TEST(BandGradient, BandsStepFromStartToEndAndTheRestTakesTheEnd)
{
    // 109 rows in 32 bands: 3 rows each, the last 13 rows the end colour.
    const QImage logo = fill({25, 109}, QColor(255, 255, 255), QColor(63, 63, 63), 32,
                             GradientDirection::TopToBottom);
    for (int i = 0; i < 32; ++i) {
        // Band i of 32 is start + (end - start) * i / 31, rounded to the nearest. Band 0 is 255
        // and band 31 is 63; band 1 is 255 - 192 / 31 ≈ 248.8, which rounds to 249.
        const int v = static_cast<int>(std::lround(255 + (63 - 255) * i / 31.0));
        for (int y = 3 * i; y < 3 * i + 3; ++y)
            EXPECT_EQ(logo.pixelColor(12, y), QColor(v, v, v)) << "band " << i << " row " << y;
    }
    // 109 / 32 = 3 rows per band, and 32 * 3 = 96, so rows 96 to 108 lie past the last band and
    // take the end colour.
    for (int y = 96; y < 109; ++y)
        EXPECT_EQ(logo.pixelColor(0, y), QColor(63, 63, 63)) << y;
    // 178 columns in 60 bands, left to right: 2 columns each, x = 120.. the end colour.
    const QImage band = fill({178, 18}, QColor(128, 128, 128), QColor(240, 240, 240), 60,
                             GradientDirection::LeftToRight);
    // 178 / 60 = 2 columns per band: columns 0 and 1 are band 0, and column 2 starts band 1.
    EXPECT_EQ(band.pixelColor(0, 5), QColor(128, 128, 128));
    EXPECT_EQ(band.pixelColor(1, 5), QColor(128, 128, 128));
    EXPECT_EQ(band.pixelColor(2, 5),
              BandColor(QColor(128, 128, 128), QColor(240, 240, 240), 1, 60));
    // Band 59 covers columns 118 and 119 and already has the end colour, since its i / (bands - 1)
    // is 59 / 59 = 1.
    EXPECT_EQ(band.pixelColor(118, 17), QColor(240, 240, 240)); // band 59
    for (int x = 120; x < 178; ++x)
        EXPECT_EQ(band.pixelColor(x, 0), QColor(240, 240, 240)) << x;
}

TEST(BandGradient, BandCountIsHeldBetweenTwoAndTheExtent)
{
    // More bands than pixels: one pixel per band, the full range still covered.
    const QImage narrow =
        fill({1, 4}, Qt::black, QColor(255, 0, 0), 32, GradientDirection::TopToBottom);
    // 32 bands are asked for 4 rows, so the count drops to 4 and the steps are i / 3 of the way:
    // red 0, 85, 170, 255.
    EXPECT_EQ(narrow.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(narrow.pixelColor(0, 1), QColor(85, 0, 0));
    EXPECT_EQ(narrow.pixelColor(0, 3), QColor(255, 0, 0));
    // One band asked: two.
    const QImage two = fill({4, 1}, Qt::black, Qt::white, 1, GradientDirection::LeftToRight);
    // One band is raised to two, each 4 / 2 = 2 columns wide: columns 0 and 1 are black, columns 2
    // and 3 white.
    EXPECT_EQ(two.pixelColor(1, 0), QColor(Qt::black));
    EXPECT_EQ(two.pixelColor(2, 0), QColor(Qt::white));
    // Rounded to the nearest: 0 + 255 * 1 / 2 = 127.5 -> 128.
    EXPECT_EQ(BandColor(Qt::black, Qt::white, 1, 3), QColor(128, 128, 128));
}

TEST(WindowsFont, DesignFamiliesKeepTheirNamesAndAreDrawnWithMetricCompatibleFonts)
{
    const struct
    {
        const char *windows;
        const char *free;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto &c : cases) {
        // The QFont keeps the requested family name, so the forms still see their design name.
        // QFontInfo reports the family that was actually resolved, and that must be the listed
        // metric-compatible one; the size is set in pixels.
        const QFont font = WindowsFont(QLatin1String(c.windows), 11);
        EXPECT_EQ(font.family(), QLatin1String(c.windows));
        EXPECT_EQ(font.pixelSize(), 11);
        EXPECT_EQ(QFontInfo(font).family(), QLatin1String(c.free)) << c.windows;
    }
}

TEST(QtTranslations, QtsOwnDialogsSpeakPolish)
{
    // A second call also returns true. After it, Qt's own dialog contexts translate into Polish.
    ASSERT_TRUE(InstallQtTranslations());
    EXPECT_TRUE(InstallQtTranslations()); // once only
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "Select Color"),
              QStringLiteral("Wybierz kolor"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Otwórz"));
}
