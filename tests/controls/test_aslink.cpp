// The hyperlink label: the address a click opens, the events, the colours on hover,
// the shadow, the automatic size, the layout and the accelerator.
#include "controls/aslink.h"

#include "platform/desktop/shellopen.h"
#include "platform/widgets/syscolor.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

using namespace zorvik;
using platform::ShellOpen;

namespace {
// Colours as QRgb with full alpha; grabbed images are converted to RGB32, whose pixel() also
// reports full alpha, so these compare directly with drawn pixels.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

// A white form holding one label in a fixed font without smoothing, so that every
// text pixel has exactly the colour it is drawn in.
struct Form
{
    // The form's palette Window colour is painted because auto-fill is on, so a transparent label
    // shows white behind its text.
    QWidget window;
    // A child of window, so it is destroyed with the form and never deleted by hand.
    TASLink *label;
    Form()
    {
        window.resize(300, 120);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(White));
        window.setPalette(palette);
        label = new TASLink(&window);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setStyleStrategy(QFont::NoAntialias);
        label->setFont(font);
        label->move(10, 10);
        // 0x000000 in the label's colour values draws as Black, which every text-pixel count below
        // looks for.
        label->setFontColor(0x000000);
    }
    // The label's pixels as drawn on the form.
    QImage image()
    {
        // Grabbing the window over the label's rectangle, not the label itself, includes the
        // form's white behind a transparent label; RGB32 makes pixel() match the opaque constants.
        return window.grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The bounding box of the pixels of one colour (null when there are none), and their count.
QRect boxOf(const QImage &image, QRgb color, int *count = nullptr)
{
    // A null QRect united with a 1x1 rectangle gives that rectangle, so the first matching pixel
    // starts the box and no match leaves it null.
    QRect box;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) {
                box = box.united(QRect(x, y, 1, 1));
                ++n;
            }
    if (count)
        *count = n;
    return box;
}

// Reuses boxOf's counter and drops the box.
int countOf(const QImage &image, QRgb color)
{
    int n = 0;
    boxOf(image, color, &n);
    return n;
}

// The width of a line of text, in whole pixels.
int textWidth(const QFont &font, const QString &text)
{
    // Rounds the fractional advance up, so an advance of 20.3 counts as 21, to match widths the
    // label sets in whole pixels.
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

void enter(TASLink &label)
{
    // Enters at local (2,2) with the matching global point; sending the event straight to the
    // label runs its hover handling at once, without moving the real cursor.
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), label.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&label, &event);
}

void leave(TASLink &label)
{
    // A bare Leave event, sent directly, ends the hover state entered above.
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &event);
}

// Records every address handed to the desktop, and answers with `answer`.
struct ShellRecorder
{
    // Each address the label asks the desktop to open, in the order asked.
    QStringList opened;
    // Handed back to the label as the desktop's result; tests flip it to see what OpenURL reports.
    bool answer = true;
    ShellRecorder()
    {
        // The handler captures this, so the recorder must stay alive while the label can click.
        ShellOpen::setHandler([this](const QUrl &url) {
            opened << url.toString();
            return answer;
        });
    }
    // Resetting to an empty handler keeps later tests from calling into a destroyed recorder.
    ~ShellRecorder() { ShellOpen::setHandler({}); }
};
} // namespace

TEST(ASLink, StartsAsADesignedLabel)
{
    TASLink link;
    // A label without a parent or caption starts at 65 by 17.
    EXPECT_EQ(link.size(), QSize(65, 17));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(link.alignment(), TASLink::taLeftJustify);
    EXPECT_TRUE(link.autoSize());
    EXPECT_EQ(link.focusControl(), nullptr);
    EXPECT_EQ(link.textLayout(), TASLink::tlTop);
    EXPECT_EQ(link.shadowColor(), TASLink::clBtnHighlight);
    EXPECT_EQ(link.shadowSize(), 1);
    EXPECT_EQ(link.shadowPos(), TASLink::spLeftTop);
    EXPECT_TRUE(link.showAccelChar());
    EXPECT_FALSE(link.showFocus());
    EXPECT_TRUE(link.transparent());
    // A transparent label does not claim opaque painting, so its parent is drawn beneath it.
    EXPECT_FALSE(link.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(link.wordWrap());
    EXPECT_EQ(link.linkColor(), TASLink::clBlue);
    EXPECT_TRUE(link.urlEnabled());
    EXPECT_TRUE(link.urlTypeAdd());
    EXPECT_EQ(link.urlType(), TASLink::utMailto);
    // Until hovered, the colour restored on leaving equals the font colour.
    EXPECT_EQ(link.normalColor(), link.fontColor());
    // The published names, as a form stores them.
    EXPECT_EQ(link.property("URLType").toInt(), TASLink::utMailto);
    // setProperty returns true only for a declared property, so this also checks that Caption is
    // published.
    EXPECT_TRUE(link.setProperty("Caption", QStringLiteral("a@b.pl")));
    EXPECT_EQ(link.caption(), QStringLiteral("a@b.pl"));
}

TEST(ASLink, AClickOpensTheAddressOfItsKind)
{
    const QString longName = QString(120, u'x');
    struct Case
    {
        TASLink::TURLType type;
        bool add;
        QString caption;
        QString opened; // empty: nothing is opened
    };
    const Case cases[] = {
        {TASLink::utMailto, true, "jan.kowalski@example.pl", "mailto:jan.kowalski@example.pl"},
        {TASLink::utMailto, false, "jan.kowalski@example.pl", ""}, // no kind: not an address
        {TASLink::utMailto, false, "mailto:ala@example.pl", "mailto:ala@example.pl"},
        {TASLink::utFile, true, "/tmp/notes.txt", "file:///tmp/notes.txt"},
        {TASLink::utFtp, true, "ftp.example.pl/pub", "ftp://ftp.example.pl/pub"},
        {TASLink::utGopher, true, "gopher.example.pl", "gopher://gopher.example.pl"},
        {TASLink::utHttp, true, "example.pl/a?b=1", "http://example.pl/a?b=1"},
        {TASLink::utHttps, true, "example.pl", "https://example.pl"},
        {TASLink::utNews, true, "pl.comp.os.linux", "news:pl.comp.os.linux"},
        {TASLink::utTelnet, true, "bbs.example.pl", "telnet:bbs.example.pl"},
        {TASLink::utWais, true, "wais.example.pl", "wais:wais.example.pl"},
        {TASLink::utHttps, false, "https://example.pl/" + longName,
         "https://example.pl/" + longName}, // whole, however long
        {TASLink::utHttp, false, "xterm -e rm -rf ~", ""},
        {TASLink::utHttp, false, "/usr/bin/xterm", ""},
        {TASLink::utHttp, false, "javascript:alert(1)", ""},
        {TASLink::utHttp, false, "smb://server/share", ""},
    };
    // Each case gets a fresh recorder and label, so no earlier address or setting carries over.
    for (const Case &c : cases) {
        // Prints the caption with any failure inside this case.
        SCOPED_TRACE(c.caption.toStdString());
        ShellRecorder shell;
        TASLink link;
        link.setURLType(c.type);
        link.setURLTypeAdd(c.add);
        link.setCaption(c.caption);
        QSignalSpy clicks(&link, &TASLink::clicked);
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
        // The clicked signal fires exactly once whether or not an address is opened.
        EXPECT_EQ(clicks.count(), 1);
        // At most one address per click, and for the refused cases none.
        EXPECT_EQ(shell.opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
}

TEST(ASLink, OpensLocalFilesButNeverPrograms)
{
    // The files go in the current directory, which gives absolute paths starting with "/".
    const QString dir = QDir::currentPath();
    const QString text = dir + "/notes.txt", script = dir + "/run.sh", entry = dir + "/app.desktop";
    ASSERT_TRUE(test::writeFileBytes(text, "notes\n"));
    ASSERT_TRUE(test::writeFileBytes(script, "#!/bin/sh\ntouch hacked\n"));
    // The script is made executable for its owner, so it is refused as a program even though it is
    // a plain local file.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(test::writeFileBytes(entry, "[Desktop Entry]\nType=Application\nExec=xterm\n"));

    ShellRecorder shell;
    TASLink link;
    link.setURLType(TASLink::utFile);
    // Script, desktop entry, text file, then the directory: only the last two are opened, in that
    // order.
    for (const QString &file : {script, entry, text, dir}) {
        link.setCaption(file);
        // Click() is the programmatic click, with no mouse events.
        link.Click();
    }
    EXPECT_EQ(shell.opened, (QStringList{"file://" + text, "file://" + dir}));
}

TEST(ASLink, OpenURLReportsTheDesktopsAnswer)
{
    ShellRecorder shell;
    TASLink link;
    link.setCaption(QStringLiteral("a@example.pl"));
    // OpenURL returns the handler's answer: true here, false after the flip.
    EXPECT_TRUE(link.OpenURL());
    shell.answer = false;
    EXPECT_FALSE(link.OpenURL());
    // Both calls reach the desktop, so a false answer does not stop the next attempt.
    EXPECT_EQ(shell.opened.size(), 2);
}

TEST(ASLink, EmptyCaptionOrLinkOffStillClicksButOpensNothing)
{
    ShellRecorder shell;
    TASLink link;
    QSignalSpy clicks(&link, &TASLink::clicked);
    // With no caption, the click still emits clicked but asks the desktop for nothing.
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(link.OpenURL());

    link.setCaption(QStringLiteral("a@example.pl"));
    // With the link off, a valid caption is still not opened.
    link.setURLEnabled(false);
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(link.OpenURL());

    // Both clicks counted, although neither opened an address.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST(ASLink, MouseEvents)
{
    ShellRecorder shell;
    TASLink link;
    link.setCaption(QStringLiteral("a@example.pl"));
    QStringList events;
    QObject::connect(&link, &TASLink::clicked,
                     [&] { events << "click:" + QString::number(shell.opened.size()); });
    QObject::connect(&link, &TASLink::doubleClicked, [&] { events << "dblclick"; });
    QObject::connect(
        &link, &TASLink::mouseDown, [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
            // Qt::LeftButton is 1 and Qt::RightButton 2, so "down:1@4,5" is a left press at (4,5).
            events << QStringLiteral("down:%1@%2,%3").arg(int(b)).arg(p.x()).arg(p.y());
        });
    QObject::connect(&link, &TASLink::mouseUp,
                     [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                         events << QStringLiteral("up:%1").arg(int(b));
                     });
    QObject::connect(&link, &TASLink::mouseMove, [&](Qt::KeyboardModifiers, QPoint p) {
        events << QStringLiteral("move:%1,%2").arg(p.x()).arg(p.y());
    });

    // A left click: down, up, then the click, which runs before the address is opened.
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(4, 5));
    // "click:0" means no address had been opened when clicked ran; the open follows it.
    EXPECT_EQ(events, (QStringList{"down:1@4,5", "up:1", "click:0"}));
    EXPECT_EQ(shell.opened.size(), 1);

    // A right click is no click; a press released outside the label is none either.
    events.clear();
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(4, 5));
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(4, 5));
    QTest::mouseMove(&link, QPoint(6, 7));
    // (200,5) lies outside the label's width, so this release gives mouseUp but no clicked.
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(200, 5));
    // The right click and the dragged-off press add no click, so opened stays at 1.
    EXPECT_EQ(events, (QStringList{"down:2@4,5", "up:2", "down:1@4,5", "move:6,7", "up:1"}));

    // A double click, as the window system delivers it (press, release, double click,
    // release): one click for the first press, the double click for the second.
    events.clear();
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(4, 5));
    QTest::mouseDClick(&link, Qt::LeftButton, {}, QPoint(4, 5));
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(4, 5));
    // The double-click event emits doubleClicked before mouseDown, and its release emits mouseUp
    // without clicked.
    EXPECT_EQ(events,
              (QStringList{"down:1@4,5", "up:1", "click:1", "dblclick", "down:1@4,5", "up:1"}));
    // Only the first click of the pair opens an address, taking the count from 1 to 2.
    EXPECT_EQ(shell.opened.size(), 2);
}

TEST(ASLink, DrawsInLinkColorWhileTheMouseIsOver)
{
    Form form;
    // With no shadow, every black pixel belongs to the text itself.
    form.label->setShadowSize(0);
    form.label->setCaption(QStringLiteral("autor@example.pl"));
    form.window.show();

    const QImage rest = form.image();
    // More than 20 black pixels, so the caption really was drawn.
    EXPECT_GT(countOf(rest, Black), 20);
    EXPECT_EQ(countOf(rest, Blue), 0);

    enter(*form.label);
    const QImage hover = form.image();
    EXPECT_EQ(countOf(hover, Black), 0);
    // Equal counts mean the same glyph pixels are recoloured, with no part left in the font
    // colour.
    EXPECT_EQ(countOf(hover, Blue), countOf(rest, Black));
    // normalColor keeps the colour from before the hover, for leave to restore.
    EXPECT_EQ(form.label->normalColor(), 0x000000u);

    // A colour set by the program while the mouse is over it is dropped on leaving.
    form.label->setFontColor(0x0000FF);
    leave(*form.label);
    // Leaving puts back normalColor (black), not the colour set during the hover, and the picture
    // matches the one at rest.
    EXPECT_EQ(form.label->fontColor(), 0x000000u);
    EXPECT_EQ(form.image(), rest);

    // The hover colour is shown whether or not the link is enabled.
    form.label->setURLEnabled(false);
    // 0x0000FF draws as Red, so the label's colour values keep red in the low byte.
    form.label->setLinkColor(0x0000FF);
    enter(*form.label);
    EXPECT_EQ(countOf(form.image(), Red), countOf(rest, Black));
}

TEST(ASLink, DrawsTheShadowOnItsSide)
{
    struct Case
    {
        TASLink::TShadowPosition pos;
        // Offsets of text and shadow from a shared origin; only their difference is checked.
        QPoint textOffset, shadowOffset;
    };
    const int s = 20; // far enough for text and shadow not to overlap
    const Case cases[] = {
        {TASLink::spLeftTop, {s, s}, {0, 0}},
        {TASLink::spLeftBottom, {s, 0}, {0, s}},
        {TASLink::spRightBottom, {0, 0}, {s, s}},
        {TASLink::spRightTop, {0, s}, {s, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.pos));
        Form form;
        form.label->setCaption(QStringLiteral("Iz"));
        form.label->setShadowColor(0x0000FF);
        form.label->setShadowSize(s);
        form.label->setShadowPos(c.pos);
        form.window.show();
        const QImage image = form.image();
        // The shadow colour 0x0000FF draws as Red, as with the link colour.
        const QRect text = boxOf(image, Black), shadow = boxOf(image, Red);
        ASSERT_FALSE(text.isNull());
        // The shadow is the same glyphs, so its box has the text's size.
        EXPECT_EQ(text.size(), shadow.size());
        // For spLeftBottom, (20,0) − (0,20) = (20,−20): the text lies 20 right of and 20 above its
        // shadow.
        EXPECT_EQ(text.topLeft() - shadow.topLeft(), c.textOffset - c.shadowOffset);
        // The size covers the text and its shadow, with a pixel on each side.
        EXPECT_GE(form.label->width(), text.united(shadow).right() + 2);
        // Height needs only to reach the last drawn row, while width must also keep one free
        // column on the right.
        EXPECT_GE(form.label->height(), text.united(shadow).bottom() + 1);
    }
}

TEST(ASLink, ADisabledLabelIsGreyWithALightShadowBelowRight)
{
    Form form;
    form.label->setCaption(QStringLiteral("autor@example.pl"));
    form.label->setShadowSize(0);
    // An opaque background is needed for the light shadow to stand out.
    form.label->setTransparent(false);
    form.label->setColor(0x000080); // dark red background, to see a white shadow on
    form.label->setEnabled(false);
    form.window.show();
    const QImage image = form.image();
    // Both colours are looked up from the platform's system colours, so the test follows the
    // current theme.
    const QRgb grey = platform::colorFromValue(TASLink::clGrayText).rgb();
    const QRgb light = platform::colorFromValue(TASLink::clBtnHighlight).rgb();
    // If the theme made the two equal, the two boxes below could not be told apart.
    ASSERT_NE(grey, light);
    const QRect text = boxOf(image, grey), shadow = boxOf(image, light);
    ASSERT_FALSE(text.isNull());
    ASSERT_FALSE(shadow.isNull());
    // Even with shadowSize 0, a disabled label draws its light copy one pixel right of and below
    // the grey text.
    EXPECT_EQ(shadow.bottomRight() - text.bottomRight(), QPoint(1, 1));
    // No pixel in the black font colour: disabled text is drawn only in grey.
    EXPECT_EQ(countOf(image, Black), 0);
}

TEST(ASLink, OpaqueOrTransparentBackground)
{
    Form form;
    form.label->setCaption(QStringLiteral("a@b.pl"));
    form.window.show();
    // Transparent by default, so the corner shows the form's white.
    EXPECT_EQ(form.image().pixel(0, 0), White);
    form.label->setTransparent(false);
    form.label->setColor(0x00FF00);
    // Turning transparency off also makes the label claim opaque painting.
    EXPECT_TRUE(form.label->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage opaque = form.image();
    // 0x00FF00 is green in either byte order, so both corners read 0xFF00FF00: the whole rectangle
    // is filled.
    EXPECT_EQ(opaque.pixel(0, 0), 0xFF00FF00);
    EXPECT_EQ(opaque.pixel(opaque.width() - 1, opaque.height() - 1), 0xFF00FF00);
}

TEST(ASLink, AutoSizeFollowsTheCaption)
{
    Form form;
    TASLink &link = *form.label;
    link.setShadowSize(0);
    link.setCaption(QStringLiteral("abc"));
    const int line = link.height();
    // With no shadow, the width is the text's whole-pixel width plus 2.
    EXPECT_EQ(link.width(), textWidth(link.font(), "abc") + 2);
    EXPECT_GE(line, QFontMetrics(link.font()).height());
    link.setShadowSize(3);
    EXPECT_EQ(link.size(), QSize(textWidth(link.font(), "abc") + 5, line + 3));

    // An empty caption measures one line high.
    link.setCaption(QString());
    // An empty caption keeps the one-line height plus the shadow.
    EXPECT_EQ(link.height(), line + 3);

    // Right-aligned, the right edge stays where it is; otherwise the left edge.
    link.setAlignment(TASLink::taRightJustify);
    link.setCaption(QStringLiteral("short"));
    // The right edge taken here must hold for longer and shorter captions alike.
    const int right = link.geometry().right();
    for (const char *caption : {"a much longer caption", "x", "medium one"}) {
        link.setCaption(QString::fromLatin1(caption));
        EXPECT_EQ(link.geometry().right(), right) << caption;
    }
    link.setAlignment(TASLink::taCenter);
    // Centred text resizes from the left edge, as left alignment does.
    const int left = link.x();
    link.setCaption(QStringLiteral("centred and longer"));
    EXPECT_EQ(link.x(), left);

    // A new font fits the size again; without AutoSize nothing changes.
    QFont big = link.font();
    big.setPixelSize(28);
    // With AutoSize on, a font change resizes the label at once.
    link.setFont(big);
    EXPECT_GT(link.height(), line + 3);
    link.setAutoSize(false);
    link.setCaption(QStringLiteral("x"));
    // The width stays as the last automatic fit: the big "centred and longer" plus 2 and the
    // shadow of 3.
    EXPECT_EQ(link.width(), textWidth(big, "centred and longer") + 5);
}

TEST(ASLink, WordWrapBreaksAtTheWidth)
{
    Form form;
    TASLink &link = *form.label;
    link.setShadowSize(0);
    link.setCaption(QStringLiteral("alpha"));
    // Height of one line, measured with no shadow.
    const int line = link.height();
    link.setAutoSize(false);
    // AutoSize is off while the width is fixed at 60, so turning on wrap does not refit the width
    // first.
    link.resize(60, 17);
    link.setWordWrap(true);
    link.setCaption(QStringLiteral("alpha beta gamma"));
    link.setAutoSize(true);
    // At 60 pixels each of the three words takes its own line, so the height becomes three lines
    // while the width stays within 60.
    EXPECT_EQ(link.height(), 3 * line);
    EXPECT_LE(link.width(), 60);
}

TEST(ASLink, LayoutPlacesTheTextVertically)
{
    struct Case
    {
        TASLink::TTextLayout layout;
        int top; // of the line box, from the label's top
    };
    Form form;
    TASLink &link = *form.label;
    link.setShadowSize(0);
    link.setCaption(QStringLiteral("Ag"));
    const int line = link.height();
    link.setAutoSize(false);
    // 61 pixels tall, with AutoSize off so the height is not refitted.
    link.resize(link.width(), 61);
    form.window.show();
    link.setTextLayout(TASLink::tlTop);
    // The reference text box, with the line at the top.
    const QRect atTop = boxOf(form.image(), Black);
    const Case cases[] = {
        {TASLink::tlTop, 0}, {TASLink::tlCenter, (61 - line) / 2}, {TASLink::tlBottom, 61 - line}};
    for (const Case &c : cases) {
        link.setTextLayout(c.layout);
        // Only a vertical shift is allowed; the text keeps its horizontal place.
        EXPECT_EQ(boxOf(form.image(), Black), atTop.translated(0, c.top)) << int(c.layout);
    }
}

TEST(ASLink, ShowAccelCharHidesTheAmpersand)
{
    Form form;
    TASLink &link = *form.label;
    link.setShadowSize(0);
    link.setCaption(QStringLiteral("&Plik"));
    // The "&" is not drawn and not measured: the label is as wide as "Plik".
    EXPECT_EQ(link.width(), textWidth(link.font(), "Plik") + 2);
    link.setAutoSize(false);
    link.resize(200, 30);
    form.window.show();
    // With ShowAccelChar on, the "&" is neither drawn nor measured.
    const QRect hidden = boxOf(form.image(), Black);
    link.setShowAccelChar(false);
    // With it off, the "&" is drawn as an ordinary character.
    const QRect shown = boxOf(form.image(), Black);
    EXPECT_LE(hidden.width(), textWidth(link.font(), "Plik"));
    // The drawn text must grow by at least the "&"'s advance less 2 pixels.
    EXPECT_GE(shown.width() - hidden.width(), textWidth(link.font(), "&") - 2);
}

TEST(ASLink, AcceleratorFocusesItsControl)
{
    Form form;
    auto *edit = new QLineEdit(&form.window);
    auto *other = new QLineEdit(&form.window);
    edit->move(10, 60);
    other->move(150, 60);
    TASLink &link = *form.label;
    link.setCaption(QStringLiteral("&Plik"));
    link.setFocusControl(edit);
    form.window.show();
    // The window is made active and waited on, so the focus changes below take effect.
    QApplication::setActiveWindow(&form.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));

    const auto pressAltP = [&] {
        // Focus starts on the other edit, so a true result can only come from the shortcut moving
        // it.
        other->setFocus();
        QTest::keyClick(&form.window, Qt::Key_P, Qt::AltModifier);
        return QApplication::focusWidget() == edit;
    };
    EXPECT_TRUE(pressAltP());
    // After the shortcut, the label reports its focus as shown.
    EXPECT_TRUE(link.focusShown());
    link.setEnabled(false);
    // A disabled label ignores its accelerator and no longer shows focus.
    EXPECT_FALSE(pressAltP());
    EXPECT_FALSE(link.focusShown());
    link.setEnabled(true);
    link.setShowAccelChar(false);
    // With ShowAccelChar off, "&P" is plain text and Alt+P does nothing.
    EXPECT_FALSE(pressAltP());
    link.setShowAccelChar(true);
    EXPECT_TRUE(pressAltP());

    // The label forgets a control that is destroyed.
    delete edit;
    // Destroying the focus control clears the label's pointer to it.
    EXPECT_EQ(link.focusControl(), nullptr);
    other->setFocus();
    QTest::keyClick(&form.window, Qt::Key_P, Qt::AltModifier);
    // With no control left, Alt+P leaves focus where it was.
    EXPECT_EQ(QApplication::focusWidget(), other);
}
