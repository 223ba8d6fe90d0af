// The confirmations chosen by the settings, on a recording sound service; the sound
// folder; the desktop's service without a sound server.
#include "signals/bleepint.h"
#include "signals/confirmations.h"
#include "signals/playwav.h"

#include "platform/widgets/messagebox.h"
#include "support/fakesoundservice.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>

using namespace zorvik;
using platform::MessageBox;
using test::FakeSoundService;

namespace {
// The exact line the message box handler records for the text-correct dialog: "box", the title, a
// colon and the text. Cases that expect a dialog compare against it, so a change to the dialog's
// title or text must change this string too.
const QString Box = QStringLiteral("box Zorvik info ...: Sprawdzony tekst nie zawierał błędów.");

// Every sound switch on, the default file names, no speaker, no box; the sound service
// and the message boxes write into one list.
struct Confirmations : ::testing::Test
{
    // Judging by the expected lists, each request is recorded as a string such as "file
    // /snd/WordOk.wav" or "tone 3000 10". The box handler appends to the same list, so one
    // comparison checks both the order and the content of sounds and dialogs.
    FakeSoundService sound;
    TSettings settings;
    Confirmations()
    {
        // Bare names resolve against /snd, which gives the expected "file /snd/..." strings. The
        // destructor resets the folder so later tests see the default folder beside the program.
        SetSoundFolder(QStringLiteral("/snd"));
        settings.SoundOnClipboard = settings.SoundOnWordOk = settings.SoundOnTextOk = true;
        settings.ClipboardSound.setText(QStringLiteral("ClipBoard.wav"));
        settings.WordOkSound.setText(QStringLiteral("WordOk.wav"));
        settings.TextOkSound.setText(QStringLiteral("TekstOk.wav"));
        // Every dialog must have no owner, an information icon and only an OK button. It is logged
        // into sound.played, so a dialog's place relative to the sounds is checked, and the
        // handler answers Ok.
        MessageBox::setHandler([this](const MessageBox::Request &r) {
            EXPECT_EQ(r.owner, nullptr);
            EXPECT_EQ(r.icon, MessageBox::Icon::Information);
            EXPECT_EQ(r.buttons, MessageBox::Buttons::Ok);
            sound.played << "box " + r.title + ": " + r.text;
            return MessageBox::Ok;
        });
    }
    ~Confirmations() override
    {
        // An empty handler is set so later dialogs cannot reach this destroyed fixture through the
        // captured this.
        MessageBox::setHandler({});
        SetSoundFolder(QString());
    }
};
} // namespace

TEST_F(Confirmations, ClipboardSignal)
{
    struct Case
    {
        const char *name;
        std::function<void(TSettings &)> change;
        QStringList expected;
    };
    // The speaker swaps the wave file for a 3000 Hz, 10 ms tone, but only while the switch is on
    // and the name is non-empty; an empty name silences the speaker too. ConfirmWithDialog never
    // adds a box for the clipboard. An empty expected list means nothing is played or shown.
    const Case cases[] = {
        {"wave file", [](TSettings &) {}, {"file /snd/ClipBoard.wav"}},
        {"switch off", [](TSettings &s) { s.SoundOnClipboard = false; }, {}},
        {"switch off, speaker",
         [](TSettings &s) {
             s.SoundOnClipboard = false;
             s.SpeakerOnly = true;
         },
         {}},
        {"speaker", [](TSettings &s) { s.SpeakerOnly = true; }, {"tone 3000 10"}},
        {"empty name", [](TSettings &s) { s.ClipboardSound.setText({}); }, {}},
        {"empty name, speaker",
         [](TSettings &s) {
             s.ClipboardSound.setText({});
             s.SpeakerOnly = true;
         },
         {}},
        {"full path",
         [](TSettings &s) { s.ClipboardSound.setText("/home/ala/dźwięk.wav"); },
         {"file /home/ala/dźwięk.wav"}},
        {"no box for the clipboard",
         [](TSettings &s) { s.ConfirmWithDialog = true; },
         {"file /snd/ClipBoard.wav"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sound.played.clear();
        // Each case edits a copy, so the fixture's settings start the same for every case.
        TSettings s = settings;
        c.change(s);
        ConfirmClipboardChange(s);
        EXPECT_EQ(sound.played, c.expected);
    }
}

TEST_F(Confirmations, TextCorrectSignals)
{
    struct Case
    {
        const char *name;
        int wordCount;
        std::function<void(TSettings &)> change;
        QStringList expected;
    };
    const auto none = [](TSettings &) {};
    const auto speaker = [](TSettings &s) { s.SpeakerOnly = true; };
    // A word count of 1 picks the word signal (WordOk, 2000 Hz tone) and 2 picks the text signal
    // (TekstOk, 1000 Hz); each switch and name governs only its own signal. A count of 0 plays
    // nothing. A dialog comes after any sound and still appears for 0 words or with every sound
    // off.
    const Case cases[] = {
        {"one word", 1, none, {"file /snd/WordOk.wav"}},
        {"one word, speaker", 1, speaker, {"tone 2000 10"}},
        {"one word, switch off", 1, [](TSettings &s) { s.SoundOnWordOk = false; }, {}},
        {"one word, empty name, speaker",
         1,
         [](TSettings &s) {
             s.WordOkSound.setText({});
             s.SpeakerOnly = true;
         },
         {}},
        {"one word, text switch off",
         1,
         [](TSettings &s) { s.SoundOnTextOk = false; },
         {"file /snd/WordOk.wav"}},
        {"text", 2, none, {"file /snd/TekstOk.wav"}},
        {"text, speaker", 2, speaker, {"tone 1000 10"}},
        {"text, switch off", 2, [](TSettings &s) { s.SoundOnTextOk = false; }, {}},
        {"text, empty name", 2, [](TSettings &s) { s.TextOkSound.setText({}); }, {}},
        {"text, word switch off",
         2,
         [](TSettings &s) { s.SoundOnWordOk = false; },
         {"file /snd/TekstOk.wav"}},
        // NoShrink: a one-word text comes as 2 and gets the text signal only.
        {"one word with NoShrink",
         2,
         [](TSettings &s) { s.NoShrink = true; },
         {"file /snd/TekstOk.wav"}},
        {"one word with NoShrink, speaker",
         2,
         [](TSettings &s) {
             s.NoShrink = true;
             s.SpeakerOnly = true;
         },
         {"tone 1000 10"}},
        {"no word", 0, none, {}},
        {"box after the sound",
         2,
         [](TSettings &s) { s.ConfirmWithDialog = true; },
         {"file /snd/TekstOk.wav", Box}},
        {"box alone with every sound off",
         1,
         [](TSettings &s) {
             s.ConfirmWithDialog = true;
             s.SoundOnClipboard = s.SoundOnWordOk = s.SoundOnTextOk = false;
         },
         {Box}},
        {"box for a text without words",
         0,
         [](TSettings &s) { s.ConfirmWithDialog = true; },
         {Box}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sound.played.clear();
        TSettings s = settings;
        c.change(s);
        ConfirmTextCorrect(s, c.wordCount);
        EXPECT_EQ(sound.played, c.expected);
    }
}

TEST_F(Confirmations, PlayWaveFileAndBleepReachTheSoundService)
{
    // A bare name gets the folder prefix. A relative path with a folder in it and an absolute path
    // pass through unchanged, and waiting shows as a trailing " wait".
    EXPECT_TRUE(PlayWaveFile(QStringLiteral("WordOk.wav"), false));
    EXPECT_TRUE(PlayWaveFile(QStringLiteral("sub/a.wav"), true));
    // The fake's answer becomes PlayWaveFile's return value, so this checks that a failure reaches
    // the caller.
    sound.answer = false;
    EXPECT_FALSE(PlayWaveFile(QStringLiteral("/abs/b.wav"), false));
    Bleep(440, 250);
    // A negative duration reaches the service as 0, and the top 16-bit frequency passes unchanged.
    Bleep(65535, -5);
    EXPECT_EQ(sound.played, (QStringList{"file /snd/WordOk.wav", "file sub/a.wav wait",
                                         "file /abs/b.wav", "tone 440 250", "tone 65535 0"}));
}

TEST(SoundFolder, IsBesideTheProgramUnlessSet)
{
    // Without SetSoundFolder, the folder is "sounds" beside the executable.
    EXPECT_EQ(SoundFolder(), QCoreApplication::applicationDirPath() + "/sounds");
    EXPECT_EQ(SoundFilePath(QStringLiteral("TekstOk.wav")),
              QCoreApplication::applicationDirPath() + "/sounds/TekstOk.wav");
    SetSoundFolder(QStringLiteral("/x/y"));
    EXPECT_EQ(SoundFilePath(QStringLiteral("a b.wav")), QStringLiteral("/x/y/a b.wav"));
    // A name starting with "./" is kept as given rather than joined to the folder. An empty name
    // gives an empty path, not the folder.
    EXPECT_EQ(SoundFilePath(QStringLiteral("./a.wav")), QStringLiteral("./a.wav"));
    EXPECT_EQ(SoundFilePath(QString()), QString());
    SetSoundFolder(QString());
}

namespace {
QStringList soundLog;
// Only messages of the zorvik.platform.sound category are kept, so other logging cannot change the
// count checked below.
void keepSoundLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "zorvik.platform.sound")
        soundLog << message;
}
} // namespace

// No sound server: nothing is played, nothing waits on a server, and one line says so.
TEST(DesktopSound, WithoutAServerSkipsWithOneLogLine)
{
    // The PulseAudio client is pointed at a socket path that does not exist, so connecting fails
    // whether or not a server runs on the machine.
    qputenv("PULSE_SERVER", "unix:" + qgetenv("XDG_RUNTIME_DIR") + "/no-server");
    soundLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepSoundLog);
    {
        // The block destroys the service before the old handler is restored, so any message from
        // its teardown is counted too.
        const auto service = platform::SoundService::createDesktopService();
        EXPECT_FALSE(service->playFile(QStringLiteral("/nonexistent.wav"), false));
        EXPECT_FALSE(service->playTone(1000, 10));
        // Waiting playback and a 5-second tone must also fail at once rather than play.
        EXPECT_FALSE(service->playFile(QStringLiteral("/nonexistent.wav"), true));
        EXPECT_FALSE(service->playTone(1000, 5000));
    }
    qInstallMessageHandler(previous);
    qunsetenv("PULSE_SERVER");
    // Four failed calls give exactly one line, so the missing server is reported once, not once
    // per call.
    ASSERT_EQ(soundLog.size(), 1) << soundLog.join('\n').toStdString();
    EXPECT_TRUE(soundLog[0].startsWith("no sound server")) << soundLog[0].toStdString();
}
