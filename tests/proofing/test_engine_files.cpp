// The engine library's files that are not what they seem: FIFOs, devices, oversized
// files, and user dictionary lines that no word can be.

#include "enginetestutil.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik::test;

namespace {

std::string workFile(const std::string &name)
{
    return QDir(testEnv().work).filePath(QString::fromStdString(name)).toStdString();
}

void writeFile(const std::string &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Runs `open` (an engine call that opens `path`) with a bounded wait. An engine that
// waits on a FIFO fails the test, and is let go by a writer that comes and goes.
std::uint32_t openWithoutWaiting(const std::string &path,
                                 const std::function<std::uint32_t()> &open)
{
    auto call = std::async(std::launch::async, open);
    if (call.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the engine waits on " << path;
        do
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        while (call.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    }
    return call.get();
}

class EngineFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(EngineLibrary::get().handle, nullptr) << dlerror();
        ASSERT_EQ(lib.init(&id, &DefaultSpecialChars), 0u);
    }
    void TearDown() override { EXPECT_EQ(lib.terminate(id, 1), 0u); }

    const EngineLibrary &lib = EngineLibrary::get();
    std::uint32_t id = 0;
};

TEST_F(EngineFilesTest, OnlyRegularFilesWithinTheLimitAreOpened)
{
    const std::string fifo = workFile("fifo"), big = workFile("big.dic");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: past the user dictionary's size limit without taking room on disk.
    writeFile(big, "Zorvik\n");
    ASSERT_EQ(::truncate(big.c_str(), 65 * 1024 * 1024), 0);

    struct Case
    {
        const char *name;
        std::string path;
    };
    const Case userDicts[] = {{"a FIFO", fifo},
                              {"a device without end", "/dev/zero"},
                              {"a folder", testEnv().work.toStdString()},
                              {"a file past the limit", big}};
    for (const Case &c : userDicts) {
        SCOPED_TRACE(c.name);
        std::uint32_t udr = 0, readOnly = 0;
        const std::uint32_t result = openWithoutWaiting(c.path, [&] {
            return lib.openUdr(id, c.path.c_str(), 1, IgnoreAlwaysList, &udr, &readOnly);
        });
        EXPECT_EQ(result, SpellErrFileRead);
    }

    // A main dictionary or its affix file: the same.
    const std::string dic = workFile("pl_X.dic"), aff = workFile("pl_X.aff");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(PolishDictionary).replace(".dic", ".aff"),
                            QString::fromStdString(aff)));
    const Case mainDicts[] = {{"a FIFO as the .dic", fifo}, {"a device as the .dic", "/dev/null"}};
    for (const Case &c : mainDicts) {
        SCOPED_TRACE(c.name);
        ::unlink(dic.c_str());
        ASSERT_EQ(::symlink(c.path.c_str(), dic.c_str()), 0);
        MainDictRecord record{};
        const std::uint32_t result = openWithoutWaiting(
            c.path, [&] { return lib.openMdr(id, dic.c_str(), nullptr, 0, 1, 1045, &record); });
        EXPECT_EQ(result, SpellErrFileRead);
        if (result == 0)
            lib.closeMdr(id, &record);
    }
    ::unlink(dic.c_str());
    ASSERT_TRUE(QFile::copy(QString::fromStdString(PolishDictionary), QString::fromStdString(dic)));
    ::unlink(aff.c_str());
    ASSERT_EQ(::symlink(fifo.c_str(), aff.c_str()), 0);
    MainDictRecord record{};
    EXPECT_EQ(openWithoutWaiting(
                  fifo, [&] { return lib.openMdr(id, dic.c_str(), nullptr, 0, 1, 1045, &record); }),
              SpellErrFileRead);
}

TEST_F(EngineFilesTest, LinesNoWordCanBeAreSkippedAndPagingReachesTheEnd)
{
    // A word of the longest length the engine takes comes back; a longer line and a line
    // holding a NUL are no words. CR LF ends a line, and so does a lone CR.
    const std::string longest(1000, 'a'), tooLong(1001, 'b'), huge(20000, 'c');
    const std::string path = workFile("odd.dic");
    writeFile(path, "Alfa\n" + huge + "\nBeta\n" + tooLong + "\nGam" + std::string(1, '\0') +
                        "ma\n" + longest + "\nDelta\r\nJe\rden\n");
    EngineInstance engine(1045, PolishDictionary, path);
    const std::vector<std::string> expected = {"Alfa", "Beta", longest, "Delta", "Je", "den"};

    std::uint32_t size = 0;
    ASSERT_EQ(lib.getSizeUdr(engine.id(), engine.userDictId(), &size), 0u);
    EXPECT_EQ(size, expected.size());

    // Paging as a caller does: from the first entry on, by the count of each answer,
    // until the engine says the list ends. Count always matches the strings given, and
    // an entry longer than the whole buffer comes cut to fit rather than stopping it.
    auto page = [&](std::uint32_t list, std::uint16_t bufferSize) {
        std::vector<char> buffer(bufferSize, '\x7F');
        SpellResult result{};
        result.Buffer = buffer.data();
        result.BufferSize = bufferSize;
        std::vector<std::string> listed;
        std::uint32_t first = 0;
        for (int calls = 0; calls < 20; ++calls) {
            EXPECT_EQ(lib.getListUdr(engine.id(), list, first, &result), 0u);
            int strings = 0;
            for (const char *p = buffer.data(); *p; p += std::strlen(p) + 1, ++strings)
                listed.emplace_back(p);
            EXPECT_EQ(result.Count * (list == ChangeAlwaysList ? 2 : 1), strings);
            first += result.Count;
            if (result.Status == srcNoMoreSuggestions)
                return listed;
            if (result.Count == 0)
                break;
        }
        ADD_FAILURE() << "paging stops at entry " << first << " with a buffer of " << bufferSize;
        return listed;
    };
    for (const std::uint16_t bufferSize : {1024, 64, 3}) {
        SCOPED_TRACE(bufferSize);
        const std::vector<std::string> listed = page(engine.userDictId(), bufferSize);
        ASSERT_EQ(listed.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const size_t room = bufferSize - 2u;
            EXPECT_EQ(listed[i], expected[i].substr(0, std::min(expected[i].size(), room)));
        }
    }
    // A change list's entry is two strings: both are cut, each to half the buffer.
    ASSERT_EQ(lib.addChangeUdr(engine.id(), ChangeAlwaysList, longest.c_str(),
                               std::string(900, 'r').c_str()),
              0u);
    EXPECT_EQ(page(ChangeAlwaysList, 64),
              (std::vector<std::string>{std::string(30, 'a'), std::string(30, 'r')}));
    // A buffer that holds no character of an entry is refused rather than paged for ever.
    std::vector<char> tiny(2);
    SpellResult result{};
    result.Buffer = tiny.data();
    result.BufferSize = 2;
    EXPECT_EQ(lib.getListUdr(engine.id(), engine.userDictId(), 0, &result),
              SpellErrInvalidArgument);
    EXPECT_EQ(engine.check("Delta").status, srcNoError);
}

// A word whose line breaks off half-way (a full disk, a file size limit) is refused and
// leaves no fragment: the file is byte for byte what it was, the next word is whole,
// and adding the refused word again writes it once there is room.
TEST_F(EngineFilesTest, AFailedAddLeavesTheUserDictionaryAsItWas)
{
    // 409 lines of 10 bytes: the file ends 6 bytes before a 4 KiB page boundary, so the
    // new line's first 6 bytes ("zwykly") still fit on a full tmpfs of two pages.
    std::string before;
    for (int i = 0; i < 409; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "slowo%04d\n", i);
        before += line;
    }
    ASSERT_EQ(before.size(), 4090u);

    struct Case
    {
        const char *name;
        bool tmpfs;
    };
    for (const Case c : {Case{"a full tmpfs", true}, Case{"a file size limit", false}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = workFile(c.tmpfs ? "full" : "limited");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        bool mounted = false;
        if (c.tmpfs) {
            mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                              "size=8k,mode=0700") == 0;
            if (!mounted) {
                std::cerr << "tmpfs not mountable here (" << std::strerror(errno)
                          << "): only the file size limit is tried\n";
                continue;
            }
        }
        const std::string path = folder + "/CUSTOM.DIC", filler = folder + "/filler";
        writeFile(path, before);
        // What follows the old content; the old content itself must be whole.
        auto afterOld = [&] {
            const std::string now = readFileBytes(QString::fromStdString(path)).toStdString();
            EXPECT_EQ(now.compare(0, before.size(), before), 0);
            return now.size() < before.size() ? std::string("(cut)") : now.substr(before.size());
        };
        {
            EngineInstance engine(1045, PolishDictionary, path);
            std::uint32_t result = 0;
            if (c.tmpfs) {
                // Fill the rest of the file system.
                const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ASSERT_GE(fd, 0);
                const std::string block(1024, 'x');
                while (::write(fd, block.data(), block.size()) > 0) {
                }
                EXPECT_EQ(errno, ENOSPC);
                ::close(fd);
                result = engine.addWord(engine.userDictId(), "zwyklywyrazdodany");
            } else {
                FileSizeLimit limit(before.size() + 6);
                ASSERT_TRUE(limit.active());
                result = engine.addWord(engine.userDictId(), "zwyklywyrazdodany");
            }
            EXPECT_EQ(result, SpellErrFileWrite);
            EXPECT_EQ(afterOld(), "");
            // Known for the rest of the session all the same.
            EXPECT_EQ(engine.check("zwyklywyrazdodany").status, srcNoError);

            ::unlink(filler.c_str());
            EXPECT_EQ(engine.addWord(engine.userDictId(), "drugiwyraz"), 0u);
            EXPECT_EQ(engine.addWord(engine.userDictId(), "zwyklywyrazdodany"), 0u);
            EXPECT_EQ(afterOld(), "drugiwyraz\nzwyklywyrazdodany\n");
        }
        if (mounted) {
            EXPECT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
    }
}

} // namespace
