// The resource libraries: what the build put into them, the size and digest test, the
// 16-bit content test and the refusal of damaged libraries at load.
#include "monitor/librarytests.h"

#include "engine/langs.h"
#include "resourceconstants.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvik;

namespace {
// Joins the build's bin folder with a file name, so built("About.dll") names the library the build
// produced, which each test copies or measures.
QString built(const char *name)
{
    return test::buildPath(QStringLiteral("bin/")) + QLatin1String(name);
}

// Changes the file's content at the same size, keeping its 16-bit byte sum: one byte
// in the middle one up, the next one that can go down one down.
void damageKeepingSum(const QString &path)
{
    // Adding one to a byte and taking one from another leaves the sum as it was: bytes 0x10 and
    // 0x20 become 0x11 and 0x1F, still 0x30 together.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    qsizetype up = data.size() / 2;
    // A 0xFF byte is skipped because one more would wrap it to 0 and drop the sum by 255; the loop
    // relies on the file having a byte below 0xFF from its middle on.
    while (static_cast<unsigned char>(data[up]) == 0xFF)
        ++up;
    qsizetype down = up + 1;
    // Zero bytes are skipped for the same reason: one less would wrap to 0xFF and raise the sum by
    // 255.
    while (static_cast<unsigned char>(data[down]) == 0)
        ++down;
    data[up] = static_cast<char>(data[up] + 1);
    data[down] = static_cast<char>(data[down] - 1);
    // readAll left the position at the end, so without going back the changed bytes would be
    // appended; the size is unchanged, so nothing is left to truncate.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(data), data.size());
}

// Gives the number of frames the GIF reader finds, or 0 when the bytes cannot be read as a GIF;
// the tests take more than one frame to mean an animation.
int frameCount(const QByteArray &gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    return reader.canRead() ? reader.imageCount() : 0;
}

class ResourceLibraryTest : public ::testing::Test
{
protected:
    // Each test loads from the built bin folder unless it sets its own.
    void SetUp() override { TResourceLibrary::setFolder(test::buildPath(QStringLiteral("bin"))); }
    void TearDown() override
    {
        // The folder and any expectations set during a test are reset, so one test's setup never
        // reaches the next.
        TResourceLibrary::setFolder({});
        TResourceLibrary::clearExpectations();
    }
};
} // namespace

TEST_F(ResourceLibraryTest, ZorvikLibraryHoldsEveryPicture)
{
    auto library = TResourceLibrary::load(QStringLiteral("Zorvik.dll"));
    ASSERT_TRUE(library);
    for (TLanguage id : LanguageIds) {
        const QPixmap flag = library->bitmap(QStringLiteral("F%1").arg(id));
        // famfamfam flags are 16x11; the Swiss one is square.
        EXPECT_EQ(flag.height(), 11) << id;
        // A width of 11 alongside the height of 11 is the square flag.
        EXPECT_TRUE(flag.width() == 16 || flag.width() == 11) << id;
    }
    const std::pair<const char *, QSize> pictures[] = {
        {"BELKA", {3, 7}},     {"START", {16, 16}},   {"ABORTALL", {16, 16}}, {"ADD", {32, 16}},
        {"KLAWISZ", {16, 16}}, {"PICTRAY", {80, 16}}, {"HELP", {16, 16}},     {"SOUND", {16, 16}},
    };
    for (const auto &[name, size] : pictures)
        EXPECT_EQ(library->bitmap(QLatin1String(name)).size(), size) << name;
    // An id without a flag gives a null pixmap rather than a failure.
    EXPECT_TRUE(library->bitmap(QStringLiteral("F9999")).isNull());
    EXPECT_GT(frameCount(library->resource(QStringLiteral("LOGO"), QStringLiteral("ZORVIK"))), 1);
}

TEST_F(ResourceLibraryTest, AboutLibraryHoldsAnimatedAdverts)
{
    auto library = TResourceLibrary::load(QStringLiteral("About.dll"));
    ASSERT_TRUE(library);
    int count = 0;
    // Adverts are counted from R1 up to the first missing number, so one after a gap would not be
    // counted.
    while (library->contains(QStringLiteral("REKLAMY"), QStringLiteral("R%1").arg(count + 1)))
        ++count;
    EXPECT_GE(count, 5);
    for (int i = 1; i <= count; ++i)
        EXPECT_GT(
            frameCount(library->resource(QStringLiteral("REKLAMY"), QStringLiteral("R%1").arg(i))),
            1)
            << i;
}

TEST_F(ResourceLibraryTest, ProgramPicturesAreCompiledIn)
{
    // The form registers them; the names are looked up through Qt's resource system.
    const char *const names[] = {"BBOK",     "BBALL", "BBABORT", "BBRETRY",
                                 "BBIGNORE", "BBYES", "BBCANCEL"};
    // Registers the compiled resource bundle named program so that the ":/program/" paths resolve
    // in this test program.
    Q_INIT_RESOURCE(program);
    for (const char *name : names)
        EXPECT_EQ(QPixmap(QStringLiteral(":/program/BITMAP/") + QLatin1String(name), "PNG").size(),
                  QSize(32, 16))
            << name;
    EXPECT_FALSE(QPixmap(QStringLiteral(":/program/ICON/ZDISICO"), "PNG").isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral(":/program/ICON/MAINICON"), "PNG").isNull());
}

TEST_F(ResourceLibraryTest, ConstantsDescribeTheBuiltLibraries)
{
    // These constants must match the files the build wrote; when the libraries change, the
    // constants have to change with them.
    EXPECT_EQ(QFileInfo(built("Zorvik.dll")).size(), resources::ZorvikDllSize);
    EXPECT_EQ(QFileInfo(built("About.dll")).size(), resources::AboutDllSize);
    EXPECT_EQ(FileByteSum(built("About.dll")), resources::AboutDllSum);
    EXPECT_TRUE(ResourceLibrariesPass());
    EXPECT_TRUE(AboutLibraryContentPasses());
}

TEST_F(ResourceLibraryTest, StartTestFailsOnMissingResizedOrUnreadableLibraries)
{
    enum Damage
    {
        None,
        MissingZorvik,
        MissingAbout,
        LongerAbout,
        ShorterZorvik,
        UnreadableZorvik,
        UnreadableAbout,
        AboutIsAFifo,
        DamagedZorvik,
        DamagedAbout
    };
    const std::pair<Damage, bool> cases[] = {{None, true},
                                             {MissingZorvik, false},
                                             {MissingAbout, false},
                                             {LongerAbout, false},
                                             {ShorterZorvik, false},
                                             {UnreadableZorvik, false},
                                             {UnreadableAbout, false},
                                             {AboutIsAFifo, false},
                                             {DamagedZorvik, false},
                                             {DamagedAbout, false}};
    // Each case copies both libraries into a new temporary folder, so a removed or damaged file
    // never carries over into the next case.
    for (const auto &[damage, passes] : cases) {
        // The trace shows the enum's number, for example 7 for AboutIsAFifo.
        SCOPED_TRACE(int(damage));
        QTemporaryDir folder;
        for (const char *name : {"Zorvik.dll", "About.dll"})
            ASSERT_TRUE(QFile::copy(built(name), folder.filePath(QLatin1String(name))));
        QFile zorvik(folder.filePath(QStringLiteral("Zorvik.dll")));
        QFile about(folder.filePath(QStringLiteral("About.dll")));
        switch (damage) {
        case None:
            break;
        case MissingZorvik:
            zorvik.remove();
            break;
        case MissingAbout:
            about.remove();
            break;
        case LongerAbout:
            ASSERT_TRUE(about.open(QIODevice::Append));
            about.write("x", 1);
            about.close();
            break;
        case ShorterZorvik:
            // One byte shorter than the built file.
            ASSERT_TRUE(zorvik.resize(zorvik.size() - 1));
            break;
        case UnreadableZorvik:
            // An empty permission set leaves the file with mode 000.
            ASSERT_TRUE(zorvik.setPermissions({}));
            break;
        case UnreadableAbout:
            ASSERT_TRUE(about.setPermissions({}));
            break;
        case AboutIsAFifo:
            // Of the right size to a size test that follows the name; never opened.
            ASSERT_TRUE(about.remove());
            // Opening a FIFO for reading would block until a writer appears, so the check can only
            // fail here quickly if it refuses the FIFO without opening it.
            ASSERT_EQ(::mkfifo(QFile::encodeName(about.fileName()).constData(), 0644), 0);
            break;
        case DamagedZorvik:
            damageKeepingSum(zorvik.fileName());
            break;
        case DamagedAbout:
            // Passes the size test and the 16-bit content test; only the digest tells.
            damageKeepingSum(about.fileName());
            // These asserts make sure the damage left both the size and the 16-bit sum unchanged,
            // so a failure has to come from the digest.
            ASSERT_EQ(QFileInfo(about).size(), resources::AboutDllSize);
            ASSERT_EQ(FileByteSum(about.fileName()), resources::AboutDllSum);
            break;
        }
        TResourceLibrary::setFolder(folder.path());
        // Mode 000 keeps also root out.
        test::PermissionChecks permissions;
        // The unreadable cases only mean something while permission checks are in force, so the
        // test stops here if they are not.
        ASSERT_TRUE(permissions.active());
        EXPECT_EQ(ResourceLibrariesPass(), passes);
    }
}

TEST_F(ResourceLibraryTest, LoadRefusesALibraryDamagedAtTheSameSize)
{
    QTemporaryDir folder;
    for (const char *name : {"Zorvik.dll", "About.dll"})
        ASSERT_TRUE(QFile::copy(built(name), folder.filePath(QLatin1String(name))));
    TResourceLibrary::setFolder(folder.path());
    // From here on, load compares each library with what the build produced; TearDown clears these
    // expectations again.
    ExpectBuiltLibraries();
    // Intact: loaded, and the registered copy outlives the file.
    auto intact = TResourceLibrary::load(QStringLiteral("Zorvik.dll"));
    ASSERT_TRUE(intact);
    // Emptying the file after the load shows that the loaded library still serves its pictures,
    // while a fresh load of the emptied file is refused.
    ASSERT_TRUE(QFile::resize(folder.filePath(QStringLiteral("Zorvik.dll")), 0));
    EXPECT_EQ(intact->bitmap(QStringLiteral("START")).size(), QSize(16, 16));
    EXPECT_FALSE(TResourceLibrary::load(QStringLiteral("Zorvik.dll")));
    // Changed at the same size after the start: refused before Qt sees it.
    damageKeepingSum(folder.filePath(QStringLiteral("About.dll")));
    EXPECT_FALSE(TResourceLibrary::load(QStringLiteral("About.dll")));
    // Without expectations (bundles of the tests' own), any resource file loads.
    TResourceLibrary::clearExpectations();
    // The same damaged file now loads, because nothing is compared.
    EXPECT_TRUE(TResourceLibrary::load(QStringLiteral("About.dll")));
}

TEST(FileByteSum, WrapsAroundAt16Bits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    struct Case
    {
        QByteArray content;
        std::uint16_t sum;
    };
    const Case cases[] = {
        {QByteArray(), 0},
        {QByteArray("\x01\x02\x03", 3), 6},
        {QByteArray(3007, '\xFF'),
         static_cast<std::uint16_t>((3007u * 255u) & 0xFFFF)}, // wraps, 4 blocks
        {QByteArray(257, '\xFF'), static_cast<std::uint16_t>(257u * 255u)},
    };
    for (const Case &c : cases) {
        QFile f(path);
        // Truncate keeps the bytes of a longer earlier case from staying behind a shorter one, for
        // example 257 bytes written over 3007.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(FileByteSum(path), c.sum) << c.content.size();
    }
    // A missing file gives no value at all rather than 0, so it is not confused with an empty
    // file, whose sum is 0.
    EXPECT_FALSE(FileByteSum(dir.filePath(QStringLiteral("missing"))).has_value());
    // Neither a FIFO (which would block the open) nor a folder is summed.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_FALSE(FileByteSum(fifo).has_value());
    // A folder gives no sum either.
    EXPECT_FALSE(FileByteSum(dir.path()).has_value());
}
