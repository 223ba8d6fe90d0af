// The Wayland clipboard against a compositor that misbehaves (zorvik_wlserver): it ends
// the watch, floods it, offers thousands of types, asks for our selection without
// reading, stops answering, or offers more text than is read. The watch must come back
// each time, and the next copy must be seen.
#include "platform/desktop/waylandclipboard.h"

#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik::platform;
using zorvik::test::buildPath;

namespace {
constexpr int Long = 30000; // a bound that a passing test never reaches

// The compositor, one per test, on a socket named after the test.
class Compositor
{
public:
    Compositor()
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_socket = QStringLiteral("wayland-%1-%2").arg(info->test_suite_name(), info->name());
        m_process.setProgram(buildPath(QStringLiteral("tests/zorvik_wlserver")));
        m_process.setArguments({m_socket});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start();
        qputenv("WAYLAND_DISPLAY", m_socket.toUtf8());
    }
    ~Compositor()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(Long))
            m_process.kill();
        QFile::remove(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(m_socket));
        qunsetenv("WAYLAND_DISPLAY");
    }
    bool saw(const QString &line) const { return m_lines.contains(line); }
    bool waitFor(const QString &line)
    {
        return QTest::qWaitFor([&] { return saw(line); }, Long);
    }
    // Runs a command and waits until it is done.
    bool run(const QString &command)
    {
        m_lines.removeAll(QStringLiteral("ok ") + command.section(u' ', 0, 0));
        m_process.write(command.toUtf8() + '\n');
        return waitFor(QStringLiteral("ok ") + command.section(u' ', 0, 0));
    }
    int devices() const
    {
        int n = 0;
        for (const QString &line : m_lines)
            n += line.startsWith(QStringLiteral("device "));
        return n;
    }

private:
    QString m_socket;
    QProcess m_process;
    QStringList m_lines;
};

// Short intervals, so that the tests wait little for what the program waits long for.
DataControl::Timing quick()
{
    DataControl::Timing timing;
    timing.connectWaitMs = 500;
    timing.pingIntervalMs = 200;
    timing.pingWaitMs = 2000; // also under the sanitizers, after a burst
    timing.firstRetryMs = 20;
    timing.lastRetryMs = 300;
    return timing;
}

struct Watcher
{
    WaylandClipboard clipboard{"test-mark"};
    QSignalSpy changed{&clipboard, &WaylandClipboard::changed};
    QSignalSpy watching{&clipboard, &WaylandClipboard::watchingChanged};

    bool start()
    {
        clipboard.setTiming(quick());
        QString why;
        if (!clipboard.start(&why)) {
            ADD_FAILURE() << qPrintable(why);
            return false;
        }
        return QTest::qWaitFor([&] { return !changed.isEmpty(); }, Long);
    }
    bool holds(const QString &text) const { return clipboard.content().value == text; }
    bool waitForText(const QString &text)
    {
        return QTest::qWaitFor([&] { return holds(text); }, Long);
    }
    // The watch was lost and has come back.
    bool waitForReturn()
    {
        return QTest::qWaitFor(
            [&] {
                return watching.size() >= 2 && !watching.first().at(0).toBool() &&
                       watching.last().at(0).toBool();
            },
            Long);
    }
    // A copy made now is seen, with its notice (once the watch works: a copy made
    // while it is lost is not seen).
    bool seesNextCopy(Compositor &compositor, const QString &text)
    {
        if (!QTest::qWaitFor([&] { return clipboard.isWatching(); }, Long))
            return false;
        changed.clear();
        return compositor.run(QStringLiteral("select text/plain;charset=utf-8 ") + text) &&
               QTest::qWaitFor([&] { return !changed.isEmpty() && holds(text); }, Long);
    }
};

int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}
} // namespace

// The compositor ends the watch: the connection is made again (also after attempts
// that the compositor ends at once), and the clipboard is watched as before.
TEST(DataControl, AnEndedWatchIsMadeAgain)
{
    Compositor compositor;
    ASSERT_TRUE(compositor.waitFor(QStringLiteral("ready")));
    Watcher watcher;
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(watcher.seesNextCopy(compositor, QStringLiteral("before")));

    ASSERT_TRUE(compositor.run(QStringLiteral("refuse on")));
    ASSERT_TRUE(compositor.run(QStringLiteral("finished")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.watching.isEmpty(); }, Long));
    EXPECT_FALSE(watcher.watching.first().at(0).toBool());
    EXPECT_FALSE(watcher.clipboard.isWatching());
    // Each new attempt is ended at once; the pauses between them grow. A copy made
    // meanwhile is not seen as one.
    ASSERT_TRUE(compositor.run(QStringLiteral("select text/plain;charset=utf-8 meanwhile")));
    watcher.changed.clear();
    ASSERT_TRUE(compositor.run(QStringLiteral("refuse off")));
    ASSERT_TRUE(watcher.waitForReturn());
    EXPECT_TRUE(watcher.clipboard.isWatching());
    // What the clipboard holds on the return is known, without a notice.
    EXPECT_TRUE(watcher.waitForText(QStringLiteral("meanwhile")));
    EXPECT_TRUE(watcher.changed.isEmpty());
    EXPECT_TRUE(watcher.seesNextCopy(compositor, QStringLiteral("after")));
}

// Bursts that overflow the connection: the last selection is read (on the same
// connection, or on a new one), and the next copy is seen.
TEST(DataControl, FloodsAndHugeOffersLeaveTheWatchWorking)
{
    const struct
    {
        const char *command;
        const char *last;
    } cases[] = {
        {"flood 1000", "flood 1000"},
        {"types 2 3000", "types 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        Compositor compositor;
        ASSERT_TRUE(compositor.waitFor(QStringLiteral("ready")));
        Watcher watcher;
        ASSERT_TRUE(watcher.start());
        ASSERT_TRUE(compositor.run(QString::fromLatin1(c.command)));
        EXPECT_TRUE(watcher.waitForText(QString::fromLatin1(c.last)));
        EXPECT_TRUE(watcher.seesNextCopy(compositor, QStringLiteral("after")));
    }
}

// A reader that asks for our selection again and again and never reads: the program
// serves a bounded number of them at once and keeps watching.
TEST(DataControl, UnreadRequestsForOurSelectionAreBounded)
{
    Compositor compositor;
    ASSERT_TRUE(compositor.waitFor(QStringLiteral("ready")));
    Watcher watcher;
    ASSERT_TRUE(watcher.start());
    const int before = openDescriptors();
    // More than a pipe holds, so that no writer is done at once.
    watcher.clipboard.setText(QString(100000, u'x'));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return compositor.saw(QStringLiteral("source text/plain;charset=utf-8 UTF8_STRING "
                                                   "text/plain STRING TEXT "
                                                   "application/x-zorvik-owner")); },
        Long));
    ASSERT_TRUE(compositor.run(QStringLiteral("ask 1500 text/plain;charset=utf-8")));
    EXPECT_TRUE(watcher.seesNextCopy(compositor, QStringLiteral("after")));
    EXPECT_LE(openDescriptors() - before, DataControl::MaxPendingWrites + 16);
}

// A compositor that stops answering is noticed by the round trip; the watch comes back
// once it answers again.
TEST(DataControl, AMuteCompositorIsNoticedAndTheWatchMadeAgain)
{
    Compositor compositor;
    ASSERT_TRUE(compositor.waitFor(QStringLiteral("ready")));
    Watcher watcher;
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(compositor.run(QStringLiteral("mute")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.watching.isEmpty(); }, Long));
    EXPECT_FALSE(watcher.watching.first().at(0).toBool());
    ASSERT_TRUE(compositor.run(QStringLiteral("unmute")));
    ASSERT_TRUE(watcher.waitForReturn());
    EXPECT_TRUE(watcher.seesNextCopy(compositor, QStringLiteral("after")));
}

// A text larger than is read is reported as too large, never taken cut off.
TEST(DataControl, ATextCutOffIsNotATextTaken)
{
    Compositor compositor;
    ASSERT_TRUE(compositor.waitFor(QStringLiteral("ready")));
    Watcher watcher;
    ASSERT_TRUE(watcher.start());
    watcher.changed.clear();
    ASSERT_TRUE(compositor.run(QStringLiteral("big text/plain;charset=utf-8 %1")
                                   .arg(WaylandClipboard::MaxTextBytes + 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.changed.isEmpty(); }, Long));
    const Clipboard::Content content = watcher.clipboard.content();
    EXPECT_TRUE(content.text);
    EXPECT_TRUE(content.tooLarge);
    EXPECT_TRUE(content.value.isEmpty());
}
