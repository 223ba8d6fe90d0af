#pragma once

// The check-window side of the main form: its controls with their names, design
// places, fonts, hints and glyph slots; its four layouts; the displays that show a
// finding of the spell checker; the commands and keys that decide about it. The
// window is the host of the current check run.

#include "checkwin/lineends.h"
#include "controls/controltable.h"
#include "engine/checkhost.h"
#include "engine/spelltypes.h"
#include "settings/settings.h"

#include <QLoggingCategory>
#include <QWidget>

#include <QMargins>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTextEdit;
class QTimer;
class QToolButton;

Q_DECLARE_LOGGING_CATEGORY(lcCheckWin)

namespace zorvik {

class Anchors;
class SuggestionJob;
class TSpellChecker;
namespace platform {
class RichEditControl;
}

class TCheckWindow : public QWidget, public ISpellCheckHost
{
    Q_OBJECT
public:
    // Design client size and place of the window, and its width limits.
    static constexpr int DesignLeft = 206;
    static constexpr int DesignTop = 139;
    static constexpr int DesignWidth = 534;
    static constexpr int DesignHeight = 248;
    static constexpr int DesignMinWidth = 409;
    static constexpr int DesignMaxWidth = 700;
    static constexpr int PicPanelWidth = 7;
    // The layouts reckon in outer window widths; Qt sizes the client area, and the
    // window manager's sizable frame adds this much to it. Every width limit of every
    // layout goes through outerToClient, so they all mean the same.
    static constexpr int FrameWidth = 6;
    static constexpr int outerToClient(int outer) { return outer - FrameWidth; }
    // The one-word layout is this much lower and narrower.
    static constexpr int OneWordHeightCut = 25;
    static constexpr int OneWordWidthCut = 58;
    // Longer words are never offered to Ignore all and Add.
    static constexpr int LongestListedWord = 64;

    explicit TCheckWindow(QWidget *parent = nullptr);
    ~TCheckWindow() override;

    // The window's controls as designed, in creation order; the window makes them from
    // this table.
    static controls::ControlTable controlTable();

    // The form's live settings record, loaded and saved by the resident side.
    TSettings Settings;
    // The one-word layout is in force.
    bool OneWordMode = false;
    // Word class of the editor's text: 0 none, 1 one word, 2 several.
    int WordCount = 0;
    // A finding was shown since the text was taken.
    bool ErrorSeen = false;
    // The program itself is writing into the misspelling box.
    bool InternalEdit = false;

    // The run being shown; null when none. Commands act only on this run.
    TSpellChecker *SpellChecker() const { return m_checker.get(); }

    // Layouts.
    void EnterOneWordMode();
    void LeaveOneWordMode();
    void HideEditor();
    void ShowEditor();
    // The display name of the DefaultLanguage-th offered language.
    QString GetDefLangName() const;
    // The identifier of that language, 0 when none is chosen.
    TLanguage defaultLanguageId() const;
    // The window's place on the screen: the top left corner of its client area. Every
    // place is set as the client's (Qt then asks the window manager for static gravity
    // and keeps it through every resize), so a saved place comes back exactly,
    // whatever frame the window manager draws and whether the window is shown.
    QPoint windowPlace() const { return geometry().topLeft(); }
    void setWindowPlace(const QPoint &client);
    // Puts the outer frame's top left corner at `frame`, moved left and up as far as
    // needed to keep the whole frame inside `area`. The frame's extents are those the
    // window manager gave the window when it was last shown; before the first show
    // the place is set again at the first paint, once the frame is known.
    void placeFrame(const QPoint &frame, const QRect &area);
    // The frame's extents round the client area as last seen; none before the first show.
    QMargins frameExtents() const;
    // The editor panel's width as the several-word layout shows it: what EditorWidth
    // keeps. A collapsed panel gives the width last kept.
    int editorWidthToKeep() const;

    // Displays of a finding.
    void ShowErrorLine();
    void ShowMisspelling(const QString &caption) override;
    void ShowNotice(const QString &caption) override;
    void ShowRepeatedWord() override;
    // The misspelling box asks whether a change of its protected text may happen.
    bool MisspellingProtectChange(int startPos, int endPos) const;
    // Suggestions are still being computed for the finding shown.
    bool suggestionsPending() const;
    // Waits until the pending suggestions are in the list.
    void waitForSuggestions();
    // How long the engine worked on the suggestions last filled in, in milliseconds.
    double lastSuggestionMs() const;

    // Starts a check run of the editor's text from its caret or selection.
    void StartCheck();
    // Hides the window and ends the run; the checker is destroyed once the call that
    // closed the window has returned.
    virtual void FormClose();

    // Commands.
    void ChangeButtonClick();
    void ChangeAllButtonClick();
    void SkipButtonClick();
    void SkipAllButtonClick();
    void AddButtonClick();
    void DelButtonClick();
    void CancelButtonClick();
    void CancelEditClick();
    void StartButtonClick();
    void RxSpeedButton1Click();
    void HotKeyClick();
    void MisspellingChange();
    void MisspellingEnter();
    void RichEdit1Enter();
    void RichEdit1Exit();
    // The edited error: the run of unprotected characters in the misspelling box.
    void FindEditedWord(int &start, int &length) const;

    // Keys, seen before the focused control, which receives them as well.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormKeyPress(QChar key);
    void ButtonTimerTimer();
    QTimer *ButtonTimer = nullptr; // key feedback, 200 ms

    // The design font sizes (points) and colours of the misspelling box, the
    // suggestion list and the editor.
    int designPopFontSize() const;
    int designListFontSize() const;
    int designEditFontSize() const;
    static constexpr std::uint32_t DesignPopTextColor = clWindowText;
    static constexpr std::uint32_t DesignPopBackColor = clWindow;
    static constexpr std::uint32_t DesignListTextColor = clWindowText;
    static constexpr std::uint32_t DesignListBackColor = clWindow;
    static constexpr std::uint32_t DesignEditTextColor = clWindowText;
    static constexpr std::uint32_t DesignEditBackColor = clWindow;
    // Fonts and colours of the three text controls from the settings.
    void applyTextAppearance();

    QFrame *Panel1 = nullptr;
    QGroupBox *InfoMsg = nullptr;
    QTextEdit *Misspelling = nullptr;
    QGroupBox *Label2 = nullptr;
    QListWidget *Variants = nullptr;
    QToolButton *ChangeButton = nullptr;
    QToolButton *DelButton = nullptr;
    QToolButton *StartButton = nullptr;
    QToolButton *ChangeAllButton = nullptr;
    QToolButton *SkipButton = nullptr;
    QToolButton *SkipAllButton = nullptr;
    QToolButton *AddButton = nullptr;
    QToolButton *CancelEdit = nullptr;
    QToolButton *CancelButton = nullptr;
    QToolButton *HotKey = nullptr;
    QLabel *LangImg = nullptr;
    QFrame *TloPanel = nullptr;
    QFrame *PicPanel = nullptr;
    QToolButton *RxSpeedButton1 = nullptr;
    QFrame *RichPanel = nullptr;
    // The editor lays out only the lines it shows, so that a text of megabytes costs
    // little more than its characters.
    QPlainTextEdit *RichEdit1 = nullptr;
    // Makes `text` the editor's whole text with the caret at its start; its line ends
    // are kept for the way back (editorText).
    void setEditorText(const QString &text);
    // The editor and the misspelling box as the edit controls the checker works on.
    platform::RichEditControl *RichEdit1Control() const { return m_richEdit.get(); }
    platform::RichEditControl *MisspellingControl() const { return m_misspelling.get(); }

    // Docks the panels for the window's current width: Panel1 on the left, TloPanel
    // filling the rest; inside it PicPanel on the left and RichPanel filling the
    // rest; RichEdit1 fills RichPanel. Also right after a size change of the hidden
    // form, whose resize events Qt delivers only when it is shown.
    void dockPanels();

    // ISpellCheckHost: what a run reads and writes of its window.
    QString ignoreLinePrefixes() const override;
    bool copyAllWhenDone() const override;
    bool monitorClipboard() const override;
    void setMonitorClipboard(bool on) override;
    int wordCount() const override { return WordCount; }
    bool errorSeen() const override { return ErrorSeen; }
    void setErrorSeen(bool seen) override { ErrorSeen = seen; }
    bool oneWordMode() const override { return OneWordMode; }
    bool suggestionsContain(const QString &text) const override;
    void insertSuggestionFirst(const QString &text) override;
    void focusSuggestionGroup() override;
    void ConfirmTextCorrect(int wordCount) override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void close() override { FormClose(); }
    QString editorText() const override;
    void setClipboardText(const QString &text) override;
    void setBusyCursor(bool busy) override;
    void showInformation(const QString &caption, const QString &text) override;
    void requestTermination() override;

signals:
    // A finding is on screen; the window has painted it; its suggestions are in the
    // list.
    void findingShown();
    void findingPainted();
    void suggestionsFilled();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // The run's exception: the message in a box, the run left where it was.
    void showSpellError(const QString &message);
    // Destroys a run once control is back in the event loop.
    void retireChecker();

private:
    QToolButton *speedButton(const char *name, QWidget *parent, const QRect &place,
                             const QString &hint, unsigned anchors);
    QWidget *makeControl(const controls::ControlRow &row, QWidget *parent);
    // Puts a control at its design place, anchored to its parent, whose design size
    // comes from the control table.
    void placeControl(QWidget *widget, const QRect &place, unsigned anchors);
    void setWindowWidthLimits(int minOuter, int maxOuter);
    void setWindowHeight(int height);
    int panelWidth() const;
    void setPanelWidth(int width);
    void mirrorEditorButton();
    // Sets a frame place asked for before the frame was known, once it is.
    void settleFramePlace();
    // Scrolls the editor to the finding it has selected.
    void revealErrorInEditor();
    // A finding is on the screen: the frame settled, the error in view, and told.
    void findingOnScreen();
    int oneWordEditorGain() const;

    void fillSuggestions(const QString &word);
    void suggestionsReady(const QStringList &list, const QString &error);
    void selectFirstSuggestion();
    void setListEnabled(bool on);
    void applyFirstSuggestionRule();
    void restoreButtonsFor(TSpellReturnCode code);

    // Runs a decision on the run shown and goes on to the next finding; a speller's
    // error is shown and leaves the run where it was.
    template <typename Decision> void decide(Decision &&decision);
    void pressAndRun(QToolButton *button, void (TCheckWindow::*command)());
    QToolButton *enabledVisible(QToolButton *button) const;
    bool shortcutKeysOn() const;

    Anchors *m_anchors = nullptr;
    QFont m_designPopFont, m_designListFont, m_designEditFont;
    std::unique_ptr<platform::RichEditControl> m_richEdit;
    std::unique_ptr<platform::RichEditControl> m_misspelling;
    std::unique_ptr<TSpellChecker> m_checker;
    // Checkers of ended runs, until the event loop's next turn; the window's end frees
    // those that the loop did not reach (the program ending while a run was open).
    std::vector<std::unique_ptr<TSpellChecker>> m_retired;
    SuggestionJob *m_suggestions = nullptr;
    // Items put at the top of the list before the suggestions came in.
    QStringList m_pinnedSuggestions;
    // The button shown down by a shortcut key until ButtonTimer ends.
    QToolButton *m_pressed = nullptr;
    LineEnds m_lineEnds;
    // A finding was shown and the window has not painted since.
    bool m_paintPending = false;
    // The language whose character set the misspelling box and the list use.
    TLanguage m_shownLanguage = 0;
    // The frame's extents as last seen while the window was shown.
    mutable QMargins m_frameExtents;
    // A frame place asked for before the frame was known, and its area.
    std::optional<std::pair<QPoint, QRect>> m_framePlacePending;
};

} // namespace zorvik
