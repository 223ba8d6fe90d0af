// The check window hosting real check runs: the main form with the engine library on
// Debian's Polish and English dictionaries (and a scripted speller for the codes the
// engine never gives). Displays, commands, the in-place edit, keys and layouts.
#include "support/mainformtest.h"

#include "engine/csapispeller.h"
#include "engine/fakes.h"
#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "engine/spellchecker.h"
#include "platform/store/registry.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/resourcelibrary.h"
#include "platform/widgets/richeditcontrol.h"
#include "platform/widgets/speedbutton.h"
#include "support/testenv.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <unistd.h>

using namespace zorvik;
using namespace zorvik::test;
using platform::MessageBox;

namespace {
// What a finding shows: the state of every button and of the list.
struct Shown
{
    bool change, changeEnabled, changeAll, skip, skipAll, add, del, start, cancelEdit, list;
};

Shown shown(const TCheckWindow &w)
{
    return {!w.ChangeButton->isHidden(),
            w.ChangeButton->isEnabled(),
            w.ChangeAllButton->isEnabled(),
            w.SkipButton->isEnabled(),
            w.SkipAllButton->isEnabled(),
            w.AddButton->isEnabled(),
            !w.DelButton->isHidden() && w.DelButton->isEnabled(),
            !w.StartButton->isHidden(),
            !w.CancelEdit->isHidden(),
            w.Variants->isEnabled()};
}

std::string describe(const Shown &s)
{
    std::string out;
    auto flag = [&](const char *name, bool on) { out += std::string(name) + (on ? "+ " : "- "); };
    flag("change", s.change);
    flag("changeEnabled", s.changeEnabled);
    flag("changeAll", s.changeAll);
    flag("skip", s.skip);
    flag("skipAll", s.skipAll);
    flag("add", s.add);
    flag("del", s.del);
    flag("start", s.start);
    flag("cancelEdit", s.cancelEdit);
    flag("list", s.list);
    return out;
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Spellers whose suggestions for "kotx" are held until the test lets them go (at most
// 20 s), and that count themselves.
struct Gate
{
    QSemaphore open;
    std::atomic<bool> suggesting{false};
    std::atomic<int> spellersAlive{0};
};

class GatedSpeller : public test::ScriptedSpeller
{
public:
    GatedSpeller(TLanguage l, TSpellChecker *c, TSpellOptions o, Script s, std::shared_ptr<Gate> g)
        : ScriptedSpeller(l, c, o, std::move(s)), m_gate(std::move(g))
    {
        ++m_gate->spellersAlive;
    }
    ~GatedSpeller() override { --m_gate->spellersAlive; }

protected:
    void DoSuggest(const QString &word, QStringList &list) override
    {
        m_gate->suggesting = true;
        m_gate->open.tryAcquire(1, 20000);
        ScriptedSpeller::DoSuggest(word, list);
        m_gate->suggesting = false;
    }

private:
    std::shared_ptr<Gate> m_gate;
};

std::shared_ptr<Gate> useGatedSpellers()
{
    auto gate = std::make_shared<Gate>();
    test::ScriptedSpeller::Script script;
    script.findings.insert(QStringLiteral("kotx"), srcUnknownWord);
    script.suggestions.insert(QStringLiteral("kotx"), {QStringLiteral("kot")});
    TSpellChecker::setDefaultSpellerFactory(
        [script, gate](TLanguage l, TSpellChecker *checker, TSpellOptions o) {
            return std::make_unique<GatedSpeller>(l, checker, o, script, gate);
        });
    return gate;
}

} // namespace

class CheckRunTest : public test::MainFormTest
{
};

// Each display, as the real engine reports its findings.
TEST_F(CheckRunTest, EachFindingShowsItsDisplay)
{
    struct Case
    {
        const char *name;
        QString text;
        std::uint16_t options;
        QString caption;
        QString word;
        QStringList firstSuggestions; // the list's first items
        Shown expected;
    };
    const QString longWord = QString(70, u'q');
    const std::vector<Case> cases = {
        {"unknown word",
         QStringLiteral("Ala ma kota i psa błendem."),
         0,
         QStringLiteral("Nie ma w słowni&ku:"),
         QStringLiteral("błendem"),
         {QStringLiteral("błędem")},
         {true, true, true, true, true, true, false, false, false, true}},
        {"unknown word of 65 or more characters",
         QStringLiteral("Kot ") + longWord,
         0,
         QStringLiteral("Nie ma w słowni&ku:"),
         longWord,
         {},
         {true, false, false, true, false, false, false, false, false, false}},
        {"sentence capital",
         QStringLiteral("Ala ma kota. kot ma Alę."),
         0x10,
         QStringLiteral("Błąd wielkości znaków zdania"),
         QStringLiteral("kot"),
         {QStringLiteral("Kot")},
         {true, true, false, true, false, false, false, false, false, true}},
        {"repeated word",
         QStringLiteral("To jest jest dobre."),
         0x40,
         QStringLiteral("Powtórzone słowo"),
         QStringLiteral("jest"),
         {},
         {false, true, false, true, false, false, true, false, false, false}},
        {"missing space",
         QStringLiteral("Mam kota.Pies"),
         0x20,
         QStringLiteral("Brakujące odstępy"),
         QStringLiteral("kota.Pies"),
         {},
         {true, false, false, true, false, false, false, false, false, false}},
        {"initial numeral",
         QStringLiteral("Mam 3kota w domu."),
         0x800,
         QStringLiteral("Liczby na początku słowa"),
         QStringLiteral("3kota"),
         {},
         {true, false, false, true, false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.text, c.options);
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->InfoMsg->title(), c.caption);
        EXPECT_EQ(errorWord(), c.word);
        EXPECT_EQ(describe(shown(*form)), describe(c.expected));
        EXPECT_EQ(items(form->Variants).mid(0, c.firstSuggestions.size()), c.firstSuggestions);
        if (c.firstSuggestions.isEmpty() && !c.expected.list) {
            EXPECT_EQ(form->Variants->count(), 0);
        }
        // The misspelling box holds the line with the error unprotected.
        int start = 0;
        int length = 0;
        form->FindEditedWord(start, length);
        EXPECT_EQ(form->Misspelling->toPlainText().mid(start, length), c.word);
        form->CancelButtonClick();
        EXPECT_TRUE(ended());
    }
}

// The extra-spaces proposal differs from the error and gives normal spacing.
TEST_F(CheckRunTest, ExtraSpacesProposeTheCollapsedSpacing)
{
    check(QStringLiteral("Mam kota  i psa."), 0x80);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->InfoMsg->title(), QStringLiteral("Dodatkowe odstępy"));
    ASSERT_EQ(form->Variants->count(), 1);
    EXPECT_NE(form->Variants->item(0)->text(), errorWord());
    form->ChangeButtonClick();
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("Mam kota i psa."));
}

// The codes the engine never reports, from a scripted speller.
TEST_F(CheckRunTest, ScriptedCodesShowTheirDisplays)
{
    struct Case
    {
        TSpellReturnCode code;
        QString caption;
        bool listed; // the speller's suggestions fill the list
    };
    const std::vector<Case> cases = {
        {srcIllegalJoin, QStringLiteral("Nielegalne połączenie"), true},
        {srcCapitalization, QStringLiteral("Błąd wielkości znaków"), true},
        {srcAbbreviation, QStringLiteral("Skrót dopuszczalny"), false},
    };
    form->Variants->addItem(QStringLiteral("z poprzedniego tekstu"));
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        test::ScriptedSpeller::Script script;
        script.findings.insert(QStringLiteral("kotx"), c.code);
        script.suggestions.insert(QStringLiteral("kotx"),
                                  {QStringLiteral("kot"), QStringLiteral("koty")});
        TSpellChecker::setDefaultSpellerFactory(
            [script](TLanguage l, TSpellChecker *checker, TSpellOptions o) {
                return std::make_unique<test::ScriptedSpeller>(l, checker, o, script);
            });
        check(QStringLiteral("Ala ma kotx."));
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->InfoMsg->title(), c.caption);
        const QStringList expected =
            c.listed ? QStringList{QStringLiteral("kot"), QStringLiteral("koty")} : QStringList{};
        EXPECT_EQ(items(form->Variants), expected);
        EXPECT_EQ(form->ChangeButton->isEnabled(), c.listed);
        EXPECT_FALSE(form->ChangeAllButton->isEnabled());
        EXPECT_FALSE(form->AddButton->isEnabled());
        form->CancelButtonClick();
        EXPECT_TRUE(ended());
    }
}

// Change once (code 3): the engine's replacement heads the list.
TEST_F(CheckRunTest, ChangedWordComesBackWithItsReplacementFirst)
{
    check(QStringLiteral("Rok za rokiem błendem za błendem."));
    ASSERT_EQ(errorWord(), QStringLiteral("błendem"));
    form->Variants->clear();
    form->Variants->addItem(QStringLiteral("błędem"));
    form->Variants->setCurrentRow(0);
    form->ChangeButtonClick();
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(errorWord(), QStringLiteral("błendem"));
    EXPECT_EQ(form->SpellChecker()->lastCode(), srcChangeOnce);
    ASSERT_GT(form->Variants->count(), 0);
    EXPECT_EQ(form->Variants->item(0)->text().toLower(), QStringLiteral("błędem"));
    EXPECT_TRUE(form->ChangeAllButton->isEnabled());
    form->ChangeButtonClick();
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("Rok za rokiem błędem za błędem."));
}

// Every command's effect on the text, the window and the counter.
TEST_F(CheckRunTest, CommandsDecideAndGoOn)
{
    struct Case
    {
        const char *name;
        QString text;
        std::uint16_t options;
        void (TCheckWindow::*command)();
        QString after;    // the text once the run has ended by Ignore on what follows
        unsigned counted; // CorrectedWordCount added
    };
    const std::vector<Case> cases = {
        {"Change", QStringLiteral("Ala ma błendem i psa."), 0, &TCheckWindow::ChangeButtonClick,
         QStringLiteral("Ala ma błędem i psa."), 1},
        {"Change all", QStringLiteral("Raz błendem i błendem."), 0,
         &TCheckWindow::ChangeAllButtonClick, QStringLiteral("Raz błędem i błędem."), 1},
        {"Ignore", QStringLiteral("Kot xyzqw i xyzqw."), 0, &TCheckWindow::SkipButtonClick,
         QStringLiteral("Kot xyzqw i xyzqw."), 0},
        {"Ignore all", QStringLiteral("Kot xyzqw i xyzqw."), 0, &TCheckWindow::SkipAllButtonClick,
         QStringLiteral("Kot xyzqw i xyzqw."), 0},
        // Delete takes the second word and the space before it, never what follows.
        {"Delete", QStringLiteral("To jest jest."), 0x40, &TCheckWindow::DelButtonClick,
         QStringLiteral("To jest."), 0},
        {"Delete before a line break", QStringLiteral("Tak jest jest\ndalej."), 0x40,
         &TCheckWindow::DelButtonClick, QStringLiteral("Tak jest\ndalej."), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned before = form->Settings.CorrectedWordCount;
        check(c.text, c.options);
        ASSERT_TRUE(form->isVisible());
        (form.get()->*c.command)();
        form->waitForSuggestions();
        int findingsLeft = 0;
        while (form->isVisible() && findingsLeft++ < 5) {
            form->SkipButtonClick();
            form->waitForSuggestions();
        }
        EXPECT_TRUE(ended());
        EXPECT_EQ(text(), c.after);
        EXPECT_EQ(form->Settings.CorrectedWordCount - before, c.counted);
        // Ignore leaves the second occurrence to be shown; Ignore all does not.
        if (QString(c.name) == u"Ignore") {
            EXPECT_EQ(findingsLeft, 1);
        }
        if (QString(c.name) == u"Ignore all") {
            EXPECT_EQ(findingsLeft, 0);
        }
    }
}

// Add puts the word in the user dictionary: the rest of the run and the next run
// accept it.
TEST_F(CheckRunTest, AddedWordIsAcceptedFromThenOn)
{
    check(QStringLiteral("Mój zorvikowy kot i zorvikowy pies."));
    ASSERT_EQ(errorWord(), QStringLiteral("zorvikowy"));
    form->AddButtonClick();
    EXPECT_TRUE(ended());
    check(QStringLiteral("Znowu zorvikowy."));
    EXPECT_TRUE(ended());
}

// Cancel ends the run: the corrections so far stay, with the clipboard written only
// with CopyAllWhenDone in the several-word layout, and the old watching state kept.
TEST_F(CheckRunTest, CancelKeepsTheCorrectionsSoFar)
{
    for (bool copyAll : {false, true}) {
        SCOPED_TRACE(copyAll);
        form->Settings.MonitorClipboard = false; // the test's own copy is no new text
        QApplication::clipboard()->setText(QStringLiteral("przed"));
        form->Settings.CopyAllWhenDone = copyAll;
        check(QStringLiteral("Ala ma błendem i xyzqw."));
        form->ChangeButtonClick();
        form->waitForSuggestions();
        ASSERT_EQ(errorWord(), QStringLiteral("xyzqw"));
        key(Qt::Key_Escape);
        EXPECT_TRUE(ended());
        EXPECT_EQ(text(), QStringLiteral("Ala ma błędem i xyzqw."));
        EXPECT_EQ(QApplication::clipboard()->text(),
                  copyAll ? QStringLiteral("Ala ma błędem i xyzqw.") : QStringLiteral("przed"));
        EXPECT_FALSE(form->Settings.MonitorClipboard);
    }
}

// The one-word layout: Change writes the corrected word to the clipboard at once, with
// watching off around the write and restored as it was found; Change all does not.
TEST_F(CheckRunTest, OneWordChangeWritesTheClipboard)
{
    form->EnterOneWordMode();
    for (bool watching : {true, false}) {
        SCOPED_TRACE(watching);
        form->Settings.MonitorClipboard = false;
        QApplication::clipboard()->setText(QStringLiteral("błendem"));
        form->Settings.MonitorClipboard = watching;
        std::vector<bool> duringWrite;
        auto connection =
            QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged,
                             [&] { duringWrite.push_back(form->Settings.MonitorClipboard); });
        check(QStringLiteral("błendem"), 0, 1);
        form->ChangeButtonClick();
        QObject::disconnect(connection);
        EXPECT_TRUE(ended());
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("błędem"));
        EXPECT_EQ(form->Settings.MonitorClipboard, watching);
        for (bool w : duringWrite)
            EXPECT_FALSE(w);
    }
    form->Settings.MonitorClipboard = false;
    QApplication::clipboard()->setText(QStringLiteral("błendem"));
    check(QStringLiteral("błendem"), 0, 1);
    form->ChangeAllButtonClick();
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("błędem"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("błendem"));
}

// The error edited in place: only the error changes, Change puts exactly the edited
// word into the text, Cancel edits brings back the error and its buttons.
TEST_F(CheckRunTest, InPlaceEditChangesOnlyTheError)
{
    check(QStringLiteral("Ala ma błendem i psa."));
    const Shown before = shown(*form);
    QTextEdit *box = form->Misspelling;
    box->setFocus();
    EXPECT_FALSE(form->HotKey->isChecked()); // typing must not run commands
    int start = 0;
    int length = 0;
    form->FindEditedWord(start, length);
    ASSERT_EQ(box->toPlainText().mid(start, length), QStringLiteral("błendem"));

    // Typing before the error, or deleting the space before it, changes nothing.
    QTextCursor c = box->textCursor();
    c.setPosition(1);
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_X);
    c.setPosition(start);
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Ala ma błendem i psa."));
    EXPECT_TRUE(form->CancelEdit->isHidden());

    // Replace "en" by "ę" inside the error.
    c.setPosition(start + 2);
    c.setPosition(start + 4, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("ę"), Qt::NoModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Ala ma błędem i psa."));
    EXPECT_FALSE(form->CancelEdit->isHidden());
    EXPECT_TRUE(form->ChangeButton->isEnabled());
    EXPECT_FALSE(form->ChangeAllButton->isEnabled());
    EXPECT_FALSE(form->AddButton->isEnabled());
    EXPECT_FALSE(form->Variants->isEnabled());

    // Cancel edits: the error and its buttons come back.
    form->CancelEditClick();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Ala ma błendem i psa."));
    EXPECT_EQ(describe(shown(*form)), describe(before));
    form->FindEditedWord(start, length);
    EXPECT_EQ(box->toPlainText().mid(start, length), QStringLiteral("błendem"));

    // Edit again, by typing at the error's end, and Change.
    c.setPosition(start + length);
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("mi"));
    form->ChangeButtonClick();
    form->waitForSuggestions();
    EXPECT_EQ(text(), QStringLiteral("Ala ma błendemi i psa."));
}

// The keys: Enter, Space, keypad +, Ctrl+Enter with the shortcut keys on; a second key
// within ButtonTimer is ignored; Esc works with them off; Ctrl+H turns them on.
TEST_F(CheckRunTest, ShortcutKeysRunCommandsOncePerPress)
{
    check(QStringLiteral("Ala ma błendem i błendem i xyzqw i xyzqw."));
    ASSERT_TRUE(form->HotKey->isChecked());
    key(Qt::Key_Return);
    EXPECT_TRUE(form->ButtonTimer->isActive());
    EXPECT_TRUE(form->ChangeButton->isDown());
    form->waitForSuggestions();
    // The second key arrives within 200 ms: ignored.
    const QString afterFirst = text();
    key(Qt::Key_Return);
    EXPECT_EQ(text(), afterFirst);
    EXPECT_EQ(afterFirst, QStringLiteral("Ala ma błędem i błendem i xyzqw i xyzqw."));
    form->ButtonTimerTimer(); // 200 ms later
    EXPECT_FALSE(form->ChangeButton->isDown());
    // Space ignores the second "błendem" (it is code 3 now).
    key(Qt::Key_Space);
    form->waitForSuggestions();
    form->ButtonTimerTimer();
    ASSERT_EQ(errorWord(), QStringLiteral("xyzqw"));
    // Keypad + adds the word: its second occurrence passes and the run ends.
    key(Qt::Key_Plus, Qt::KeypadModifier);
    form->ButtonTimerTimer();
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("Ala ma błędem i błendem i xyzqw i xyzqw."));

    // Ctrl+Enter: Change all.
    check(QStringLiteral("Raz błendem i błendem."));
    key(Qt::Key_Return, Qt::ControlModifier);
    form->ButtonTimerTimer();
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("Raz błędem i błędem."));

    // With the shortcut keys off, Enter does nothing; Ctrl+H turns them on and puts the
    // focus on the list; Esc cancels whatever the toggle says.
    check(QStringLiteral("Ala ma błendem."));
    form->HotKey->setChecked(false);
    key(Qt::Key_Return);
    EXPECT_FALSE(form->ButtonTimer->isActive());
    EXPECT_EQ(text(), QStringLiteral("Ala ma błendem."));
    key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(form->HotKey->isChecked());
    EXPECT_EQ(form->focusWidget(), form->Variants);
    form->HotKey->setChecked(false);
    key(Qt::Key_Escape);
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("Ala ma błendem."));
}

// "+" adds the word from the keypad and from the main keyboard (shifted on most
// layouts, a key of its own on others), in both layouts; with the shortcut keys off,
// or with Add disabled, it adds nothing.
TEST_F(CheckRunTest, PlusOfEitherKeyboardAddsTheWordInBothLayouts)
{
    struct Case
    {
        const char *what;
        bool oneWord;
        Qt::KeyboardModifiers mods;
        QString word; // unknown to the dictionary, one per case: the adds persist
    };
    const Case cases[] = {
        {"keypad, several words", false, Qt::KeypadModifier, QStringLiteral("zorvikowoa")},
        {"main keyboard shifted, several words", false, Qt::ShiftModifier,
         QStringLiteral("zorvikowob")},
        {"main keyboard unshifted, several words", false, Qt::NoModifier,
         QStringLiteral("zorvikowoc")},
        {"keypad, one word", true, Qt::KeypadModifier, QStringLiteral("zorvikowod")},
        {"main keyboard shifted, one word", true, Qt::ShiftModifier, QStringLiteral("zorvikowoe")},
    };
    auto checkIn = [&](bool oneWord, const QString &text) {
        if (oneWord)
            form->EnterOneWordMode();
        else
            form->LeaveOneWordMode();
        check(text, 0, oneWord ? 1 : 2);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text =
            c.oneWord ? c.word : QStringLiteral("Ala ma ") + c.word + QLatin1Char('.');
        // Shortcut keys off: nothing is added.
        checkIn(c.oneWord, text);
        ASSERT_EQ(errorWord(), c.word);
        form->HotKey->setChecked(false);
        key(Qt::Key_Plus, c.mods);
        EXPECT_FALSE(ended());
        EXPECT_EQ(errorWord(), c.word);
        form->HotKey->setChecked(true);
        key(Qt::Key_Escape);
        ASSERT_TRUE(ended());
        // On: the word is added and the run ends; the next run knows it.
        checkIn(c.oneWord, text);
        ASSERT_EQ(errorWord(), c.word);
        key(Qt::Key_Plus, c.mods);
        EXPECT_TRUE(form->AddButton->isDown());
        form->ButtonTimerTimer();
        EXPECT_TRUE(ended());
        checkIn(c.oneWord, text);
        EXPECT_TRUE(ended()) << "the added word is flagged again";
    }
    // A finding without Add (a sentence capital): "+" does nothing.
    form->LeaveOneWordMode();
    check(QStringLiteral("Ala ma kota. kot ma Alę."), 0x10);
    ASSERT_FALSE(form->AddButton->isEnabled());
    key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_FALSE(form->AddButton->isDown());
    EXPECT_EQ(errorWord(), QStringLiteral("kot"));
}

// Enter on a repeated word does not run the hidden Change; Ctrl+E shows and hides
// the editor.
TEST_F(CheckRunTest, KeysNeverPressHiddenButtons)
{
    check(QStringLiteral("To jest jest."), 0x40);
    form->Variants->addItem(QStringLiteral("coś"));
    form->Variants->setCurrentRow(0);
    key(Qt::Key_Return);
    EXPECT_EQ(text(), QStringLiteral("To jest jest."));
    EXPECT_TRUE(form->isVisible());
    form->ButtonTimerTimer();
    const bool editor = form->Settings.EditorVisible;
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_NE(form->Settings.EditorVisible, editor);
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(form->Settings.EditorVisible, editor);
}

// The editor: entering it disables the decisions and shows Start; Start checks from
// the caret.
TEST_F(CheckRunTest, EditorStartsANewRunFromTheCaret)
{
    check(QStringLiteral("Ala ma błendem. Kot xyzqw."));
    form->RichEdit1->setFocus();
    EXPECT_FALSE(form->StartButton->isHidden());
    for (QToolButton *b : {form->ChangeButton, form->ChangeAllButton, form->SkipButton,
                           form->SkipAllButton, form->AddButton, form->DelButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(form->Misspelling->isEnabled());
    EXPECT_EQ(form->Variants->count(), 0);
    EXPECT_TRUE(form->Misspelling->toPlainText().isEmpty());
    QTextCursor c = form->RichEdit1->textCursor();
    c.setPosition(16); // "Kot xyzqw."
    form->RichEdit1->setTextCursor(c);
    form->StartButtonClick();
    form->waitForSuggestions();
    EXPECT_TRUE(form->StartButton->isHidden());
    EXPECT_TRUE(form->Misspelling->isEnabled());
    EXPECT_EQ(errorWord(), QStringLiteral("xyzqw"));
    // A display enables what it shows, also after the editor had the focus.
    EXPECT_TRUE(form->SkipButton->isEnabled());
    form->CancelButtonClick();
    check(QStringLiteral("To jest jest."), 0x40);
    EXPECT_TRUE(form->DelButton->isEnabled());
    EXPECT_TRUE(form->SkipButton->isEnabled());
}

// The window is shown with its finding before the suggestions are in; Change given
// meanwhile waits for them and takes the first.
TEST_F(CheckRunTest, FindingIsShownBeforeItsSuggestions)
{
    QSignalSpy shownSpy(form.get(), &TCheckWindow::findingShown);
    QSignalSpy filledSpy(form.get(), &TCheckWindow::suggestionsFilled);
    form->RichEdit1->setPlainText(QStringLiteral("Ala ma błendem."));
    form->WordCount = 2;
    form->StartCheck();
    ASSERT_EQ(shownSpy.count(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ChangeButton->isEnabled());
    form->ChangeButtonClick();
    EXPECT_EQ(filledSpy.count(), 1);
    EXPECT_TRUE(ended());
    EXPECT_EQ(text(), QStringLiteral("Ala ma błędem."));
}

// A run that replaces one just ended does not wait for its own suggestions before the
// window answers: the ended run's checker goes once its suggestions alone are done.
TEST_F(CheckRunTest, AnEndedRunGoesWithoutWaitingForTheNextRunsSuggestions)
{
    const std::shared_ptr<Gate> gate = useGatedSpellers();
    gate->open.release(); // the first run's suggestions come at once
    check(QStringLiteral("Ala ma kotx."));
    ASSERT_TRUE(form->isVisible());
    form->CancelButtonClick(); // the first run ends; its checker goes at the next turn
    ASSERT_EQ(gate->spellersAlive.load(), 1);

    // The second run's suggestions are held while the event loop turns.
    form->RichEdit1->setPlainText(QStringLiteral("Ala ma kotx."));
    form->WordCount = 2;
    form->StartCheck();
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->spellersAlive.load() == 1; }, 10000))
        << "the first run's checker is still there";
    EXPECT_TRUE(gate->suggesting) << "the event loop waited for the second run's suggestions";
    EXPECT_TRUE(form->suggestionsPending());
    gate->open.release();
    form->waitForSuggestions();
    EXPECT_EQ(items(form->Variants), QStringList{QStringLiteral("kot")});
    form->CancelButtonClick();

    // The program ends before the event loop turns again: the window frees the checker.
    form.reset();
    EXPECT_EQ(gate->spellersAlive.load(), 0) << "an ended run's checker outlived the window";
}

// Cancel while the suggestions are being computed ends the run at once: it touches
// neither the speller nor the run's memory of suggestions, which the worker thread is
// using; the run's checker goes once the job has ended.
TEST_F(CheckRunTest, CancelDuringSuggestionsLeavesTheJobItsChecker)
{
    const std::shared_ptr<Gate> gate = useGatedSpellers();
    // Started as a copy starts it: the window is up while its suggestions are held.
    form->RichEdit1->setPlainText(QStringLiteral("Ala ma kotx."));
    form->WordCount = 2;
    form->StartCheck();
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->suggesting.load(); }, 10000));
    form->CancelButtonClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(gate->suggesting) << "Cancel waited for the suggestions";
    EXPECT_EQ(gate->spellersAlive.load(), 1) << "the checker went while its job ran";
    gate->open.release();
    EXPECT_TRUE(ended());
    EXPECT_EQ(gate->spellersAlive.load(), 0) << "the ended run's checker outlived its job";
}

// A run that is gone (its window closed from outside) takes no command.
TEST_F(CheckRunTest, CommandsNeverReachAnEndedRun)
{
    check(QStringLiteral("Ala ma błendem."));
    form->FormClose();
    EXPECT_TRUE(ended());
    form->show(); // the window as an abandoned run left it
    for (auto command : {&TCheckWindow::ChangeButtonClick, &TCheckWindow::ChangeAllButtonClick,
                         &TCheckWindow::SkipButtonClick, &TCheckWindow::SkipAllButtonClick,
                         &TCheckWindow::AddButtonClick, &TCheckWindow::DelButtonClick,
                         &TCheckWindow::CancelEditClick})
        (form.get()->*command)();
    EXPECT_EQ(text(), QStringLiteral("Ala ma błendem."));
    form->CancelButtonClick();
    EXPECT_FALSE(form->isVisible());
}

// The four layouts: sizes, limits and captions, one word followed by several.
TEST_F(CheckRunTest, LayoutsSetSizesLimitsAndCaptions)
{
    using W = TCheckWindow;
    const int height = form->height();
    const QString language = LanguageName(Polish);
    ASSERT_TRUE(form->Settings.EditorVisible);
    const int shownWidth = form->width();
    EXPECT_EQ(form->RichPanel->width(), 318);

    // One word, editor shown.
    form->EnterOneWordMode();
    EXPECT_EQ(form->height(), height - W::OneWordHeightCut);
    EXPECT_EQ(form->Panel1->width(), 146);
    EXPECT_EQ(form->width(), shownWidth - W::OneWordWidthCut);
    EXPECT_EQ(form->maximumWidth(), W::outerToClient(700));
    EXPECT_EQ(form->minimumWidth(), W::outerToClient(209 + 200));

    // Hiding the editor: the window is the narrow panel and the strip.
    form->HideEditor();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorvik"));
    EXPECT_EQ(form->width(), 146 + W::PicPanelWidth);
    EXPECT_EQ(form->minimumWidth(), form->maximumWidth());
    // The remembered width is the editor's before the one-word text, not the wider
    // editor of the one-word layout.
    const unsigned remembered = form->Settings.EditorWidth;
    EXPECT_EQ(remembered, 318u);

    // Several words: height, panel width and caption come back.
    form->LeaveOneWordMode();
    EXPECT_EQ(form->height(), height);
    EXPECT_EQ(form->Panel1->width(), 209);
    EXPECT_EQ(form->width(), 209 + W::PicPanelWidth);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorvik - Sprawdzanie pisowni"));

    // Showing the editor: the remembered width comes back, the caption names the
    // language.
    form->ShowEditor();
    EXPECT_EQ(form->RichPanel->width(), int(remembered));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorvik - Sprawdzanie pisowni - ") + language);
    EXPECT_EQ(form->minimumWidth(), W::outerToClient(209 + 100));

    // A wide editor is held to a window of 700.
    form->HideEditor();
    form->Settings.EditorWidth = 900;
    form->ShowEditor();
    EXPECT_EQ(form->width(), W::outerToClient(700));

    // One word with the editor hidden, from the several-word layout with it hidden.
    form->HideEditor();
    form->EnterOneWordMode();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorvik"));
    EXPECT_EQ(form->width(), 146 + W::PicPanelWidth);
    EXPECT_EQ(form->height(), height - W::OneWordHeightCut);
    form->LeaveOneWordMode();
    EXPECT_EQ(form->width(), 209 + W::PicPanelWidth);
    EXPECT_EQ(form->height(), height);
}

// The editor's width comes back exactly whatever the order of layouts and editor
// commands: one word hiding the editor then several words showing it, the editor
// shown and hidden within the one-word layout, and the width kept at a save.
TEST_F(CheckRunTest, RememberedEditorWidthSurvivesEveryLayoutChange)
{
    ASSERT_TRUE(form->Settings.EditorVisible);
    const int width = form->RichPanel->width();
    const int windowWidth = form->width();
    const struct
    {
        const char *name;
        std::function<void()> steps;
    } cases[] = {
        {"one word hides, several words show",
         [&] {
             form->EnterOneWordMode();
             form->HideEditor();
             form->LeaveOneWordMode();
             form->ShowEditor();
         }},
        {"shown within the one-word layout",
         [&] {
             form->EnterOneWordMode();
             form->HideEditor();
             form->ShowEditor();
             EXPECT_EQ(form->editorWidthToKeep(), width);
             form->LeaveOneWordMode();
         }},
        {"hidden within the one-word layout, shown in the several-word one",
         [&] {
             form->EnterOneWordMode();
             EXPECT_EQ(form->editorWidthToKeep(), width);
             form->LeaveOneWordMode();
             form->HideEditor();
             form->EnterOneWordMode();
             form->LeaveOneWordMode();
             form->ShowEditor();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 3; ++round) {
            c.steps();
            EXPECT_EQ(form->RichPanel->width(), width);
            EXPECT_EQ(form->width(), windowWidth);
            EXPECT_EQ(int(form->Settings.EditorWidth), width);
        }
    }
}

// Each hide and show turns the show/hide arrow round; a window shown near the right
// screen edge moves left to keep its edge on the screen.
TEST_F(CheckRunTest, ShowingTheEditorMirrorsTheArrowAndKeepsTheWindowOnScreen)
{
    const QImage arrow = platform::glyphOf(form->RxSpeedButton1).toImage();
    ASSERT_FALSE(arrow.isNull());
    form->HideEditor();
    EXPECT_EQ(platform::glyphOf(form->RxSpeedButton1).toImage(), arrow.mirrored(true, false));
    const QRect screen = form->screen()->geometry();
    form->move(screen.right() - 100, 100);
    form->ShowEditor();
    EXPECT_EQ(platform::glyphOf(form->RxSpeedButton1).toImage(), arrow);
    EXPECT_LE(form->frameGeometry().right(), screen.right());
}

// A finding at the end of a long text is in the editor's view and the scroll bar says
// so, also once the editor has laid out the rest of the text.
TEST_F(CheckRunTest, FindingAtTheEndOfALongTextIsInViewWithTheScrollBarAtIt)
{
    ASSERT_TRUE(form->Settings.EditorVisible);
    QScrollBar *bar = form->RichEdit1->verticalScrollBar();
    for (const int megabytes : {1, 10}) {
        SCOPED_TRACE(megabytes);
        const QString line = QStringLiteral("Ala ma kota, a kot ma Alę i psa.\n");
        QString text;
        text.reserve(megabytes * 1024 * 1024 + 64);
        while (text.size() < megabytes * 1024 * 1024)
            text += line;
        text += QStringLiteral("Ostatni wiersz z błendem.");
        check(text);
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(form->SpellChecker()->errorWord(), QStringLiteral("błendem"));
        auto errorInView = [&] {
            const QRect caret = form->RichEdit1->cursorRect();
            const QRect view = form->RichEdit1->viewport()->rect();
            return view.contains(caret.topLeft()) && view.contains(caret.bottomLeft());
        };
        // The bar at the end: the last line is in view. The editor's bar counts lines.
        const int linesInView =
            form->RichEdit1->viewport()->height() / form->RichEdit1->fontMetrics().lineSpacing();
        auto barAtTheEnd = [&] {
            return bar->value() > 0 && bar->value() >= bar->maximum() - linesInView;
        };
        EXPECT_TRUE(errorInView());
        EXPECT_TRUE(barAtTheEnd()) << bar->value() << " of " << bar->maximum();
        // Whatever the editor does while the program waits for input changes neither.
        form->RichEdit1->document()->documentLayout()->documentSize();
        QCoreApplication::processEvents();
        EXPECT_TRUE(errorInView());
        EXPECT_TRUE(barAtTheEnd()) << bar->value() << " of " << bar->maximum();
        form->CancelButtonClick();
    }
}

// The editor lays out the lines it shows, not the text before a finding: a finding at
// the end of a long text leaves the lines above the view without a layout, and the
// finding is selected, shown and changed as in a short text.
TEST_F(CheckRunTest, FindingFarDownALongTextLaysOutOnlyTheLinesAroundIt)
{
    ASSERT_TRUE(form->Settings.EditorVisible);
    QString body;
    for (int i = 0; i < 20000; ++i)
        body += QStringLiteral("Ala ma kota, a kot ma Alę i psa.\n");
    body += QStringLiteral("Ostatni wiersz z błendem.");
    check(body);
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(errorWord(), QStringLiteral("błendem"));
    QCoreApplication::processEvents();
    const QTextDocument *document = form->RichEdit1->document();
    int laidOut = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        laidOut += b.layout() && b.layout()->lineCount() > 0;
    EXPECT_GT(laidOut, 0);
    EXPECT_LT(laidOut, 200) << "of " << document->blockCount() << " lines";
    // The finding is selected in the editor and shown in the box.
    const int at = static_cast<int>(body.lastIndexOf(QStringLiteral("błendem")));
    const QTextCursor c = form->RichEdit1->textCursor();
    EXPECT_EQ(c.selectionStart(), at);
    EXPECT_EQ(c.selectionEnd(), at + 7);
    EXPECT_EQ(form->Misspelling->toPlainText(), QStringLiteral("Ostatni wiersz z błendem."));
    // Change edits the text there and ends the run.
    ASSERT_GT(form->Variants->count(), 0);
    ASSERT_EQ(form->Variants->currentItem()->text(), QStringLiteral("błędem"));
    form->ChangeButtonClick();
    EXPECT_TRUE(ended());
    EXPECT_TRUE(text().endsWith(QStringLiteral("Alę i psa.\nOstatni wiersz z błędem.")));
    EXPECT_EQ(text().size(), body.size() - 1);
}

namespace {
// The resident memory of this process, in bytes.
long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

// Once the window of a large text has closed, the memory its run and its editor used
// goes back to the system; the editor keeps no copy of the text.
TEST_F(CheckRunTest, LargeTextsMemoryGoesBackOnceItsWindowHasClosed)
{
    constexpr long long MB = 1024 * 1024;
    check(QStringLiteral("Ala ma błendem."));
    form->CancelButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 5000));
    const long long before = residentBytes();
    ASSERT_GT(before, 0);
    {
        // 4 Mi characters in 100,000 lines, the error at the end.
        QString text;
        text.reserve(4 * MB + 64);
        while (text.size() < 4 * MB)
            text += QStringLiteral("Zażółć gęślą jaźń, to jest zwykły tekst.\n");
        text += QStringLiteral("Koniec z błendem.");
        form->setEditorText(text);
    }
    form->WordCount = 2;
    form->StartCheck();
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(errorWord(), QStringLiteral("błendem"));
    const bool measurable = test::residentMemoryIsMeasurable();
    if (measurable)
        EXPECT_GT(residentBytes(), before + 16 * MB);
    form->CancelButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 5000));
    EXPECT_TRUE(form->editorText().isEmpty());
    if (!measurable)
        GTEST_SKIP() << "resident memory is not what the code gives back under AddressSanitizer";
    auto givenBack = [&] { return residentBytes() < before + 4 * MB; };
    EXPECT_TRUE(QTest::qWaitFor(givenBack, 5000))
        << (residentBytes() - before) / MB << " MB more than before the text";
}
