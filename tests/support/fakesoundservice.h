#pragma once

// A sound service for tests: records every sound asked for instead of playing it.
// While it lives it is the service the program uses.

#include "platform/desktop/soundservice.h"

#include <QString>
#include <QStringList>

namespace zorvik::test {

class FakeSoundService final : public platform::SoundService
{
public:
    FakeSoundService() { setInstance(this); }
    ~FakeSoundService() override { setInstance(nullptr); }
    FakeSoundService(const FakeSoundService &) = delete;
    FakeSoundService &operator=(const FakeSoundService &) = delete;

    // Each sound as "file PATH" (" wait" added when waited for) or "tone FREQ DURATION".
    QStringList played;
    // What playFile and playTone answer.
    bool answer = true;

    bool playFile(const QString &path, bool wait) override
    {
        played << QStringLiteral("file ") + path + (wait ? QStringLiteral(" wait") : QString());
        return answer;
    }
    bool playTone(int frequency, int durationMs) override
    {
        played << QStringLiteral("tone %1 %2").arg(frequency).arg(durationMs);
        return answer;
    }
};

} // namespace zorvik::test
