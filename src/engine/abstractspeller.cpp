/*
 * Applies the shared Disabled rule in front of each engine operation and forwards to the speller's
 * Do... implementation otherwise. A disabled speller reports every text as correct and leaves the
 * error outputs untouched.
 */
#include "abstractspeller.h"

namespace zorvik {

TAbstractSpeller::TAbstractSpeller(TLanguage language, TSpellChecker *checker,
                                   TSpellOptions options)
    : Language(language), Options(options), Checker(checker)
{
}

TAbstractSpeller::~TAbstractSpeller() = default;

TSpellReturnCode TAbstractSpeller::CheckText(const char *text, std::uint16_t len,
                                             std::int32_t &errorPos, std::int32_t &errorLen)
{
    // The error position and length are written only by DoCheckText, so a disabled speller leaves
    // the caller's values as they were.
    return Disabled ? TSpellReturnCode(srcNoError) : DoCheckText(text, len, errorPos, errorLen);
}

TSpellReturnCode TAbstractSpeller::CheckTextContinued(const char *text, std::uint16_t len,
                                                      std::int32_t &errorPos,
                                                      std::int32_t &errorLen)
{
    return Disabled ? TSpellReturnCode(srcNoError)
                    : DoCheckTextContinued(text, len, errorPos, errorLen);
}

void TAbstractSpeller::ChangeOnce(const QString &word, const QString &newWord)
{
    if (!Disabled)
        DoChangeOnce(word, newWord);
}

void TAbstractSpeller::ChangeAlways(const QString &word, const QString &newWord)
{
    if (!Disabled)
        DoChangeAlways(word, newWord);
}

void TAbstractSpeller::AddToUserDict(const QString &word)
{
    if (!Disabled)
        DoAddToUserDict(word);
}

void TAbstractSpeller::IgnoreAlways(const QString &word)
{
    if (!Disabled)
        DoIgnoreAlways(word);
}

void TAbstractSpeller::Suggest(const QString &word, QStringList &list)
{
    // Cleared before the Disabled test, so a disabled speller hands back an empty list rather than
    // the caller's old one.
    list.clear();
    if (!Disabled)
        DoSuggest(word, list);
}

QString TAbstractSpeller::GetReplacement()
{
    return Disabled ? QString() : DoGetReplacement();
}

QString TAbstractSpeller::GetErrorWord()
{
    return Disabled ? QString() : DoGetErrorWord();
}

void TAbstractSpeller::appendUnlessListed(QStringList &list, const QString &text)
{
    // With a list holding "Dom", appending "dom" does nothing, while "domy" is added.
    if (!list.contains(text, Qt::CaseInsensitive))
        list.append(text);
}

} // namespace zorvik
