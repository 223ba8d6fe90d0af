// Plays what it is told on standard input, one command a line, through the program's
// own sound functions, and answers each line when the call has returned:
//   bleep FREQ MS        -> "done ELAPSED_MS"
//   play FILE WAIT       -> "played RESULT ELAPSED_MS"   (WAIT 0 or 1; RESULT 0 or 1)
//   clipboard SPEAKER    -> "done"   ConfirmClipboardChange with ClipBoard.wav on
// Argument: the sound folder for bare names.
#include "settings/settings.h"
#include "signals/bleepint.h"
#include "signals/confirmations.h"
#include "signals/playwav.h"

#include <QApplication>
#include <QElapsedTimer>

#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        zorvik::SetSoundFolder(QString::fromLocal8Bit(argv[1]));
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "bleep") {
            int freq = 0, duration = 0;
            in >> freq >> duration;
            QElapsedTimer timer;
            timer.start();
            zorvik::Bleep(std::uint16_t(freq), duration);
            std::cout << "done " << timer.elapsed() << std::endl;
        } else if (command == "play") {
            std::string file;
            int wait = 0;
            in >> file >> wait;
            QElapsedTimer timer;
            timer.start();
            const bool played = zorvik::PlayWaveFile(QString::fromStdString(file), wait != 0);
            std::cout << "played " << played << ' ' << timer.elapsed() << std::endl;
        } else if (command == "clipboard") {
            int speaker = 0;
            in >> speaker;
            zorvik::TSettings settings;
            settings.SoundOnClipboard = true;
            settings.SpeakerOnly = speaker != 0;
            settings.ClipboardSound.setText(QStringLiteral("ClipBoard.wav"));
            zorvik::ConfirmClipboardChange(settings);
            std::cout << "done" << std::endl;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    return 0;
}
