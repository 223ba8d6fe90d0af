#pragma once

// Hunspell dictionaries on disk and the language identifiers they serve.

#include "engine/spelltypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik::proofing {

// The dictionary names (file names without ".dic") that can serve one language, in
// order of preference.
struct TDictionaryNames
{
    TLanguage language;
    QStringList names;
};

// One entry for each identifier of LanguageIds, in the same order.
const QList<TDictionaryNames> &dictionaryNameTable();

// The language a dictionary name serves ("pl_PL" → 1045, "de-DE" as "de_DE"; letter
// case is ignored); 0 when none does.
TLanguage languageForDictionaryName(const QString &name);

struct TFoundDictionary
{
    TLanguage language = 0;
    QString name;   // "pl_PL"
    QString path;   // absolute path of the .dic, file name as found
    QString target; // the file it resolves to, when it is a symbolic link
};

struct TDictionaryScan
{
    QList<TFoundDictionary> chosen; // at most one per language, in LanguageIds order
    QStringList notes;              // what was passed over and why
};

// Looks for <name>.dic with <name>.aff beside it (links followed, dangling ones
// skipped) in `folders`. For each language the first folder that has one of its
// names wins, and within a folder the name listed first.
TDictionaryScan findDictionaries(const QStringList &folders);

} // namespace zorvik::proofing
