/*
 * Resolves wave file names against one sound folder, either the one set through SetSoundFolder or
 * the sounds folder beside the executable. The resulting path goes to the desktop sound service.
 */
#include "playwav.h"

#include "platform/desktop/soundservice.h"

#include <QCoreApplication>
#include <QDir>

namespace zorvik {
namespace {
QString &chosenFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString SoundFolder()
{
    // An empty choice counts as none, so SetSoundFolder with an empty string brings back the
    // default.
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sounds");
}

void SetSoundFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QString SoundFilePath(const QString &fileName)
{
    // A name containing a slash is passed on unchanged, while "ok.wav" becomes
    // SoundFolder()/ok.wav.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return fileName;
    return QDir(SoundFolder()).filePath(fileName);
}

bool PlayWaveFile(const QString &fileName, bool wait)
{
    return platform::SoundService::instance().playFile(SoundFilePath(fileName), wait);
}

} // namespace zorvik
