// The settings record's layout, its byte image, the atomic file write and the symbolic
// links it follows.
#include "settings/settings.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zorvik::test::readFileBytes;
using zorvik::test::writeFileBytes;

using namespace zorvik;

namespace {
// A record image with a distinct value in every byte.
QByteArray patternImage()
{
    // Byte i holds (i*7+3) mod 256. Byte 0 is 3 and byte 1 is 10, so SpellOptions reads 0x0A03
    // little-endian, as the short-image test expects.
    QByteArray image(static_cast<qsizetype>(SettingsSize), '\0');
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return image;
}
} // namespace

TEST(SettingsLayout, FieldsSitAtTheirOffsets)
{
    namespace L = settings_layout;
    struct Case
    {
        L::Field field;
        std::size_t offset, size;
    };
    const Case cases[] = {
        {L::SpellOptions, 0, 2},
        {L::HTMLSupport, 2, 1},
        {L::ShowHints, 9, 1},
        {L::Reserved10, 10, 2},
        {L::WindowLeft, 12, 2},
        {L::WindowTop, 14, 2},
        {L::EditorWidth, 16, 2},
        {L::TrayDefaultItem, 18, 1},
        {L::LogoTextColor, 20, 4},
        {L::LogoBackColor, 24, 4},
        {L::PopTextColor, 28, 4},
        {L::ListBackColor, 52, 4},
        {L::PopFontSize, 56, 1},
        {L::ListFontSize, 58, 1},
        {L::WordOkSound, 59, 256},
        {L::TextOkSound, 315, 256},
        {L::ClipboardSound, 571, 256},
        {L::SoundOnWordOk, 827, 1},
        {L::SoundOnClipboard, 829, 1},
        {L::FirstRunDate, 832, 8},
        {L::CorrectedWordCount, 840, 4},
        {L::ClipboardChangeCount, 844, 4},
        {L::RunCount, 848, 4},
        {L::Languages, 856, 114},
        {L::DefaultLanguage, 970, 1},
        {L::NoTrayAnimation, 972, 1},
        {L::SpeakerOnly, 975, 1},
        {L::IgnoreLinePrefixes, 976, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.field.offset, c.offset);
        EXPECT_EQ(c.field.size, c.size) << "at offset " << c.offset;
    }
    // The last field, IgnoreLinePrefixes, spans 976 to 983, so its end is the whole record's 984
    // bytes. Languages' 114 bytes are 57 two-byte entries.
    EXPECT_EQ(TSettings{}.toBytes().size(), 984);
}

TEST(SettingsImage, FieldsAreLittleEndianAtTheirOffsets)
{
    TSettings s;
    s.SpellOptions = 0x0102;
    s.MonitorClipboard = true;
    // 0xFFCE is -50 in 16-bit two's complement; it is stored low byte first, CE FF.
    s.WindowLeft = 0xFFCE; // -50
    s.LogoBackColor = 0x0000FF00;
    s.PopTextColor = 0x80000008;
    s.WordOkSound.setText(QStringLiteral("Żółw.wav"));
    // 1.5 as an IEEE 754 double is 0x3FF8000000000000; little-endian, that is six zero bytes, then
    // F8 3F.
    s.FirstRunDate = 1.5;
    s.RunCount = 0x01020304;
    s.Languages[42] = 1045;
    s.DefaultLanguage = 3;
    s.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
    const QByteArray b = s.toBytes();
    EXPECT_EQ(b.mid(0, 2), QByteArray("\x02\x01", 2));
    // MonitorClipboard is the flag at byte 8.
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b.mid(12, 2), QByteArray("\xCE\xFF", 2));
    EXPECT_EQ(b.mid(24, 4), QByteArray("\x00\xFF\x00\x00", 4));
    EXPECT_EQ(b.mid(28, 4), QByteArray("\x08\x00\x00\x80", 4));
    // Short string: length byte, then code page 1250 ("Ż" is 0xAF, "ó" 0xF3, "ł" 0xB3).
    EXPECT_EQ(b.mid(59, 9), QByteArray("\x08\xAF\xF3\xB3w.wav", 9));
    EXPECT_EQ(b.mid(832, 8), QByteArray("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8));
    EXPECT_EQ(b.mid(848, 4), QByteArray("\x04\x03\x02\x01", 4));
    // Entry 42 sits 84 bytes into Languages; 1045 is 0x0415, stored as 15 04.
    EXPECT_EQ(b.mid(856 + 2 * 42, 2), QByteArray("\x15\x04", 2));
    EXPECT_EQ(b[970], 3);
    EXPECT_EQ(b.mid(976, 3), QByteArray("\x02>|", 3));

    TSettings back;
    back.fromBytes(b);
    // Reading the image back must give a record equal field by field, not only byte by byte.
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.WordOkSound.text(), QStringLiteral("Żółw.wav"));
}

TEST(SettingsImage, RoundTripKeepsReservedBytesAndStringTails)
{
    // Every byte differs, so reserved bytes and the bytes after each string's end
    // must come back exactly; only flags are normalised to 0/1.
    QByteArray image = patternImage();
    // The flag bytes get 1 because reading normalises flags to 0 or 1; pattern values there would
    // come back changed and break the byte-for-byte comparison.
    const int flagOffsets[] = {2, 3, 4, 5, 6, 7, 8, 9, 827, 828, 829, 972, 973, 974, 975};
    for (int off : flagOffsets)
        image[off] = 1;
    image[59] = 3;  // WordOkSound: 3 characters, 252 bytes of remains after them
    image[976] = 2; // IgnoreLinePrefixes: 2 characters, 5 bytes after them
    TSettings s;
    s.fromBytes(image);
    EXPECT_EQ(s.toBytes(), image);

    // Shortening a string keeps the bytes after its new end.
    s.WordOkSound.setText(QStringLiteral("a"));
    const QByteArray changed = s.toBytes();
    EXPECT_EQ(changed[59], 1);
    EXPECT_EQ(changed[60], 'a');
    // After the single character at 60, bytes 61 to 314 keep the old image's bytes, including the
    // two characters the string no longer uses.
    EXPECT_EQ(changed.mid(61, 254), image.mid(61, 254));
}

TEST(SettingsImage, ShortStringsNeverReachPastTheirField)
{
    TSettings s;
    QByteArray image(static_cast<qsizetype>(SettingsSize), '\0');
    // An 8-byte field has a length byte and room for 7 characters, so a claimed length of 200 is
    // cut to the 7 bytes from 977 to 983.
    image[976] = static_cast<char>(200); // claims 200 characters in an 8-byte field
    image.replace(977, 7, "abcdefg");
    s.fromBytes(image);
    EXPECT_EQ(s.IgnoreLinePrefixes.text(), QStringLiteral("abcdefg"));
    s.IgnoreLinePrefixes.setText(QStringLiteral("0123456789"));
    // setText also cuts to 7 characters: "0123456789" keeps "0123456".
    EXPECT_EQ(s.IgnoreLinePrefixes.text(), QStringLiteral("0123456"));
    EXPECT_EQ(s.toBytes().size(), 984);
}

// What a short string can hold as it is: characters of code page 1250, no more than its
// length; the first other character is named (a pair of UTF-16 units is one character).
TEST(SettingsImage, ShortStringFitNamesTheFirstCharacterOrTheLimit)
{
    // missing is the first character outside code page 1250, or 0; length counts characters, not
    // UTF-16 units; tooLong is set when length exceeds maxLength.
    struct Case
    {
        QString text;
        std::size_t maxLength;
        char32_t missing;
        qsizetype length;
        bool tooLong;
    };
    // Examples: "a😀b" has length 3, though it is four UTF-16 units. A lone 0xD800 is itself the
    // missing character. The nine Polish letters fit the code page but exceed 7, so only tooLong
    // is set.
    const Case cases[] = {
        {QString(), 7, 0, 0, false},
        {QStringLiteral("/home/ala/Dźwięki/Żółw ą€.wav"), 255, 0, 29, false},
        {QStringLiteral("/home/ala/Dźwięki/звук.wav"), 255, U'з', 26, false},
        {QStringLiteral(">→|"), 7, U'→', 3, false},
        {QStringLiteral("a😀b"), 7, U'😀', 3, false},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), 7, 0xD800, 3, false},
        {QString(255, QLatin1Char('s')), 255, 0, 255, false},
        {QString(256, QLatin1Char('s')), 255, 0, 256, true},
        {QStringLiteral("ąęółśżźćń"), 7, 0, 9, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ShortStringFit fit = FitShortString(c.text, c.maxLength);
        EXPECT_EQ(fit.missing, c.missing);
        EXPECT_EQ(fit.length, c.length);
        EXPECT_EQ(fit.tooLong, c.tooLong);
        EXPECT_EQ(fit.fits(), c.missing == 0 && !c.tooLong);
        // Only texts that fit are stored, and they must come back unchanged through a
        // 255-character field.
        if (fit.fits()) { // stored as it is
            TShortString<255> stored;
            stored.setText(c.text);
            EXPECT_EQ(stored.text(), c.text);
        }
    }
}

// The default language by its identifier: found among the offered languages wherever
// they put it, none when it is not offered or has no menu slot.
TEST(SettingsImage, DefaultLanguageByIdentifier)
{
    // DefaultLanguage counts offered (nonzero) entries in table order from 0. With 1033 and 1045
    // offered, 1 selects 1045; once 1078 comes first, 1 selects 1033.
    TSettings s;
    s.Languages[6] = 1033;  // table index 7
    s.Languages[42] = 1045; // table index 43
    s.DefaultLanguage = 1;
    EXPECT_EQ(s.defaultLanguageId(), 1045);
    s.Languages[0] = 1078; // offered before it
    EXPECT_EQ(s.defaultLanguageId(), 1033);
    // 1045 is now third among 1078, 1033 and 1045, so its position is 2.
    s.setDefaultLanguageId(1045);
    EXPECT_EQ(s.DefaultLanguage, 2);
    s.setDefaultLanguageId(1049); // not offered
    EXPECT_EQ(s.DefaultLanguage, NoDefaultLanguage);
    EXPECT_EQ(s.defaultLanguageId(), 0);
    s.setDefaultLanguageId(0);
    EXPECT_EQ(s.DefaultLanguage, NoDefaultLanguage);
    // The eighth offered language has no slot in the menu.
    for (std::size_t i = 1; i <= 6; ++i)
        s.Languages[i] = static_cast<std::uint16_t>(2000 + i);
    // The loop overwrote entry 6 (1033). The offered order is 1078, 2001 to 2006, 1045, then 1053
    // at position 8, which gets NoDefaultLanguage.
    s.Languages[50] = 1053;
    s.setDefaultLanguageId(1053);
    EXPECT_EQ(s.DefaultLanguage, NoDefaultLanguage);
}

TEST(SettingsImage, ShortImageReadsAsFarAsItGoes)
{
    TSettings s;
    s.RunCount = 77;
    s.IgnoreLinePrefixes.setText(QStringLiteral(">|"));
    const QByteArray whole = patternImage();
    // 13 bytes cover 0 to 12: WindowLeft gets its low byte, its high byte is zero, and every field
    // beyond keeps its earlier value.
    s.fromBytes(whole.left(13)); // ends inside WindowLeft
    EXPECT_EQ(s.SpellOptions, 0x0A03);
    EXPECT_EQ(s.WindowLeft & 0xFF, static_cast<std::uint8_t>(whole[12]));
    EXPECT_EQ(s.WindowLeft >> 8, 0);
    EXPECT_EQ(s.RunCount, 77u);
    EXPECT_EQ(s.IgnoreLinePrefixes.text(), QStringLiteral(">|"));
}

TEST(SettingsDate, DaysSince30December1899)
{
    // 1 January 2000 is 36526 days after 30 December 1899, and 18:00 is 0.75 of a day.
    const QDateTime t(QDate(2000, 1, 1), QTime(18, 0));
    EXPECT_DOUBLE_EQ(toSettingsDate(t), 36526.75);
    EXPECT_EQ(fromSettingsDate(36526.75), t);
    EXPECT_EQ(fromSettingsDate(0).date(), QDate(1899, 12, 30));
    // What a damaged file may hold is no date, and no undefined conversion.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300})
        EXPECT_FALSE(fromSettingsDate(bad).isValid()) << bad;
}

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Zorvik.ini"));
    }
    // The temporary folder is made under the current directory, and SetUp stops the test if it
    // could not be created.
    QTemporaryDir m_dir{QDir::currentPath() + QStringLiteral("/settings-XXXXXX")};
    QString m_path;
};

TEST_F(SettingsFile, WriteReplacesTheFileAndLeavesNoTemporaries)
{
    ASSERT_TRUE(writeFileBytes(m_path, QByteArray(500, 'x')));
    // The owner-only mode set here must survive the replacement. ReadUser and WriteUser are also
    // reported because the test process owns the file.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray image = patternImage();
    QString error;
    ASSERT_TRUE(writeSettingsFile(m_path, image, &error)) << qPrintable(error);
    EXPECT_EQ(readFileBytes(m_path), image);
    EXPECT_EQ(QFileInfo(m_path).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Only the record's own name remains, so no temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Zorvik.ini")});

    const SettingsFileRead read = readSettingsFile(m_path);
    EXPECT_TRUE(read.exists);
    EXPECT_TRUE(read.readable);
    EXPECT_EQ(read.bytes, image);
}

TEST_F(SettingsFile, ReadsAtMostOneRecord)
{
    EXPECT_FALSE(readSettingsFile(m_path).exists);
    // A longer file is read only up to SettingsSize bytes; a shorter one is read whole.
    ASSERT_TRUE(writeFileBytes(m_path, patternImage() + QByteArray(1000, 'z')));
    EXPECT_EQ(readSettingsFile(m_path).bytes, patternImage());
    ASSERT_TRUE(writeFileBytes(m_path, QByteArray(10, 'a')));
    EXPECT_EQ(readSettingsFile(m_path).bytes, QByteArray(10, 'a'));

    // A FIFO by that name is not read (opening it would wait for a writer for ever).
    ASSERT_TRUE(QFile::remove(m_path));
    // Mode 0600 lets the owner open the FIFO. The read must still report it as existing but not
    // readable.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    const SettingsFileRead fifo = readSettingsFile(m_path);
    EXPECT_TRUE(fifo.exists);
    EXPECT_FALSE(fifo.readable);
}

TEST_F(SettingsFile, TemporariesOfKilledSavesNeitherPileUpNorBlockTheNextSave)
{
    // A process that has ended: its number names no process any more.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const QString prefix = m_path + QStringLiteral(".tmp-");
    const QString stale = prefix + QString::number(gone) + QStringLiteral("-0");
    const QString living = prefix + QStringLiteral("1-0"); // init's, alive
    const QString other = m_path + QStringLiteral(".tmp-notes");
    for (const QString &f : {stale, living, other})
        ASSERT_TRUE(writeFileBytes(f, "half a record"));
    // Every name this process could take next, as after a crash of a process with the
    // same number.
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE(
            writeFileBytes(prefix + QString::number(::getpid()) + u'-' + QString::number(n), "x"));

    QString error;
    ASSERT_TRUE(writeSettingsFile(m_path, patternImage(), &error)) << qPrintable(error);
    EXPECT_EQ(readFileBytes(m_path), patternImage());
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(living));
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(SettingsFile, InterruptedWriteLeavesTheOldFileWhole)
{
    const QByteArray old = patternImage();
    ASSERT_TRUE(writeFileBytes(m_path, old));
    QByteArray fresh(static_cast<qsizetype>(SettingsSize), '\x55');

    // The file size limit makes the write of the new image fail half-way.
    QString error;
    bool written = false;
    {
        // 500 bytes is below the 984-byte image, so the new image cannot be fully written. The
        // limit ends with this scope, before the file is read back.
        zorvik::test::FileSizeLimit limit(500);
        ASSERT_TRUE(limit.active());
        written = writeSettingsFile(m_path, fresh, &error);
    }

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    // The failed save must leave the old bytes in place and remove its partial temporary.
    EXPECT_EQ(readFileBytes(m_path), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Zorvik.ini")});
}

namespace {
// The target is stored as given, so a relative target resolves against the folder the link lies
// in.
bool makeLink(const QString &target, const QString &at)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}
} // namespace

TEST(SettingsFileLinks, FollowedOnlyWhenOwnedAndInsideTheFolder)
{
    const QByteArray old("the user's own file");
    struct Case
    {
        const char *name;
        // Plants the links in `in` (the record's folder) and files in `out` (elsewhere);
        // returns the file the save would write through the links.
        std::function<QString(const QString &in, const QString &out)> plant;
        bool followed;
    };
    // Only the last two cases end inside `in`; every case whose resolved path leaves it must be
    // refused.
    const Case cases[] = {
        {"to a file out of the folder",
         [&](const QString &in, const QString &out) {
             writeFileBytes(out + "/.bashrc", old);
             makeLink(out + "/.bashrc", in + "/Zorvik.ini");
             return out + "/.bashrc";
         },
         false},
        {"dangling, out of the folder",
         [&](const QString &in, const QString &out) {
             makeLink(out + "/new", in + "/Zorvik.ini");
             return out + "/new";
         },
         false},
        {"to a link in the folder that leads out",
         [&](const QString &in, const QString &out) {
             writeFileBytes(out + "/.bashrc", old);
             makeLink(out + "/.bashrc", in + "/inner");
             // "inner" resolves inside `in`, but inner itself points out.
             makeLink("inner", in + "/Zorvik.ini");
             return out + "/.bashrc";
         },
         false},
        {"through a linked folder that leads out",
         [&](const QString &in, const QString &out) {
             writeFileBytes(out + "/.bashrc", old);
             makeLink(out, in + "/sub");
             // The path names a file under `in`, yet `sub` is a link to `out`.
             makeLink("sub/.bashrc", in + "/Zorvik.ini");
             return out + "/.bashrc";
         },
         false},
        {"up and out by a relative path",
         [&](const QString &in, const QString &out) {
             writeFileBytes(out + "/.bashrc", old);
             // Resolves as ../out/.bashrc from `in`.
             makeLink("../" + QFileInfo(out).fileName() + "/.bashrc", in + "/Zorvik.ini");
             return out + "/.bashrc";
         },
         false},
        {"to a file in the folder",
         [&](const QString &in, const QString &) {
             writeFileBytes(in + "/real.ini", old);
             makeLink("real.ini", in + "/Zorvik.ini");
             return in + "/real.ini";
         },
         true},
        {"dangling, in a sub folder",
         [&](const QString &in, const QString &) {
             QDir(in).mkdir("sub");
             // The dangling target lies in a subfolder of `in`, so the save creates fresh.ini
             // there.
             makeLink(in + "/sub/fresh.ini", in + "/Zorvik.ini");
             return in + "/sub/fresh.ini";
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base(QDir::currentPath() + QStringLiteral("/links-XXXXXX"));
        ASSERT_TRUE(base.isValid());
        const QString in = base.filePath("in"), out = base.filePath("out");
        ASSERT_TRUE(QDir().mkpath(in) && QDir().mkpath(out));
        const QString target = c.plant(in, out);
        const QString ini = in + "/Zorvik.ini";
        ASSERT_TRUE(QFileInfo(ini).isSymLink());
        // Empty when the target does not exist yet, as in the dangling cases.
        const QByteArray before = readFileBytes(target);

        QString error;
        const bool written = writeSettingsFile(ini, patternImage(), &error);

        EXPECT_EQ(written, c.followed) << qPrintable(error);
        EXPECT_EQ(error.isEmpty(), c.followed) << qPrintable(error);
        EXPECT_EQ(readFileBytes(target), c.followed ? patternImage() : before);
        // A dangling link leading out must not cause its target to be created.
        EXPECT_EQ(QFileInfo::exists(target), c.followed || !before.isEmpty());
        EXPECT_TRUE(QFileInfo(ini).isSymLink()) << "the link itself stays";
        for (const QString &folder : {in, out}) {
            // QDir::System also lists broken links, so a temporary left as one would be seen.
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System))
                EXPECT_FALSE(name.contains(".tmp-")) << qPrintable(folder + "/" + name);
        }
    }
}

TEST(SettingsFileLinks, AnotherUsersLinkIsNeverFollowed)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/links-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("real.ini"), ini = dir.filePath("Zorvik.ini");
    ASSERT_TRUE(writeFileBytes(target, "mine"));
    ASSERT_TRUE(makeLink("real.ini", ini));
    // Only the superuser can give a link away; "nobody" stands for the other user.
    if (::lchown(QFile::encodeName(ini).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a link to another user needs the superuser";

    QString error;
    EXPECT_FALSE(writeSettingsFile(ini, patternImage(), &error));
    // A refused link must produce an error naming the other user; the check matches the message's
    // wording.
    EXPECT_TRUE(error.contains(QStringLiteral("innego użytkownika"))) << qPrintable(error);
    EXPECT_EQ(readFileBytes(target), QByteArray("mine"));
}
