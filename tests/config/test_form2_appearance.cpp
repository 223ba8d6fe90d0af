// The page "Wygląd": font sizes with their limits, colours with live previews, the
// logo, the colour buttons, and the grey band behind the author link.
#include "form2fixture.h"

#include "checkwin/checkwindow.h"
#include "config/colorbutton.h"
#include "config/pagecontrol.h"
#include "config/spinbutton.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/wholelinesedit.h"
#include "support/groupframe.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// The foreground colour and point size of every character of a preview.
struct CharLook
{
    QColor color;
    qreal size = 0;
    bool explicitColor = false;
};
std::vector<CharLook> looks(QTextEdit *edit)
{
    std::vector<CharLook> result;
    QTextCursor c(edit->document());
    const int end = edit->document()->characterCount() - 1;
    for (int pos = 0; pos < end; ++pos) {
        c.setPosition(pos);
        c.setPosition(pos + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat f = c.charFormat();
        if (c.selectedText() == QChar(QChar::ParagraphSeparator))
            continue;
        result.push_back(
            {f.foreground().color(), f.fontPointSize(), f.foreground().style() != Qt::NoBrush});
    }
    return result;
}

QColor baseOf(QWidget *w)
{
    return w->palette().color(QPalette::Disabled, QPalette::Base);
}

} // namespace

TEST_F(Form2Test, SizeStepsStayBetweenSixAndEleven)
{
    using Step = void (TForm2::*)();
    const struct
    {
        const char *name;
        std::uint8_t TSettings::*field;
        QLineEdit *TForm2::*edit;
        Step down, up;
    } previews[] = {
        {"Pop", &TSettings::PopFontSize, &TForm2::PopFontSize, &TForm2::PopChangeSizeBottomClick,
         &TForm2::PopChangeSizeTopClick},
        {"Edit", &TSettings::EditFontSize, &TForm2::EditFontSize,
         &TForm2::EditChangeSizeBottomClick, &TForm2::EditChangeSizeTopClick},
        {"Wybor", &TSettings::ListFontSize, &TForm2::WyborFontSize,
         &TForm2::WyborChangeSizeBottomClick, &TForm2::WyborChangeSizeTopClick},
    };
    const struct
    {
        int stored;
        bool up;
        int shown;
    } steps[] = {
        {6, false, 6},  {6, true, 7},    {8, false, 7},  {10, true, 11},
        {11, true, 11}, {11, false, 10}, {12, true, 12}, {12, false, 11},
    };
    for (const auto &p : previews) {
        for (const auto &s : steps) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(s.stored) +
                         (s.up ? " up" : " down"));
            host.settings = FirstRunSettings();
            host.settings.*p.field = static_cast<std::uint8_t>(s.stored);
            TForm2 &d = open();
            EXPECT_EQ((d.*p.edit)->text(), QString::number(s.stored));
            (d.*(s.up ? p.up : p.down))();
            EXPECT_EQ((d.*p.edit)->text(), QString::number(s.shown));
            d.Ok->click();
            EXPECT_EQ(host.settings.*p.field, s.shown);
        }
    }
}

TEST_F(Form2Test, SpinButtonHalvesStepTheSizeAndResizeThePreview)
{
    host.settings.PopFontSize = 9;
    host.settings.EditFontSize = 8;
    host.settings.ListFontSize = 9;
    TForm2 &d = open();
    d.PageControl1->setCurrentIndex(5);
    // Up is above the diagonal from the bottom-left corner, down below it.
    EXPECT_EQ(d.PopChangeSize->halfAt({2, 2}), TSpinButton::Half::Top);
    EXPECT_EQ(d.PopChangeSize->halfAt({17, 17}), TSpinButton::Half::Bottom);
    QTest::mousePress(d.PopChangeSize, Qt::LeftButton, {}, {3, 3});
    QTest::mouseRelease(d.PopChangeSize, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(d.PopFontSize->text(), QStringLiteral("10"));
    for (const CharLook &l : looks(d.Pop))
        EXPECT_EQ(l.size, 10);
    EXPECT_FALSE(d.Pop->textCursor().hasSelection()); // nothing left selected

    QTest::mousePress(d.EditChangeSize, Qt::LeftButton, {}, {17, 17});
    QTest::mouseRelease(d.EditChangeSize, Qt::LeftButton, {}, {17, 17});
    EXPECT_EQ(d.EditFontSize->text(), QStringLiteral("7"));
    for (const CharLook &l : looks(d.Edit))
        EXPECT_EQ(l.size, 7);
    EXPECT_EQ(d.Edit->textCursor().selectedText(), QStringLiteral("yor")); // still selected

    d.WyborChangeSizeTopClick();
    EXPECT_EQ(d.Wybor->font().pointSize(), 10);
}

TEST_F(Form2Test, PreviewsLieBelowTheirFramesAndYorStaysInViewAtEverySize)
{
    TForm2 &d = open();
    d.PageControl1->setCurrentIndex(5);
    for (int page : {0, 2}) {
        d.PageControl2->setCurrentIndex(page);
        expectControlsBelowFrame(
            qobject_cast<platform::GroupBox *>(page ? d.GroupBox1 : d.InfoMsg));
    }
    d.PageControl2->setCurrentIndex(0);
    // "yor" (from position 7) lies inside the view of the misspelling preview, which
    // shows whole lines, from the smallest size to the largest.
    for (int size = 6; size <= 11; ++size) {
        SCOPED_TRACE(size);
        while (d.PopFontSize->text().toInt() > size)
            d.PopChangeSizeBottomClick();
        while (d.PopFontSize->text().toInt() < size)
            d.PopChangeSizeTopClick();
        QTextCursor yor(d.Pop->document());
        yor.setPosition(7);
        const QRect start = d.Pop->cursorRect(yor);
        yor.setPosition(10);
        const QRect end = d.Pop->cursorRect(yor);
        const QRect view = d.Pop->viewport()->rect();
        EXPECT_TRUE(view.contains(start) && view.contains(end))
            << "yor at " << start.top() << ".." << end.bottom() << ", the view " << view.height();
        auto *pop = qobject_cast<platform::WholeLinesEdit *>(d.Pop);
        ASSERT_NE(pop, nullptr);
        EXPECT_LT(view.height(), 4 + (pop->visibleLines() + 1) * pop->lineHeight());
    }
}

TEST_F(Form2Test, TheSelectedTabStaysInItsPlace)
{
    // The face of the selected tab ends at the page frame: the page's first rows below
    // it are the page's, on both page controls (tabs above and tabs below the pages).
    TForm2 &d = open();
    for (TPageControl *pages : {d.PageControl1, d.PageControl2}) {
        SCOPED_TRACE(pages->objectName().toStdString());
        d.PageControl1->setCurrentIndex(pages == d.PageControl1 ? 0 : 5);
        for (int tab : {0, 1}) {
            pages->setCurrentIndex(tab);
            const QImage image = pages->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect page = pages->pageRect();
            const QRect face = pages->tabRect(tab);
            const bool above = face.bottom() < page.top();
            // Three rows of the page, 3 to 5 pixels inside its frame, under the tab, where
            // no control lies.
            for (int k = 3; k <= 5; ++k) {
                const int y = above ? page.top() + k : page.bottom() - k;
                const int x = face.center().x();
                const QColor inside = image.pixelColor(x, y);
                const QColor beside = image.pixelColor(page.right() - 3, y);
                EXPECT_EQ(inside, beside) << "tab " << tab << " row " << y;
            }
        }
    }
}

TEST_F(Form2Test, HoldingASpinHalfRepeatsAfterADelay)
{
    TSpinButton spin;
    spin.resize(20, 20);
    int ups = 0;
    QObject::connect(&spin, &TSpinButton::topClick, [&] { ++ups; });
    QTest::mousePress(&spin, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(ups, 1); // at once
    EXPECT_TRUE(spin.repeatTimer().isActive());
    EXPECT_EQ(spin.repeatTimer().interval(), TSpinButton::FirstRepeatMs);
    QTRY_VERIFY_WITH_TIMEOUT(ups >= 2, 5000);
    EXPECT_EQ(spin.repeatTimer().interval(), TSpinButton::RepeatMs);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, {3, 3});
    EXPECT_FALSE(spin.repeatTimer().isActive());
    EXPECT_EQ(TSpinButton::FirstRepeatMs, 400);
    EXPECT_EQ(TSpinButton::RepeatMs, 100);
}

TEST_F(Form2Test, ColourButtonsRecolourTheirPreviews)
{
    host.settings.PopTextColor = 0x000080;
    host.settings.PopMisspelledColor = 0x00FF00;
    host.settings.PopBackColor = 0xEEEEFF;
    host.settings.EditTextColor = 0x800000;
    host.settings.EditBackColor = 0xDDFFDD;
    host.settings.ListTextColor = 0x008080;
    host.settings.ListBackColor = 0xFFEEEE;
    TForm2 &d = open();
    // Pop: text, "yor" (characters 7 to 9) and the background; nothing selected.
    const std::vector<CharLook> pop = looks(d.Pop);
    for (std::size_t i = 0; i < pop.size(); ++i)
        EXPECT_EQ(pop[i].color, (i >= 7 && i < 10) ? QColor(0, 255, 0) : QColor(128, 0, 0)) << i;
    EXPECT_EQ(baseOf(d.Pop), QColor(255, 238, 238));
    EXPECT_FALSE(d.Pop->textCursor().hasSelection());
    // A new text colour recolours the whole preview again.
    d.PopTextColor->setValue(0x0000FF);
    for (std::size_t i = 0; i < pop.size(); ++i)
        EXPECT_EQ(looks(d.Pop)[i].color,
                  (i >= 7 && i < 10) ? QColor(0, 255, 0) : QColor(255, 0, 0));
    // Edit: text and background, "yor" shown selected.
    for (const CharLook &l : looks(d.Edit))
        EXPECT_EQ(l.color, QColor(0, 0, 128));
    EXPECT_EQ(baseOf(d.Edit), QColor(221, 255, 221));
    EXPECT_EQ(d.Edit->textCursor().selectedText(), QStringLiteral("yor"));
    EXPECT_EQ(d.Edit->toPlainText(),
              QStringLiteral("Sorry, yor english is difficult to \nunderstand.\nTry to write it "
                             "in german, perhaps I can \nunderstand that better ;-)"));
    // Wybor: font colour and background.
    EXPECT_EQ(d.Wybor->palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 0));
    EXPECT_EQ(baseOf(d.Wybor), QColor(238, 238, 255));
    // The previews show but take no input.
    EXPECT_FALSE(d.InfoMsg->isEnabled());
    EXPECT_FALSE(d.RichPanel->isEnabled());
    EXPECT_FALSE(d.GroupBox1->isEnabled());
}

TEST_F(Form2Test, PreviewWhoseColoursAreTheDesignOnesKeepsTheFormsLook)
{
    host.settings.PopTextColor = 0x000000;
    host.settings.PopMisspelledColor = clRed;
    host.settings.PopBackColor = SystemColor(15);
    TForm2 &d = open();
    for (const CharLook &l : looks(d.Pop))
        EXPECT_FALSE(l.explicitColor);
    // The editor's colours differ from its buttons' design ones: recoloured.
    for (const CharLook &l : looks(d.Edit))
        EXPECT_TRUE(l.explicitColor);
}

TEST_F(Form2Test, SystemColourIndexesAreKeptThroughOk)
{
    std::uint32_t TSettings::*const fields[] = {
        &TSettings::PopTextColor,  &TSettings::PopMisspelledColor, &TSettings::PopBackColor,
        &TSettings::EditTextColor, &TSettings::EditBackColor,      &TSettings::ListTextColor,
        &TSettings::ListBackColor, &TSettings::LogoTextColor,      &TSettings::LogoBackColor,
    };
    // Window text, window, button face, highlight, ... one index per field.
    const std::uint32_t indexes[] = {8, 5, 15, 13, 14, 18, 20, 16, 1};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        host.settings.*fields[i] = SystemColor(indexes[i]);
    TForm2 &d = open();
    // Shown in the palette's colour...
    EXPECT_EQ(d.PopBckGndColor->color(), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(baseOf(d.Pop), QApplication::palette().color(QPalette::Button));
    d.Ok->click();
    // ...and stored as the index.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(host.settings.*fields[i], SystemColor(indexes[i])) << i;
    TSettings fromFile;
    fromFile.fromBytes(readFileBytes(QStringLiteral("Zorvik.ini")));
    EXPECT_EQ(fromFile.PopBackColor, SystemColor(15));
}

TEST_F(Form2Test, ColourButtonPaletteAndColourDialog)
{
    TColorButton button;
    int changes = 0;
    QObject::connect(&button, &TColorButton::colorChanged, [&] { ++changes; });
    button.setValue(0);
    EXPECT_EQ(changes, 0); // the value it already has
    button.setValue(SystemColor(5));
    EXPECT_EQ(changes, 1);

    button.click();
    QWidget *popup = button.paletteWindow();
    ASSERT_NE(popup, nullptr);
    const QList<QToolButton *> swatches = popup->findChildren<QToolButton *>();
    ASSERT_EQ(swatches.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(swatches[i]->objectName(),
                  QStringLiteral("Swatch%1")
                      .arg(TColorButton::PaletteColors[i], 6, 16, QLatin1Char('0')));
    auto *other = popup->findChild<QPushButton *>(QStringLiteral("OtherButton"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), QStringLiteral("&Inny kolor..."));
    swatches[9]->click(); // 0xEFBF9F
    EXPECT_EQ(button.value(), 0xEFBF9Fu);
    EXPECT_EQ(button.color(), QColor(0x9F, 0xBF, 0xEF));
    EXPECT_EQ(changes, 2);
    QTRY_VERIFY_WITH_TIMEOUT(button.paletteWindow() == nullptr, 5000);

    // "&Inny kolor...": Qt's colour dialog, in Polish, with white custom colours; the colour
    // chosen there is stored as an explicit colour.
    QString title;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
        EXPECT_EQ(QColorDialog::customColor(15), QColor(Qt::white));
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    button.chooseOther();
    EXPECT_EQ(title, QStringLiteral("Wybierz kolor"));
    EXPECT_EQ(button.value(), 0x030201u);
    EXPECT_EQ(ColorValueOf(QColor(1, 2, 3)), 0x030201u);
}

TEST_F(Form2Test, LogoIsAGradientWithTheNameRunningUpwards)
{
    host.settings.LogoBackColor = 0xFFFFFF; // white
    host.settings.LogoTextColor = 0x0000FF; // red
    TForm2 &d = open();
    const QImage logo = d.logoImage();
    ASSERT_EQ(logo.size(), QSize(25, 109));
    // Right-hand column, clear of the text: 32 bands of 3 rows, then the end colour,
    // white divided by four.
    EXPECT_EQ(logo.pixelColor(24, 0), QColor(255, 255, 255));
    EXPECT_EQ(logo.pixelColor(24, 95), QColor(63, 63, 63));
    for (int y = 96; y < 109; ++y)
        EXPECT_EQ(logo.pixelColor(24, y), QColor(63, 63, 63));
    // The red name lies in the image, its rows between the top and 99.
    int top = 109, bottom = -1;
    for (int y = 0; y < 109; ++y)
        for (int x = 0; x < 25; ++x)
            if (logo.pixelColor(x, y) == QColor(255, 0, 0)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LT(top, 40);
    EXPECT_GT(bottom, 80);
    EXPECT_LE(bottom, 99);
    // A new background repaints at once; black gives a flat black logo.
    d.GradBackColor->setValue(0x000000);
    EXPECT_EQ(d.logoImage().pixelColor(24, 0), QColor(Qt::black));
    EXPECT_EQ(d.logoImage().pixelColor(24, 108), QColor(Qt::black));
    EXPECT_EQ(d.Logo->pixmap().toImage().pixelColor(24, 0), QColor(Qt::black));
}

TEST_F(Form2Test, GreyBandLiesBehindTheAuthorLink)
{
    TForm2 &d = open();
    const QImage form = d.grab(d.rect()).toImage();
    const QColor face = platform::colorFromValue(SystemColor(15));
    // Rows 247 to 264, x from 2: grey at the left, the face colour from x = 122.
    EXPECT_EQ(form.pixelColor(2, 247), QColor(128, 128, 128));
    EXPECT_EQ(form.pixelColor(3, 264), QColor(128, 128, 128));
    EXPECT_NE(form.pixelColor(60, 255), face);
    EXPECT_EQ(form.pixelColor(150, 255), face);
    // Outside the band the form's face.
    EXPECT_EQ(form.pixelColor(2, 245), face);
    EXPECT_EQ(form.pixelColor(0, 255), face);
}
