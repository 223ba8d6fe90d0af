/*
 * Tests the edit-control wrappers: word-break lookup, RichEditControl over a QTextEdit or
 * QPlainTextEdit, and MemoControl over a plain string. RichEditControl follows the widget's
 * current text, reads paragraph ends as \r and line separators as \v, and makes work copies that
 * edit apart from the original while keeping each range's language. MemoControl keeps its
 * selection ordered and inside the text.
 */
#include "platform/text/memocontrol.h"
#include "platform/widgets/richeditcontrol.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace zorvik::platform;

namespace {

// One findWordBreak probe: the break code, the start position and the position the call must
// return.
struct WordBreakCase
{
    int code;
    int pos;
    int expected;
};

} // namespace

TEST(EditControl, WordBreaks)
{
    // Positions: abc at 0-2, spaces at 3-4, def at 5-7, \r at 8, ghi at 9-11, length 12. A left
    // break from inside def (5 or 7) gives 4, from ghi gives 8, and inside abc gives 0. A right
    // break skips to the next word start (5, then 9) and is held at 12 even from 99.
    const QString text = QStringLiteral("abc  def\rghi");
    const WordBreakCase cases[] = {
        {WB_LEFTBREAK, 0, 0},  {WB_LEFTBREAK, 2, 0}, {WB_LEFTBREAK, 7, 4}, {WB_LEFTBREAK, 5, 4},
        {WB_LEFTBREAK, 11, 8}, {WB_RIGHT, 0, 5},     {WB_RIGHT, 3, 5},     {WB_RIGHT, 4, 5},
        {WB_RIGHT, 6, 9},      {WB_RIGHT, 12, 12},   {WB_RIGHT, 99, 12},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findWordBreak(text, c.code, c.pos), c.expected)
            << "code " << c.code << " pos " << c.pos;
}

TEST(EditControl, RichEditReadsParagraphsAsCarriageReturns)
{
    QTextEdit editor;
    editor.setObjectName(QStringLiteral("RichEdit1"));
    editor.setPlainText(QStringLiteral("first line\nsecond\u00A0line"));
    RichEditControl edit(&editor);
    // The paragraph break reads as \r, and the no-break space stays a no-break space.
    EXPECT_EQ(edit.text(), QStringLiteral("first line\rsecond\u00A0line"));
    EXPECT_EQ(edit.name(), QStringLiteral("RichEdit1"));
    // classChain lists the emulated class names, so a caller can test for TCustomRichEdit.
    EXPECT_TRUE(edit.classChain().contains(QStringLiteral("TCustomRichEdit")));

    // Editing through the control and by the user both refresh the text.
    edit.setSelection(0, 5);
    // Replacing 0..5 ("first") with "1st" leaves an empty selection right after the inserted text,
    // at 0 + 3 = 3.
    edit.replaceSelection(QStringLiteral("1st"));
    EXPECT_EQ(edit.text(), QStringLiteral("1st line\rsecond\u00A0line"));
    int s = 0, e = 0;
    edit.getSelection(s, e);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 3);
    // An edit made on the widget directly is seen too, so the control does not read from an old
    // copy of the text.
    editor.append(QStringLiteral("third"));
    EXPECT_TRUE(edit.text().endsWith(QStringLiteral("\rthird")));
    // \r is found as an ordinary character at 8, and matching ignores case (SECOND at 9). Starting
    // at 10, past where second begins, gives -1.
    EXPECT_EQ(edit.findText(QStringLiteral("\r"), 0, edit.textLength()), 8);
    EXPECT_EQ(edit.findText(QStringLiteral("SECOND"), 0, edit.textLength()), 9);
    EXPECT_EQ(edit.findText(QStringLiteral("second"), 10, edit.textLength()), -1);
}

// The check window's plain-text editor: every kind of line end is one paragraph end,
// read as "\r"; a line separator reads as "\v"; separators in a row stay apart.
TEST(EditControl, PlainEditorReadsBreaksAsTheRichEditDoes)
{
    QPlainTextEdit editor;
    editor.setPlainText(QStringLiteral("a\r\nb\u2028c\n\nd\u2029e\rf\u2028\u2028"));
    RichEditControl edit(&editor);
    EXPECT_EQ(edit.text(), QStringLiteral("a\rb\vc\r\rd\re\rf\v\v"));
    // A lone paragraph separator gives one \r; an empty document gives an empty string, not a \r.
    editor.setPlainText(QStringLiteral("\u2029"));
    EXPECT_EQ(edit.text(), QStringLiteral("\r"));
    editor.setPlainText(QString());
    EXPECT_EQ(edit.text(), QString());
}

TEST(EditControl, RichEditWorkCopyIsIndependentAndKeepsLanguages)
{
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("hello witaj"));
    RichEditControl edit(&editor, RichEditControl::Kind::RichEdit98);
    edit.setSelection(0, 5);
    edit.setSelectionLanguage(1033);
    edit.setSelection(6, 11);
    edit.setSelectionLanguage(1045);

    // The copy has the same class chain and each range's language, but its text and selection are
    // separate from the original's.
    auto copy = edit.createWorkCopy();
    EXPECT_EQ(copy->classChain(), edit.classChain());
    copy->setSelection(0, 1);
    EXPECT_EQ(copy->selectionLanguage(), 1033);
    copy->setSelection(6, 7);
    EXPECT_EQ(copy->selectionLanguage(), 1045);

    copy->setSelection(0, 5);
    copy->replaceSelection(QStringLiteral("hi"));
    EXPECT_EQ(copy->text(), QStringLiteral("hi witaj"));
    EXPECT_EQ(edit.text(), QStringLiteral("hello witaj"));
    int s = 0, e = 0;
    edit.getSelection(s, e); // the copy's selection is its own
    EXPECT_EQ(s, 6);
    EXPECT_EQ(e, 11);
}

TEST(EditControl, MemoEditsPlainText)
{
    MemoControl memo(QStringLiteral("one two\r\nthree"));
    EXPECT_FALSE(memo.isRichEdit());
    EXPECT_TRUE(memo.classChain().contains(QStringLiteral("TCustomMemo")));
    // Ordered to 4..8, which covers "two" and the \r of the CRLF. That is why the replace below
    // leaves "one 2\nthree" with a bare \n.
    memo.setSelection(8, 4); // reversed and clamped into order
    int s = 0, e = 0;
    memo.getSelection(s, e);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 8);
    // Taken before the replace, so the copy keeps the old text, CRLF included.
    auto copy = memo.createWorkCopy();
    memo.replaceSelection(QStringLiteral("2"));
    EXPECT_EQ(memo.text(), QStringLiteral("one 2\nthree"));
    EXPECT_EQ(copy->text(), QStringLiteral("one two\r\nthree"));
    // Ends outside the text are clamped to 0 and textLength.
    memo.setSelection(-5, 1000);
    memo.getSelection(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, memo.textLength());
}
