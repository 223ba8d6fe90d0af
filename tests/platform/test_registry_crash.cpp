// The registry file under SIGKILL: a writer updating it again and again is killed at 200
// points drawn over its writes; after each kill the file is, byte for byte, the file
// that the writes up to the last confirmed one made, or that one more write made, and
// reading it finds nothing damaged.
#include "registrycrash.h"
#include "support/killloop.h"
#include "support/testenv.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace zorvik;

namespace {

TEST(RegistryCrashTest, KilledWritesLeaveTheOldOrTheNewFileWhole)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/crash-XXXXXX"));
    QTemporaryDir referenceDir(QDir::currentPath() + QStringLiteral("/reference-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    // The same writes made without kills, one after another: the file after write n.
    platform::Registry reference(referenceDir.filePath(QStringLiteral("registry.reg")));
    QList<QByteArray> after{QByteArray()};
    auto fileAfter = [&](int n) {
        while (after.size() <= n) {
            EXPECT_TRUE(reference.writeKeys(test::registryCrashWrite(int(after.size()))));
            after << test::readFileBytes(reference.filePath());
        }
        return after[n];
    };
    int confirmed = 0;
    int unconfirmedFound = 0;

    test::KillLoopOptions options;
    options.program = test::buildPath(QStringLiteral("tests/registry_crash_writer"));
    options.arguments = [&](int) { return QStringList{path}; };
    const test::KillLoopResult result = test::runKillLoop(options, [&](const test::KilledRun &run) {
        for (const QString &line : run.confirmed) {
            EXPECT_EQ(line, QStringLiteral("written %1").arg(confirmed + 1)) << "run " << run.run;
            ++confirmed;
        }
        const QByteArray file = test::readFileBytes(path);
        if (file != fileAfter(confirmed)) {
            EXPECT_EQ(file, fileAfter(confirmed + 1))
                << "run " << run.run << ", killed at stop " << run.stop
                << ": neither the old nor the new file; confirmed " << confirmed;
            ++unconfirmedFound;
            ++confirmed; // the next run counts on from the file
        }
        EXPECT_EQ(test::registryCrashLast(platform::Registry(path)), confirmed);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bad"))) << "run " << run.run;
        return !::testing::Test::HasFailure();
    });
    EXPECT_EQ(result.runs, options.kills);
    const QStringList temporaries =
        QDir(dir.path()).entryList({QStringLiteral("registry.reg.tmp-*")}, QDir::Files);
    std::cout
        << "kills " << result.runs << " at " << result.distinctStops
        << " different system-call stops (" << result.stopsPerWrite
        << " a write), writes confirmed " << confirmed << ", made but not confirmed "
        << unconfirmedFound << ", temporaries left beside the registry "
        << temporaries.size() << std::endl;
    EXPECT_GT(unconfirmedFound, 0);
    // What a killed write left is cleared by the next write: at most the last kill's.
    EXPECT_LE(temporaries.size(), 1);
}

} // namespace
