/*
 * Turns the settings into confirmation signals. Each event checks its switch, then the shared
 * helper picks either a 10 ms speaker tone or the wave file. After a correct text, a box may
 * follow as well.
 */
#include "confirmations.h"

#include "bleepint.h"
#include "playwav.h"

#include "platform/widgets/messagebox.h"

#include <QApplication>

namespace zorvik {
namespace {
template <std::size_t N>
void signal(const TShortString<N> &sound, std::uint16_t freq, bool speakerOnly)
{
    const QString file = sound.text();
    // The name is checked even when only the speaker would sound, so an empty name also silences
    // the tone.
    if (file.isEmpty())
        return;
    if (speakerOnly)
        Bleep(freq, 10);
    else
        PlayWaveFile(file, false);
}
} // namespace

void ConfirmClipboardChange(const TSettings &settings)
{
    if (settings.SoundOnClipboard)
        signal(settings.ClipboardSound, 3000, settings.SpeakerOnly);
}

void ConfirmTextCorrect(const TSettings &settings, int wordCount)
{
    // A wordCount below 1 plays no sound, and only the box can follow.
    if (wordCount == 1 && settings.SoundOnWordOk)
        signal(settings.WordOkSound, 2000, settings.SpeakerOnly);
    if (wordCount > 1 && settings.SoundOnTextOk)
        signal(settings.TextOkSound, 1000, settings.SpeakerOnly);
    if (settings.ConfirmWithDialog) {
        // The box has no owner and stays above every window, as a system-modal box.
        platform::MessageBox::show(
            {nullptr, QString::fromUtf16(TextCorrectMessage), QString::fromUtf16(TextCorrectTitle),
             platform::MessageBox::Icon::Information, platform::MessageBox::Buttons::Ok});
    }
}

} // namespace zorvik
