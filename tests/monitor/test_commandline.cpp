// zorvik --help and --version run as the real program: they print and end without a
// display, beside a running instance, and leave no settings, registry or lock behind.
#include "platform/desktop/singleinstance.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace zorvik;

namespace {

struct ProgramRun
{
    int status = -1;
    QString out;
    QString err;
};

// The environment of a session: DISPLAY and QT_QPA_PLATFORM as given (empty: unset), and
// the logging rules (empty: none).
ProgramRun runProgram(const QStringList &args, const QString &folder,
                      const QString &display = QStringLiteral(":99999"),
                      const QString &platform = QStringLiteral("xcb"),
                      const QString &loggingRules = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_CONF"));
    if (loggingRules.isEmpty())
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
    else
        env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    // By default an X display that is not there: a program that opened one would fail.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(test::buildPath(QStringLiteral("bin/zorvik")), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWithoutTouchingAnything)
{
    QTemporaryDir folder;
    // A running instance holds the marker.
    platform::SingleInstanceLock running;
    ASSERT_EQ(running.acquire(QStringLiteral("Zorvik")),
              platform::SingleInstanceLock::Result::Acquired);

    const ProgramRun version = runProgram({QStringLiteral("--version")}, folder.path());
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("zorvik " ZORVIK_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();

    for (const char *option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ProgramRun help = runProgram({QLatin1String(option)}, folder.path());
        EXPECT_EQ(help.status, 0) << help.err.toStdString();
        EXPECT_TRUE(
            help.out.startsWith(QStringLiteral("Usage: zorvik [--help | --version | --verbose]\n")))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("$XDG_CONFIG_HOME/zorvik")));
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    }

    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no Zorvik.ini";
    EXPECT_FALSE(QDir(test::testEnv().config + QStringLiteral("/zorvik")).exists())
        << "no registry";
}

TEST(CommandLineTest, WithoutTheOptionsTheProgramStartsAsBefore)
{
    // Other arguments are not looked at: the start goes on, here to a display that is
    // not there or to none at all. Either ends with one line and status 1, not with
    // Qt's abort.
    struct Case
    {
        const char *display;
        const char *platform;
        const char *lastLine;
    };
    const Case cases[] = {
        {":99999", "xcb",
         "zorvik cannot connect to the graphical session (DISPLAY=:99999, WAYLAND_DISPLAY=)."},
        {"", "", "zorvik needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set."},
        {"", "xcb", "zorvik needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set."},
        // wayland looks for the compositor's socket by its default name: none here.
        {"", "wayland",
         "zorvik cannot connect to the graphical session (DISPLAY=, WAYLAND_DISPLAY=)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.display) + " " + c.platform);
        QTemporaryDir folder;
        const ProgramRun run =
            runProgram({QStringLiteral("--frobnicate")}, folder.path(), QLatin1String(c.display),
                       QLatin1String(c.platform));
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QLatin1String(c.lastLine));
        if (QLatin1String(c.lastLine).startsWith(QLatin1String("zorvik needs")))
            EXPECT_EQ(lines.size(), 1) << run.err.toStdString(); // nothing else is said
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no Zorvik.ini";
    }
}

TEST(CommandLineTest, OnlyWarningsAreLoggedUnlessVerboseOrTheRulesAskForMore)
{
    // The start logs the kind of session (an information line) before it fails to open
    // the display that is not there (an error, always printed).
    QTemporaryDir folder;
    const QString sessionLine = QStringLiteral("zorvik.platform.session: session: ");
    const struct
    {
        QStringList args;
        QString rules;
        bool logged;
    } cases[] = {
        {{}, {}, false},
        {{QStringLiteral("--verbose")}, {}, true},
        {{}, QStringLiteral("zorvik.platform.session.info=true"), true},
        {{}, QStringLiteral("zorvik.monitor.debug=true"), false},
        {{QStringLiteral("--verbose")}, QStringLiteral("zorvik.platform.*=false"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + " / " + c.rules.toStdString());
        const ProgramRun run = runProgram(c.args, folder.path(), QStringLiteral(":99999"),
                                           QStringLiteral("xcb"), c.rules);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err.contains(sessionLine), c.logged) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("could not connect to display")))
            << run.err.toStdString();
    }
}

} // namespace
