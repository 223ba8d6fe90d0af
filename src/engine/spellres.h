#pragma once

// The spelling engine's texts, by string-table identifier.

#include "engine/spelltypes.h"

#include <QString>

namespace zorvik::SpellRes {

enum Id : int
{
    SIllegalJoin = 65280,
    SCapitalization = 65281,
    SAbbreviation = 65282,
    SSentenceCapital = 65283,
    SExtraSpaces = 65284,
    SMissingSpace = 65285,
    SInitialNumeral = 65286,
    SRepeatedWord = 65287,
    SCheckError = 65288,
    SLoadLibraryError = 65289,
    SFreeLibraryError = 65290,
    SSuggestions = 65310,
    SNotInDictionary = 65311,
};

// The text of an identifier; empty for an unknown one.
QString text(int id);

// The error for a check that cannot be done on an edit control of a foreign class.
QString cantSpellCheck(const QString &componentName);

// The caption id shown for a return code by the check window, or 0 for none
// (codes 0 and 2, and those that stop without a display). Looks at the low 7 bits.
int captionFor(TSpellReturnCode code);

} // namespace zorvik::SpellRes
