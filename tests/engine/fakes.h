/*
 * Stands in for both sides of a TSpellChecker, so a test can drive a run with no engine and no
 * window: the checker calls the speller's Do* overrides and the host's interface methods, and the
 * test reads the outcome from public fields. The speller decodes each chunk with its language's
 * code page and asks the script's finder first. After that it looks for the earliest whole word
 * among its change lists and the scripted findings. Decisions that the checker passes on change
 * these lists, so later chunks get different answers. The host answers queries from fields the
 * test can set and turns each display, close, confirm or clipboard call into a list entry or a
 * counter.
 */
#pragma once

// Test doubles for the checker: a scripted speller and a recording host.

#include "engine/abstractspeller.h"
#include "engine/checkhost.h"
#include "engine/spellchecker.h"
#include "platform/text/codepage.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zorvik::test {

// One call the checker made of a speller.
struct SpellerCall
{
    // record() stores either the op name passed to check() or the name of the Do* method that was
    // called.
    QString op;   // "CheckText", "CheckTextContinued", "ChangeOnce", ...
    QString text; // the chunk (decoded) or the word
    QString arg;  // the new word, where there is one
    // Taken from the speller's Language when the call is recorded, so calls stay apart when
    // several spellers write to one log.
    TLanguage language = 0;
};

// A speller that reports given words with given codes. It finds the first listed
// word in a chunk as a whole word; its lists and user dictionary behave as an
// engine's would, so decisions can be followed across a run.
class ScriptedSpeller : public TAbstractSpeller
{
public:
    struct Script
    {
        QMap<QString, TSpellReturnCode> findings; // word -> code
        QMap<QString, QStringList> suggestions;   // word -> suggestions
        // Optional: when it is null, nothing is recorded. The vector belongs to the test and must
        // outlive the speller.
        std::vector<SpellerCall> *log = nullptr;
        bool disabled = false;
        // Asked first with each chunk (decoded): sets an offset, a length and a code
        // of the chunk's bytes and returns true to report that finding.
        std::function<bool(const QString &chunk, int &pos, int &len, TSpellReturnCode &code)>
            finder;
    };

    // The script is moved in, and its disabled flag is copied into Disabled.
    ScriptedSpeller(TLanguage language, TSpellChecker *checker, TSpellOptions options,
                    Script script)
        : TAbstractSpeller(language, checker, options), m_script(std::move(script))
    {
        Disabled = m_script.disabled;
    }

    // Public, so a test can preset them or inspect them. They are checked before the scripted
    // findings, and a word listed again in them gets its old replacement overwritten.
    QMap<QString, QString> changeOnce, changeAlways;
    // Exact, case-sensitive matches here suppress only scripted findings, never entries of the
    // change lists.
    QStringList ignored, userDict;

protected:
    // Positions are QString indices into the decoded chunk, and they equal byte offsets only where
    // the code page maps one byte to one character. On srcNoError, pos, errLen and the stored
    // error word are left untouched.
    TSpellReturnCode check(const char *text, std::uint16_t len, std::int32_t &pos,
                           std::int32_t &errLen, const char *op)
    {
        const platform::CodePage *cp = platform::CodePage::get(LanguageCodePage(Language));
        const QString chunk = cp->toUnicode(QByteArrayView(text, len));
        record(op, chunk);
        if (m_script.finder) {
            int at = 0, length = 0;
            TSpellReturnCode code = srcNoError;
            // The finder's finding wins outright, and the lists are not searched.
            if (m_script.finder(chunk, at, length, code)) {
                pos = at;
                errLen = length;
                m_errorWord = chunk.mid(at, length);
                return code;
            }
        }
        // Earliest listed word that stands as a whole word in the chunk.
        qsizetype best = -1;
        QString bestWord;
        TSpellReturnCode bestCode = srcNoError;
        // Each word stops at its first whole-word occurrence. For example, for "kot" in "kota kot"
        // the match at 0 fails because 'a' follows it, so the match at 5 counts. Because the
        // comparison is strict, a word found at the same spot in an earlier-searched list keeps
        // that list's code: changeAlways beats changeOnce, which beats findings.
        auto consider = [&](const QString &word, TSpellReturnCode code) {
            for (qsizetype at = chunk.indexOf(word); at >= 0; at = chunk.indexOf(word, at + 1)) {
                const bool leftOk = at == 0 || !chunk.at(at - 1).isLetterOrNumber();
                const qsizetype end = at + word.size();
                // An end at or past the chunk's size means the word closes the chunk.
                const bool rightOk = end >= chunk.size() || !chunk.at(end).isLetterOrNumber();
                if (leftOk && rightOk) {
                    if (best < 0 || at < best) {
                        best = at;
                        bestWord = word;
                        bestCode = code;
                    }
                    return;
                }
            }
        };
        // The change lists come first: a listed word reports the list's code.
        for (auto it = changeAlways.cbegin(); it != changeAlways.cend(); ++it)
            consider(it.key(), srcChangeAlways);
        for (auto it = changeOnce.cbegin(); it != changeOnce.cend(); ++it)
            consider(it.key(), srcChangeOnce);
        for (auto it = m_script.findings.cbegin(); it != m_script.findings.cend(); ++it) {
            if (!ignored.contains(it.key()) && !userDict.contains(it.key()))
                consider(it.key(), it.value());
        }
        if (best < 0)
            return srcNoError;
        pos = static_cast<std::int32_t>(best);
        errLen = static_cast<std::int32_t>(bestWord.size());
        m_errorWord = bestWord;
        // The replacement comes from whichever change list matched; a scripted finding leaves it
        // empty.
        m_replacement = bestCode == srcChangeAlways ? changeAlways.value(bestWord)
                        : bestCode == srcChangeOnce ? changeOnce.value(bestWord)
                                                    : QString();
        return bestCode;
    }

    TSpellReturnCode DoCheckText(const char *text, std::uint16_t len, std::int32_t &pos,
                                 std::int32_t &errLen) override
    {
        // The first and the continued check differ only in the op name they log; the speller
        // carries no state from one chunk to the next.
        return check(text, len, pos, errLen, "CheckText");
    }
    TSpellReturnCode DoCheckTextContinued(const char *text, std::uint16_t len, std::int32_t &pos,
                                          std::int32_t &errLen) override
    {
        return check(text, len, pos, errLen, "CheckTextContinued");
    }
    void DoChangeOnce(const QString &word, const QString &newWord) override
    {
        // Each call is logged before the list changes.
        record("ChangeOnce", word, newWord);
        changeOnce.insert(word, newWord);
    }
    void DoChangeAlways(const QString &word, const QString &newWord) override
    {
        record("ChangeAlways", word, newWord);
        changeAlways.insert(word, newWord);
    }
    void DoAddToUserDict(const QString &word) override
    {
        record("AddToUserDict", word);
        userDict.append(word);
    }
    void DoIgnoreAlways(const QString &word) override
    {
        record("IgnoreAlways", word);
        ignored.append(word);
    }
    void DoSuggest(const QString &word, QStringList &list) override
    {
        record("Suggest", word);
        // An unscripted word gives an empty list, so the caller's list is left as it was.
        // Suggestions it already holds are not appended again.
        for (const QString &s : m_script.suggestions.value(word))
            appendUnlessListed(list, s);
    }
    // Both return what the last reported finding stored.
    QString DoGetReplacement() override { return m_replacement; }
    QString DoGetErrorWord() override { return m_errorWord; }

private:
    void record(const QString &op, const QString &text, const QString &arg = {})
    {
        if (m_script.log)
            m_script.log->push_back({op, text, arg, Language});
    }

    Script m_script;
    QString m_errorWord;
    QString m_replacement;
};

// A host that records what the checker asks of it.
class FakeHost : public ISpellCheckHost
{
public:
    // Returned as it is by ignoreLinePrefixes().
    QString prefixes = QStringLiteral(">|");
    bool copyAll = false;
    bool monitoring = true;
    int words = 2;
    bool seen = false;
    bool oneWord = false;
    bool visible = false;
    // suggestionsContain() compares case-insensitively, and insertSuggestionFirst() prepends, so
    // the inserted word is read at index 0.
    QStringList variants;
    QString editor;

    // Each Show* call appends one entry and sets visible; close() clears visible and counts the
    // call.
    QStringList displays; // "ShowMisspelling:<caption>", "ShowNotice:...", "ShowRepeatedWord"
    QStringList clipboard;
    // One entry per setMonitorClipboard() call, in order, so a test sees every switch even when
    // the flag ends where it started.
    QList<bool> monitorHistory;
    int closeCount = 0;
    int confirmCount = 0;
    int focusCount = 0;
    // Goes up by one for each busy call and down by one for each not-busy call, so it returns to 0
    // after balanced calls.
    int busyDepth = 0;
    // Each entry is the caption and the text joined by "|".
    QStringList information;
    int terminationRequests = 0;

    QString ignoreLinePrefixes() const override { return prefixes; }
    bool copyAllWhenDone() const override { return copyAll; }
    bool monitorClipboard() const override { return monitoring; }
    void setMonitorClipboard(bool on) override
    {
        monitoring = on;
        monitorHistory.append(on);
    }
    int wordCount() const override { return words; }
    bool errorSeen() const override { return seen; }
    void setErrorSeen(bool s) override { seen = s; }
    bool oneWordMode() const override { return oneWord; }
    bool suggestionsContain(const QString &text) const override
    {
        return variants.contains(text, Qt::CaseInsensitive);
    }
    void insertSuggestionFirst(const QString &text) override { variants.prepend(text); }
    void focusSuggestionGroup() override { ++focusCount; }
    void ShowMisspelling(const QString &caption) override
    {
        displays << QStringLiteral("ShowMisspelling:") + caption;
        visible = true;
    }
    void ShowNotice(const QString &caption) override
    {
        displays << QStringLiteral("ShowNotice:") + caption;
        visible = true;
    }
    void ShowRepeatedWord() override
    {
        displays << QStringLiteral("ShowRepeatedWord");
        visible = true;
    }
    void ConfirmTextCorrect(int) override { ++confirmCount; }
    bool isVisible() const override { return visible; }
    void close() override
    {
        ++closeCount;
        visible = false;
    }
    QString editorText() const override { return editor; }
    void setClipboardText(const QString &text) override { clipboard << text; }
    void setBusyCursor(bool busy) override { busyDepth += busy ? 1 : -1; }
    void showInformation(const QString &caption, const QString &text) override
    {
        information << caption + QStringLiteral("|") + text;
    }
    void requestTermination() override { ++terminationRequests; }
};

} // namespace zorvik::test
