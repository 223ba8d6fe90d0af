// The differential proof of the compiled dictionary images: for pl_PL and en_US, builds
// the image with a sample of WORDS words (default 1,000,000: forms in case variants and
// with full stops, near misses, dash joins) compared with Hunspell, then compares every
// token of the manual-page corpora (BUILD/corpus/*-4M.txt). Prints the figures; exits 1
// on any difference or when an image is not usable.
//
//   image_proof [--words N] [DIC...]

#include "codepages.h"
#include "differential.h"
#include "image.h"
#include "imagebuilder.h"
#include "wordcase.h"

#include <hunspell/hunspell.hxx>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unicode/uchar.h>
#include <vector>

using namespace zorvik::proofing;

namespace {

// The tokens of a UTF-8 text: runs without blanks stripped of what is neither a letter
// nor a digit at the start (full stops kept at the end), and the letter runs inside them.
std::set<std::string> corpusTokens(const std::string &text)
{
    std::set<std::string> out;
    std::u32string cps;
    decodeUtf8(text, cps);
    auto isWordChar = [](char32_t c) { return u_isalnum(static_cast<UChar32>(c)) != 0; };
    auto emit = [&](const std::u32string &t) {
        std::string s;
        for (const char32_t c : t)
            appendUtf8(s, c);
        if (!s.empty())
            out.insert(s);
    };
    std::u32string run;
    auto flush = [&] {
        size_t b = 0, e = run.size();
        while (b < e && !isWordChar(run[b]))
            ++b;
        while (e > b && !isWordChar(run[e - 1]) && run[e - 1] != '.')
            --e;
        emit(run.substr(b, e - b));
        std::u32string letters;
        for (const char32_t c : run) {
            if (u_isalpha(static_cast<UChar32>(c))) {
                letters += c;
            } else {
                emit(letters);
                letters.clear();
            }
        }
        emit(letters);
        run.clear();
    };
    for (const char32_t c : cps) {
        if (u_isspace(static_cast<UChar32>(c)))
            flush();
        else
            run += c;
    }
    flush();
    return out;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

int main(int argc, char **argv)
{
    size_t words = 1000000;
    std::vector<std::string> dics;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--words" && i + 1 < argc)
            words = std::strtoull(argv[++i], nullptr, 10);
        else
            dics.push_back(arg);
    }
    if (!std::filesystem::exists(std::string(ZORVIK_CORPUS_DIR) + "/en-4M.txt") &&
        std::system("\"" ZORVIK_SOURCE_DIR "/bench/make-corpus.sh\" \"" ZORVIK_CORPUS_DIR
                    "\" >/dev/null") != 0)
        return 2;
    if (dics.empty())
        dics = {"/usr/share/hunspell/pl_PL.dic", "/usr/share/hunspell/en_US.dic"};
    char folderTemplate[] = "/tmp/zorvik-proof-XXXXXX";
    const char *folder = ::mkdtemp(folderTemplate);
    if (!folder)
        return 2;
    int status = 0;
    std::printf("%-8s %9s %8s %10s %8s %6s %10s %8s %6s\n", "dict", "forms", "build", "words",
                "asked", "diff", "tokens", "asked", "diff");
    for (const std::string &dic : dics) {
        const std::string name = std::filesystem::path(dic).stem();
        const std::string imagePath = std::string(folder) + "/" + name + ".zimg";
        ImageBuildOptions options;
        options.sampleWords = words;
        options.force = true;
        const ImageBuildReport report = BuildImage(dic, imagePath, options);
        if (report.outcome != ImageBuildReport::Built) {
            std::printf("%-8s not usable: %s\n", name.c_str(), report.reason.c_str());
            status = 1;
            continue;
        }
        const std::string aff = dic.substr(0, dic.size() - 4) + ".aff";
        std::unique_ptr<Image> image = Image::open(imagePath, dic, aff);
        Hunspell hunspell(aff.c_str(), dic.c_str());
        const std::string encoding = image->encoding();
        const ByteCharset *charset =
            encoding == "UTF-8" ? nullptr
                                : ByteCharset::byName(icuNameForDictionaryEncoding(encoding));
        std::vector<std::string> tokens;
        for (const char *corpus : {"pl-4M.txt", "en-4M.txt"}) {
            for (const std::string &t :
                 corpusTokens(readText(std::string(ZORVIK_CORPUS_DIR) + "/" + corpus)))
                tokens.push_back(charset ? charset->fromUtf8(t) : t);
        }
        const Comparison c = CompareWithHunspell(*image, hunspell, tokens);
        std::printf("%-8s %9llu %7.1fs %10zu %8zu %6s %10zu %8zu %6zu\n", name.c_str(),
                    static_cast<unsigned long long>(report.forms), report.seconds, report.compared,
                    report.asked, "0", c.compared, c.asked, c.differences);
        for (const std::string &example : c.examples)
            std::printf("    differs: %s\n", example.c_str());
        if (c.differences)
            status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
