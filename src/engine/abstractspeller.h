#pragma once

// The interface through which the checker talks to one speller bound to one language.

#include "engine/spelltypes.h"

#include <QString>
#include <QStringList>

namespace zorvik {

// Base of all spellers. The public operations carry the shared `Disabled` rule
// (a disabled speller passes every text, gives no suggestions and ignores every
// addition); each speller implements the protected `Do...` operations, declared in
// the order of the engine's slots. Words cross this interface as UTF-16 text; the
// speller converts them to its language's code page at its own boundary.
class TAbstractSpeller
{
public:
    TAbstractSpeller(TLanguage language, TSpellChecker *checker, TSpellOptions options);
    virtual ~TAbstractSpeller();

    TAbstractSpeller(const TAbstractSpeller &) = delete;
    TAbstractSpeller &operator=(const TAbstractSpeller &) = delete;

    TLanguage language() const { return Language; }
    TSpellOptions options() const { return Options; }
    TSpellChecker *checker() const { return Checker; }
    bool disabled() const { return Disabled; }

    // Text holds len characters of one chunk in the code page of the language.
    // Returns srcNoError and leaves errorPos/errorLen untouched when the chunk is
    // correct; otherwise the code of the first error, with its offset and length.
    TSpellReturnCode CheckText(const char *text, std::uint16_t len, std::int32_t &errorPos,
                               std::int32_t &errorLen);
    TSpellReturnCode CheckTextContinued(const char *text, std::uint16_t len, std::int32_t &errorPos,
                                        std::int32_t &errorLen);
    void ChangeOnce(const QString &word, const QString &newWord);
    void ChangeAlways(const QString &word, const QString &newWord);
    void AddToUserDict(const QString &word);
    void IgnoreAlways(const QString &word);
    // Clears list, then appends the suggestions in the engine's order, leaving out
    // a text the list already holds (whole text, case-insensitive).
    void Suggest(const QString &word, QStringList &list);
    QString GetReplacement();
    QString GetErrorWord();

    // Appends text to list unless the list holds it already, compared as the
    // check window's list box compares: whole text, without regard to case.
    static void appendUnlessListed(QStringList &list, const QString &text);

protected:
    virtual TSpellReturnCode DoCheckText(const char *text, std::uint16_t len,
                                         std::int32_t &errorPos, std::int32_t &errorLen) = 0;
    virtual TSpellReturnCode DoCheckTextContinued(const char *text, std::uint16_t len,
                                                  std::int32_t &errorPos,
                                                  std::int32_t &errorLen) = 0;
    virtual void DoChangeOnce(const QString &word, const QString &newWord) = 0;
    virtual void DoChangeAlways(const QString &word, const QString &newWord) = 0;
    virtual void DoAddToUserDict(const QString &word) = 0;
    virtual void DoIgnoreAlways(const QString &word) = 0;
    virtual void DoSuggest(const QString &word, QStringList &list) = 0;
    virtual QString DoGetReplacement() = 0;
    virtual QString DoGetErrorWord() = 0;

    const TLanguage Language;
    const TSpellOptions Options;
    TSpellChecker *const Checker; // not owned
    bool Disabled = false;
};

} // namespace zorvik
