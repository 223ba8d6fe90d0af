// The clipboard intake of the main form: which notices are taken, NewText's steps,
// the write-backs and the confirmations, with real check runs.
#include "support/mainformtest.h"

#include "platform/desktop/clipboard.h"

#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QUrl>

using namespace zorvik;
using namespace zorvik::test;

namespace {
// Another program's copy: text without the program's mark.
void copy(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

// A file manager's copy: the file list with its path as text too.
void copyFileList()
{
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Dokument z błendem.txt"))});
    mime->setData(QStringLiteral("x-special/gnome-copied-files"),
                  "copy\nfile:///tmp/Dokument%20z%20b%C5%82endem.txt");
    mime->setText(QStringLiteral("/tmp/Dokument z błendem.txt"));
    QApplication::clipboard()->setMimeData(mime);
}

void copySecret()
{
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("hasło błendem"));
    mime->setData(QString::fromLatin1(platform::Clipboard::SecretHintFormat), "secret");
    QApplication::clipboard()->setMimeData(mime);
}

void copyImage()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
}
} // namespace

class IntakeTest : public MainFormTest
{
protected:
    unsigned counted() const { return form->Settings.ClipboardChangeCount; }
    bool ended()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !form->isVisible() && !form->SpellChecker();
    }
};

TEST(ClassifyWords, CountsNoneOneOrSeveral)
{
    const struct
    {
        QString text;
        int words;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral(" \t\r\n"), 0},
        {QStringLiteral("kot"), 1},
        {QStringLiteral("  tak,\r\n"), 1},
        {QStringLiteral("żółw\x01"), 1},
        {QStringLiteral("a b"), 2},
        {QStringLiteral("kot\tpies"), 2},
        {QStringLiteral("😀 x"), 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TForm1::ClassifyWords(c.text), c.words) << c.text.toStdString();
}

// What the clipboard held at start is not checked; the first copy after it is.
TEST_F(IntakeTest, CopyAfterStartIsCheckedTheOneBeforeIsNot)
{
    form.reset();
    copy(QStringLiteral("Ala ma błendem."));
    form = std::make_unique<TForm1>();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(counted(), 0u);
    copy(QStringLiteral("Ala ma błendem."));
    EXPECT_EQ(counted(), 1u);
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->SpellChecker()->errorWord(), QStringLiteral("błendem"));
    EXPECT_FALSE(form->OneWordMode);
    // The clipboard signal was given (the default wave file).
    ASSERT_FALSE(sounds.played.isEmpty());
    EXPECT_TRUE(sounds.played.first().endsWith(QStringLiteral("ClipBoard.wav")));
}

// Notices that are dropped: watching off, a dialog open, a secret, not text, our own.
TEST_F(IntakeTest, DroppedNoticesAreNeitherCountedNorSignalled)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> copyIt;
    };
    const std::vector<Case> cases = {
        {"watching off", [&] { form->Settings.MonitorClipboard = false; },
         [] { copy(QStringLiteral("Ala ma błendem.")); }},
        {"dialog open", [&] { form->DialogOpen = true; },
         [] { copy(QStringLiteral("Ala ma błendem.")); }},
        {"secret", [] {}, copySecret},
        {"image alone", [] {}, copyImage},
        {"file list with its paths as text", [] {}, copyFileList},
        {"our own write", [] {},
         [&] { form->clipboard()->setText(QStringLiteral("Ala ma błendem.")); }},
        {"blanks only", [] {}, [] { copy(QStringLiteral(" \n ")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned before = counted();
        sounds.played.clear();
        form->Settings.MonitorClipboard = true;
        form->DialogOpen = false;
        c.arrange();
        c.copyIt();
        EXPECT_FALSE(form->isVisible());
        if (QString(c.name) == u"blanks only") {
            // Counted and signalled, but not shown.
            EXPECT_EQ(counted(), before + 1);
            EXPECT_EQ(sounds.played.size(), 1);
        } else {
            EXPECT_EQ(counted(), before);
            EXPECT_TRUE(sounds.played.isEmpty());
        }
    }
}

// Without a default language a copy brings the message, and watching stays on.
TEST_F(IntakeTest, NoDefaultLanguageSaysSo)
{
    form->Settings.DefaultLanguage = NoDefaultLanguage;
    copy(QStringLiteral("Ala ma błendem."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Informacja"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Domyślny język nie został określony !!!\rZaznacz języki "
                             "w opcjach, a następnie\rwybierz jeden z nich w PopUp menu"));
    EXPECT_TRUE(form->Settings.MonitorClipboard);
    EXPECT_EQ(counted(), 0u);
    EXPECT_FALSE(form->isVisible());
}

// One word: the narrow layout; Change leaves the corrected word on the clipboard and
// the program does not take its own write as a new text.
TEST_F(IntakeTest, OneWordIsCorrectedOnTheClipboard)
{
    copy(QStringLiteral("błendem"));
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->OneWordMode);
    form->ChangeButtonClick();
    EXPECT_TRUE(ended());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("błędem"));
    EXPECT_EQ(counted(), 1u);
    EXPECT_TRUE(form->Settings.MonitorClipboard);
    // The notice of our write, delivered late, is still ours.
    form->WMDrawClipboard();
    EXPECT_EQ(counted(), 1u);
    EXPECT_FALSE(form->isVisible());
    // A text of several words next: the wide layout comes back.
    copy(QStringLiteral("Ala ma błendem."));
    form->waitForSuggestions();
    EXPECT_FALSE(form->OneWordMode);
    EXPECT_TRUE(form->isVisible());
}

// Several words: the text reaches the clipboard at the end only with CopyAllWhenDone,
// and every character that was copied comes back as it was: emoji, combining marks,
// no-break spaces, CR LF and LF line ends.
TEST_F(IntakeTest, CorrectedTextGoesBackWhole)
{
    const QString before =
        QStringLiteral("Zażółć 😀 gęślą\r\nAla ma błendem,\u00a0e\u0301 i kot.\nKoniec\r\n");
    const QString after =
        QStringLiteral("Zażółć 😀 gęślą\r\nAla ma błędem,\u00a0e\u0301 i kot.\nKoniec\r\n");
    for (bool copyAll : {false, true}) {
        SCOPED_TRACE(copyAll);
        form->Settings.CopyAllWhenDone = copyAll;
        copy(before);
        form->waitForSuggestions();
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(form->SpellChecker()->errorWord(), QStringLiteral("błendem"));
        form->ChangeButtonClick();
        form->waitForSuggestions();
        while (form->isVisible()) { // whatever else the dictionary lacks is ignored
            form->SkipButtonClick();
            form->waitForSuggestions();
        }
        EXPECT_EQ(QApplication::clipboard()->text(), copyAll ? after : before);
        EXPECT_TRUE(form->Settings.MonitorClipboard);
    }
}

// A write-back restores the watching state it found: off stays off.
TEST_F(IntakeTest, WriteBackKeepsWatchingOff)
{
    form->Settings.CopyAllWhenDone = true;
    copy(QStringLiteral("Ala ma błendem."));
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    form->Settings.MonitorClipboard = false; // switched off from the tray meanwhile
    form->CancelButtonClick();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ala ma błendem."));
    EXPECT_FALSE(form->Settings.MonitorClipboard);
}

// Another program's copy made while a text is checked (passed over: an image, a secret, a
// file list) is never overwritten, neither by the write-back at the end of the run nor
// by the one-word Change.
TEST_F(IntakeTest, WriteBackLeavesALaterCopyAlone)
{
    form->Settings.CopyAllWhenDone = true;
    const QClipboard *clipboard = QApplication::clipboard();
    const struct
    {
        const char *name;
        void (*copyIt)();
        std::function<bool()> holdsIt;
    } laterCopies[] = {
        {"image", copyImage, [&] { return clipboard->mimeData()->hasImage(); }},
        {"secret", copySecret, [&] { return clipboard->text() == QStringLiteral("hasło błendem"); }},
        {"file list", copyFileList, [&] { return clipboard->mimeData()->hasUrls(); }},
    };
    unsigned texts = 0;
    for (const auto &later : laterCopies) {
        for (bool oneWord : {false, true}) {
            SCOPED_TRACE(std::string(later.name) + (oneWord ? ", one word" : ", several"));
            copy(oneWord ? QStringLiteral("błendem") : QStringLiteral("Ala ma błendem."));
            ++texts;
            form->waitForSuggestions();
            ASSERT_TRUE(form->isVisible());
            later.copyIt();
            EXPECT_TRUE(form->isVisible());
            if (oneWord)
                form->ChangeButtonClick();
            else
                form->CancelButtonClick();
            EXPECT_TRUE(ended());
            EXPECT_TRUE(later.holdsIt());
            EXPECT_EQ(counted(), texts);
        }
    }
}

// A new copy during a visible run replaces it; a blank one closes the window, and the
// old finding's commands no longer act.
TEST_F(IntakeTest, NewCopyAbandonsTheRunOnScreen)
{
    copy(QStringLiteral("Ala ma błendem."));
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    copy(QStringLiteral("Kot xyzqw."));
    form->waitForSuggestions();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->SpellChecker()->errorWord(), QStringLiteral("xyzqw"));
    copy(QStringLiteral("   "));
    EXPECT_TRUE(ended());
    form->ChangeButtonClick();
    form->AddButtonClick();
    EXPECT_EQ(form->editorText(), QStringLiteral("   "));
    EXPECT_EQ(counted(), 3u);
}

// A correct text gives its signal (a tone with SpeakerOnly) and, when asked for, the box.
TEST_F(IntakeTest, CorrectTextIsConfirmed)
{
    form->Settings.SpeakerOnly = true;
    form->Settings.ConfirmWithDialog = true;
    copy(QStringLiteral("Ala ma kota."));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sounds.played,
              (QStringList{QStringLiteral("tone 3000 10"), QStringLiteral("tone 1000 10")}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sprawdzony tekst nie zawierał błędów."));
    // One word: the word-OK tone; a run with a finding gives none.
    sounds.played.clear();
    copy(QStringLiteral("kot"));
    EXPECT_EQ(sounds.played,
              (QStringList{QStringLiteral("tone 3000 10"), QStringLiteral("tone 2000 10")}));
    sounds.played.clear();
    copy(QStringLiteral("błendem"));
    form->waitForSuggestions();
    form->ChangeButtonClick();
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("tone 3000 10")});
}

// A text the editor would take seconds to lay out is not taken; the tray says so.
TEST_F(IntakeTest, OverlongTextIsPassedOver)
{
    copy(QString(TForm1::MaxLineLength + 1, u'a'));
    EXPECT_EQ(counted(), 0u);
    EXPECT_FALSE(form->isVisible());
    copy(QStringLiteral("Ala ma błendem."));
    EXPECT_EQ(counted(), 1u);
}

// With ShowAtMouse the window opens at the mouse, kept inside the mouse's screen.
TEST_F(IntakeTest, WindowOpensAtTheMouse)
{
    form->Settings.ShowAtMouse = true;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.topLeft() + QPoint(40, 30));
    copy(QStringLiteral("Ala ma błendem."));
    form->waitForSuggestions();
    EXPECT_EQ(form->frameGeometry().topLeft(), screen.topLeft() + QPoint(40, 30));
    form->CancelButtonClick();
    QCursor::setPos(screen.bottomRight() - QPoint(5, 5));
    copy(QStringLiteral("Ala ma błendem."));
    form->waitForSuggestions();
    EXPECT_EQ(form->frameGeometry().right(), screen.right());
    EXPECT_EQ(form->frameGeometry().bottom(), screen.bottom());
}

// The resident program loads the chosen language's dictionary before the first text
// comes, and the new one when the language changes in the tray menu.
TEST_F(IntakeTest, ChosenLanguagesDictionaryIsLoadedAhead)
{
    std::vector<std::pair<TLanguage, bool>> loads;
    form->preloadDictionaries();
    QObject::connect(form->dictionaryPreload(), &DictionaryPreload::prepared,
                     [&](TLanguage language, bool ready) { loads.emplace_back(language, ready); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.size() == 1; }, 20000));
    EXPECT_EQ(loads[0], std::make_pair(Polish, true));
    form->LanguageSlots[0]->trigger(); // English
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.size() == 2; }, 20000));
    EXPECT_EQ(loads[1], std::make_pair(English, true));

    // A language whose dictionary is not installed is said to be not loaded.
    DictionaryPreload preload;
    QSignalSpy spy(&preload, &DictionaryPreload::prepared);
    preload.prepare(1031);
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_EQ(spy.at(0).at(0).value<TLanguage>(), 1031);
    EXPECT_FALSE(spy.at(0).at(1).toBool());
}
