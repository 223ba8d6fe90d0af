// The temporaries of atomic replaces (the program's and the engine library's): a new
// write removes those of writers that are gone and keeps those of writers alive.
#include "platform/store/temporaryfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

int create(const QString &path, QString &temporary)
{
    std::string name;
    const int fd =
        zorvik::platform::createTemporaryBeside(QFile::encodeName(path).toStdString(), name, 0666);
    temporary = QFile::decodeName(QByteArray::fromStdString(name));
    return fd;
}

TEST(TemporaryFile, ANewWriteClearsTheTemporariesOfEndedWritersOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Zorvik.ini"));
    const QString mine = QStringLiteral("%1.tmp-%2-0").arg(file).arg(::getpid());
    const QString ended = QStringLiteral("%1.tmp-%2-3").arg(file).arg(endedProcess());
    const QStringList others = {
        file + QStringLiteral(".tmp-1-0"),           // a live process (init)
        file + QStringLiteral(".tmp-x-0"),           // not a writer's name
        file + QStringLiteral(".tmp-99999999999-0"), // no such process number
        dir.filePath(QStringLiteral("Other.ini.tmp-%1-0").arg(endedProcess())),
    };
    for (const QString &path : QStringList{mine, ended} + others)
        ASSERT_TRUE(touch(path)) << path.toStdString();

    QString temporary;
    const int fd = create(file, temporary);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Our own name is taken by a file left from before: the next number.
    EXPECT_EQ(temporary, QStringLiteral("%1.tmp-%2-1").arg(file).arg(::getpid()));
    EXPECT_TRUE(QFile::exists(temporary));
    EXPECT_FALSE(QFile::exists(ended));
    EXPECT_TRUE(QFile::exists(mine));
    for (const QString &path : others)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST(TemporaryFile, AFolderThatCannotBeWrittenGivesAnError)
{
    QString temporary;
    EXPECT_EQ(create(QStringLiteral("/nonexistent-folder/Zorvik.ini"), temporary), -1);
}

} // namespace
