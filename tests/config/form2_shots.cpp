// Screenshots of the configuration dialog's pages on a real X server (see
// screenshots.sh): the dialog with the real widgets and fonts, on a record and a user
// dictionary of a typical user, with Debian's Hunspell dictionaries registered.
// Usage: form2_shots OUTDIR   (DISPLAY set, QT_QPA_PLATFORM=xcb)
#include "config/form2.h"
#include "config/pagecontrol.h"
#include "fakehost.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "platform/widgets/resourcelibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>

using namespace zorvik;

namespace {
void registerLanguage(TLanguage id, const char *dic)
{
    platform::Registry registry;
    platform::RegistryKey key = registry.createKey(SpellingKeyPath(id));
    key.writeString(QStringLiteral("Engine"),
                    QStringLiteral(ZORVIK_BINARY_DIR "/lib/libzorvikspell.so"));
    key.writeString(QStringLiteral("Dictionary"),
                    QStringLiteral("/usr/share/hunspell/") + QLatin1String(dic));
}

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: form2_shots OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    TResourceLibrary::setFolder(QStringLiteral(ZORVIK_BINARY_DIR "/bin"));

    registerLanguage(1045, "pl_PL.dic");
    registerLanguage(1033, "en_US.dic");
    registerLanguage(2057, "en_GB.dic");
    registerLanguage(1031, "de_DE.dic");
    const QString dictionary = QDir::homePath() + QStringLiteral("/.local/share/zorvik/CUSTOM.DIC");
    QDir().mkpath(QFileInfo(dictionary).absolutePath());
    QFile file(dictionary);
    file.open(QIODevice::WriteOnly);
    file.write("Zorvik\nłódeczka\nKraków\nWikipedia\nżółwik\nAla\nbrzdąc\n");
    file.close();
    {
        platform::Registry registry;
        OpenCustomDictionariesKey(registry).writeString(QStringLiteral("1"), dictionary);
    }

    test::FakeConfigHost host;
    host.settings = test::FirstRunSettings();
    host.settings.Languages[42] = 1045;
    host.settings.Languages[6] = 1033;
    host.settings.TrayDefaultItem = 3;
    host.settings.SpellOptions = 2;
    // A sound chosen from a folder of its own: the field shows its file's name.
    host.settings.WordOkSound.setText(
        QStringLiteral("/usr/share/sounds/zorvik/potwierdzenia/poprawny-wyraz.wav"));

    TForm2 dialog(host);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog, 10000)) {
        std::fprintf(stderr, "the dialog was not shown\n");
        return 1;
    }
    const char *names[] = {"basic", "spelling", "signals", "languages", "dictionary", "appearance"};
    for (int page = 0; page < 6; ++page) {
        dialog.PageControl1->setCurrentIndex(page);
        if (page == 3)
            dialog.CheckListBox->setCurrentRow(42); // Polish, with its flag
        settle();
        const QRect frame = dialog.frameGeometry();
        const QPixmap shot =
            dialog.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString path = out + QStringLiteral("/config-%1.png").arg(QLatin1String(names[page]));
        if (!shot.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The appearance page's other sub-pages, for a look (not kept in the docs).
    const char *subpages[] = {"poprawa", "edytor", "wybor", "logo"};
    for (int sub = 0; sub < 4; ++sub) {
        dialog.PageControl2->setCurrentIndex(sub);
        settle();
        const QRect frame = dialog.frameGeometry();
        dialog.screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(out + QStringLiteral("/appearance-%1.png").arg(QLatin1String(subpages[sub])));
    }
    dialog.reject();
    return 0;
}
