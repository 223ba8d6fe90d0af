#pragma once

// The host of a check run without a window: it records what the checker's displays
// would show, so that the driver can print the finding and go on.

#include "engine/checkhost.h"

#include <QString>
#include <QStringList>

namespace zorvik {
class TSpellChecker;
}

namespace zorvik::check {

class ConsoleHost : public ISpellCheckHost
{
public:
    explicit ConsoleHost(QString ignorePrefixes) : m_ignorePrefixes(std::move(ignorePrefixes)) {}

    // The checker whose findings the displays describe; suggestions are asked of it.
    void attach(TSpellChecker *checker) { m_checker = checker; }
    // Whether the displays fill the suggestion list (not needed for a bare word list).
    void setWantSuggestions(bool want) { m_wantSuggestions = want; }

    // State of the run as the displays and the checker left it.
    void startRun();
    bool closed() const { return m_closed; }
    bool displayed() const { return m_displayed; }
    void clearDisplayed() { m_displayed = false; }
    QString caption() const { return m_caption; }
    const QStringList &suggestions() const { return m_suggestions; }

    // A speller's message and its request to end the program.
    bool terminationRequested() const { return m_terminationRequested; }
    QString information() const { return m_information; }

    // ISpellCheckHost
    QString ignoreLinePrefixes() const override { return m_ignorePrefixes; }
    bool copyAllWhenDone() const override { return false; }
    bool monitorClipboard() const override { return false; }
    void setMonitorClipboard(bool) override {}
    int wordCount() const override { return 2; }
    bool errorSeen() const override { return m_errorSeen; }
    void setErrorSeen(bool seen) override { m_errorSeen = seen; }
    bool oneWordMode() const override { return false; }
    bool suggestionsContain(const QString &text) const override;
    void insertSuggestionFirst(const QString &text) override { m_suggestions.prepend(text); }
    void focusSuggestionGroup() override {}
    void ShowMisspelling(const QString &caption) override;
    void ShowNotice(const QString &caption) override;
    void ShowRepeatedWord() override;
    void ConfirmTextCorrect(int) override {}
    bool isVisible() const override { return false; }
    void close() override { m_closed = true; }
    QString editorText() const override { return {}; }
    void setClipboardText(const QString &) override {}
    void setBusyCursor(bool) override {}
    void showInformation(const QString &caption, const QString &text) override;
    void requestTermination() override { m_terminationRequested = true; }

private:
    void display(const QString &caption);

    TSpellChecker *m_checker = nullptr;
    QString m_ignorePrefixes;
    bool m_wantSuggestions = true;
    bool m_errorSeen = false;
    bool m_closed = false;
    bool m_displayed = false;
    QString m_caption;
    QString m_captionShown; // the caption m_caption was made from: made once per caption
    QStringList m_suggestions;
    bool m_terminationRequested = false;
    QString m_information;
};

// A caption as printed: without the accelerator "&" and without a trailing colon
// ("Nie ma w słowni&ku:" gives "Nie ma w słowniku").
QString plainCaption(const QString &caption);

} // namespace zorvik::check
