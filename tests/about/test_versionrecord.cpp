// The version record: the build embeds it in the program file, and it is read back
// from that file; a file without a whole record gives the build's version.
#include "about/versionrecord.h"

#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string_view>

using namespace zorvik;
using namespace std::literals;
using zorvik::test::readFileBytes;
using zorvik::test::writeFileBytes;

namespace {
// Lays out a record as an 8-byte tag, a 16-bit little-endian size, then the strings; sizeAdjust
// makes the stored size differ from the real one, which builds broken records.
QByteArray record(const QByteArray &strings, int sizeAdjust = 0)
{
    // The size counts the tag and the size field too: 38 bytes of strings give 48.
    const int size = 8 + 2 + strings.size() + sizeAdjust;
    QByteArray bytes("ZRVKVER1");
    bytes.append(static_cast<char>(size & 0xFF));
    // Only the low 16 bits are stored, so a record must stay under 65536 bytes.
    bytes.append(static_cast<char>(size >> 8));
    return bytes + strings;
}

class ProgramFile : public ::testing::Test
{
protected:
    // An empty path sends later tests back to the running program's own file.
    void TearDown() override { SetProgramFilePath({}); }
};
} // namespace

TEST(VersionRecord, ParsesWholeRecordsOnly)
{
    // The sv literal keeps its embedded NULs, so its size is 37, counting each explicit
    // terminator.
    const auto literal = "FileVersion\0"
                         "1.2.3\0"
                         "ProductName\0"
                         "Zorvik\0"sv; // and the end key
    // The extra NUL is the empty end key: 38 bytes in all.
    const QByteArray good = QByteArray(literal.data(), literal.size()) + '\0';
    // Bytes after the stored size are not part of the record and must be ignored.
    const auto parsed = ParseVersionRecord(record(good) + QByteArray("padding"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->strings.value(QStringLiteral("FileVersion")), QStringLiteral("1.2.3"));
    EXPECT_EQ(parsed->strings.value(QStringLiteral("ProductName")), QStringLiteral("Zorvik"));
    EXPECT_EQ(parsed->strings.size(), 2);

    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    // left(15) stops inside "1.2.3", before its NUL; left(18) ends right after it, with no end
    // key; -1 drops the end key's NUL; a size of 10 leaves no room for any string.
    const Case broken[] = {
        {"empty", {}},
        {"tag only", QByteArray("ZRVKVER1")},
        {"another tag", QByteArray("ZRVKVER2") + record(good).mid(8)},
        {"size beyond the bytes", record(good, +1)},
        {"size cuts the last key", record(good, -1)},
        {"size below the header", record(good, -good.size())},
        {"value not terminated", record(good.left(15))},
        {"no end key", record(good.left(18))},
    };
    for (const Case &c : broken)
        EXPECT_FALSE(ParseVersionRecord(c.bytes)) << c.what;
}

TEST(VersionRecord, TheBuildEmbedsItInTheProgramAndTheTests)
{
    for (const QString &file :
         {QStringLiteral("/proc/self/exe"), test::buildPath(QStringLiteral("bin/zorvik"))}) {
        const auto read = ReadVersionRecord(file);
        ASSERT_TRUE(read) << file.toStdString();
        EXPECT_EQ(read->strings.value(QStringLiteral("FileVersion")), BuildVersion());
        EXPECT_EQ(read->strings.value(QStringLiteral("ProductName")), QStringLiteral("Zorvik"));
    }
    EXPECT_FALSE(BuildVersion().isEmpty());
}

TEST(VersionRecord, FilesWithoutARecordGiveNone)
{
    const QString dir = test::testEnv().work;
    const QByteArray self = readFileBytes(QStringLiteral("/proc/self/exe"));
    // The head and the half must both be real truncations of this file.
    ASSERT_GT(self.size(), 4096);
    writeFileBytes(dir + QStringLiteral("/text"), "not a program\n");
    writeFileBytes(dir + QStringLiteral("/head"), self.left(64));
    writeFileBytes(dir + QStringLiteral("/cut"), self.left(self.size() / 2));
    const QString files[] = {
        dir + QStringLiteral("/missing"),
        dir + QStringLiteral("/text"),
        dir + QStringLiteral("/head"),                            // ELF header, no tables
        dir + QStringLiteral("/cut"),                             // section table cut off
        test::buildPath(QStringLiteral("lib/libzorvikspell.so")), // ELF without the record
    };
    for (const QString &file : files)
        EXPECT_FALSE(ReadVersionRecord(file)) << file.toStdString();
}

TEST_F(ProgramFile, TheVersionComesFromTheFileElseFromTheBuild)
{
    // A copy of this program whose record says 9.9.9 (the same length as the real
    // version): the version is read from the file, not from memory. (The debugging
    // information may hold a second copy of the record; both are changed.)
    const auto section = ReadElfSection(QStringLiteral("/proc/self/exe"), VersionSectionName);
    ASSERT_TRUE(section);
    QByteArray fakeVersion = BuildVersion().toUtf8();
    for (char &c : fakeVersion) {
        // Each digit from 0 to 8 becomes 9 ("1.2.3" becomes "9.9.9"), so the section keeps its
        // length and every file offset stays valid.
        if (c >= '0' && c <= '8')
            c = '9';
    }
    const QByteArray key = QByteArray("FileVersion") + '\0';
    QByteArray patched = *section;
    // Matching on the key as well changes only the FileVersion value.
    patched.replace(key + BuildVersion().toUtf8() + '\0', key + fakeVersion + '\0');
    ASSERT_NE(patched, *section);
    QByteArray self = readFileBytes(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(self.contains(*section));
    // QByteArray::replace changes every occurrence, so each copy of the section is patched.
    self.replace(*section, patched);
    const QString copy = test::testEnv().work + QStringLiteral("/zorvik-copy");
    ASSERT_TRUE(writeFileBytes(copy, self));

    SetProgramFilePath(copy);
    EXPECT_EQ(ProgramFileVersion(), QString::fromLatin1(fakeVersion));

    // A file without the record falls back to the build's version.
    SetProgramFilePath(test::buildPath(QStringLiteral("lib/libzorvikspell.so")));
    EXPECT_EQ(ProgramFileVersion(), BuildVersion());

    SetProgramFilePath({});
    EXPECT_EQ(ProgramFilePath(), QStringLiteral("/proc/self/exe"));
    EXPECT_EQ(ProgramFileVersion(), BuildVersion());
}
