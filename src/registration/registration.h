#pragma once

// Registering the installed Hunspell dictionaries as the proofing tools of their
// languages: one key per language with the engine library and the dictionary, marked as
// ours, and the user dictionary when none is set. Used by `zorvik-proofing register`
// and by the program at every start.

#include "dictionaries.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zorvik::platform {
class Registry;
}

namespace zorvik::proofing {

// Where Debian's hunspell-* packages put their dictionaries.
inline constexpr auto SystemDictionaryFolder = u"/usr/share/hunspell";
inline constexpr auto EngineLibraryName = u"libzorvikspell.so";
// Marks the keys this code wrote, so that it changes only those.
inline constexpr auto RegistrarValueName = u"Registrar";
inline constexpr auto RegistrarValue = u"zorvik-proofing";

// Where the engine library lies for a program in `programFolder`, in the order tried:
// ../lib/ (the build tree: build/bin and build/lib), ../lib/zorvik/ (an installed
// command in $PREFIX/bin), and the program's own folder (the installed resident program
// in $PREFIX/lib/zorvik).
QStringList EngineLibraryCandidates(const QString &programFolder);
// The first candidate that is a file, as a canonical path; empty when there is none.
QString FindEngineLibrary(const QString &programFolder);

enum class RegistrationPolicy
{
    // `zorvik-proofing register`: keys we wrote follow what is found now (another
    // engine path, another dictionary).
    UpdateOwn,
    // The program's start: languages without a key are registered; a key we wrote is
    // rewritten when its dictionary file is gone, or when its engine is not the one of
    // this program's tree (another build or installation, or a file that is gone): the
    // engine is replaced and the dictionary stays, so that a choice made with
    // `zorvik-proofing register --dir` stays.
    KeepWorking,
};

struct TRegistration
{
    enum Outcome
    {
        Registered, // written now
        Unchanged,  // already in place
        KeptOther,  // registered by another program, left alone
        Failed,     // could not be written
    };
    TFoundDictionary dictionary;
    Outcome outcome = Unchanged;
};

struct TRegistrationReport
{
    QList<TRegistration> languages; // one per dictionary chosen by the scan
    QStringList notes;              // dictionaries passed over and why
    QString userDictionary;         // the user dictionary set now; empty when one was set
    QString error;                  // why the user dictionary could not be set
    bool failed() const;            // a key or the user dictionary could not be written
    int count(TRegistration::Outcome outcome) const;
};

// Scans `folders` (findDictionaries) and registers what it finds with `enginePath`
// (absolute) in `registry`; sets the user dictionary of all languages to
// UserDataUserDictionaryPath() when none is set, creating its folder. Running it again
// when nothing changed on disk writes nothing.
TRegistrationReport RegisterDictionaries(platform::Registry &registry, const QStringList &folders,
                                         const QString &enginePath, RegistrationPolicy policy);

// The program's start: registers the dictionaries of `folders` with the engine library
// found for `programFolder` (FindEngineLibrary) under KeepWorking, in the registry at
// its default place. Without an engine library nothing is registered and `error` says so.
TRegistrationReport RegisterInstalledDictionaries(const QString &programFolder,
                                                  const QStringList &folders = {
                                                      QString::fromUtf16(SystemDictionaryFolder)});

} // namespace zorvik::proofing
