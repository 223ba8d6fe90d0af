#pragma once

// The sound service (the Windows sndPlaySound and Beep): sound files and generated
// tones played through the desktop's sound server. Without a sound server every call
// returns false at once, having written one line to the log (zorvik.platform.sound).

#include <QString>

#include <memory>

namespace zorvik::platform {

class SoundService
{
public:
    virtual ~SoundService() = default;

    // Plays the sound file `path` (WAV or Ogg Vorbis). The sound replaces the one that
    // is playing. A file that cannot be found or played gives the sound theme's default
    // event sound instead. With `wait` false the call returns once the sound has
    // started; with `wait` true once it has ended. True when the file itself plays.
    virtual bool playFile(const QString &path, bool wait) = 0;

    // Plays a sine tone of `frequency` Hz for `durationMs` milliseconds and returns
    // when it has ended. A frequency outside 20..20000 Hz plays silence for the time.
    // True when the tone was played.
    virtual bool playTone(int frequency, int durationMs) = 0;

    // The service the program uses: the desktop's, unless tests set another one.
    static SoundService &instance();
    // Tests: makes `service` the one instance() returns (not owned); nullptr restores
    // the desktop's.
    static void setInstance(SoundService *service);

    // The desktop's service: libcanberra (PulseAudio backend) for files and the sound
    // theme, libpulse-simple for tones.
    static std::unique_ptr<SoundService> createDesktopService();
};

} // namespace zorvik::platform
