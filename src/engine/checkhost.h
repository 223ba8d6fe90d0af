#pragma once

// The host of a check run: what the spell checker uses of the window that carries the
// run (the program's main form, or the console host of the headless checker).

#include <QString>

namespace zorvik {

class ISpellCheckHost
{
public:
    virtual ~ISpellCheckHost() = default;

    // Settings read and written by a run.
    virtual QString ignoreLinePrefixes() const = 0;
    virtual bool copyAllWhenDone() const = 0;
    virtual bool monitorClipboard() const = 0;
    virtual void setMonitorClipboard(bool on) = 0;

    // Fields of the window: number of words of the text (0, 1 or 2 for several),
    // whether a finding was met since the text was taken, the one-word layout.
    virtual int wordCount() const = 0;
    virtual bool errorSeen() const = 0;
    virtual void setErrorSeen(bool seen) = 0;
    virtual bool oneWordMode() const = 0;

    // The suggestion list (`Variants`): whole-text, case-insensitive search, and
    // insertion at the top; the suggestion group (`Label2`) takes the focus.
    virtual bool suggestionsContain(const QString &text) const = 0;
    virtual void insertSuggestionFirst(const QString &text) = 0;
    virtual void focusSuggestionGroup() = 0;

    // The displays of a finding; the checker's fields describe it.
    virtual void ShowMisspelling(const QString &caption) = 0;
    virtual void ShowNotice(const QString &caption) = 0;
    virtual void ShowRepeatedWord() = 0;

    // Confirms a text that had no finding (sounds, tones, message box).
    virtual void ConfirmTextCorrect(int wordCount) = 0;

    virtual bool isVisible() const = 0;
    // Hides the window and ends the run: the checker is destroyed once the operation
    // that asked for the close has returned, never inside it.
    virtual void close() = 0;
    // The editor's whole text, as it goes to the clipboard.
    virtual QString editorText() const = 0;
    virtual void setClipboardText(const QString &text) = 0;
    virtual void setBusyCursor(bool busy) = 0;

    // A speller's own message box, and its request to end the program.
    virtual void showInformation(const QString &caption, const QString &text) = 0;
    virtual void requestTermination() = 0;
};

} // namespace zorvik
