// The check run of the window and the user's commands on its findings: the buttons,
// the in-place edit of the error, and the editor with its Start button.
#include "checkwindow.h"

#include "suggestionjob.h"

#include "engine/spellchecker.h"
#include "platform/desktop/clipboard.h"
#include "platform/widgets/richeditcontrol.h"
#include "platform/widgets/syscolor.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace zorvik {
namespace {
// A text from which on the memory of a finished run is handed back to the system.
constexpr int LargeText = 1024 * 1024;
} // namespace

// The run.

void TCheckWindow::StartCheck()
{
    retireChecker();
    const TLanguage language = defaultLanguageId();
    m_checker = std::make_unique<TSpellChecker>(this);
    m_checker->Options = TSpellOptions(Settings.SpellOptions);
    m_checker->HTMLSupport = Settings.HTMLSupport;
    m_checker->Language = language;
    // Check returns when the run shows its first finding or has ended.
    try {
        m_checker->Check(m_richEdit.get());
    } catch (const ESpellError &e) {
        showSpellError(e.message());
    }
}

void TCheckWindow::FormClose()
{
    hide();
    retireChecker();
}

void TCheckWindow::retireChecker()
{
    if (!m_checker)
        return;
    // The checker may be the caller (its end of run closes the window): it goes once
    // control is back in the event loop, after the suggestion job that may still use
    // one of its spellers. That job alone: a run started meanwhile has a job of its
    // own, which this must not wait for. No command reaches the old checker from now on.
    m_suggestions->drop();
    TSpellChecker *old = m_checker.get();
    m_retired.push_back(std::move(m_checker));
    QTimer::singleShot(0, this, [this, old, job = m_suggestions->current()]() mutable {
        job.waitForFinished();
        std::erase_if(m_retired, [old](const auto &c) { return c.get() == old; });
        // What the run of a large text used goes back to the system. The text itself
        // goes too once its window is closed: nothing shows the editor until the next
        // text replaces it.
        if (m_retired.empty() && RichEdit1->document()->characterCount() > LargeText) {
            if (!m_checker && !QWidget::isVisible())
                setEditorText(QString());
            platform::ReturnFreedMemory();
        }
    });
}

template <typename Decision> void TCheckWindow::decide(Decision &&decision)
{
    TSpellChecker *checker = m_checker.get();
    if (!checker)
        return;
    // The engine serves the suggestion job first.
    m_suggestions->wait();
    try {
        decision(*checker);
        if (m_checker.get() == checker)
            checker->ContinueCheck();
    } catch (const ESpellError &e) {
        showSpellError(e.message());
    }
}

// The decisions.

void TCheckWindow::ChangeButtonClick()
{
    if (!m_checker || ChangeButton->isHidden() || !ChangeButton->isEnabled())
        return;
    m_suggestions->wait();
    const bool edited = !CancelEdit->isHidden();
    QListWidgetItem *item = Variants->currentItem();
    if (!edited && !item)
        return; // the suggestions came in empty
    ++Settings.CorrectedWordCount;
    if (edited) {
        int start = 0;
        int length = 0;
        FindEditedWord(start, length);
        m_misspelling->setSelection(start, start + length);
        const QString editedWord = m_misspelling->text().mid(start, length);
        decide([&](TSpellChecker &c) { c.ReplaceSelection(editedWord); });
        return;
    }
    const QString suggestion = item->text();
    decide([&](TSpellChecker &c) {
        if ((c.lastCode() & 0x7F) == srcUnknownWord)
            c.Change(suggestion);
        else
            c.ReplaceSelection(suggestion);
    });
    if (OneWordMode) {
        // The corrected word goes back at once; our own write is not a new text.
        const bool watching = monitorClipboard();
        setMonitorClipboard(false);
        setClipboardText(editorText());
        setMonitorClipboard(watching);
    }
}

void TCheckWindow::ChangeAllButtonClick()
{
    if (!m_checker || !ChangeAllButton->isEnabled())
        return;
    m_suggestions->wait();
    QListWidgetItem *item = Variants->currentItem();
    if (!item)
        return;
    ++Settings.CorrectedWordCount;
    const QString suggestion = item->text();
    decide([&](TSpellChecker &c) { c.ChangeAll(suggestion); });
}

void TCheckWindow::SkipButtonClick()
{
    decide([](TSpellChecker &) {});
}

void TCheckWindow::SkipAllButtonClick()
{
    decide([](TSpellChecker &c) { c.IgnoreAll(); });
}

void TCheckWindow::AddButtonClick()
{
    decide([](TSpellChecker &c) { c.AddWord(); });
}

void TCheckWindow::DelButtonClick()
{
    decide([](TSpellChecker &c) { c.DeleteWord(); });
}

void TCheckWindow::CancelButtonClick()
{
    if (TSpellChecker *checker = m_checker.get())
        checker->FinishCheck();
    else
        FormClose(); // a finding whose run is gone: the window only closes
}

// The in-place edit of the error.

void TCheckWindow::MisspellingChange()
{
    if (InternalEdit)
        return;
    CancelEdit->show();
    ChangeButton->show();
    ChangeButton->setEnabled(true);
    ChangeAllButton->setEnabled(false);
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    DelButton->hide();
    setListEnabled(false);
}

void TCheckWindow::MisspellingEnter()
{
    HotKey->setChecked(false);
}

void TCheckWindow::FindEditedWord(int &start, int &length) const
{
    m_misspelling->unprotectedRun(start, length);
}

void TCheckWindow::CancelEditClick()
{
    const TSpellChecker *checker = m_checker.get();
    if (!checker)
        return;
    int start = 0;
    int length = 0;
    FindEditedWord(start, length);
    const QString word = checker->errorWord();
    InternalEdit = true;
    platform::RichEditControl &box = *m_misspelling;
    box.setSelection(start, start + length);
    box.replaceSelection(word);
    box.setSelection(start, start + static_cast<int>(word.size()));
    box.setSelectionProtected(false);
    box.setSelectionColor(platform::colorFromValue(Settings.PopMisspelledColor));
    box.setSelection(start, start);
    InternalEdit = false;
    restoreButtonsFor(static_cast<TSpellReturnCode>(checker->lastCode() & 0x7F));
    CancelEdit->hide();
}

void TCheckWindow::restoreButtonsFor(TSpellReturnCode code)
{
    switch (code) {
    case srcUnknownWord:
    case srcChangeOnce:
    case srcIllegalJoin:
    case srcCapitalization:
    case srcSentenceCapital:
    case srcExtraSpaces: {
        DelButton->hide();
        ChangeButton->show();
        SkipButton->setEnabled(true);
        const bool listable =
            code == srcUnknownWord && m_checker->errorWord().size() <= LongestListedWord;
        SkipAllButton->setEnabled(listable);
        AddButton->setEnabled(listable);
        applyFirstSuggestionRule();
        break;
    }
    case srcRepeatedWord:
        DelButton->show();
        DelButton->setEnabled(true);
        ChangeButton->hide();
        ChangeAllButton->setEnabled(false);
        SkipButton->show();
        SkipAllButton->setEnabled(false);
        AddButton->setEnabled(false);
        break;
    case srcAbbreviation:
    case srcMissingSpace:
    case srcInitialNumeral:
        DelButton->hide();
        ChangeButton->show();
        SkipButton->setEnabled(true);
        SkipAllButton->setEnabled(false);
        AddButton->setEnabled(false);
        ChangeButton->setEnabled(false);
        ChangeAllButton->setEnabled(false);
        setListEnabled(false);
        break;
    default:
        break;
    }
}

// The editor.

void TCheckWindow::RichEdit1Enter()
{
    HotKey->setChecked(false);
    StartButton->show();
    StartButton->raise();
    for (QToolButton *b :
         {DelButton, ChangeButton, ChangeAllButton, SkipButton, SkipAllButton, AddButton})
        b->setEnabled(false);
    Misspelling->setEnabled(false);
    InfoMsg->setEnabled(false);
    m_suggestions->drop();
    m_pinnedSuggestions.clear();
    setListEnabled(false);
    Variants->clear();
    InternalEdit = true;
    Misspelling->clear();
    InternalEdit = false;
}

void TCheckWindow::RichEdit1Exit()
{
    Misspelling->setEnabled(true);
    InfoMsg->setEnabled(true);
}

void TCheckWindow::StartButtonClick()
{
    StartButton->hide();
    Label2->setFocus();
    repaint();
    StartCheck();
}

} // namespace zorvik
