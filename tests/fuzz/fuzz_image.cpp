// Fuzzes the compiled dictionary image reader: a real image of a small dictionary,
// built once, is changed as the input says, written to a file, opened and asked for
// words. Input: a mode byte, a count of edits, that many edits of four bytes (offset,
// three bytes little-endian, taken modulo the image's size; the byte written there),
// then the words to look up, one a line.
//   mode bit 0: the checksum is computed again after the edits, as if someone had forged
//               it, so that the reader's own checks behind it are reached; edits then
//               touch only what lies before the trie and leave the trie's place in the
//               header alone (the trie itself is trusted once the checksum holds);
//   mode bit 1: the file is cut to the length the next input byte says (in 256ths);
//   mode bit 2: once open, the file is cut in place: the image must notice.
// Any change without bit 0 must be refused; an image equal to the built one must open
// and answer as it.

#include "image.h"
#include "imagebuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zorvik::proofing;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_image: %s\n", what);
    std::abort();
}

void writeFile(const std::string &path, const void *data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0)
        fail("cannot write a file");
}

std::vector<unsigned char> readFile(const std::string &path)
{
    std::vector<unsigned char> bytes;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        fail("cannot read the built image");
    unsigned char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

struct Fixture
{
    std::string folder, dic, aff, image;
    int imageFd = -1; // the input file, open for writing
    std::vector<unsigned char> built;
    std::unique_ptr<Image> reference; // the built image, for its answers
};

// A dictionary with affixes, ICONV, WORDCHARS and words in mixed case and capitals, in
// a folder of our own (the reader refuses folders others can write), and its image.
const Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_image-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            fail("cannot make a folder");
        x.folder = pattern;
        x.dic = x.folder + "/fx.dic";
        x.aff = x.folder + "/fx.aff";
        x.image = x.folder + "/fx.zimg";
        const std::string aff = "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\nWORDCHARS -'\n"
                                "ICONV 1\nICONV ’ '\nPFX N Y 1\nPFX N 0 nie .\nSFX S Y 2\n"
                                "SFX S 0 y [^y]\nSFX S y ies y\nSFX B N 1\nSFX B 0 's .\n";
        const std::string dic = "9\nkot/S\npies/NS\ncity/S\nMcDonald/B\nNATO/B\nKraków\n"
                                "łódź\nd'Artagnan\nrock'n'roll\n";
        writeFile(x.aff, aff.data(), aff.size());
        writeFile(x.dic, dic.data(), dic.size());
        ImageBuildOptions options;
        options.sampleWords = 200;
        const ImageBuildReport report = BuildImage(x.dic, x.image, options);
        if (report.outcome != ImageBuildReport::Built)
            fail("the fixture's image is not built (hunspell-tools' unmunch?)");
        x.built = readFile(x.image);
        x.reference = Image::open(x.image, x.dic, x.aff);
        if (!x.reference)
            fail("the built image does not open");
        x.image = x.folder + "/input.zimg";
        x.imageFd = ::open(x.image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (x.imageFd < 0)
            fail("cannot make the input file");
        return x;
    }();
    return f;
}

// The input file made to hold `bytes` exactly, written in place.
void rewrite(const Fixture &fx, const std::vector<unsigned char> &bytes)
{
    if (::pwrite(fx.imageFd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ::ftruncate(fx.imageFd, static_cast<off_t>(bytes.size())) != 0)
        fail("cannot write the input file");
}

} // namespace

// An input's allocations are a few KiB, all freed before it ends: a quarantine of 16 MiB
// still holds thousands of inputs' frees, where the default 256 MiB makes nearly every
// allocation touch a fresh page (a third of the time went to page faults).
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Fixture &fx = fixture();
    if (size < 2)
        return 0;
    const unsigned mode = data[0];
    const size_t edits = data[1] % 33;
    size_t at = 2;
    // One buffer and one open file for every input: a fresh allocation or file per input
    // cost more than the reader's own work.
    static std::vector<unsigned char> bytes;
    bytes.assign(fx.built.begin(), fx.built.end());
    ImageHeader header{};
    std::memcpy(&header, fx.built.data(), sizeof header);
    const bool forged = mode & 1u;
    for (size_t i = 0; i < edits && at + 4 <= size; ++i, at += 4) {
        size_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % bytes.size();
        if (forged) {
            // Before the trie, and not its place in the header.
            offset %= header.trieOffset;
            const size_t place = offsetof(ImageHeader, trieOffset);
            if (offset >= place && offset < place + 16)
                continue;
        }
        bytes[offset] = data[at + 3];
    }
    if ((mode & 2u) && at < size)
        bytes.resize(bytes.size() * data[at++] / 256);
    if (forged && bytes.size() >= sizeof header) {
        ImageHeader h{};
        std::memcpy(&h, bytes.data(), sizeof h);
        h.checksum = ImageChecksum(h, bytes.data() + sizeof h, bytes.size() - sizeof h);
        std::memcpy(bytes.data(), &h, sizeof h);
    }
    rewrite(fx, bytes);

    std::string why;
    std::unique_ptr<Image> image = Image::open(fx.image, fx.dic, fx.aff, &why);
    const bool same = bytes == fx.built;
    if (!same && !forged && image)
        fail("a changed image was used");
    if (same && !image)
        fail("the built image, written again, is refused");
    if (!image)
        return 0;

    if (mode & 4u) {
        if (::truncate(fx.image.c_str(), static_cast<off_t>(bytes.size() / 2)) != 0)
            fail("cannot cut the file");
        if (image->intact())
            fail("a file cut in place is taken as intact");
        return 0;
    }
    int words = 0;
    for (size_t p = at; p < size && words < 64; ++words) {
        const auto *end = static_cast<const std::uint8_t *>(std::memchr(data + p, '\n', size - p));
        const size_t e = end ? static_cast<size_t>(end - data) : size;
        const std::string word(reinterpret_cast<const char *>(data + p), e - p);
        const Image::Answer answer = image->spell(word);
        if (same && answer != fx.reference->spell(word))
            fail("the built image, written again, answers otherwise");
        p = e + 1;
    }
    return 0;
}
