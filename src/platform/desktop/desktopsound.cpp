// The desktop's sound service: sound files through libcanberra on PulseAudio (or
// PipeWire's PulseAudio server), tones generated here and played with libpulse-simple.
#include "platform/desktop/soundservice.h"

#include <QFile>
#include <QLoggingCategory>

#include <canberra.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <vector>

Q_LOGGING_CATEGORY(lcSound, "zorvik.platform.sound")

namespace zorvik::platform {
namespace {
constexpr std::uint32_t SoundId = 1; // every sound of the program: a new one cancels the last
constexpr int ToneRate = 48000;
// WORKAROUND: PulseAudio drops the first few milliseconds of a new stream (up to 5 ms of
// a 10 ms tone were lost, measured on a null sink); the tone is preceded by silence, so
// that what is dropped is silence.
constexpr int ToneLeadMs = 20;
// The sound theme's event played for a file that cannot be played; the theme falls back
// from "bell-window-system" to "bell".
constexpr const char *DefaultEvent = "bell-window-system";
// The longest a waited-for sound may hold the caller.
constexpr auto LongestWait = std::chrono::seconds(60);

// The tone as 16-bit mono samples at ToneRate, starting and ending with a
// half-millisecond ramp so that it does not click, after `leadMs` of silence.
std::vector<std::int16_t> toneSamples(int frequency, int durationMs, int leadMs)
{
    const std::size_t lead = std::size_t(ToneRate) * std::size_t(leadMs) / 1000;
    const std::size_t count = std::size_t(ToneRate) * std::size_t(durationMs) / 1000;
    std::vector<std::int16_t> samples(lead + count, 0);
    if (frequency < 20 || frequency > 20000)
        return samples;
    const std::size_t ramp = std::min<std::size_t>(ToneRate / 2000, count / 2);
    for (std::size_t i = 0; i < count; ++i) {
        double level = 0.5;
        const std::size_t edge = std::min(i, count - 1 - i);
        if (edge < ramp)
            level *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(ramp));
        samples[lead + i] = std::int16_t(std::lround(
            32767.0 * level * std::sin(2 * std::numbers::pi * frequency * double(i) / ToneRate)));
    }
    return samples;
}

// Wakes a caller that waits for a sound to end.
struct Finish
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void finished(ca_context *, std::uint32_t, int, void *userdata)
{
    auto *finish = static_cast<Finish *>(userdata);
    std::lock_guard lock(finish->mutex);
    finish->done = true;
    finish->ended.notify_all();
}

bool cannotPlayFile(int error)
{
    return error == CA_ERROR_NOTFOUND || error == CA_ERROR_CORRUPT ||
           error == CA_ERROR_NOTSUPPORTED || error == CA_ERROR_ACCESS || error == CA_ERROR_IO ||
           error == CA_ERROR_TOOBIG;
}

class DesktopSoundService final : public SoundService
{
public:
    ~DesktopSoundService() override
    {
        if (m_context)
            ca_context_destroy(m_context);
    }

    bool playFile(const QString &path, bool wait) override
    {
        if (!connect())
            return false;
        ca_context_cancel(m_context, SoundId);
        const QByteArray file = QFile::encodeName(path);
        int error = play(wait, CA_PROP_MEDIA_FILENAME, file.constData());
        if (error == CA_SUCCESS)
            return true;
        if (cannotPlayFile(error)) {
            qCDebug(lcSound, "%s cannot be played (%s): the default sound instead",
                    file.constData(), ca_strerror(error));
            error = play(wait, CA_PROP_EVENT_ID, DefaultEvent);
            if (error == CA_SUCCESS)
                return false;
        }
        lost(error);
        return false;
    }

    bool playTone(int frequency, int durationMs) override
    {
        if (durationMs <= 0)
            return true;
        const std::vector<std::int16_t> samples = toneSamples(frequency, durationMs, ToneLeadMs);
        const pa_sample_spec format{PA_SAMPLE_S16LE, ToneRate, 1};
        int error = 0;
        pa_simple *stream = pa_simple_new(nullptr, "Zorvik", PA_STREAM_PLAYBACK, nullptr, "tone",
                                          &format, nullptr, nullptr, &error);
        if (!stream) {
            reportMissing(pa_strerror(error));
            return false;
        }
        m_missingReported = false;
        // Drained: the server has played every sample.
        const bool played = pa_simple_write(stream, samples.data(),
                                            samples.size() * sizeof(std::int16_t), &error) == 0 &&
                            pa_simple_drain(stream, &error) == 0;
        if (!played)
            qCInfo(lcSound, "tone not played: %s", pa_strerror(error));
        pa_simple_free(stream);
        return played;
    }

private:
    // Opens the connection to the sound server once; after a failure each call tries
    // again (a failed attempt takes about 2 ms when there is no server).
    bool connect()
    {
        if (m_context)
            return true;
        ca_context *context = nullptr;
        int error = ca_context_create(&context);
        if (error == CA_SUCCESS) {
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Zorvik",
                                    CA_PROP_APPLICATION_ID, "zorvik", nullptr);
            error = ca_context_set_driver(context, "pulse");
        }
        if (error == CA_SUCCESS)
            error = ca_context_open(context);
        if (error != CA_SUCCESS) {
            if (context)
                ca_context_destroy(context);
            reportMissing(ca_strerror(error));
            return false;
        }
        m_context = context;
        m_missingReported = false;
        return true;
    }

    // Plays one sound with one property; waits for its end when asked.
    int play(bool wait, const char *key, const char *value)
    {
        ca_proplist *properties = nullptr;
        if (ca_proplist_create(&properties) != CA_SUCCESS)
            return CA_ERROR_OOM;
        ca_proplist_sets(properties, key, value);
        int error;
        if (wait) {
            Finish finish;
            error = ca_context_play_full(m_context, SoundId, properties, finished, &finish);
            if (error == CA_SUCCESS) {
                std::unique_lock lock(finish.mutex);
                if (!finish.ended.wait_for(lock, LongestWait, [&] { return finish.done; })) {
                    // The callback must not outlive `finish`: stop the sound and wait
                    // for the cancelled callback.
                    lock.unlock();
                    ca_context_cancel(m_context, SoundId);
                    lock.lock();
                    finish.ended.wait(lock, [&] { return finish.done; });
                }
            }
        } else {
            error = ca_context_play_full(m_context, SoundId, properties, nullptr, nullptr);
        }
        ca_proplist_destroy(properties);
        return error;
    }

    // A failure that is no fault of the file: the connection is dropped and made again
    // on the next sound.
    void lost(int error)
    {
        qCInfo(lcSound, "sound not played: %s", ca_strerror(error));
        if (error == CA_ERROR_DISCONNECTED || error == CA_ERROR_STATE ||
            error == CA_ERROR_NOTAVAILABLE) {
            ca_context_destroy(m_context);
            m_context = nullptr;
        }
    }

    void reportMissing(const char *reason)
    {
        if (m_missingReported)
            return;
        m_missingReported = true;
        qCInfo(lcSound, "no sound server (%s): sounds are skipped", reason);
    }

    ca_context *m_context = nullptr;
    bool m_missingReported = false;
};
} // namespace

std::unique_ptr<SoundService> SoundService::createDesktopService()
{
    return std::make_unique<DesktopSoundService>();
}

} // namespace zorvik::platform
