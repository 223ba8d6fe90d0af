/*
 * Finds the engine library and main dictionary registered for a language and decides where the
 * user dictionary lives. Key paths are built from ProofingToolsKeyPath; FindProofingTools opens
 * the language's key, or its default sublanguage's, and accepts the two paths only when both are
 * absolute and name existing files. The user dictionary defaults to a file beside the main
 * dictionary when that folder is writable, and to the user's data folder otherwise.
 */
#include "proofingtools.h"

#include "platform/store/registry.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFileInfo>

namespace zorvik {

namespace {

} // namespace

QString RegisteredPath(const QString &value)
{
    // Only a leading '/' counts as absolute: "dicts/main.lex" or an empty value gives an empty
    // string.
    return value.startsWith(u'/') ? value : QString();
}

bool IsInstalledFile(const QString &path)
{
    if (RegisteredPath(path).isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString SpellingKeyPath(TLanguage language)
{
    return QString::fromUtf16(ProofingToolsKeyPath) +
           QStringLiteral("\\Spelling\\%1\\Normal").arg(language);
}

QString CustomDictionariesKeyPath()
{
    return QString::fromUtf16(ProofingToolsKeyPath) + QStringLiteral("\\Custom Dictionaries");
}

bool LanguageKeyExists(const platform::Registry &registry, TLanguage language)
{
    return registry.openKey(SpellingKeyPath(language)).isOpen();
}

TProofingTools FindProofingTools(const platform::Registry &registry, TLanguage language)
{
    TProofingTools tools;
    platform::RegistryKey key = registry.openKey(SpellingKeyPath(language));
    // Set before the lookups and reset to 0 when no key opens, so it always names the key the
    // paths came from.
    tools.keyLanguage = language;
    // The primary language's default sublanguage serves only text of the same code page:
    // Serbian in Cyrillic is not checked with the Croatian (Latin) dictionary.
    const TLanguage fallback = DefaultSublanguage(language);
    // For 3098, (3098 & 0x3FF) + 0x400 is 1050; that key is tried only when both languages have
    // the same code page. A language that is already its own default sublanguage, such as 1033, is
    // not opened twice.
    if (!key && fallback != language &&
        platform::languageCodePage(fallback) == platform::languageCodePage(language)) {
        tools.keyLanguage = fallback;
        key = registry.openKey(SpellingKeyPath(tools.keyLanguage));
    }
    if (!key) {
        tools.keyLanguage = 0;
        return tools;
    }
    // The key opening is recorded even when the files turn out to be missing; only found requires
    // both files.
    tools.keyOpened = true;
    tools.enginePath = key.readString(QString::fromUtf16(EngineValueName));
    tools.dictionaryPath = key.readString(QString::fromUtf16(DictionaryValueName));
    tools.found = IsInstalledFile(tools.enginePath) && IsInstalledFile(tools.dictionaryPath);
    return tools;
}

platform::RegistryKey OpenCustomDictionariesKey(platform::Registry &registry)
{
    return registry.createKey(CustomDictionariesKeyPath());
}

QString FolderPart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/usr/share/dict/main.lex" gives "/usr/share/dict/"; a path without a slash gives nothing,
    // so the default beside it is a bare "CUSTOM.DIC".
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString DefaultUserDictionaryBeside(const QString &dictionaryPath)
{
    return FolderPart(dictionaryPath) + QString::fromUtf16(DefaultUserDictionaryName);
}

QString UserDataUserDictionaryPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, like an unset one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/zorvik/") + QString::fromUtf16(DefaultUserDictionaryName);
}

QString DefaultUserDictionaryFor(const QString &dictionaryPath)
{
    // A relative or empty main dictionary path never puts the user dictionary beside it, whatever
    // the folder's permissions.
    return !RegisteredPath(dictionaryPath).isEmpty() &&
                   QFileInfo(FolderPart(dictionaryPath)).isWritable()
               ? DefaultUserDictionaryBeside(dictionaryPath)
               : UserDataUserDictionaryPath();
}

} // namespace zorvik
