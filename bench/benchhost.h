/*
 * A check host for benchmarks that shows nothing on screen. Each setter and each focus or
 * termination call does nothing, and the getters give fixed answers. The calls that would show a
 * finding, confirm the text, close the host or show a message only add one to a public counter,
 * which the benchmark reads after the run.
 */
#pragma once

// A host of check runs for benchmarks: shows nothing, remembers how the run ended.

#include "engine/checkhost.h"

namespace zorvik::bench {

class NullHost : public ISpellCheckHost
{
public:
    QString ignoreLinePrefixes() const override { return QStringLiteral(">|"); }
    bool copyAllWhenDone() const override { return false; }
    // This stays true even after setMonitorClipboard(false), because the setter ignores its
    // argument.
    bool monitorClipboard() const override { return true; }
    void setMonitorClipboard(bool) override {}
    int wordCount() const override { return 2; }
    bool errorSeen() const override { return false; }
    void setErrorSeen(bool) override {}
    bool oneWordMode() const override { return false; }
    bool suggestionsContain(const QString &) const override { return false; }
    void insertSuggestionFirst(const QString &) override {}
    void focusSuggestionGroup() override {}
    void ShowMisspelling(const QString &) override { ++findings; }
    void ShowNotice(const QString &) override { ++findings; }
    void ShowRepeatedWord() override { ++findings; }
    void ConfirmTextCorrect(int) override { ++confirmed; }
    bool isVisible() const override { return false; }
    void close() override { ++closed; }
    QString editorText() const override { return {}; }
    void setClipboardText(const QString &) override {}
    void setBusyCursor(bool) override {}
    void showInformation(const QString &, const QString &) override { ++messages; }
    void requestTermination() override {}

    // Misspellings, notices and repeated words all add to this one count, so it cannot tell them
    // apart.
    long findings = 0;
    int confirmed = 0;
    int closed = 0;
    int messages = 0;
};

} // namespace zorvik::bench
