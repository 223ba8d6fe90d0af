#pragma once

// Wave files played through the desktop's sound service.

#include <QString>

namespace zorvik {

// Plays `fileName` and returns whether the sound service took the file itself. A bare
// name (no folder in it, like the defaults "WordOk.wav", "TekstOk.wav", "ClipBoard.wav")
// is taken from SoundFolder(). With `wait` false the call returns at once and the sound
// plays on; with `wait` true it returns when the sound has ended. A new sound replaces
// one that is still playing. A file that is missing or cannot be played gives the sound
// theme's default event sound instead (and false). Without a sound server nothing is
// played and the result is false.
bool PlayWaveFile(const QString &fileName, bool wait);

// The program's sound folder: "sounds" beside the program file, unless set (tests).
QString SoundFolder();
void SetSoundFolder(const QString &folder);
// The file a name stands for: a bare name in SoundFolder(), any other path as it is.
QString SoundFilePath(const QString &fileName);

} // namespace zorvik
