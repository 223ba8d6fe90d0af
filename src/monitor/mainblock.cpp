#include "mainblock.h"

#include "monitor/commandline.h"
#include "monitor/form1.h"
#include "monitor/librarytests.h"

#include "engine/csapispeller.h"
#include "engine/spellchecker.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/session.h"
#include "platform/desktop/singleinstance.h"
#include "platform/desktop/terminationsignals.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/qttranslations.h"

#include "registration/dictionaryimages.h"
#include "registration/registration.h"

#include "imagepaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zorvik {
namespace {
// Dictionaries installed since the last start become languages of the program, as
// `zorvik-proofing register` would make them; what is registered already stays. Returns
// the images to keep up to date.
std::vector<proofing::TImageTask> registerInstalledDictionaries()
{
    QElapsedTimer timer;
    timer.start();
    const proofing::TRegistrationReport report =
        proofing::RegisterInstalledDictionaries(QCoreApplication::applicationDirPath());
    if (!report.error.isEmpty())
        qCWarning(lcMonitor, "dictionaries: %s", qUtf8Printable(report.error));
    qCInfo(
        lcMonitor, "dictionaries: %d registered now, %d in place, %d of other programs (%lld ms)",
        report.count(proofing::TRegistration::Registered),
        report.count(proofing::TRegistration::Unchanged),
        report.count(proofing::TRegistration::KeptOther), static_cast<long long>(timer.elapsed()));
    if (proofing::ImagesDisabled())
        return {};
    return proofing::ImageTasks(report);
}

// Qt ends a program whose display cannot be opened with qFatal, that is SIGABRT and a
// hint to reinstall. While the application object is made, a fatal message becomes one
// line that names the display, and status 1.
QtMessageHandler g_previousHandler = nullptr;
void displayFailureHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        g_previousHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "zorvik cannot connect to the graphical session (DISPLAY=%s, "
                         "WAYLAND_DISPLAY=%s).\n",
                 qgetenv("DISPLAY").constData(), qgetenv("WAYLAND_DISPLAY").constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// Whether the Qt platform asked for needs DISPLAY (Qt's default, xcb, does); offscreen
// and the like do not, and Qt's wayland finds the compositor's socket by its default
// name.
bool platformNeedsDisplay(const QByteArray &requested)
{
    const QByteArray chosen = requested.trimmed();
    return chosen.isEmpty() || chosen.startsWith("xcb");
}

// A Wayland desktop that lets no program watch the clipboard in the background: the user
// learns it once at start, with what can be done about it. With XWayland the program
// still listens to XWayland's copy of the clipboard, which some compositors keep up to
// date without focus and others do not.
void tellClipboardLimits(const platform::Clipboard &clipboard, platform::SessionKind session,
                         const QString &title)
{
    if (clipboard.watching() != platform::Clipboard::Watch::FocusOnly)
        return;
    const QString consequence =
        session == platform::SessionKind::WaylandWithXWayland
            ? QStringLiteral("Zorvik śledzi go przez XWayland, ale teksty kopiowane\r"
                             "w innych programach mogą nie zostać sprawdzone.")
            : QStringLiteral("Teksty kopiowane w innych programach\r"
                             "nie zostaną sprawdzone.");
    platform::MessageBox::information(
        nullptr,
        QStringLiteral("Ten pulpit Wayland (np. GNOME) nie pozwala programom\r"
                       "śledzić schowka w tle (nie ma protokołu data-control).\r") +
            consequence +
            QStringLiteral("\r\rCo możesz zrobić: przy logowaniu wybierz sesję X11\r"
                           "(np. „GNOME na Xorg”) albo pulpit, który ten protokół ma\r"
                           "(KDE Plasma, sway i inne oparte na wlroots)."),
        title);
}
} // namespace

int RunProgram(int argc, char **argv)
{
    // --help and --version end here: no display, no lock, no settings.
    if (const auto status = HandleCommandLine(argc, argv, stdout))
        return *status;
    // Without a display there is nothing to show a message in: one line, and the end.
    const platform::SessionEnvironment environment = platform::SessionEnvironment::current();
    if (platform::DetectSession(environment) == platform::SessionKind::NoDisplay &&
        platformNeedsDisplay(environment.qtPlatform)) {
        std::fputs("zorvik needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n",
                   stderr);
        return 1;
    }
    ConfigureLogging(VerboseRequested(argc, argv));
    // X11 or Wayland: the Qt platform is chosen before the application object exists.
    const platform::SessionKind session = platform::PrepareSession();
    // Message boxes need the application object, so it comes first.
    g_previousHandler = qInstallMessageHandler(displayFailureHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    const QString informacja = QStringLiteral("Informacja");

    // Both resource libraries must be the ones built with the program, now and at every
    // load.
    ExpectBuiltLibraries();
    if (!ResourceLibrariesPass()) {
        platform::MessageBox::information(
            nullptr, QStringLiteral("Uszkodzone lub nieobecne biblioteki dll"), informacja);
        return 1;
    }
    // One instance at a time.
    platform::SingleInstanceLock marker;
    const auto locked = marker.acquire(QString::fromUtf16(RunningMarkerName));
    if (locked == platform::SingleInstanceLock::Result::AlreadyRunning) {
        platform::MessageBox::information(
            nullptr, QStringLiteral("Program Zorvik jest już uruchomiony"), informacja);
        return 1;
    }
    if (locked == platform::SingleInstanceLock::Result::Failed)
        qCWarning(lcMonitor, "cannot create the running marker %s; starting without it",
                  qUtf8Printable(platform::SingleInstanceLock::lockFilePath(
                      QString::fromUtf16(RunningMarkerName))));

    std::vector<proofing::TImageTask> images = registerInstalledDictionaries();

    // The application: title, help file, icon. The form only hides on close, so
    // closing windows never ends the program.
    app.setQuitOnLastWindowClosed(false);
    app.setProperty("title", QString::fromUtf16(ApplicationTitle));
    app.setProperty("helpFile", QString::fromUtf16(HelpFileName));
    app.setWindowIcon(QIcon(QStringLiteral(":/program/ICON/MAINICON")));
    platform::installFontSubstitutes();
    platform::InstallQtTranslations(); // Qt's own buttons and dialogs in Polish
    // The checker accepts the program's edit controls and drives the engine libraries
    // of the registered proofing tools.
    TSpellChecker::RegisterStandardEditClasses();
    UseCSAPISpellers();

    // A kill or the end of the session ends the program in order: the loop ends and
    // the form is destroyed, which saves the settings.
    platform::TerminationSignals terminations;
    QObject::connect(&terminations, &platform::TerminationSignals::terminationRequested, &app,
                     [](int signo) {
                         qCInfo(lcMonitor, "signal %d: ending", signo);
                         QCoreApplication::quit();
                     });

    auto form = std::make_unique<TForm1>();
    // No taskbar entry: the form is a tool window (utility type, kept off the
    // taskbar). Set before the window exists natively; the form stays hidden.
    // Changing the flags puts the window back at its place taken as the frame's; the
    // place is the client area's (see windowPlace), so it is set again as such.
    const QPoint place = form->windowPlace();
    form->setWindowFlag(Qt::Tool, true);
    form->setWindowPlace(place);
    form->hide();
    // At logout the session manager may close the display right after asking for
    // the data; the settings are written then too.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, form.get(),
                     [&form](QSessionManager &) { form->SaveConfAtEnd(); });

    tellClipboardLimits(*form->clipboard(), session, informacja);
    form->TrayHostTimer->start(); // a desktop without a tray is told so, once
    form->preloadDictionaries(); // the first text is checked as fast as the next ones
    // Images missing, stale or damaged are built in the background; meanwhile Hunspell
    // answers.
    form->prepareDictionaryImages(std::move(images));
    // The very first start opens the configuration dialog, as soon as the message loop
    // runs: nothing is checked until a language is offered there and chosen.
    if (form->Settings.RunCount == 1)
        QTimer::singleShot(0, form.get(), &TForm1::OpenFirstStartDialog);
    qCInfo(lcMonitor, "resident, hidden (start %u)", form->Settings.RunCount);
    const int rc = app.exec();
    form->stopImagePreparation(); // the end does not wait for a build
    form->FormDestroy(); // SaveConf, its failure logged
    const bool saved = !form->recordUnsaved();
    form.reset();
    return saved ? rc : 1;
}

} // namespace zorvik
