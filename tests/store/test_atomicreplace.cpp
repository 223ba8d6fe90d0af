// The one way files are replaced: permissions, refusals and failures leave the old file
// whole and no temporary behind. (Which links are followed: tests/settings.)
#include "platform/store/atomicreplace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using zorvik::platform::atomicReplace;
using zorvik::platform::ReplaceError;

namespace {

class AtomicReplace : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the created directory's
        // name, relative to the current directory.
        char pattern[] = "replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/file";
    }
    // The single quotes keep the path one shell word, and -- stops it being read as an option.
    void TearDown() override { std::system(("rm -rf -- '" + m_dir + "'").c_str()); }

    static std::string read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::string &path, const std::string &bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Every name but . and .. is listed, in readdir order. Comparing against {"file"} shows that
    // no temporary was left beside the target.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        DIR *dir = ::opendir(m_dir.c_str());
        while (const dirent *e = dir ? ::readdir(dir) : nullptr) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        }
        if (dir)
            ::closedir(dir);
        return names;
    }
    mode_t modeOf(const std::string &path) const
    {
        struct stat st
        {
        };
        // Only the permission, set-id and sticky bits are kept. A result of 0 means stat failed,
        // for example because there is no file.
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    std::string m_dir;
    std::string m_path;
};

TEST_F(AtomicReplace, KeepsTheOldPermissionsButNeverLetsOthersWrite)
{
    // The umask is fixed so new-file modes are known: 0666 & ~022 = 0644 and 0777 gives 0755. The
    // old umask is restored at the end.
    const mode_t umask = ::umask(022);
    // An existing file keeps its own mode, whatever newFileMode asks, except that group/other
    // write and the set-id bits are cleared: 0666 becomes 0644, 04755 becomes 0755, and 0600 stays
    // 0600.
    const struct
    {
        const char *name;
        mode_t before; // 0: no file yet
        mode_t newFileMode;
        mode_t after;
    } cases[] = {
        {"new file: the mode less the umask", 0, 0666, 0644},
        {"new file: never writable by others", 0, 0777, 0755},
        {"private file stays private", 0600, 0644, 0600},
        {"group may read", 0640, 0600, 0640},
        {"group and others lose write", 0666, 0644, 0644},
        {"set-id bits go", 04755, 0644, 0755},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(m_path.c_str());
        if (c.before) {
            write(m_path, "old");
            ASSERT_EQ(::chmod(m_path.c_str(), c.before), 0);
        }
        // The stat may fail when there is no old file, which is why the inode is compared only
        // when c.before is set.
        struct stat old
        {
        };
        ::stat(m_path.c_str(), &old);
        ReplaceError error;
        ASSERT_TRUE(atomicReplace(m_path, c.newFileMode, "new", &error)) << error.error;
        EXPECT_EQ(read(m_path), "new");
        EXPECT_EQ(modeOf(m_path), c.after);
        struct stat now
        {
        };
        ASSERT_EQ(::stat(m_path.c_str(), &now), 0);
        // A different inode shows that the content came from a new file renamed into place, not
        // from rewriting the old file.
        if (c.before) {
            EXPECT_NE(now.st_ino, old.st_ino) << "a new file renamed over the old one";
        }
        EXPECT_EQ(entries(), std::vector<std::string>{"file"});
    }
    ::umask(umask);
}

TEST_F(AtomicReplace, WhatIsNotReplacedStaysWholeAndLeavesNoTemporary)
{
    // Each case fails a different way. fill writes into the temporary's descriptor, and check is
    // given the temporary's path before any rename.
    const struct
    {
        const char *name;
        mode_t mode;
        std::function<bool(int)> fill;
        std::function<bool(const std::string &)> check;
        ReplaceError::Kind kind;
        int error;
    } cases[] = {
        {"the write fails", 0644, [](int) { errno = ENOSPC; return false; }, {},
         ReplaceError::Kind::System, ENOSPC},
        {"the check declines", 0644,
         [](int fd) { return zorvik::platform::writeAllTo(fd, "new", 3); },
         [](const std::string &temporary) {
             std::ifstream in(temporary);
             return std::string(std::istreambuf_iterator<char>(in), {}) != "new";
         },
         ReplaceError::Kind::Declined, 0},
        {"a file the user may not write", 0444,
         [](int fd) { return zorvik::platform::writeAllTo(fd, "new", 3); }, {},
         ReplaceError::Kind::System, EACCES},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error == EACCES && ::geteuid() == 0)
            continue; // the superuser may write any file
        ::unlink(m_path.c_str());
        write(m_path, "old");
        ASSERT_EQ(::chmod(m_path.c_str(), c.mode), 0);
        ReplaceError error;
        // A failed fill yields System with the errno it set (ENOSPC). A declining check yields
        // Declined with 0. A 0444 target is refused with EACCES even though the directory would
        // allow a rename.
        EXPECT_FALSE(atomicReplace(m_path, 0644, c.fill, &error, c.check));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.error, c.error);
        // In every case the old content survives and the temporary is removed.
        EXPECT_EQ(read(m_path), "old");
        EXPECT_EQ(entries(), std::vector<std::string>{"file"});
    }
}

} // namespace
