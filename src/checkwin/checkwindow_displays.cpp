// The displays of a finding: the line with the error coloured and editable in place,
// the caption, the suggestion list and the buttons that fit the finding.
#include "checkwindow.h"

#include "suggestionjob.h"

#include "engine/abstractspeller.h"
#include "engine/langs.h"
#include "engine/spellchecker.h"
#include "engine/spellres.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/richeditcontrol.h"
#include "platform/widgets/syscolor.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace zorvik {
namespace {
// The misspelling box shows at most this much of a line on each side of the error: a
// line of megabytes would take seconds to lay out in a box a few words wide.
constexpr int LineContext = 2000;

TSpellReturnCode codeOf(const TSpellChecker *checker)
{
    return checker ? static_cast<TSpellReturnCode>(checker->lastCode() & 0x7F)
                   : static_cast<TSpellReturnCode>(srcNoError);
}

bool listsSuggestions(TSpellReturnCode code)
{
    return code == srcUnknownWord || code == srcChangeOnce || code == srcIllegalJoin ||
           code == srcCapitalization;
}

// A cut that does not split a surrogate pair.
int codePointStart(const QString &text, int i)
{
    if (i > 0 && i < text.size() && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
        return i - 1;
    return i;
}
} // namespace

void TCheckWindow::ShowErrorLine()
{
    // A display follows: the next paint of the window shows the finding (it may come
    // as the window shows, before the display returns).
    m_paintPending = true;
    TSpellChecker *checker = m_checker.get();
    Misspelling->setEnabled(true);
    InternalEdit = true;
    Misspelling->clear();
    m_shownLanguage = checker ? checker->CurrentLanguage() : 0;
    Misspelling->setFont(
        platform::fontForCharset(Misspelling->font(), LanguageCharset(m_shownLanguage)));
    if (checker) {
        std::int32_t lineStart = 0;
        QString line;
        checker->GetLineAt(checker->errorPos(), lineStart, line);
        int from = checker->errorPos() - lineStart;
        const int length = checker->errorLen();
        if (line.size() > 2 * LineContext + length) {
            const int cut = codePointStart(line, std::max(0, from - LineContext));
            const int end = codePointStart(line, static_cast<int>(std::min<qsizetype>(
                                                     line.size(), from + length + LineContext)));
            line = line.mid(cut, end - cut);
            from -= cut;
        }
        platform::RichEditControl &box = *m_misspelling;
        Misspelling->setPlainText(line);
        box.setSelection(0, box.textLength());
        box.setSelectionColor(platform::colorFromValue(Settings.PopTextColor));
        box.setSelectionProtected(true);
        box.setSelection(from, from + length);
        box.setSelectionProtected(false);
        box.setSelectionColor(platform::colorFromValue(Settings.PopMisspelledColor));
        box.setSelection(from, from);
    }
    InternalEdit = false;
}

void TCheckWindow::revealErrorInEditor()
{
    // The editor counts its scroll range in lines and lays out only the lines it
    // shows: scrolling to a finding far down a long text lays out the few lines
    // around it, not the text before it.
    RichEdit1->ensureCursorVisible();
}

void TCheckWindow::findingOnScreen()
{
    // The window has its size (and on some desktops its frame) now: the editor shows
    // the finding at its final width.
    settleFramePlace();
    revealErrorInEditor();
    qCDebug(lcCheckWin, "finding shown");
    emit findingShown();
}

bool TCheckWindow::MisspellingProtectChange(int startPos, int endPos) const
{
    (void)startPos;
    (void)endPos;
    return InternalEdit;
}

void TCheckWindow::ShowMisspelling(const QString &caption)
{
    const TSpellChecker *checker = m_checker.get();
    const TSpellReturnCode code = codeOf(checker);
    const QString word = checker ? checker->errorWord() : QString();
    ShowErrorLine();
    InfoMsg->setTitle(caption);
    StartButton->hide();
    CancelEdit->hide();
    DelButton->hide();
    ChangeButton->show();
    SkipButton->setEnabled(true);
    const bool listable = code == srcUnknownWord && word.size() <= LongestListedWord;
    SkipAllButton->setEnabled(listable);
    AddButton->setEnabled(listable);
    Variants->setFont(platform::fontForCharset(Variants->font(), LanguageCharset(m_shownLanguage)));

    m_suggestions->drop();
    m_pinnedSuggestions.clear();
    if (listsSuggestions(code)) {
        Variants->clear();
        fillSuggestions(word);
    } else if (code == srcSentenceCapital && checker) {
        Variants->clear();
        Variants->addItem(checker->UpperFirstChar(word));
    } else if (code == srcExtraSpaces) {
        Variants->clear();
        Variants->addItem(TSpellChecker::CollapseSpaces(word));
    } else {
        // An abbreviation has nothing to propose; the list of an earlier finding (of
        // another text, perhaps) would only mislead.
        Variants->clear();
    }
    applyFirstSuggestionRule();

    // The focus is placed before the window shows, so that its activation gives it
    // to the list (or the group) and never passes through the editor.
    if (Variants->isEnabled())
        Variants->setFocus();
    else
        Label2->setFocus();
    if (!QWidget::isVisible())
        show();
    raise();
    activateWindow();
    findingOnScreen();
    if (!suggestionsPending()) {
        qCDebug(lcCheckWin, "suggestions filled");
        emit suggestionsFilled();
    }
}

void TCheckWindow::ShowNotice(const QString &caption)
{
    ShowErrorLine();
    InfoMsg->setTitle(caption);
    StartButton->hide();
    CancelEdit->hide();
    DelButton->hide();
    ChangeButton->show();
    SkipButton->setEnabled(true);
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    m_suggestions->drop();
    m_pinnedSuggestions.clear();
    Variants->clear();
    ChangeButton->setEnabled(false);
    ChangeAllButton->setEnabled(false);
    setListEnabled(false);
    if (!QWidget::isVisible()) {
        show();
        raise();
        activateWindow();
    }
    findingOnScreen();
}

void TCheckWindow::ShowRepeatedWord()
{
    ShowErrorLine();
    InfoMsg->setTitle(SpellRes::text(SpellRes::SRepeatedWord));
    StartButton->hide();
    CancelEdit->hide();
    DelButton->show();
    DelButton->setEnabled(true);
    ChangeButton->hide();
    ChangeAllButton->setEnabled(false);
    SkipButton->show();
    SkipButton->setEnabled(true);
    SkipAllButton->setEnabled(false);
    AddButton->setEnabled(false);
    // Nothing to propose for a repeated word: an earlier finding's list would only
    // mislead.
    m_suggestions->drop();
    m_pinnedSuggestions.clear();
    Variants->clear();
    setListEnabled(false);
    if (!QWidget::isVisible()) {
        show();
        raise();
        activateWindow();
    }
    findingOnScreen();
}

// Suggestions.

void TCheckWindow::fillSuggestions(const QString &word)
{
    TSpellChecker *checker = m_checker.get();
    if (!checker || !checker->speller())
        return;
    TAbstractSpeller *speller = checker->speller();
    const TLanguage language = speller->language();
    // The engine is asked on a worker thread; nothing else uses it until the job has
    // ended (the commands wait for it).
    m_suggestions->start([checker, word, language] {
        QStringList list;
        checker->GetSuggestions(word, list, language);
        return list;
    });
}

double TCheckWindow::lastSuggestionMs() const
{
    return m_suggestions->lastWorkMs();
}

bool TCheckWindow::suggestionsPending() const
{
    return m_suggestions->pending();
}

void TCheckWindow::waitForSuggestions()
{
    m_suggestions->wait();
}

void TCheckWindow::suggestionsReady(const QStringList &list, const QString &error)
{
    // Items the run put at the top meanwhile stay there unless the suggestions hold
    // them (compared without regard to case).
    QStringList merged;
    for (const QString &pinned : std::as_const(m_pinnedSuggestions)) {
        if (!list.contains(pinned, Qt::CaseInsensitive))
            merged.append(pinned);
    }
    merged.append(list);
    m_pinnedSuggestions.clear();
    Variants->clear();
    Variants->addItems(merged);
    // Editing the error in place or the editor took over the window meanwhile: the
    // list is filled for later, the buttons stay as they are.
    const bool takenOver = !CancelEdit->isHidden() || !StartButton->isHidden();
    if (!takenOver) {
        const bool listFocused = Label2->hasFocus() || Variants->hasFocus();
        applyFirstSuggestionRule();
        if (listFocused && Variants->isEnabled())
            Variants->setFocus();
    } else if (!merged.isEmpty()) {
        Variants->setCurrentRow(0);
    }
    qCDebug(lcCheckWin, "suggestions filled");
    emit suggestionsFilled();
    if (!error.isEmpty())
        showSpellError(error);
}

void TCheckWindow::selectFirstSuggestion()
{
    if (Variants->count() > 0)
        Variants->setCurrentRow(0);
}

// Change and the list are usable exactly when the list has a suggestion; Change all
// too for a word missing from the dictionaries. While the suggestions are still being
// computed, Change and Change all are usable and wait for them.
void TCheckWindow::applyFirstSuggestionRule()
{
    const TSpellReturnCode code = codeOf(m_checker.get());
    selectFirstSuggestion();
    const bool some = Variants->count() > 0 || suggestionsPending();
    ChangeButton->setEnabled(some);
    setListEnabled(Variants->count() > 0);
    ChangeAllButton->setEnabled(some && (code == srcUnknownWord || code == srcChangeOnce));
}

bool TCheckWindow::suggestionsContain(const QString &text) const
{
    for (int i = 0; i < Variants->count(); ++i) {
        if (Variants->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TCheckWindow::insertSuggestionFirst(const QString &text)
{
    Variants->insertItem(0, text);
    m_pinnedSuggestions.prepend(text);
    // The list is no longer empty: the first item is selected and Change takes it.
    applyFirstSuggestionRule();
    if (Label2->hasFocus() && Variants->isEnabled())
        Variants->setFocus();
}

void TCheckWindow::focusSuggestionGroup()
{
    Label2->setFocus();
}

} // namespace zorvik
