// The resource libraries: what the build put into them, the size test and the
// 16-bit content test.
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
QString built(const char *name)
{
    return test::buildPath(QStringLiteral("bin/")) + QLatin1String(name);
}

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
    void SetUp() override { TResourceLibrary::setFolder(test::buildPath(QStringLiteral("bin"))); }
    void TearDown() override { TResourceLibrary::setFolder({}); }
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
        EXPECT_TRUE(flag.width() == 16 || flag.width() == 11) << id;
    }
    const std::pair<const char *, QSize> pictures[] = {
        {"BELKA", {3, 7}},     {"START", {16, 16}},   {"ABORTALL", {16, 16}}, {"ADD", {32, 16}},
        {"KLAWISZ", {16, 16}}, {"PICTRAY", {80, 16}}, {"HELP", {16, 16}},     {"SOUND", {16, 16}},
    };
    for (const auto &[name, size] : pictures)
        EXPECT_EQ(library->bitmap(QLatin1String(name)).size(), size) << name;
    EXPECT_TRUE(library->bitmap(QStringLiteral("F9999")).isNull());
    EXPECT_GT(frameCount(library->resource(QStringLiteral("LOGO"), QStringLiteral("ZORVIK"))), 1);
}

TEST_F(ResourceLibraryTest, AboutLibraryHoldsAnimatedAdverts)
{
    auto library = TResourceLibrary::load(QStringLiteral("About.dll"));
    ASSERT_TRUE(library);
    int count = 0;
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
        AboutIsAFifo
    };
    const std::pair<Damage, bool> cases[] = {{None, true},
                                             {MissingZorvik, false},
                                             {MissingAbout, false},
                                             {LongerAbout, false},
                                             {ShorterZorvik, false},
                                             {UnreadableZorvik, false},
                                             {UnreadableAbout, false},
                                             {AboutIsAFifo, false}};
    for (const auto &[damage, passes] : cases) {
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
            ASSERT_TRUE(zorvik.resize(zorvik.size() - 1));
            break;
        case UnreadableZorvik:
            ASSERT_TRUE(zorvik.setPermissions({}));
            break;
        case UnreadableAbout:
            ASSERT_TRUE(about.setPermissions({}));
            break;
        case AboutIsAFifo:
            // Of the right size to a size test that follows the name; never opened.
            ASSERT_TRUE(about.remove());
            ASSERT_EQ(::mkfifo(QFile::encodeName(about.fileName()).constData(), 0644), 0);
            break;
        }
        TResourceLibrary::setFolder(folder.path());
        // Mode 000 keeps also root out.
        test::PermissionChecks permissions;
        ASSERT_TRUE(permissions.active());
        EXPECT_EQ(ResourceLibrariesPass(), passes);
    }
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
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(FileByteSum(path), c.sum) << c.content.size();
    }
    EXPECT_FALSE(FileByteSum(dir.filePath(QStringLiteral("missing"))).has_value());
}
