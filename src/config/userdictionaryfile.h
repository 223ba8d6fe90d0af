#pragma once

// The user dictionary file as the configuration dialog reads and writes it: the same
// file and format as the engine library's (platform/store/userdictionaryformat.h). The
// dialog lists the file's lines: every line, an empty one too, is one entry.

#include <QString>
#include <QStringList>

namespace zorvik {

struct TUserDictionaryRead
{
    bool exists = false;   // something is there under the name
    bool readable = false; // it is a file that could be read whole
    QStringList lines;
};

TUserDictionaryRead ReadUserDictionary(const QString &path);

// The lines of a file's bytes.
QStringList UserDictionaryLines(const QByteArray &bytes);

// Makes sure the file exists: a missing one is created empty (its folder too), an
// existing one is left untouched. False when it had to be created and could not be.
bool EnsureUserDictionary(const QString &path);

// Replaces the file with `words`, each followed by LF, through platform::atomicReplace
// (flushed to disk, the old file's permissions kept). False with a reason in `error` on
// failure; the old file is then whole.
bool WriteUserDictionary(const QString &path, const QStringList &words, QString *error);

// The words that appeared in the file while `list` was edited from its lines `base`,
// now that it holds `current` (words the engine added meanwhile): each once, in file
// order, without empty lines and without the words the list already has.
QStringList WordsAddedMeanwhile(const QStringList &list, const QStringList &base,
                                const QStringList &current);

} // namespace zorvik
