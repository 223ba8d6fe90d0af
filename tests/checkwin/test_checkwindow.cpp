// The check window's controls: made from its table, inside their parents, overlapping
// only where meant, with their hints; painted at their places; anchoring.
#include "checkwin/checkwindow.h"

#include "platform/widgets/speedbutton.h"
#include "platform/widgets/wholelinesedit.h"
#include "support/controltable.h"
#include "support/groupframe.h"
#include "support/testenv.h"

#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zorvik;

TEST(CheckWindow, ControlsFollowTheTable)
{
    TCheckWindow w;
    const controls::ControlTable table = TCheckWindow::controlTable();
    test::expectWellFormedTable(&w, table);
    test::expectControlsAtTheirPlaces(&w, table);
    test::expectControlsInsideTheirParents(&w, table);
    // The Delete and Start buttons take the Change button's place when a display shows
    // them; CancelEdit covers AddButton during an edit.
    test::expectOverlapsOnlyAsMeant(&w, table,
                                    {{"ChangeButton", "DelButton"},
                                     {"ChangeButton", "StartButton"},
                                     {"DelButton", "StartButton"},
                                     {"AddButton", "CancelEdit"}});
    test::expectHintsShown(&w, table, &platform::hintOf);
    for (const QToolButton *button : w.findChildren<QToolButton *>())
        EXPECT_FALSE(platform::hintOf(button).isEmpty()) << button->objectName().toStdString();
    // Every control the window uses is one of the table's.
    for (const QWidget *member : std::initializer_list<const QWidget *>{
             w.Panel1,        w.InfoMsg,   w.Misspelling, w.Label2,          w.Variants,
             w.ChangeButton,  w.DelButton, w.StartButton, w.ChangeAllButton, w.SkipButton,
             w.SkipAllButton, w.AddButton, w.CancelEdit,  w.CancelButton,    w.HotKey,
             w.LangImg,       w.TloPanel,  w.PicPanel,    w.RxSpeedButton1,  w.RichPanel,
             w.RichEdit1})
        EXPECT_NE(controls::findRow(table, member->objectName()), nullptr)
            << member->objectName().toStdString();
    EXPECT_EQ(w.RichEdit1->geometry(), w.RichPanel->contentsRect());
}

TEST(CheckWindow, WindowAndControlsHaveTheirFlagsFontsAndStates)
{
    TCheckWindow w;
    EXPECT_EQ(w.geometry(), QRect(TCheckWindow::DesignLeft, TCheckWindow::DesignTop,
                                  TCheckWindow::DesignWidth, TCheckWindow::DesignHeight));
    EXPECT_EQ(w.minimumWidth(), TCheckWindow::DesignMinWidth);
    EXPECT_EQ(w.maximumWidth(), TCheckWindow::DesignMaxWidth);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.Label2->title(), QStringLiteral("&Propozycje"));
    EXPECT_TRUE(w.HotKey->isCheckable() && w.HotKey->isChecked());
    EXPECT_TRUE(w.DelButton->isHidden());
    EXPECT_TRUE(w.StartButton->isHidden());
    EXPECT_EQ(w.Misspelling->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w.Misspelling->font().pixelSize(), 12);
    EXPECT_EQ(w.InfoMsg->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(w.InfoMsg->font().pixelSize(), 9);
    EXPECT_EQ(w.designPopFontSize(), 9);
    EXPECT_EQ(w.designListFontSize(), 9);
    EXPECT_EQ(w.designEditFontSize(), 8);
}

// The window as drawn: each button and the flag show their picture at their place (the
// upper one where two share it), the editor panel its border and the editor its base.
TEST(CheckWindow, EachControlIsPaintedAtItsPlace)
{
    TCheckWindow w;
    QHash<const QWidget *, QRgb> colours;
    int n = 0;
    for (QToolButton *button : w.findChildren<QToolButton *>()) {
        const QRgb colour = QColor::fromHsv((n++ * 29) % 360, 255, 220).rgb();
        QImage glyph(button == w.RxSpeedButton1 ? QSize(3, 7) : QSize(12, 8), QImage::Format_RGB32);
        glyph.fill(colour);
        platform::setGlyph(button, QPixmap::fromImage(glyph), 1);
        colours.insert(button, colour);
    }
    QImage flag(20, 12, QImage::Format_RGB32);
    flag.fill(qRgb(10, 20, 30));
    w.LangImg->setPixmap(QPixmap::fromImage(flag));
    colours.insert(w.LangImg, flag.pixel(0, 0));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // At the centre of each picture's place: the picture of the last shown control of
    // the table whose place holds that point.
    const controls::ControlTable table = TCheckWindow::controlTable();
    for (const controls::ControlRow &row : table) {
        const QWidget *control = test::rowWidget(&w, row.name);
        if (!colours.contains(control) || control->isHidden())
            continue;
        const QPoint centre = row.place.center();
        QRgb expected = 0;
        for (const controls::ControlRow &other : table) {
            const QWidget *top = test::rowWidget(&w, other.name);
            if (QLatin1String(other.parent) == QLatin1String(row.parent) && !top->isHidden() &&
                other.place.contains(centre) && colours.contains(top))
                expected = colours.value(top);
        }
        const QPoint at = control->parentWidget()->mapTo(&w, centre);
        EXPECT_EQ(shot.pixel(at), expected) << row.name << " at " << at.x() << "," << at.y();
    }
    const QPalette palette = w.RichPanel->palette();
    const QPoint border = w.RichPanel->mapTo(&w, QPoint(0, w.RichPanel->height() / 2));
    EXPECT_EQ(shot.pixel(border), palette.color(QPalette::WindowText).rgb());
    const QPoint inside = w.RichEdit1->mapTo(&w, QPoint(20, 20));
    EXPECT_EQ(shot.pixel(inside), w.RichEdit1->palette().color(QPalette::Base).rgb());
    const QPoint strip = w.PicPanel->mapTo(&w, QPoint(3, 10));
    EXPECT_EQ(shot.pixel(strip), w.palette().color(QPalette::Button).rgb());
}

TEST(CheckWindow, AnchoredControlsFollowTheirParents)
{
    TCheckWindow w;
    w.show(); // resize events of a hidden window wait for its show
    w.resize(634, 248);
    EXPECT_EQ(w.TloPanel->geometry(), QRect(209, 0, 425, 248));
    EXPECT_EQ(w.RichPanel->width(), 418);

    // The left panel narrows (one-word layout): anchored controls keep their edges.
    w.Panel1->resize(146, w.Panel1->height());
    EXPECT_EQ(w.Label2->geometry(), QRect(4, 68, 135, 172));
    EXPECT_EQ(w.LangImg->geometry(), QRect(109, 156, 20, 12));
    EXPECT_EQ(w.ChangeButton->geometry(), QRect(140, 14, 50, 22));
    EXPECT_EQ(w.InfoMsg->width(), 135);
    EXPECT_EQ(w.Misspelling->width(), 121);
    EXPECT_EQ(w.TloPanel->x(), 146);
}

TEST(CheckWindow, ControlsLieBelowTheFramesAndTheBoxesShowWholeLinesAndRows)
{
    TCheckWindow w;
    w.show();
    w.InfoMsg->setTitle(QStringLiteral("Nie ma w słowni&ku:"));
    for (int i = 0; i < 20; ++i)
        w.Variants->addItem(QStringLiteral("propozycja %1").arg(i));
    auto *box = qobject_cast<platform::WholeLinesEdit *>(w.Misspelling);
    ASSERT_NE(box, nullptr);
    box->setPlainText(QStringLiteral("Ala ma kota, a kot ma Alę i psa. ").repeated(8));
    for (const bool oneWord : {false, true}) {
        SCOPED_TRACE(oneWord ? "one word" : "several words");
        if (oneWord)
            w.EnterOneWordMode();
        for (QGroupBox *group : {w.InfoMsg, w.Label2})
            test::expectControlsBelowFrame(qobject_cast<platform::GroupBox *>(group));
        // The list's view holds whole rows of 15 pixels, however high the list is.
        EXPECT_EQ(w.Variants->viewport()->height() % 15, 0) << w.Variants->height();
        EXPECT_GT(w.Variants->viewport()->height(), w.Variants->height() - 2 - 15);
        // The box's view holds whole lines (no part of a further one), and every place
        // the caret takes it to starts at a line.
        const qreal line = box->lineHeight();
        const int view = box->viewport()->height();
        EXPECT_LT(view, 4 + (box->visibleLines() + 1) * line);
        QTextCursor caret(box->document());
        for (int step = 0; step < 12; ++step) {
            caret.movePosition(QTextCursor::Down);
            box->setTextCursor(caret);
            const int top = box->verticalScrollBar()->value();
            const qreal lines = top / line;
            EXPECT_NEAR(lines, std::round(lines), 1.0 / line) << "view at " << top;
            const QRect at = box->cursorRect();
            EXPECT_TRUE(box->viewport()->rect().contains(at)) << "caret at " << at.top();
        }
    }
}

TEST(CheckWindow, HideEditorShrinksToThePanelAndTurnsTheArrow)
{
    TCheckWindow w;
    QImage arrow(3, 7, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    arrow.setPixel(0, 3, qRgb(255, 0, 0));
    platform::setGlyph(w.RxSpeedButton1, QPixmap::fromImage(arrow), 1);
    w.HideEditor();
    EXPECT_EQ(w.Settings.EditorWidth, 318);
    EXPECT_FALSE(w.Settings.EditorVisible);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zorvik - Sprawdzanie pisowni"));
    EXPECT_EQ(w.minimumWidth(), 216);
    EXPECT_EQ(w.maximumWidth(), 216);
    EXPECT_EQ(w.width(), 216);
    const QImage turned = platform::glyphOf(w.RxSpeedButton1).toImage();
    EXPECT_EQ(turned.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(turned.pixel(0, 3)), 0);
}
