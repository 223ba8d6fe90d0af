/*
 * Maps string-table identifiers to the engine's Polish texts, and a check's return code to the
 * identifier of the caption the check window shows for it; captionFor picks the identifier and
 * text turns it into words.
 */
#include "spellres.h"

namespace zorvik::SpellRes {

QString text(int id)
{
    switch (id) {
    case SIllegalJoin:
        return QStringLiteral("Nielegalne połączenie");
    case SCapitalization:
        return QStringLiteral("Błąd wielkości znaków");
    case SAbbreviation:
        return QStringLiteral("Skrót dopuszczalny");
    case SSentenceCapital:
        return QStringLiteral("Błąd wielkości znaków zdania");
    case SExtraSpaces:
        return QStringLiteral("Dodatkowe odstępy");
    case SMissingSpace:
        return QStringLiteral("Brakujące odstępy");
    case SInitialNumeral:
        return QStringLiteral("Liczby na początku słowa");
    case SRepeatedWord:
        return QStringLiteral("Powtórzone słowo");
    case SCheckError:
        // These texts keep printf-style %d and %s placeholders rather than %1, so QString::arg
        // does not fill them.
        return QStringLiteral("Błąd nr. %d podczas sprawdzania pisowni");
    case SLoadLibraryError:
        return QStringLiteral("Błąd podczas ładowania biblioteki DLL %s");
    case SFreeLibraryError:
        return QStringLiteral("Błąd podczas próby zwolnienia biblioteki DLL \u02D9%s");
    case SSuggestions:
        return QStringLiteral("&Propozycje");
    case SNotInDictionary:
        return QStringLiteral("Nie ma w słowni&ku:");
    default:
        return {};
    }
}

QString cantSpellCheck(const QString &componentName)
{
    // Unlike the table above, this text is English; the component name replaces %1.
    return QStringLiteral("You can't spell check %1.").arg(componentName);
}

int captionFor(TSpellReturnCode code)
{
    // Only the low 7 bits count, so a code of 0x81 reads as 1 (srcUnknownWord) and yields
    // SNotInDictionary.
    switch (code & 0x7F) {
    // An unknown word and a change-once share the not-in-dictionary caption.
    case srcUnknownWord:
    case srcChangeOnce:
        return SNotInDictionary;
    case srcIllegalJoin:
        return SIllegalJoin;
    case srcCapitalization:
        return SCapitalization;
    case srcAbbreviation:
        return SAbbreviation;
    case srcSentenceCapital:
        return SSentenceCapital;
    case srcRepeatedWord:
        return SRepeatedWord;
    case srcExtraSpaces:
        return SExtraSpaces;
    case srcMissingSpace:
        return SMissingSpace;
    case srcInitialNumeral:
        return SInitialNumeral;
    // srcNoError, srcChangeAlways and any code without a case get no caption.
    default:
        return 0;
    }
}

} // namespace zorvik::SpellRes
