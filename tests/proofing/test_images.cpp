// Compiled dictionary images: answers equal to Hunspell's on a small dictionary that has
// every case the image models, dictionaries it must refuse, rebuilding when the
// dictionary changes, and Hunspell loaded only when needed.
#include "dictionary.h"
#include "differential.h"
#include "digitcompounds.h"
#include "image.h"
#include "imagebuilder.h"
#include "imagepaths.h"
#include "paths.h"
#include "wordcase.h"

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace zorvik::proofing;
using namespace std::string_literals;

namespace {

const char *const FixtureAff = "SET UTF-8\n"
                               "TRY abcdefghijklmnopqrstuvwxyz\n"
                               "WORDCHARS -'\n"
                               "ICONV 1\n"
                               "ICONV ’ '\n"
                               "PFX N Y 1\n"
                               "PFX N 0 nie .\n"
                               "SFX S Y 2\n"
                               "SFX S 0 y [^y]\n"
                               "SFX S y ies y\n"
                               "SFX B N 1\n"
                               "SFX B 0 's .\n";

const char *const FixtureDic = "11\n"
                               "kot/S\n"
                               "pies/NS\n"
                               "city/S\n"
                               "McDonald/B\n"
                               "NATO/B\n"
                               "Kraków\n"
                               "łódź\n"
                               "well\n"
                               "known\n"
                               "d'Artagnan\n"
                               "rock'n'roll\n";

class ImagesTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    std::string path(const std::string &name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // NAME.aff and NAME.dic in the test's folder; returns the .dic path.
    std::string writeDictionary(const std::string &name, const std::string &aff,
                                const std::string &dic) const
    {
        std::ofstream(path(name + ".aff"), std::ios::binary) << aff;
        std::ofstream(path(name + ".dic"), std::ios::binary) << dic;
        return path(name + ".dic");
    }
};

TEST_F(ImagesTest, AnswersAsHunspellOnEveryModelledCase)
{
    const std::string dic = writeDictionary("fx", FixtureAff, FixtureDic);
    const ImageBuildReport report = BuildImage(dic, path("fx.zimg"));
    ASSERT_EQ(report.outcome, ImageBuildReport::Built) << report.reason;
    EXPECT_GT(report.compared, 0u);
    std::unique_ptr<Image> image = Image::open(path("fx.zimg"), dic, path("fx.aff"));
    ASSERT_TRUE(image);
    Hunspell hunspell(path("fx.aff").c_str(), dic.c_str());

    // Words the image decides itself, with Hunspell's answer beside.
    const std::vector<std::string> decided = {
        "kot",
        "Kot",
        "KOT",
        "koty",
        "Koty",
        "KOTY",
        "kOT",
        "KoT",
        "kot.",
        "Kot..",
        "koty.",
        "niepies",
        "Niepiesy",
        "NIEPIESY",
        "niekot",
        "cities",
        "CITIES",
        "citys",
        "McDonald",
        "MCDONALD",
        "Mcdonald",
        "mcdonald",
        "McDonald's",
        "MCDONALD'S",
        "Mcdonald's",
        "NATO",
        "Nato",
        "nato",
        "NATO's",
        "NATO'S",
        "Nato's",
        "Kraków",
        "KRAKÓW",
        "kraków",
        "łódź",
        "Łódź",
        "ŁÓDŹ",
        "D'ARTAGNAN",
        "d'Artagnan",
        "D'Artagnan",
        "d'artagnan",
        "rock'n'roll",
        "ROCK'N'ROLL",
        "rock’n’roll",
        "well-known",
        "Well-known",
        "WELL-KNOWN",
        "well-",
        "-known",
        "well-kot",
        "kot-xyz",
        "-",
        "12",
        "1.5",
        "1,000.5",
        "1..5",
        "-1",
        "1-",
        "xyz",
        "Xyz",
        "NATO-NATO",
        "Nato-Nato",
        "KOT-KOT",
        "well-known-kot",
        "WELL-KNOWN-KOT",
        "xyz-kot-kot",
        "--kot",
        "kot--",
        "a-b-c-d-e-f-g-h-i-j-k",
        "",
        ".",
        "...",
    };
    for (const std::string &word : decided) {
        const Image::Answer answer = image->spell(word);
        ASSERT_NE(answer, Image::Answer::Ask) << word;
        EXPECT_EQ(answer == Image::Answer::Yes, hunspell.spell(word)) << word;
    }
    // Left to Hunspell: break patterns in the word, very long words, other scripts.
    for (const std::string &word :
         std::vector<std::string>{"e^-t", "kot-$", std::string(120, 'a'), "猫"})
        EXPECT_EQ(image->spell(word), Image::Answer::Ask) << word;

    // And on thousands of words around the forms: no difference.
    std::vector<std::string_view> forms;
    const std::vector<std::string> owned = {
        "kot",    "koty",     "pies",       "psy",        "niepies",    "city",
        "cities", "McDonald", "McDonald's", "NATO",       "NATO's",     "Kraków",
        "łódź",   "well",     "known",      "d'Artagnan", "rock'n'roll"};
    for (const auto &f : owned)
        forms.push_back(f);
    const WordCase wordCase(nullptr);
    const Comparison c =
        CompareWithHunspell(*image, hunspell, SampleWords(forms, wordCase, 5000, 3));
    EXPECT_EQ(c.differences, 0u) << (c.examples.empty() ? "" : c.examples.front());
    EXPECT_GT(c.accepted, 1000u);
    EXPECT_LT(c.asked, c.compared / 5);
}

// The forms split among several tries answer exactly as in one: every form and the words
// around them, and the capitalised-only forms.
TEST_F(ImagesTest, FormsSplitAmongTriesAnswerAsOneTrie)
{
    const std::string dic = writeDictionary("sp", FixtureAff, FixtureDic);
    ImageBuildOptions split;
    split.formsPerTrie = 3;
    ASSERT_EQ(BuildImage(dic, path("one.zimg")).outcome, ImageBuildReport::Built);
    ASSERT_EQ(BuildImage(dic, path("split.zimg"), split).outcome, ImageBuildReport::Built);
    std::unique_ptr<Image> one = Image::open(path("one.zimg"), dic, path("sp.aff"));
    std::unique_ptr<Image> several = Image::open(path("split.zimg"), dic, path("sp.aff"));
    ASSERT_TRUE(one && several);
    EXPECT_EQ(one->trieCount(), 1u);
    EXPECT_GT(several->trieCount(), 3u);
    EXPECT_EQ(several->keyCount(), one->keyCount());
    const std::vector<std::string> owned = {"kot",      "koty",       "pies",       "niepiesy",
                                            "cities",   "McDonald's", "MCDONALD'S", "NATO's",
                                            "Kraków",   "ŁÓDŹ",       "d'Artagnan", "rock'n'roll"};
    const std::vector<std::string_view> forms(owned.begin(), owned.end());
    std::vector<std::string> words = SampleWords(forms, WordCase(nullptr), 3000, 5);
    words.insert(words.end(), owned.begin(), owned.end());
    size_t yes = 0;
    for (const std::string &word : words) {
        EXPECT_EQ(several->spell(word), one->spell(word)) << word;
        yes += one->spell(word) == Image::Answer::Yes;
    }
    EXPECT_GT(yes, 500u);
    Hunspell hunspell(path("sp.aff").c_str(), dic.c_str());
    EXPECT_EQ(CompareWithHunspell(*several, hunspell, words).differences, 0u);
}

// The resident size of the process's mapping of `file` (kB, /proc/self/smaps); -1 when
// the file is not mapped.
long residentKb(const std::string &file)
{
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(' ') < line.find(':')) // a mapping's header line
            inside = line.size() >= file.size() &&
                     line.compare(line.size() - file.size(), file.size(), file) == 0;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::atol(line.c_str() + 4);
    }
    return -1;
}

TEST_F(ImagesTest, ReleasedPagesLeaveTheProcessAndComeBackAtTheNextLookUp)
{
    const std::string dic = writeDictionary("rp", FixtureAff, FixtureDic);
    ASSERT_EQ(BuildImage(dic, path("rp.zimg")).outcome, ImageBuildReport::Built);
    std::unique_ptr<Image> image = Image::open(path("rp.zimg"), dic, path("rp.aff"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->spell("koty"), Image::Answer::Yes);
    EXPECT_GT(residentKb(path("rp.zimg")), 0);
    image->releasePages();
    EXPECT_EQ(residentKb(path("rp.zimg")), 0);
    EXPECT_EQ(image->spell("koty"), Image::Answer::Yes);
    EXPECT_EQ(image->spell("kotx"), Image::Answer::No);
    EXPECT_GT(residentKb(path("rp.zimg")), 0);
}

// Ordinals as en_US builds them: COMPOUNDRULE over digits and their endings, "1th" only
// inside compounds ("11th").
const char *const OrdinalAff = "SET UTF-8\n"
                               "ONLYINCOMPOUND c\n"
                               "COMPOUNDMIN 1\n"
                               "COMPOUNDRULE 2\n"
                               "COMPOUNDRULE n*1t\n"
                               "COMPOUNDRULE n*mp\n"
                               "SFX S Y 1\n"
                               "SFX S 0 s .\n";
const char *const OrdinalDic = "14\n0/nm\n0th/pt\n1/n1\n1st/p\n1th/tc\n2/nm\n2nd/p\n2th/tc\n"
                               "3/nm\n3rd/p\n3th/tc\n4/nm\n4th/pt\nkot/S\n";

TEST_F(ImagesTest, DigitCompoundsAreAnsweredAsHunspell)
{
    const std::string dic = writeDictionary("nr", OrdinalAff, OrdinalDic);
    const ImageBuildReport report = BuildImage(dic, path("nr.zimg"));
    ASSERT_EQ(report.outcome, ImageBuildReport::Built) << report.reason;
    std::unique_ptr<Image> image = Image::open(path("nr.zimg"), dic, path("nr.aff"));
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->digitCompounds());
    Hunspell hunspell(path("nr.aff").c_str(), dic.c_str());
    const std::vector<std::string> words = {
        "1th",  "1TH",   "11th",  "11TH",  "11Th",      "01th",  "111th",  "1111th", "12th",
        "12TH", "112th", "21st",  "21ST",  "21th",      "121st", "1st",    "1St",    "0th",
        "00th", "10th",  "10th.", "4th",   "14th",      "104th", "44th",   "2nd",    "12nd",
        "22nd", "3rd",   "13rd",  "13th",  "10th-11th", "1-1th", "x1th",   "1thx",   "kot1",
        "kots", "1sts",  "10",    "1-0",   "1.5",       "th",    "1 1th",  "1ths",   "4th4"};
    for (const std::string &word : words) {
        const Image::Answer answer = image->spell(word);
        ASSERT_NE(answer, Image::Answer::Ask) << word;
        EXPECT_EQ(answer == Image::Answer::Yes, hunspell.spell(word)) << word;
    }

    // A capitalised twin of a part that Hunspell adds: the image cannot be sure of the
    // compounds, Hunspell decides them.
    const std::string twin = writeDictionary(
        "nt", OrdinalAff, "4\n1/n1\n1th/tc\n1TH/S\nkot/S\n");
    ASSERT_EQ(BuildImage(twin, path("nt.zimg")).outcome, ImageBuildReport::Built);
    image = Image::open(path("nt.zimg"), twin, path("nt.aff"));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->digitCompounds());
    for (const std::string word : {"1th", "11th", "11TH"})
        EXPECT_EQ(image->spell(word), Image::Answer::Ask) << word;
    EXPECT_EQ(image->spell("kots"), Image::Answer::Yes);
}

TEST_F(ImagesTest, DigitCompoundsThatCannotBeExactStayWithHunspell)
{
    struct Case
    {
        const char *aff;
        const char *dic;
        std::vector<std::string_view> forms;
        const char *reason;
    };
    const std::string rules = "SET UTF-8\nONLYINCOMPOUND c\nCOMPOUNDRULE 1\nCOMPOUNDRULE n*t\n";
    const Case cases[] = {
        {"SET UTF-8\nCOMPOUNDRULE 1\nCOMPOUNDRULE (n)*(t)\n", "2\n1/n\n1th/t\n", {},
         "a COMPOUNDRULE table it cannot read"},
        {"SET UTF-8\nCOMPOUNDRULE 2\nCOMPOUNDRULE n*t\n", "2\n1/n\n1th/t\n", {},
         "a COMPOUNDRULE table it cannot read"},
        {"", "3\n1/n\n1/t\n1th/t\n", {}, "compound words given twice"},
        {"", "3\n1/n\n1th/tc\n1TH/x\n", {}, "a capitalised word made of compound characters"},
        {"", "3\n1/n\n1th/tc\n1 1th\n", {}, "a word with a blank made of compound characters"},
        {"", "2\n1/n\n1th/tc\n", {"1", "1th", "1th"},
         "a word only for compounds that is not exactly one form"},
    };
    const WordCase wordCase(nullptr);
    for (const Case &c : cases) {
        const std::string aff =
            std::string_view(c.aff).rfind("SET", 0) == 0 ? std::string(c.aff) : rules + c.aff;
        const DictionaryFeatures features = AnalyseDictionary(aff, c.dic);
        ASSERT_EQ(features.unmodelled, "") << c.dic;
        std::string why;
        EXPECT_EQ(DigitCompounds::model(aff, c.dic, features.compoundChars, c.forms, wordCase, &why),
                  "")
            << c.dic;
        EXPECT_EQ(why, c.reason) << c.dic;
    }
    // The en_US shape is modelled.
    const DictionaryFeatures ordinals = AnalyseDictionary(OrdinalAff, OrdinalDic);
    EXPECT_NE(DigitCompounds::model(OrdinalAff, OrdinalDic, ordinals.compoundChars,
                                    {"0", "1", "1th", "2th", "3th", "kot", "koty"}, wordCase),
              "");
}

TEST_F(ImagesTest, DictionariesWithUnmodelledFeaturesStayWithHunspell)
{
    struct Case
    {
        const char *aff;
        const char *dic;
        const char *reason;
    };
    const Case cases[] = {
        {"SET UTF-8\nCOMPOUNDFLAG X\n", "1\nkot/X\n", "uses COMPOUNDFLAG"},
        {"SET UTF-8\nFORBIDDENWORD F\n", "1\nkot/F\n", "uses FORBIDDENWORD"},
        {"SET UTF-8\nKEEPCASE K\n", "1\nkot/K\n", "uses KEEPCASE"},
        {"SET UTF-8\nBREAK 1\nBREAK _\n", "1\nkot\n", "uses BREAK"},
        {"SET UTF-8\nSFX A Y 1\nSFX A 0 y/B .\nSFX B Y 1\nSFX B 0 s .\n", "1\nkot/A\n",
         "affixes with continuation classes"},
        {"SET UTF-8\nCOMPOUNDRULE 1\nCOMPOUNDRULE n*\n", "2\n1/n\nkot/n\n", "compounds words"},
        {"SET UTF-8\nSFX S Y 1\nSFX S 0 s .\nCOMPOUNDRULE 1\nCOMPOUNDRULE n*\n", "1\n1/nS\n",
         "compound words with affixes"},
        {"SET UTF-8\nICONV 1\nICONV ab c\n", "1\nkot\n", "ICONV beyond single characters"},
        {"SET UTF-8\nLANG tr_TR\n", "1\nkot\n", "language tr_TR"},
    };
    for (const Case &c : cases) {
        const DictionaryFeatures f = AnalyseDictionary(c.aff, c.dic);
        EXPECT_EQ(f.unmodelled, c.reason) << c.aff;
    }
    // Compounds of words with digits only: the image stays; words with a digit made of
    // their characters go to Hunspell.
    const DictionaryFeatures digits = AnalyseDictionary(
        "SET UTF-8\nONLYINCOMPOUND c\nCOMPOUNDRULE 1\nCOMPOUNDRULE n*t\n", "3\n1/n\n1th/tc\nkot\n");
    EXPECT_EQ(digits.unmodelled, "");
    EXPECT_EQ(digits.compoundChars, "1th");

    // Built through, the refusal is written down and the image is never used.
    const std::string dic = writeDictionary("cp", "SET UTF-8\nCOMPOUNDFLAG X\n", "1\nkot/X\n");
    const ImageBuildReport report = BuildImage(dic, path("cp.zimg"));
    EXPECT_EQ(report.outcome, ImageBuildReport::NotUsable);
    EXPECT_EQ(report.reason, "uses COMPOUNDFLAG");
    std::string why;
    EXPECT_FALSE(Image::open(path("cp.zimg"), dic, path("cp.aff"), &why));
    EXPECT_EQ(why, "the dictionary is not compiled");
    ImageHeader header{};
    std::string reason;
    ASSERT_TRUE(Image::readHeader(path("cp.zimg"), header, reason));
    EXPECT_EQ(reason, "uses COMPOUNDFLAG");
}

TEST_F(ImagesTest, ChangedDictionaryMakesTheImageStaleUntilRebuilt)
{
    const std::string dic = writeDictionary("st", FixtureAff, FixtureDic);
    ASSERT_EQ(BuildImage(dic, path("st.zimg")).outcome, ImageBuildReport::Built);
    EXPECT_EQ(BuildImage(dic, path("st.zimg")).outcome, ImageBuildReport::UpToDate);
    ASSERT_TRUE(Image::open(path("st.zimg"), dic, path("st.aff")));

    std::ofstream(dic, std::ios::binary) << "1\npies\n";
    struct utimbuf times
    {
        1000000, 1000000
    }; // a different time even within one tick
    ASSERT_EQ(::utime(dic.c_str(), &times), 0);
    std::string why;
    EXPECT_FALSE(Image::open(path("st.zimg"), dic, path("st.aff"), &why));
    EXPECT_EQ(why, "stale: the dictionary changed");

    ASSERT_EQ(BuildImage(dic, path("st.zimg")).outcome, ImageBuildReport::Built);
    std::unique_ptr<Image> image = Image::open(path("st.zimg"), dic, path("st.aff"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->spell("pies"), Image::Answer::Yes);
    EXPECT_EQ(image->spell("kot"), Image::Answer::No);

    // A damaged file is not used either.
    std::ofstream(path("st.zimg"), std::ios::binary | std::ios::in | std::ios::out)
            .seekp(sizeof(ImageHeader) - 8)
        << "garbage!";
    EXPECT_FALSE(Image::open(path("st.zimg"), dic, path("st.aff"), &why));
    EXPECT_EQ(why, "damaged: the checksum does not match");
}

// One byte changed anywhere in an image: never used, told as a fault (unless it only
// makes the image look stale), and built again by the next build, which must not take
// it as up to date; a forced build rebuilds a sound image too.
TEST_F(ImagesTest, ChangedByteIsRefusedAndRebuilt)
{
    const std::string dic = writeDictionary("fl", FixtureAff, FixtureDic);
    const std::string image = path("fl.zimg");
    ASSERT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::Built);
    ImageHeader h{};
    std::string reason;
    ASSERT_TRUE(Image::readHeader(image, h, reason));
    const auto size = static_cast<size_t>(std::filesystem::file_size(image));
    const struct
    {
        const char *where;
        size_t offset;
        bool fault;
    } cases[] = {
        {"checksum", offsetof(ImageHeader, checksum), true},
        {"dictionary stamp", offsetof(ImageHeader, dic), false},
        {"key count", offsetof(ImageHeader, keyCount), true},
        {"encoding", h.encodingOffset, true},
        {"word bits", h.realOffset, true},
        {"trie start", h.trieOffset + 1, true},
        {"trie middle", h.trieOffset + h.trieSize / 2, true},
        {"last byte", size - 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        {
            std::fstream f(image, std::ios::binary | std::ios::in | std::ios::out);
            f.seekg(static_cast<std::streamoff>(c.offset));
            const char byte = static_cast<char>(f.get());
            f.seekp(static_cast<std::streamoff>(c.offset));
            f.put(static_cast<char>(byte ^ 0x10));
        }
        std::string why;
        bool fault = false;
        EXPECT_FALSE(Image::open(image, dic, path("fl.aff"), &why, &fault));
        EXPECT_EQ(fault, c.fault) << why;
        EXPECT_FALSE(Image::readHeader(image, h, reason));
        EXPECT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::Built);
        std::unique_ptr<Image> rebuilt = Image::open(image, dic, path("fl.aff"), &why);
        ASSERT_TRUE(rebuilt) << why;
        EXPECT_EQ(rebuilt->spell("koty"), Image::Answer::Yes);
    }
    EXPECT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::UpToDate);

    // Behind a checksum that holds, the reader's own checks still stand: an ICONV pair
    // with nothing to replace would loop for ever in every look-up.
    {
        std::string bytes;
        {
            std::ifstream in(image, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ImageHeader forged{};
        std::memcpy(&forged, bytes.data(), sizeof forged);
        ASSERT_EQ(bytes.substr(forged.iconvOffset, forged.iconvSize), "’\0'\0"s);
        bytes.replace(forged.iconvOffset, forged.iconvSize, "\0'\0\0x\0"s);
        forged.checksum = ImageChecksum(
            forged, reinterpret_cast<const unsigned char *>(bytes.data()) + sizeof forged,
            bytes.size() - sizeof forged);
        std::memcpy(bytes.data(), &forged, sizeof forged);
        std::ofstream(path("forged.zimg"), std::ios::binary) << bytes;
        std::string why;
        EXPECT_FALSE(Image::open(path("forged.zimg"), dic, path("fl.aff"), &why));
        EXPECT_EQ(why, "damaged");
    }

    ImageBuildOptions force;
    force.force = true;
    EXPECT_EQ(BuildImage(dic, image, force).outcome, ImageBuildReport::Built);
}

// What lies at an image's path, or around it, may be anything: nothing blocks, and only
// a regular file of the user's own in a folder of the user's own that nobody else can
// write is used.
TEST_F(ImagesTest, OnlyARegularFileOfTheUsersOwnIsUsed)
{
    const std::string dic = writeDictionary("sf", FixtureAff, FixtureDic);
    const std::string aff = path("sf.aff");
    ASSERT_EQ(::mkdir(path("img").c_str(), 0700), 0);
    const std::string built = path("img/sf.zimg");
    ASSERT_EQ(BuildImage(dic, built).outcome, ImageBuildReport::Built);
    const std::string other = path("img/other.zimg");

    // Opened on a worker with a bounded wait; a reader stuck in open() on a FIFO is freed
    // by opening its other end.
    auto openWithin = [&](const std::string &image, std::string &why, bool &fault) {
        auto result = std::async(std::launch::async, [&] {
            return Image::open(image, dic, aff, &why, &fault) != nullptr;
        });
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the open blocks";
            const int fd = ::open(image.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        return result.get();
    };
    const struct
    {
        const char *what;
        std::function<void()> make;
        const char *why;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0); }, "not a regular file"},
        {"folder", [&] { ASSERT_EQ(::mkdir(other.c_str(), 0700), 0); }, "not a regular file"},
        {"symbolic link", [&] { ASSERT_EQ(::symlink(built.c_str(), other.c_str()), 0); },
         "a symbolic link"},
        {"link to a device", [&] { ASSERT_EQ(::symlink("/dev/zero", other.c_str()), 0); },
         "a symbolic link"},
        {"file others can write",
         [&] {
             std::filesystem::copy_file(built, other);
             ASSERT_EQ(::chmod(other.c_str(), 0666), 0);
         },
         "not the user's own or can be written by others"},
        {"file of another user",
         [&] {
             std::filesystem::copy_file(built, other);
             if (::geteuid() == 0)
                 ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
             else
                 ASSERT_EQ(::chmod(other.c_str(), 0620), 0); // stands in: not the user's alone
         },
         "not the user's own or can be written by others"},
        {"folder others can write",
         [&] {
             std::filesystem::copy_file(built, other);
             ASSERT_EQ(::chmod(path("img").c_str(), 0777), 0);
         },
         "its folder is not the user's own or can be written by others"},
        {"folder the group can write",
         [&] {
             std::filesystem::copy_file(built, other);
             ASSERT_EQ(::chmod(path("img").c_str(), 0770), 0);
         },
         "its folder is not the user's own or can be written by others"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(other);
        ASSERT_EQ(::chmod(path("img").c_str(), 0700), 0);
        c.make();
        std::string why;
        bool fault = false;
        EXPECT_FALSE(openWithin(other, why, fault));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(fault);
        ImageHeader h{};
        std::string reason;
        EXPECT_FALSE(Image::readHeader(other, h, reason));
    }
    // The same file, copied as it is into the closed folder, is used.
    std::filesystem::remove_all(other);
    ASSERT_EQ(::chmod(path("img").c_str(), 0700), 0);
    std::filesystem::copy_file(built, other);
    std::string why;
    bool fault = true;
    EXPECT_TRUE(openWithin(other, why, fault)) << why;
    // A missing image is no fault, whatever its folder.
    EXPECT_FALSE(Image::open(path("img/none.zimg"), dic, aff, &why, &fault));
    EXPECT_FALSE(fault);
}

TEST_F(ImagesTest, HunspellIsLoadedOnlyForSuggestionsAndWordsLeftToIt)
{
    ASSERT_EQ(::setenv("ZORVIK_IMAGES", path("images").c_str(), 1), 0);
    ASSERT_EQ(::mkdir(path("images").c_str(), 0700), 0);
    auto prepare = [&](const std::string &name) {
        const std::string dic = writeDictionary(name, FixtureAff, FixtureDic);
        EXPECT_EQ(BuildImage(dic, ImagePathFor(canonicalPath(dic))).outcome,
                  ImageBuildReport::Built);
        return dic;
    };
    std::uint32_t error = 0;
    const std::shared_ptr<Dictionary> checks = Dictionary::open(prepare("a"), error);
    ASSERT_TRUE(checks);
    EXPECT_TRUE(checks->usesImage());
    EXPECT_EQ(checks->wordChars(), U"-'");
    EXPECT_TRUE(checks->spell("koty"));
    EXPECT_TRUE(checks->spell("MCDONALD'S"));
    EXPECT_FALSE(checks->spell("kotx"));
    EXPECT_FALSE(checks->hunspellLoaded());
    EXPECT_FALSE(checks->suggest("kotx").empty());
    EXPECT_TRUE(checks->hunspellLoaded());

    const std::shared_ptr<Dictionary> asks = Dictionary::open(prepare("b"), error);
    ASSERT_TRUE(asks);
    EXPECT_FALSE(asks->spell("e^-xyz"));
    EXPECT_TRUE(asks->hunspellLoaded());

    ASSERT_EQ(::setenv("ZORVIK_HUNSPELL_ONLY", "1", 1), 0);
    const std::shared_ptr<Dictionary> forced = Dictionary::open(prepare("c"), error);
    ::unsetenv("ZORVIK_HUNSPELL_ONLY");
    ::unsetenv("ZORVIK_IMAGES");
    ASSERT_TRUE(forced);
    EXPECT_FALSE(forced->usesImage());
    EXPECT_TRUE(forced->hunspellLoaded());
    EXPECT_TRUE(forced->spell("koty"));
}

// Text in the Windows code page reaches an ISO 8859-2 dictionary cut at the first
// character the dictionary cannot hold ("µ", "€" of code page 1250), as in Hunspell's own
// command-line checker; what is left, nothing at all too, is answered from the image as
// Hunspell answers it, and Hunspell is never loaded.
TEST_F(ImagesTest, WordsCutShortByTheCharsetAreAnsweredWithoutHunspell)
{
    ASSERT_EQ(::setenv("ZORVIK_IMAGES", path("latin2").c_str(), 1), 0);
    ASSERT_EQ(::mkdir(path("latin2").c_str(), 0700), 0);
    // "kot/S", "żółw" in ISO 8859-2.
    const std::string dic = writeDictionary("l2", "SET ISO8859-2\nSFX S Y 1\nSFX S 0 y .\n",
                                            "2\nkot/S\n\xBF\xF3\xB3w\n");
    ASSERT_EQ(BuildImage(dic, ImagePathFor(canonicalPath(dic))).outcome,
              ImageBuildReport::Built);
    std::uint32_t error = 0;
    const std::shared_ptr<Dictionary> dictionary = Dictionary::open(dic, error);
    ::unsetenv("ZORVIK_IMAGES");
    ASSERT_TRUE(dictionary);
    ASSERT_TRUE(dictionary->usesImage());
    const ByteCharset *cp1250 = ByteCharset::windowsCodePage(1250);
    ASSERT_TRUE(cp1250);
    const Transcoder transcoder(*cp1250, *dictionary);
    Hunspell hunspell(path("l2.aff").c_str(), dic.c_str());

    struct Case
    {
        std::string cp1250;
        std::string reaches; // in ISO 8859-2
    };
    const Case cases[] = {
        {"\xB5", ""},                          // µ
        {"\x80", ""},                          // €
        {"\xB5kot", ""},                       // µkot
        {"koty\xB5", "koty"},                  // kotyµ
        {"kotx\x80", "kotx"},                  // kotx€
        {"KOT\xB5Y", "KOT"},                   // KOTµY
        {"\xBF\xF3\xB3w\xB5", "\xBF\xF3\xB3w"}, // żółwµ
        {"\xBF\xF3\xB3x\x80", "\xBF\xF3\xB3x"}, // żółx€
        {"..\xB5", ".."},
    };
    std::string word;
    for (const Case &c : cases) {
        transcoder.toDictionary(c.cp1250, word);
        EXPECT_EQ(word, c.reaches);
        dictionary->beginLookups();
        EXPECT_EQ(dictionary->spell(word), hunspell.spell(word)) << c.cp1250;
    }
    EXPECT_FALSE(dictionary->hunspellLoaded());
}

// An image cut short in place while mapped (not renamed over, as register does): the
// dictionary notices before its next run of look-ups, says so once, and Hunspell
// answers; no SIGBUS. Replacing the file by a rename leaves the mapped one whole.
TEST_F(ImagesTest, ImageCutInPlaceIsDroppedWithoutSigbus)
{
    ASSERT_EQ(::setenv("ZORVIK_IMAGES", path("cut").c_str(), 1), 0);
    ASSERT_EQ(::mkdir(path("cut").c_str(), 0700), 0);
    const std::string dic = writeDictionary("ct", FixtureAff, FixtureDic);
    const std::string image = ImagePathFor(canonicalPath(dic));
    ASSERT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::Built);

    // Renamed over: the open image keeps the file it mapped.
    std::unique_ptr<Image> direct = Image::open(image, dic, path("ct.aff"));
    ASSERT_TRUE(direct);
    EXPECT_TRUE(direct->intact());
    const std::string copy = image + ".new";
    std::filesystem::copy_file(image, copy);
    ASSERT_EQ(::rename(copy.c_str(), image.c_str()), 0);
    EXPECT_TRUE(direct->intact());
    EXPECT_EQ(direct->spell("pies"), Image::Answer::Yes);
    direct.reset();

    std::uint32_t error = 0;
    const std::shared_ptr<Dictionary> dictionary = Dictionary::open(dic, error);
    ::unsetenv("ZORVIK_IMAGES");
    ASSERT_TRUE(dictionary);
    ASSERT_TRUE(dictionary->usesImage());
    EXPECT_TRUE(dictionary->spell("koty"));

    // Cut in place: the mapping's pages past the new end are gone (SIGBUS when read).
    dictionary->releasePages();
    ASSERT_EQ(::truncate(image.c_str(), 0), 0);
    direct = Image::open(image, dic, path("ct.aff"));
    EXPECT_FALSE(direct);
    testing::internal::CaptureStderr();
    dictionary->beginLookups();
    EXPECT_TRUE(dictionary->spell("niepiesy"));
    dictionary->beginLookups();
    EXPECT_FALSE(dictionary->spell("kotx"));
    EXPECT_TRUE(dictionary->spell("McDonald's"));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dictionary->usesImage());
    EXPECT_TRUE(dictionary->hunspellLoaded());
    EXPECT_EQ(told, "zorvik.proofing: dictionary image " + image +
                        " not used (changed in place while in use); Hunspell answers until "
                        "`zorvik-proofing register` builds it again\n");
}

// An image built while the dictionary is open (the program builds them after its start)
// answers the checks from the next run of look-ups on; a damaged one put in its place
// is refused, told once, and the next build replaces it.
TEST_F(ImagesTest, ImageBuiltAfterTheDictionaryOpenedAnswersLaterChecks)
{
    ASSERT_EQ(::setenv("ZORVIK_IMAGES", path("later").c_str(), 1), 0);
    ASSERT_EQ(::mkdir(path("later").c_str(), 0700), 0);
    const std::string dic = writeDictionary("lt", FixtureAff, FixtureDic);
    const std::string image = ImagePathFor(canonicalPath(dic));
    std::uint32_t error = 0;
    const std::shared_ptr<Dictionary> dictionary = Dictionary::open(dic, error);
    ASSERT_TRUE(dictionary);
    EXPECT_FALSE(dictionary->usesImage());
    EXPECT_TRUE(dictionary->spell("koty"));

    // Damaged: the checksum fails; Hunspell goes on answering, the fault is told once.
    ASSERT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::Built);
    std::string bytes;
    {
        std::ifstream in(image, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 200u);
    bytes[bytes.size() - 100] ^= 0x20;
    const std::string damaged = image + ".new";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << bytes;
    }
    ASSERT_EQ(::chmod(damaged.c_str(), 0644), 0);
    ASSERT_EQ(::rename(damaged.c_str(), image.c_str()), 0);
    testing::internal::CaptureStderr();
    dictionary->beginLookups();
    dictionary->beginLookups();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dictionary->usesImage());
    EXPECT_NE(told.find("not used (damaged"), std::string::npos) << told;
    EXPECT_EQ(told.find("not used", told.find("not used") + 1), std::string::npos) << told;
    EXPECT_TRUE(dictionary->spell("niepiesy"));

    // The next build (not forced) finds the image damaged and builds it again; the
    // dictionary takes it up at its next run of look-ups.
    EXPECT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::Built);
    EXPECT_EQ(BuildImage(dic, image).outcome, ImageBuildReport::UpToDate);
    dictionary->beginLookups();
    ::unsetenv("ZORVIK_IMAGES");
    EXPECT_TRUE(dictionary->usesImage());
    EXPECT_TRUE(dictionary->spell("KOTY"));
    EXPECT_FALSE(dictionary->spell("kotx"));
    EXPECT_TRUE(dictionary->spell("McDonald's"));
}

// A build asked to stop at each of its steps ends as cancelled and leaves what was in
// the image's place, and no file of its own, behind.
TEST_F(ImagesTest, CancelledBuildLeavesTheImageAsItWas)
{
    const std::string dic = writeDictionary("cn", FixtureAff, FixtureDic);
    for (const auto step : {ImageBuildProgress::Expanding, ImageBuildProgress::Building,
                            ImageBuildProgress::Comparing}) {
        SCOPED_TRACE(static_cast<int>(step));
        const std::string folder = path("cancel" + std::to_string(static_cast<int>(step)));
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string image = folder + "/cn.zimg";
        std::ofstream(image, std::ios::binary) << "an older file";
        std::atomic<bool> cancel{false};
        std::vector<ImageBuildProgress::Step> seen;
        ImageBuildOptions options;
        options.cancel = &cancel;
        options.progress = [&](const ImageBuildProgress &p) {
            if (seen.empty() || seen.back() != p.step)
                seen.push_back(p.step);
            if (p.step == step)
                cancel = true;
        };
        const ImageBuildReport report = BuildImage(dic, image, options);
        EXPECT_EQ(report.outcome, ImageBuildReport::Failed);
        EXPECT_EQ(report.reason, "cancelled");
        EXPECT_EQ(seen.back(), step);
        std::ifstream in(image, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older file");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // Not stopped: every step is told, in order, and the comparison counts to its end.
    std::vector<ImageBuildProgress> told;
    ImageBuildOptions options;
    options.progress = [&](const ImageBuildProgress &p) { told.push_back(p); };
    ASSERT_EQ(BuildImage(dic, path("cn.zimg"), options).outcome, ImageBuildReport::Built);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().step, ImageBuildProgress::Expanding);
    EXPECT_EQ(told.back().step, ImageBuildProgress::Comparing);
    // The sampled words and the edge words after them.
    EXPECT_EQ(told.back().done, told.back().total);
    EXPECT_GT(told.back().total, options.sampleWords);
}

// unmunch that prints forms and then never ends: the cancel flag ends the build, and
// unmunch with it, within the wait below.
TEST_F(ImagesTest, CancelStopsAnExpansionThatNeverEnds)
{
    ASSERT_EQ(::mkdir(path("bin").c_str(), 0700), 0);
    {
        std::ofstream script(path("bin/unmunch"));
        script << "#!/bin/sh\nyes kot | head -n 70000\nexec tail -f /dev/null\n";
    }
    ASSERT_EQ(::chmod(path("bin/unmunch").c_str(), 0755), 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ASSERT_EQ(::setenv("PATH", (path("bin") + ":" + oldPath).c_str(), 1), 0);
    const std::string dic = writeDictionary("nv", FixtureAff, FixtureDic);
    std::atomic<bool> cancel{false};
    ImageBuildOptions options;
    options.cancel = &cancel;
    // Told after 65536 forms, while unmunch is still running.
    options.progress = [&](const ImageBuildProgress &) { cancel = true; };
    auto build = std::async(std::launch::async,
                            [&] { return BuildImage(dic, path("nv.zimg"), options); });
    const bool ended = build.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    ::setenv("PATH", oldPath.c_str(), 1);
    if (!ended) {
        ADD_FAILURE() << "the build did not stop";
        std::_Exit(1); // the thread cannot be joined
    }
    const ImageBuildReport report = build.get();
    EXPECT_EQ(report.reason, "cancelled");
    EXPECT_FALSE(std::filesystem::exists(path("nv.zimg")));
}

} // namespace
