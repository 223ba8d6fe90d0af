// The check window's controls: names, parents, design places, hints, anchoring.
#include "checkwin/checkwindow.h"

#include "platform/widgets/speedbutton.h"
#include "platform/widgets/wholelinesedit.h"
#include "support/groupframe.h"
#include "support/testenv.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zorvik;

TEST(CheckWindow, ControlsHaveTheirNamesPlacesAndHints)
{
    TCheckWindow w;
    EXPECT_EQ(w.size(), QSize(534, 248));
    EXPECT_EQ(w.pos(), QPoint(206, 139));
    EXPECT_EQ(w.minimumWidth(), 409);
    EXPECT_EQ(w.maximumWidth(), 700);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Case
    {
        const char *name;
        const char *parent;
        QRect place;
        const char *hint;
    };
    const Case cases[] = {
        {"Panel1", "Form1", {0, 0, 209, 248}, ""},
        {"InfoMsg", "Panel1", {4, 1, 198, 66}, ""},
        {"Misspelling", "InfoMsg", {6, 13, 184, 47}, ""},
        {"Label2", "Panel1", {4, 68, 198, 172}, ""},
        {"Variants", "Label2", {6, 13, 126, 129}, ""},
        {"ChangeButton", "Label2", {140, 14, 50, 22}, "Zamień"},
        {"DelButton", "Label2", {140, 14, 50, 22}, "Skasuj"},
        {"StartButton", "Label2", {140, 14, 50, 22}, "Rozpocznij\r\nsprawdzanie"},
        {"ChangeAllButton", "Label2", {140, 38, 50, 22}, "Zamień \r\nwszystkie"},
        {"SkipButton", "Label2", {140, 62, 50, 22}, "Ignoruj"},
        {"SkipAllButton", "Label2", {140, 86, 50, 22}, "Ignoruj\r\nwszystkie"},
        {"AddButton", "Label2", {140, 110, 50, 22}, "Dodaj do\r\nsłownika"},
        {"CancelEdit", "Label2", {140, 110, 50, 22}, "Cofnij\r\nzmiany"},
        {"CancelButton", "Label2", {40, 145, 50, 22}, "Anuluj\r\nsprawdzanie \r\npisowni"},
        {"HotKey", "Label2", {1, 151, 20, 20}, "Załącz/wyłącz\r\nklawisze skrótów"},
        {"LangImg", "Label2", {172, 156, 20, 12}, "Domyślny\r\njęzyk"},
        {"TloPanel", "Form1", {209, 0, 325, 248}, ""},
        {"PicPanel", "TloPanel", {0, 0, 7, 248}, ""},
        {"RxSpeedButton1", "PicPanel", {1, 66, 5, 115}, "Pokaż/Ukryj\r\nokno edycji"},
        {"RichPanel", "TloPanel", {7, 0, 318, 248}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *control = w.findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(c.parent));
        EXPECT_EQ(control->geometry(), c.place);
        const QString hint = QString::fromUtf8(c.hint);
        EXPECT_EQ(platform::hintOf(control), hint);
        QString tip = hint;
        EXPECT_EQ(control->toolTip(), tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    EXPECT_EQ(w.RichEdit1->parentWidget(), w.RichPanel);
    EXPECT_EQ(w.RichEdit1->geometry(), w.RichPanel->contentsRect());
    EXPECT_EQ(w.Label2->title(), QStringLiteral("&Propozycje"));
    EXPECT_TRUE(w.HotKey->isCheckable() && w.HotKey->isChecked());
    EXPECT_EQ(w.Misspelling->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w.Misspelling->font().pixelSize(), 12);
    EXPECT_EQ(w.InfoMsg->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(w.InfoMsg->font().pixelSize(), 9);
    EXPECT_EQ(w.designPopFontSize(), 9);
    EXPECT_EQ(w.designListFontSize(), 9);
    EXPECT_EQ(w.designEditFontSize(), 8);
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
