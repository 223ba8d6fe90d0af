// zorvik --help and --version run as the real program: they print and end without a
// display, beside a running instance, and leave no settings, registry or lock behind.
#include "platform/singleinstance.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

struct ProgramRun
{
    int status = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList &args, const QString &folder,
                      const QString &loggingRules = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_LOGGING_CONF"));
    if (loggingRules.isEmpty())
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
    else
        env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    // An X display that is not there: a program that opened one would abort.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99999"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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
    // Other arguments are not looked at: the start goes on, here to the display that
    // is not there.
    QTemporaryDir folder;
    const ProgramRun run = runProgram({QStringLiteral("--frobnicate")}, folder.path());
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("could not connect to display")))
        << run.err.toStdString();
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
        const ProgramRun run = runProgram(c.args, folder.path(), c.rules);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err.contains(sessionLine), c.logged) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("could not connect to display")))
            << run.err.toStdString();
    }
}

} // namespace
