// The page "Wygląd": font sizes and colours of the check window with live previews,
// and the colours of the tray menu's logo.
#include "form2.h"

#include "colorbutton.h"
#include "formbuild.h"
#include "pagecontrol.h"
#include "spinbutton.h"

#include "platform/widgets/bandgradient.h"
#include "platform/widgets/groupbox.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/speedbutton.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/wholelinesedit.h"
#include "platform/widgets/windowsfont.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace zorvik {
namespace {
constexpr std::uint32_t clBlack = 0x000000;
constexpr std::uint32_t clBtnFace = SystemColor(15);
// "yor" in the previews' first line.
constexpr int YorPos = 7;
constexpr int YorLength = 3;

// The edit is read-only and takes no focus, so only the spin buttons change its number; stepSize
// reads that text back as the current size. All three size edits sit at the same place, each on
// its own sub-page.
QLineEdit *sizeEdit(QWidget *parent, const char *name, const QString &hint)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(13, 16, 20, 20);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setTextMargins(0, 0, 0, 0);
    platform::setHint(edit, hint);
    return edit;
}

// Placed at x 32, right beside the size edit, which runs from x 13 and is 20 pixels wide.
TSpinButton *spin(QWidget *parent, const char *name)
{
    auto *s = new TSpinButton(parent);
    s->setObjectName(QLatin1String(name));
    s->setGeometry(32, 16, 20, 20);
    return s;
}

// The design colour is set here, before createAppearancePage connects any colorChanged handler, so
// setting it runs none of them. An empty hint leaves the button without a hint.
TColorButton *colorButton(QWidget *parent, const char *name, const QRect &place,
                          std::uint32_t design, const QString &hint)
{
    auto *b = new TColorButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setValue(design);
    if (!hint.isEmpty())
        platform::setHint(b, hint);
    return b;
}

// Each string becomes its own block, joined by '\n', so the first line starts at document position
// 0 and YorPos counts from there. The preview takes no focus, so the user cannot move its cursor.
QTextEdit *preview(QTextEdit *edit, const char *name, const QStringList &lines)
{
    edit->setObjectName(QLatin1String(name));
    edit->setFont(platform::WindowsFont(QStringLiteral("Arial"), 12));
    edit->setAcceptRichText(false);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    return edit;
}

// A colour for every state of a widget's palette, so that a disabled preview shows it.
void setRoleColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Active, role, color);
    pal.setColor(QPalette::Inactive, role, color);
    pal.setColor(QPalette::Disabled, role, color);
    widget->setPalette(pal);
}

// The anchor stays at `from` and the position moves to from + length: 7 and 3 select positions 7
// to 9, the word "yor".
void selectRange(QTextEdit *edit, int from, int length)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

void selectAll(QTextEdit *edit)
{
    QTextCursor cursor(edit->document());
    cursor.select(QTextCursor::Document);
    edit->setTextCursor(cursor);
}

// The selection collapses to the text's start, so that the view stays on the first
// line, where "yor" is, at every size.
void collapse(QTextEdit *edit)
{
    QTextCursor cursor = edit->textCursor();
    // setPosition moves the anchor too by default, so no selection is left behind.
    cursor.setPosition(0);
    edit->setTextCursor(cursor);
}

// The edit's cursor carries its selection, so the format lands on the selected text. Merging
// rather than setting keeps the point size that setSelectionSize gave, so colour and size can be
// changed in either order.
void setSelectionColor(QTextEdit *edit, const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    edit->textCursor().mergeCharFormat(format);
}

void setSelectionSize(QTextEdit *edit, int points)
{
    // A size of 0 or less (for example a text that toInt cannot read, which gives 0) leaves the
    // preview's size as it was.
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    edit->textCursor().mergeCharFormat(format);
}
} // namespace

// Fills TabSheet6 with a bottom-tabbed page control of four sub-pages. Each preview sits inside a
// disabled container, so it only shows the settings. Colour and spin-button handlers are connected
// last, after every design value has been set.
void TForm2::createAppearancePage()
{
    PageControl2 = new TPageControl(TabSheet6, TPageControl::TabPosition::Bottom);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setGeometry(8, 16, 329, 153);
    TabSheet7 = PageControl2->addPage("TabSheet7", QStringLiteral("Poprawa"));
    TabSheet8 = PageControl2->addPage("TabSheet8", QStringLiteral("Edytor"));
    TabSheet9 = PageControl2->addPage("TabSheet9", QStringLiteral("Wybór"));
    TabSheet10 = PageControl2->addPage("TabSheet10", QStringLiteral("Logo"));
    // The same Arial font goes to both group boxes, the previews and the list, so that their
    // captions and text match.
    const QFont arial12 = platform::WindowsFont(QStringLiteral("Arial"), 12);

    // Poprawa: the misspelling box.
    PopFontSize = sizeEdit(TabSheet7, "PopFontSize",
                           QStringLiteral("Rozmiar czcionki\r\nw oknie \"poprawa\""));
    PopChangeSize = spin(TabSheet7, "PopChangeSize");
    PopSelTextColor = colorButton(TabSheet7, "PopSelTextColor", {13, 40, 40, 22}, clRed,
                                  QStringLiteral("Kolor niepoprawnego\r\n tekstu"));
    PopTextColor = colorButton(TabSheet7, "PopTextColor", {13, 64, 40, 22}, clBlack,
                               QStringLiteral("Kolor\r\ntekstu"));
    PopBckGndColor = colorButton(TabSheet7, "PopBckGndColor", {13, 88, 40, 22}, clBtnFace,
                                 QStringLiteral("Kolor\r\ntła"));
    InfoMsg = new platform::GroupBox(QStringLiteral("Nie ma w słowniku:"), TabSheet7);
    InfoMsg->setObjectName(QStringLiteral("InfoMsg"));
    InfoMsg->setGeometry(77, 17, 228, 65);
    InfoMsg->setFont(arial12);
    // The misspelling box's preview shows whole lines, as the box does.
    Pop = preview(
        new platform::WholeLinesEdit(InfoMsg), "Pop",
        {QStringLiteral("Sorry, yor english is difficult to "), QStringLiteral("understand.")});
    Pop->setGeometry(6, 13, 211, 44);
    Pop->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Pop->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The group box is disabled, and the preview with it, so it cannot be clicked or scrolled.
    // setRoleColor writes the Disabled colour group, so the chosen colours still show.
    InfoMsg->setEnabled(false);

    // Edytor: the editor.
    EditFontSize =
        sizeEdit(TabSheet8, "EditFontSize", QStringLiteral("Rozmiar czcionki\r\nw oknie edytora"));
    EditChangeSize = spin(TabSheet8, "EditChangeSize");
    EditTextColor = colorButton(TabSheet8, "EditTextColor", {13, 48, 40, 22}, clBlack,
                                QStringLiteral("Kolor\r\nczcionki"));
    EditBackGndColor = colorButton(TabSheet8, "EditBackGndColor", {13, 80, 40, 22}, clBtnFace,
                                   QStringLiteral("Kolor\r\ntła"));
    RichPanel = new QFrame(TabSheet8);
    RichPanel->setObjectName(QStringLiteral("RichPanel"));
    RichPanel->setGeometry(73, 8, 232, 105);
    RichPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    Edit = preview(new QTextEdit(RichPanel), "Edit",
                   {QStringLiteral("Sorry, yor english is difficult to "),
                    QStringLiteral("understand."),
                    QStringLiteral("Try to write it in german, perhaps I can "),
                    QStringLiteral("understand that better ;-)")});
    Edit->setGeometry(1, 1, 226, 99);
    Edit->setFrameShape(QFrame::NoFrame);
    // With no wrapping, each of the four strings stays one line, and the horizontal scroll bar
    // handles any overflow.
    Edit->setLineWrapMode(QTextEdit::NoWrap);
    Edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichPanel->setEnabled(false);

    // Wybór: the suggestion list.
    WyborFontSize = sizeEdit(TabSheet9, "WyborFontSize",
                             QStringLiteral("Rozmiar czcionki w\r\noknie \"propozycje\""));
    WyborChangeSize = spin(TabSheet9, "WyborChangeSize");
    WyborTextColor = colorButton(TabSheet9, "WyborTextColor", {13, 48, 40, 22}, clBlack,
                                 QStringLiteral("Kolor\r\nczcionki"));
    WyborBckGndColor = colorButton(TabSheet9, "WyborBckGndColor", {13, 80, 40, 22}, clBtnFace,
                                   QStringLiteral("Kolor\r\ntła"));
    GroupBox1 = new platform::GroupBox(QStringLiteral("Propozycje"), TabSheet9);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(149, 1, 132, 116);
    GroupBox1->setFont(arial12);
    Wybor = new platform::ListBox(15, GroupBox1);
    Wybor->setObjectName(QStringLiteral("Wybor"));
    Wybor->setGeometry(6, 13, 115, 92);
    Wybor->setFont(arial12);
    Wybor->addItems({QStringLiteral("your"), QStringLiteral("or"), QStringLiteral("yore"),
                     QStringLiteral("York"), QStringLiteral("you"), QStringLiteral("yon")});
    GroupBox1->setEnabled(false);

    // Logo: the tray menu's margin.
    Label5 = formbuild::label(TabSheet10, "Label5", {33, 16},
                              QStringLiteral("Kolor tekstu gradientowego logo:"));
    GradTextColor = colorButton(TabSheet10, "GradTextColor", {80, 32, 45, 22}, clBlack, {});
    Label4 = formbuild::label(TabSheet10, "Label4", {33, 64},
                              QStringLiteral("Kolor tła gradientowego logo:"));
    GradBackColor = colorButton(TabSheet10, "GradBackColor", {80, 80, 45, 22}, clBlack, {});
    Logo = new QLabel(TabSheet10);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setGeometry(231, 5, 25, 109);

    // All three Pop buttons share one handler, because it recolours the whole preview from all
    // three buttons at once. The same holds for the Edit, Wybor and logo pairs.
    for (TColorButton *b : {PopSelTextColor, PopTextColor, PopBckGndColor})
        connect(b, &TColorButton::colorChanged, this, &TForm2::PopSelTextColorColorChange);
    for (TColorButton *b : {EditTextColor, EditBackGndColor})
        connect(b, &TColorButton::colorChanged, this, &TForm2::EditTextColorColorChange);
    for (TColorButton *b : {WyborTextColor, WyborBckGndColor})
        connect(b, &TColorButton::colorChanged, this, &TForm2::WyborTextColorColorChange);
    for (TColorButton *b : {GradBackColor, GradTextColor})
        connect(b, &TColorButton::colorChanged, this, &TForm2::OnGradColorChange);
    connect(PopChangeSize, &TSpinButton::topClick, this, &TForm2::PopChangeSizeTopClick);
    connect(PopChangeSize, &TSpinButton::bottomClick, this, &TForm2::PopChangeSizeBottomClick);
    connect(EditChangeSize, &TSpinButton::topClick, this, &TForm2::EditChangeSizeTopClick);
    connect(EditChangeSize, &TSpinButton::bottomClick, this, &TForm2::EditChangeSizeBottomClick);
    connect(WyborChangeSize, &TSpinButton::topClick, this, &TForm2::WyborChangeSizeTopClick);
    connect(WyborChangeSize, &TSpinButton::bottomClick, this, &TForm2::WyborChangeSizeBottomClick);
}

// Order matters: the whole text first takes the text colour, and only then does "yor" get the
// misspelling colour. Done the other way round, the first step would paint over the word. The
// background goes to the viewport too, because the viewport is what QTextEdit paints its text area
// with.
void TForm2::PopSelTextColorColorChange()
{
    selectAll(Pop);
    setSelectionColor(Pop, PopTextColor->color());
    selectRange(Pop, YorPos, YorLength);
    setSelectionColor(Pop, PopSelTextColor->color());
    collapse(Pop);
    setRoleColor(Pop->viewport(), QPalette::Base, PopBckGndColor->color());
    setRoleColor(Pop, QPalette::Base, PopBckGndColor->color());
}

// Unlike the Pop preview, this one ends with "yor" selected, and it has no separate misspelling
// colour.
void TForm2::EditTextColorColorChange()
{
    selectAll(Edit);
    setSelectionColor(Edit, EditTextColor->color());
    setRoleColor(Edit->viewport(), QPalette::Base, EditBackGndColor->color());
    setRoleColor(Edit, QPalette::Base, EditBackGndColor->color());
    selectRange(Edit, YorPos, YorLength);
}

// The suggestion list is coloured through its palette alone: Text for its entries and Base for its
// background.
void TForm2::WyborTextColorColorChange()
{
    setRoleColor(Wybor, QPalette::Text, WyborTextColor->color());
    setRoleColor(Wybor, QPalette::Base, WyborBckGndColor->color());
}

void TForm2::OnGradColorChange()
{
    PaintLogo();
}

// Sizes the whole text and then drops the selection. Because the merge changes only the point
// size, the colours set by PopSelTextColorColorChange survive.
void TForm2::applyPopSize(int size)
{
    selectAll(Pop);
    setSelectionSize(Pop, size);
    collapse(Pop);
}

void TForm2::applyEditSize(int size)
{
    selectAll(Edit);
    setSelectionSize(Edit, size);
    selectRange(Edit, YorPos, YorLength);
}

// The list's font changes as a whole, since its entries carry no formatting of their own.
void TForm2::applyWyborSize(int size)
{
    if (size <= 0)
        return;
    QFont font = Wybor->font();
    font.setPointSize(size);
    Wybor->setFont(font);
}

// Steps the size by delta within MinFontSize to MaxFontSize (6 to 11). At 11 an up click does
// nothing, and from 7 a down click gives 6. A value from the record outside the range can only
// move toward it: from 12, up is refused and down gives 11. The edit's text and the preview change
// together.
void TForm2::stepSize(QLineEdit *edit, int delta, const std::function<void(int)> &apply)
{
    const int v = edit->text().toInt();
    if ((delta < 0 && v <= MinFontSize) || (delta > 0 && v >= MaxFontSize))
        return;
    edit->setText(QString::number(v + delta));
    apply(v + delta);
}

// Each spin handler pairs one size edit with the apply function of its own preview.
void TForm2::PopChangeSizeBottomClick()
{
    stepSize(PopFontSize, -1, [this](int v) { applyPopSize(v); });
}
void TForm2::PopChangeSizeTopClick()
{
    stepSize(PopFontSize, +1, [this](int v) { applyPopSize(v); });
}
void TForm2::EditChangeSizeBottomClick()
{
    stepSize(EditFontSize, -1, [this](int v) { applyEditSize(v); });
}
void TForm2::EditChangeSizeTopClick()
{
    stepSize(EditFontSize, +1, [this](int v) { applyEditSize(v); });
}
void TForm2::WyborChangeSizeBottomClick()
{
    stepSize(WyborFontSize, -1, [this](int v) { applyWyborSize(v); });
}
void TForm2::WyborChangeSizeTopClick()
{
    stepSize(WyborFontSize, +1, [this](int v) { applyWyborSize(v); });
}

// Paints the tray logo preview into an image the size of the Logo label. The image is kept in
// m_logo, where logoImage returns it.
void TForm2::PaintLogo()
{
    QImage image(Logo->size(), QImage::Format_RGB32);
    QPainter p(&image);
    // 2. The gradient from the background colour down to a quarter of it.
    const QColor back = platform::colorFromValue(GradBackColor->value()).toRgb();
    // Each channel is shifted right by two, a quarter of its value: for example red 200 becomes
    // 50.
    const QColor dark(back.red() >> 2, back.green() >> 2, back.blue() >> 2);
    platform::FillBandGradient(p, image.rect(), back, dark, 32,
                               platform::GradientDirection::TopToBottom);
    // 1, 3. "Zorvik" in bold Courier New of 18 points (24 pixels), running upwards from
    // the reference corner (-2, height - 10); what falls outside is lost.
    QFont font = platform::WindowsFont(QStringLiteral("Courier New"), 24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(platform::colorFromValue(GradTextColor->value()));
    // Once the painter is turned by -90 degrees, its x axis points up and its y axis points right.
    // Drawing at y = ascent therefore puts the tops of the letters on the line x = -2, and the
    // word reads upward from 10 pixels above the bottom edge.
    p.translate(-2, image.height() - 10);
    p.rotate(-90);
    p.drawText(QPoint(0, QFontMetrics(font).ascent()), QStringLiteral("Zorvik"));
    // The painter is ended before the image is copied, so the copy holds the finished drawing.
    p.end();
    m_logo = image;
    // 4.
    Logo->setPixmap(QPixmap::fromImage(image));
}

// Returns the image from the last PaintLogo call; it is a null image until PaintLogo has run once.
QImage TForm2::logoImage() const
{
    return m_logo;
}

} // namespace zorvik
