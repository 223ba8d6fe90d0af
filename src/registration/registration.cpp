/*
 * Writes, for each language that has a dictionary on disk, a registry key naming this program's
 * engine library and the .dic path. It also sets a shared user dictionary when none is set.
 * RegisterDictionaries scans the folders with findDictionaries and lets decide choose, per
 * language, whether to write the key, keep it, or leave another program's key alone. All writes go
 * into one writeKeys call; when that call fails, every language marked Registered becomes Failed
 * and the user dictionary is withdrawn. RegisterInstalledDictionaries first finds the engine
 * library relative to the program folder.
 */
#include "registration.h"

#include "engine/proofingtools.h"
#include "platform/store/registry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zorvik::proofing {
namespace {

bool isFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

// What to do with the key of a language found on disk.
enum class Action
{
    // Write writes the key; Keep leaves our own key as it is; KeepOther leaves a key filled in by
    // another registrar.
    Write,
    Keep,
    KeepOther,
};

// The same file: an engine path written by another tree may name it through a link.
bool sameFile(const QString &a, const QString &b)
{
    // Equal strings match even if no file exists. Otherwise both paths must resolve to one
    // existing file, because canonicalFilePath is empty for a missing one.
    if (a == b)
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// `dictionary` becomes the dictionary to write when the action is Write.
Action decide(const platform::Registry &registry, const QString &keyPath, const QString &engine,
              QString &dictionary, RegistrationPolicy policy)
{
    const platform::RegistryKey existing = registry.openKey(keyPath);
    if (!existing)
        return Action::Write;
    const QString oldEngine = existing.readString(QString::fromUtf16(EngineValueName));
    const QString oldDictionary = existing.readString(QString::fromUtf16(DictionaryValueName));
    // Ownership is judged only by the registrar value. Another registrar's key whose engine and
    // dictionary values are both empty is taken over.
    const bool ours = existing.readString(QString::fromUtf16(RegistrarValueName)) ==
                      QString::fromUtf16(RegistrarValue);
    if (!ours)
        return oldEngine.isEmpty() && oldDictionary.isEmpty() ? Action::Write : Action::KeepOther;
    if (oldEngine == engine && oldDictionary == dictionary)
        return Action::Keep;
    // Under KeepWorking, a registered dictionary that still exists is kept. If the old engine is
    // the same file as this one, the key is left alone; otherwise it is rewritten with this engine
    // and the old dictionary, even when the scan chose another file.
    if (policy == RegistrationPolicy::KeepWorking && isFile(oldDictionary)) {
        if (isFile(oldEngine) && sameFile(oldEngine, engine))
            return Action::Keep;
        // An engine of another tree (a build checkout, another installation) or none:
        // this tree's engine takes its place, the dictionary chosen stays.
        dictionary = oldDictionary;
    }
    return Action::Write;
}

} // namespace

QStringList EngineLibraryCandidates(const QString &programFolder)
{
    const QString name = QString::fromUtf16(EngineLibraryName);
    // The candidates are tried in this order. cleanPath collapses "..", so a program folder of
    // /usr/bin gives /usr/lib/<name> first.
    return {QDir::cleanPath(programFolder + QStringLiteral("/../lib/") + name),
            QDir::cleanPath(programFolder + QStringLiteral("/../lib/zorvik/") + name),
            QDir::cleanPath(programFolder + u'/' + name)};
}

QString FindEngineLibrary(const QString &programFolder)
{
    for (const QString &candidate : EngineLibraryCandidates(programFolder)) {
        if (isFile(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

bool TRegistrationReport::failed() const
{
    // KeptOther does not count as a failure.
    return !error.isEmpty() || count(TRegistration::Failed) > 0;
}

int TRegistrationReport::count(TRegistration::Outcome outcome) const
{
    return static_cast<int>(
        std::count_if(languages.cbegin(), languages.cend(),
                      [&](const TRegistration &r) { return r.outcome == outcome; }));
}

TRegistrationReport RegisterDictionaries(platform::Registry &registry, const QStringList &folders,
                                         const QString &enginePath, RegistrationPolicy policy)
{
    TRegistrationReport report;
    const TDictionaryScan scan = findDictionaries(folders);
    report.notes = scan.notes;

    // Everything to write goes into one update of the registry file.
    QList<platform::RegistryWrite> writes;
    for (const TFoundDictionary &found : scan.chosen) {
        // Starting from Unchanged means Keep needs no assignment.
        TRegistration registration{found, TRegistration::Unchanged};
        const QString keyPath = SpellingKeyPath(found.language);
        // A copy, because decide may replace it with the dictionary already registered.
        QString dictionary = found.path;
        switch (decide(registry, keyPath, enginePath, dictionary, policy)) {
        case Action::Keep:
            break;
        case Action::KeepOther:
            registration.outcome = TRegistration::KeptOther;
            break;
        case Action::Write:
            registration.outcome = TRegistration::Registered;
            writes.append(
                {keyPath,
                 {{QString::fromUtf16(EngineValueName), enginePath},
                  {QString::fromUtf16(DictionaryValueName), dictionary},
                  {QString::fromUtf16(RegistrarValueName), QString::fromUtf16(RegistrarValue)}}});
            break;
        }
        report.languages.append(registration);
    }

    // The user dictionary shared by all languages, when none is set.
    const QString userDictValue = QString::fromUtf16(UserDictionaryValueName);
    const platform::RegistryKey custom = registry.openKey(CustomDictionariesKeyPath());
    // A relative path counts as none (it would name a file in whatever folder the
    // program was started in).
    if (!custom || RegisteredPath(custom.readString(userDictValue)).isEmpty()) {
        const QString path = UserDataUserDictionaryPath();
        const QString folder = QFileInfo(path).absolutePath();
        // Only the folder is created here, not the file.
        if (QDir().mkpath(folder)) {
            report.userDictionary = path;
            writes.append({CustomDictionariesKeyPath(), {{userDictValue, path}}});
        } else {
            report.error = QStringLiteral("cannot create the folder %1").arg(folder);
        }
    }

    // An empty list of writes counts as success.
    if (writes.isEmpty() || registry.writeKeys(writes))
        return report;
    for (TRegistration &r : report.languages) {
        if (r.outcome == TRegistration::Registered)
            r.outcome = TRegistration::Failed;
    }
    // The error is set here only when the user dictionary was among the writes. A failure of
    // language keys alone shows through failed() by way of the Failed outcomes.
    if (!report.userDictionary.isEmpty()) {
        report.userDictionary.clear();
        report.error = QStringLiteral("cannot write the registry %1").arg(registry.filePath());
    }
    return report;
}

TRegistrationReport RegisterInstalledDictionaries(const QString &programFolder,
                                                  const QStringList &folders)
{
    const QString engine = FindEngineLibrary(programFolder);
    // Without an engine the report holds only the error, and the registry is not opened.
    if (engine.isEmpty()) {
        TRegistrationReport report;
        report.error = QStringLiteral("no engine library in %1")
                           .arg(EngineLibraryCandidates(programFolder).join(QStringLiteral(", ")));
        return report;
    }
    platform::Registry registry;
    return RegisterDictionaries(registry, folders, engine, RegistrationPolicy::KeepWorking);
}

} // namespace zorvik::proofing
