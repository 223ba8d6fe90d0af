// The settings record under SIGKILL: a writer saving the record again and again is
// killed at 200 points drawn over its saves; after each kill Zorvik.ini is one whole
// record that a save wrote, no older than the last save confirmed, and the next run
// saves on.
#include "settingsimage.h"
#include "support/killloop.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace zorvik;

namespace {

TEST(SettingsCrashTest, KilledSavesLeaveAWholeRecordAndLoseNoConfirmedSave)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/crash-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Zorvik.ini"));
    std::uint32_t confirmed = 0; // the newest save confirmed (or found whole) so far
    int unconfirmedFound = 0;    // kills after a save was made but before it was told
    int killedInsideASave = 0;   // kills that left the save's temporary file behind
    QStringList temporaries;     // the files beside the record after the last kill

    test::KillLoopOptions options;
    options.program = test::buildPath(QStringLiteral("tests/settings_writer"));
    options.arguments = [&](int) { return QStringList{path}; };
    const test::KillLoopResult result = test::runKillLoop(options, [&](const test::KilledRun &run) {
        for (const QString &line : run.confirmed) {
            const QStringList words = line.split(u' ');
            EXPECT_EQ(words.value(0), QStringLiteral("saved")) << line.toStdString();
            const std::uint32_t n = words.value(1).toUInt();
            EXPECT_EQ(n, confirmed + 1) << "run " << run.run;
            confirmed = n;
        }
        const QByteArray file = test::readFileBytes(path);
        if (confirmed == 0 && file.isEmpty())
            return true; // killed before the first save
        TSettings record;
        record.fromBytes(file);
        const std::uint32_t n = record.RunCount;
        EXPECT_EQ(file.size(), 984) << "run " << run.run;
        EXPECT_EQ(file, test::settingsImage(n)) << "run " << run.run << ": not a whole record";
        EXPECT_TRUE(n == confirmed || n == confirmed + 1)
            << "run " << run.run << ": the file holds save " << n << ", confirmed " << confirmed;
        if (n == confirmed + 1) {
            ++unconfirmedFound;
            confirmed = n; // the next run counts on from the file
        }
        // A temporary that was not there before: this kill fell inside a save.
        QStringList now = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        now.removeAll(QStringLiteral("Zorvik.ini"));
        killedInsideASave += !now.isEmpty() && now != temporaries ? 1 : 0;
        temporaries = now;
        return !::testing::Test::HasFailure();
    });
    EXPECT_EQ(result.runs, options.kills);
    std::cout << "kills " << result.runs << " at " << result.distinctStops
              << " different system-call stops (" << result.stopsPerWrite
              << " a save), saves confirmed " << confirmed << ", made but not confirmed "
              << unconfirmedFound << ", killed inside a save (a temporary left) "
              << killedInsideASave << ", temporaries in the folder at the end "
              << temporaries.size() << std::endl;
    // The kills fell inside saves, not only between them; what they left is cleared by
    // the next save, so that at most the last kill's temporary is there.
    EXPECT_GT(killedInsideASave, 0);
    EXPECT_LE(temporaries.size(), 1);
}

} // namespace
