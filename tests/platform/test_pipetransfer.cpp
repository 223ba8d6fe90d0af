/*
 * Tests PipeReader and PipeWriter on a real pipe. A reader takes a descriptor, a byte limit and a
 * time limit, and reports once through finished with an outcome (Complete, CutOff or Failed) and
 * the bytes it read. PipeWriter::start writes a buffer to a descriptor as a child of an owner
 * object, and the owner is left with no children once the writer is done or its reader is gone.
 */
#include "platform/desktop/pipetransfer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace zorvik::platform;

namespace {
// Opened close-on-exec. Both ends stay -1 if pipe2 fails, which each test checks before using
// them.
struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
};

constexpr int Long = 10000; // a time limit that a test never reaches
} // namespace

TEST(PipeTransfer, WriterToReaderWholeAndInOrder)
{
    // More than a pipe holds, so both sides wait on each other.
    QByteArray data;
    // Numbers separated by spaces, so a dropped or reordered chunk changes the content.
    for (int i = 0; data.size() < 3 * 1024 * 1024; ++i)
        data += QByteArray::number(i) + ' ';
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    // The limit is one more than the data, so end of file arrives before the limit and the result
    // is Complete, not CutOff.
    PipeReader reader(pipe.read, data.size() + 1, Long);
    QSignalSpy finished(&reader, &PipeReader::finished);
    QObject owner;
    PipeWriter::start(pipe.write, data, Long, &owner);
    ASSERT_TRUE(finished.wait(Long));
    EXPECT_EQ(finished.at(0).at(0).value<PipeReader::Outcome>(), PipeReader::Outcome::Complete);
    EXPECT_EQ(finished.at(0).at(1).toByteArray(), data);
}

// More than the limit is a cut-off, never a complete content; exactly the limit is whole.
TEST(PipeTransfer, ReaderCutsOffAtItsLimit)
{
    // In the first case the writer stays open, yet the reader still finishes: four bytes reach the
    // limit and it cuts off without waiting for end of file. With a limit of 0, any byte at all is
    // a cut-off.
    const struct
    {
        qint64 limit;
        QByteArray written;
        bool writerCloses;
        PipeReader::Outcome outcome;
        QByteArray data;
    } cases[] = {
        {4, "abcdefgh", false, PipeReader::Outcome::CutOff, "abcd"},
        {8, "abcdefghi", true, PipeReader::Outcome::CutOff, "abcdefgh"},
        {8, "abcdefgh", true, PipeReader::Outcome::Complete, "abcdefgh"},
        {0, "a", true, PipeReader::Outcome::CutOff, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.constData());
        Pipe pipe;
        ASSERT_GE(pipe.read, 0);
        PipeReader reader(pipe.read, c.limit, Long);
        QSignalSpy finished(&reader, &PipeReader::finished);
        ASSERT_EQ(::write(pipe.write, c.written.constData(), c.written.size()), c.written.size());
        if (c.writerCloses)
            ::close(pipe.write);
        ASSERT_TRUE(finished.wait(Long));
        EXPECT_EQ(finished.at(0).at(0).value<PipeReader::Outcome>(), c.outcome);
        EXPECT_EQ(finished.at(0).at(1).toByteArray(), c.data);
        if (!c.writerCloses)
            ::close(pipe.write);
    }
}

TEST(PipeTransfer, ReaderGivesUpOnAWriterThatHangs)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    // The writer stays open and silent, so after 50 ms the reader reports Failed together with the
    // two bytes it has, and reports only once.
    PipeReader reader(pipe.read, 1024, 50);
    QSignalSpy finished(&reader, &PipeReader::finished);
    ASSERT_EQ(::write(pipe.write, "ab", 2), 2);
    ASSERT_TRUE(finished.wait(Long));
    EXPECT_EQ(finished.at(0).at(0).value<PipeReader::Outcome>(), PipeReader::Outcome::Failed);
    EXPECT_EQ(finished.at(0).at(1).toByteArray(), QByteArray("ab"));
    EXPECT_EQ(finished.size(), 1);
    ::close(pipe.write);
}

TEST(PipeTransfer, WriterSurvivesAReaderThatLeft)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    ::close(pipe.read);
    QObject owner;
    PipeWriter::start(pipe.write, QByteArray(100000, 'x'), Long, &owner);
    // Without SIGPIPE ignored the process would end here; the writer ends itself.
    QTRY_VERIFY_WITH_TIMEOUT(owner.children().isEmpty(), Long);
    EXPECT_TRUE(owner.children().isEmpty());
}
