// The user dictionary under SIGKILL: a writer that adds words through the engine (and
// deletes some, which rewrites the file) is killed at 200 points drawn over its writes.
// After each kill the file holds whole lines only, every word whose adding was confirmed
// and none whose deleting was, and the next run opens it and adds on.
#include "support/killloop.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace zorvik;

namespace {

TEST(UserDictionaryCrashTest, KilledWritersLoseNoConfirmedWordAndLeaveWholeLines)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/crash-XXXXXX"));
    // A small main dictionary, so that a run starts fast; the words go to the user's.
    const QString mainDict = dir.filePath(QStringLiteral("pl_PL.dic"));
    ASSERT_TRUE(test::writeFileBytes(mainDict, "1\nkot\n"));
    ASSERT_TRUE(test::writeFileBytes(dir.filePath(QStringLiteral("pl_PL.aff")), "SET UTF-8\n"));
    const QString userDict = dir.filePath(QStringLiteral("CUSTOM.DIC"));

    QSet<QString> present;   // confirmed added and not confirmed deleted
    QSet<QString> deleted;   // confirmed deleted
    QSet<QString> attempted; // everything a run may have written
    int unconfirmedFound = 0;
    int deletions = 0;

    test::KillLoopOptions options;
    options.program = test::buildPath(QStringLiteral("tests/userdict_writer"));
    options.arguments = [&](int run) {
        return QStringList{test::buildPath(QStringLiteral("lib/libzorvikspell.so")), mainDict,
                           userDict, QString::number(run)};
    };
    const auto wordOf = [](int run, long i) { return QStringLiteral("żółw%1x%2").arg(run).arg(i); };
    // Six writes: four words added and one deleted, and the next word.
    options.spread = 6;
    const test::KillLoopResult result = test::runKillLoop(options, [&](const test::KilledRun &run) {
        long next = 0;        // the word the run was at when it was killed
        QString beingDeleted; // a deletion the run had begun, not confirmed
        for (const QString &line : run.confirmed) {
            const QStringList parts = line.split(u' ');
            const long i = parts.value(1).toLong();
            if (parts.value(0) == QLatin1String("added")) {
                EXPECT_EQ(i, next) << line.toStdString();
                present.insert(wordOf(run.run, i));
                next = i + 1;
                // The writer deletes word i - 2 after every fourth word.
                beingDeleted = i % 4 == 3 ? wordOf(run.run, i - 2) : QString();
            } else {
                EXPECT_EQ(parts.value(0), QStringLiteral("deleted")) << line.toStdString();
                present.remove(wordOf(run.run, i));
                deleted.insert(wordOf(run.run, i));
                beingDeleted.clear();
                ++deletions;
            }
        }
        for (long i = 0; i <= next; ++i)
            attempted.insert(wordOf(run.run, i));

        const QByteArray bytes = test::readFileBytes(userDict);
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n')) << "run " << run.run << ": a cut line";
        const QString text = QString::fromUtf8(bytes);
        EXPECT_EQ(text.toUtf8(), bytes) << "run " << run.run << ": not UTF-8";
        QSet<QString> inFile;
        static const QRegularExpression wordLine(QStringLiteral("^żółw\\d+x\\d+$"));
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(wordLine.match(line).hasMatch())
                << "run " << run.run << ": a line no writer wrote: " << line.toStdString();
            EXPECT_TRUE(attempted.contains(line)) << line.toStdString();
            EXPECT_FALSE(inFile.contains(line)) << "twice: " << line.toStdString();
            inFile.insert(line);
        }
        // A deletion made but not yet confirmed counts from now on.
        if (!beingDeleted.isEmpty() && !inFile.contains(beingDeleted)) {
            present.remove(beingDeleted);
            deleted.insert(beingDeleted);
            ++unconfirmedFound;
        }
        for (const QString &word : std::as_const(present))
            EXPECT_TRUE(inFile.contains(word))
                << "run " << run.run << ": lost " << word.toStdString();
        for (const QString &word : std::as_const(deleted))
            EXPECT_FALSE(inFile.contains(word))
                << "run " << run.run << ": came back " << word.toStdString();
        // A word whose adding was made but not yet confirmed counts from now on.
        for (const QString &word : std::as_const(inFile)) {
            if (!present.contains(word)) {
                ++unconfirmedFound;
                present.insert(word);
            }
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_EQ(result.runs, options.kills);
    const QStringList temporaries =
        QDir(dir.path()).entryList({QStringLiteral("CUSTOM.DIC.tmp-*")}, QDir::Files);
    std::cout << "kills " << result.runs << " at " << result.distinctStops
              << " different system-call stops (" << result.stopsPerWrite
              << " a write), words in the file " << present.size() << ", deletions " << deletions
              << ", made but not confirmed " << unconfirmedFound
              << ", temporaries beside the dictionary at the end " << temporaries.size()
              << std::endl;
    EXPECT_GT(deletions, 0);
    // What a killed rewrite left is cleared by the next rewrite: at most the last kill's.
    EXPECT_LE(temporaries.size(), 1);
}

} // namespace
