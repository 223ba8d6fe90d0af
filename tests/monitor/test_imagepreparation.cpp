// The images the program builds after its start: missing and damaged ones built, those
// up to date left alone, a dictionary the image cannot model written as such; the tray
// hint while one is built; a build that never ends stopped on request.
#include "form1fixture.h"

#include "monitor/imagepreparation.h"

#include "image.h"
#include "imagebuilder.h"

#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace zorvik;

namespace {

const char *const Aff = "SET UTF-8\n"
                        "TRY abcdefghijklmnopqrstuvwxyz\n"
                        "PFX N Y 1\n"
                        "PFX N 0 nie .\n"
                        "SFX S Y 1\n"
                        "SFX S 0 y .\n";
const char *const Dic = "3\nkot/S\npies/NS\nKraków\n";
// The second line the tray hint is expected to carry while an image is being built.
const QString Preparing = QStringLiteral("Przygotowywanie słownika …");
// The upper bound, in milliseconds, on every wait for a preparation signal or for the worker.
constexpr int BuildWaitMs = 120000;

class ImagePreparationTest : public Form1Fixture
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        Form1Fixture::SetUp();
        // The old value is kept so that TearDown can put it back; during the test ZORVIK_IMAGES
        // names the temporary directory's "images" folder.
        m_oldImages = qgetenv("ZORVIK_IMAGES");
        qputenv("ZORVIK_IMAGES", QFile::encodeName(dir.filePath(QStringLiteral("images"))));
    }
    void TearDown() override
    {
        qputenv("ZORVIK_IMAGES", m_oldImages);
        Form1Fixture::TearDown();
    }
    std::string path(const std::string &name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // Writes name.aff and name.dic into the temporary directory and returns a task for language
    // 1045. For example, task("fresh") pairs <dir>/fresh.dic with the image
    // <dir>/images/fresh.zimg.
    proofing::TImageTask task(const std::string &name, const std::string &aff = Aff)
    {
        std::ofstream(path(name + ".aff"), std::ios::binary) << aff;
        std::ofstream(path(name + ".dic"), std::ios::binary) << Dic;
        return {1045, QString::fromStdString(name), path(name + ".dic"),
                path("images/" + name + ".zimg")};
    }
    bool opens(const proofing::TImageTask &t) const
    {
        std::string aff = t.dictionary;
        // Swaps the last four characters for ".aff", so "<dir>/kot.dic" becomes "<dir>/kot.aff".
        // The dictionary path must therefore end in a four-character extension.
        aff.replace(aff.size() - 4, 4, ".aff");
        return proofing::Image::open(t.image, t.dictionary, aff) != nullptr;
    }

private:
    QByteArray m_oldImages;
};

struct stat statOf(const std::string &file)
{
    // The struct is zero-initialised, so a failed stat returns zeros and the failure is reported
    // with the file's name.
    struct stat st
    {
    };
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st;
}

TEST_F(ImagePreparationTest, BuildsMissingAndDamagedImagesAndLeavesCurrentOnes)
{
    ASSERT_EQ(::mkdir(path("images").c_str(), 0700), 0);
    const proofing::TImageTask missing = task("missing");
    const proofing::TImageTask damaged = task("damaged");
    const proofing::TImageTask current = task("current");
    // The extra COMPOUNDFLAG line gives a dictionary whose image, as checked below, counts as
    // current yet is marked not usable.
    const proofing::TImageTask refused = task("refused", std::string(Aff) + "COMPOUNDFLAG X\n");
    ASSERT_EQ(proofing::BuildImage(current.dictionary, current.image).outcome,
              proofing::ImageBuildReport::Built);
    ASSERT_EQ(proofing::BuildImage(damaged.dictionary, damaged.image).outcome,
              proofing::ImageBuildReport::Built);
    {
        // Opened for both reading and writing, so the single byte written 64 bytes before the end
        // overwrites the file in place without truncating it.
        std::fstream file(damaged.image, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-64, std::ios::end);
        file.put('\x5a');
    }
    ASSERT_FALSE(opens(damaged));
    // The inode and modification time taken here show later that the current image was neither
    // replaced nor rewritten.
    const struct stat before = statOf(current.image);

    ImagePreparation preparation;
    QSignalSpy building(&preparation, &ImagePreparation::buildingChanged);
    QSignalSpy finished(&preparation, &ImagePreparation::finished);
    preparation.start({missing, damaged, current, refused});
    ASSERT_TRUE(finished.wait(BuildWaitMs));
    EXPECT_TRUE(opens(missing));
    EXPECT_TRUE(opens(damaged));
    EXPECT_TRUE(opens(current));
    const struct stat after = statOf(current.image);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    bool usable = true;
    std::string reason;
    EXPECT_TRUE(proofing::ImageIsCurrent(refused.dictionary, refused.image, usable, reason));
    EXPECT_FALSE(usable);
    // Only missing and damaged are built. buildingChanged fires exactly twice, true before the
    // first build and false after the last, not once per image.
    EXPECT_EQ(preparation.builtCount(), 2);
    ASSERT_EQ(building.count(), 2);
    EXPECT_TRUE(building.at(0).at(0).toBool());
    EXPECT_FALSE(building.at(1).at(0).toBool());
    EXPECT_FALSE(preparation.building());

    // Everything up to date: nothing is built, and the hint is never changed.
    ImagePreparation again;
    QSignalSpy againBuilding(&again, &ImagePreparation::buildingChanged);
    QSignalSpy againFinished(&again, &ImagePreparation::finished);
    again.start({missing, damaged, current, refused});
    ASSERT_TRUE(againFinished.wait(BuildWaitMs));
    EXPECT_EQ(againBuilding.count(), 0);
    EXPECT_EQ(again.builtCount(), 0);
}

// The hint's second line while an image is built, under both watching states, and gone
// when the build has ended.
TEST_F(ImagePreparationTest, TrayHintSaysSoWhileAnImageIsBuilt)
{
    // The settings record starts the form with watching on, hence the active status line checked
    // next.
    ASSERT_TRUE(zorvik::test::writeFileBytes(QStringLiteral("Zorvik.ini"),
                                             record({}, 255).toBytes()));
    TForm1 form;
    ASSERT_EQ(form.TrayIcon->toolTip(), QStringLiteral("Zorvik - Status: Aktywny"));
    const proofing::TImageTask fresh = task("fresh");
    form.prepareDictionaryImages({fresh});
    ImagePreparation *preparation = form.imagePreparation();
    ASSERT_NE(preparation, nullptr);
    QStringList hints;
    // Records the hint at each change of the building state. On the first change it switches
    // watching off, showing that the status line follows the switch while the preparing line
    // stays.
    QObject::connect(preparation, &ImagePreparation::buildingChanged, &form, [&](bool on) {
        hints << form.TrayIcon->toolTip();
        if (on) {
            form.KontrolujSchowek->trigger(); // watching off while it builds
            hints << form.TrayIcon->toolTip();
        }
    });
    QSignalSpy finished(preparation, &ImagePreparation::finished);
    ASSERT_TRUE(finished.wait(BuildWaitMs));
    EXPECT_EQ(hints, QStringList({QStringLiteral("Zorvik - Status: Aktywny\n") + Preparing,
                                  QStringLiteral("Zorvik - Status: Nieaktywny\n") + Preparing,
                                  QStringLiteral("Zorvik - Status: Nieaktywny")}));
    EXPECT_EQ(form.TrayIcon->toolTip(), QStringLiteral("Zorvik - Status: Nieaktywny"));
    EXPECT_TRUE(opens(fresh));
}

// unmunch that never ends: the build stops when asked, and the worker with it.
TEST_F(ImagePreparationTest, BuildThatNeverEndsStopsWhenAsked)
{
    // A fake unmunch that never exits, placed at the front of PATH, keeps the first build busy
    // indefinitely.
    ASSERT_EQ(::mkdir(path("bin").c_str(), 0700), 0);
    std::ofstream(path("bin/unmunch")) << "#!/bin/sh\nexec tail -f /dev/null\n";
    ASSERT_EQ(::chmod(path("bin/unmunch").c_str(), 0755), 0);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))) + ':' + oldPath);
    const proofing::TImageTask endless = task("endless");
    {
        ImagePreparation preparation;
        QSignalSpy building(&preparation, &ImagePreparation::buildingChanged);
        QSignalSpy finished(&preparation, &ImagePreparation::finished);
        // The second task, "next", must not be built once the first one has been cancelled.
        preparation.start({endless, task("next")});
        ASSERT_TRUE(building.wait(BuildWaitMs));
        // After cancel, the worker must end within the wait and finished must still be emitted,
        // with nothing counted as built.
        preparation.cancel();
        EXPECT_TRUE(preparation.wait(BuildWaitMs));
        EXPECT_TRUE(finished.wait(BuildWaitMs));
        EXPECT_EQ(preparation.builtCount(), 0);
        EXPECT_FALSE(preparation.building());
    }
    // PATH is restored, and neither image may remain on disk, not even a partial file from the
    // cancelled build.
    qputenv("PATH", oldPath);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(endless.image)));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("images/next.zimg"))));
}

} // namespace
