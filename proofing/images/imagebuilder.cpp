#include "imagebuilder.h"
#include "differential.h"
#include "digitcompounds.h"
#include "image.h"
#include "wordcase.h"

#include "../codepages.h"

#include <hunspell/hunspell.hxx>
#include <marisa.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>

namespace zorvik::proofing {
namespace {

// Keywords of affix files that do not change which words Hunspell accepts, or that
// AnalyseDictionary checks itself.
const std::set<std::string, std::less<>> KnownKeywords = {
    "SET",     "TRY",        "KEY",          "REP",         "MAP",
    "PHONE",   "NOSUGGEST",  "MAXNGRAMSUGS", "NOSPLITSUGS", "ONLYMAXDIFF",
    "MAXDIFF", "MAXCPDSUGS", "SUGSWITHDOTS", "WORDCHARS",   "NAME",
    "VERSION", "HOME",       "OCONV",        "PFX",         "SFX",
    "ICONV",   "LANG",       "COMPOUNDRULE", "COMPOUNDMIN", "ONLYINCOMPOUND"};

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t p = 0; p < text.size();) {
        size_t e = text.find('\n', p);
        if (e == std::string_view::npos)
            e = text.size();
        std::string_view line = text.substr(p, e - p);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        p = e + 1;
    }
    return lines;
}

std::vector<std::string_view> tokens(std::string_view line)
{
    std::vector<std::string_view> out;
    for (size_t p = 0; p < line.size();) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        size_t e = p;
        while (e < line.size() && line[e] != ' ' && line[e] != '\t')
            ++e;
        if (e > p)
            out.push_back(line.substr(p, e - p));
        p = e;
    }
    return out;
}

size_t utf8Length(std::string_view s)
{
    size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

struct DicEntry
{
    std::string word;
    std::string flags;
};

// The entries of a .dic file: word (escaped slashes resolved) and flags.
std::vector<DicEntry> dicEntries(std::string_view dicText)
{
    std::vector<DicEntry> entries;
    const std::vector<std::string_view> lines = splitLines(dicText);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        DicEntry entry;
        size_t p = 0;
        for (; p < line.size(); ++p) {
            const char c = line[p];
            if (c == '\\' && p + 1 < line.size() && line[p + 1] == '/') {
                entry.word += '/';
                ++p;
            } else if (c == '/' || c == '\t' || c == ' ') {
                break;
            } else {
                entry.word += c;
            }
        }
        if (p < line.size() && line[p] == '/') {
            const size_t e = line.find_first_of(" \t", p + 1);
            entry.flags =
                std::string(line.substr(p + 1, e == std::string_view::npos ? e : e - p - 1));
        }
        if (!entry.word.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool readFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The word forms unmunch expands a dictionary into, one a line.
bool unmunch(const std::string &dicPath, const std::string &affPath, std::string &out)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, 2);
        ::execlp("unmunch", "unmunch", dicPath.c_str(), affPath.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    out.clear();
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool writeAll(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct ImageParts
{
    std::string encoding;
    std::string wordChars;
    std::string iconv;
    std::string compound;
    std::string reason;
    std::vector<unsigned char> real;
    const marisa::Trie *trie = nullptr;
    std::uint64_t keyCount = 0;
    std::uint32_t flags = 0;
};

// Writes the image to `path` (through a temporary file renamed over it).
bool writeImage(const std::string &path, FileStamp dic, FileStamp aff, const ImageParts &parts)
{
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    // A new file of our own (a leftover of this name is removed first, whatever it is),
    // readable by all and writable by the user alone whatever the umask: the engine uses
    // no image that others can write.
    ::unlink(temporary.c_str());
    const int fd =
        ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::fchmod(fd, 0644) != 0) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    ImageHeader h{};
    std::memcpy(h.magic, ImageMagic, sizeof ImageMagic);
    h.version = ImageVersion;
    h.usable = parts.trie ? 1 : 0;
    h.dic = dic;
    h.aff = aff;
    h.flags = parts.flags;
    h.keyCount = parts.keyCount;
    std::string body;
    auto place = [&](const std::string &s, std::uint64_t &offset, std::uint64_t &size) {
        offset = sizeof h + body.size();
        size = s.size();
        body += s;
    };
    place(parts.encoding, h.encodingOffset, h.encodingSize);
    place(parts.wordChars, h.wordCharsOffset, h.wordCharsSize);
    place(parts.iconv, h.iconvOffset, h.iconvSize);
    place(parts.compound, h.compoundOffset, h.compoundSize);
    place(parts.reason, h.reasonOffset, h.reasonSize);
    place(std::string(parts.real.begin(), parts.real.end()), h.realOffset, h.realSize);
    body.resize((sizeof h + body.size() + 7) / 8 * 8 - sizeof h, '\0');
    h.trieOffset = sizeof h + body.size();
    bool ok = writeAll(fd, &h, sizeof h) && writeAll(fd, body.data(), body.size());
    if (ok && parts.trie) {
        try {
            parts.trie->write(fd);
        } catch (const marisa::Exception &) {
            ok = false;
        }
        const off_t end = ::lseek(fd, 0, SEEK_END);
        h.trieSize = static_cast<std::uint64_t>(end) - h.trieOffset;
        ok = ok && end > 0;
    }
    // The checksum of everything written, in the header.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ok = ok && end > 0 && ImageFileChecksum(fd, h, static_cast<std::uint64_t>(end), h.checksum) &&
         ::pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace

DictionaryFeatures AnalyseDictionary(const std::string &affText, const std::string &dicText)
{
    DictionaryFeatures f;
    std::string compoundFlags;
    std::string affixFlags;
    bool compounding = false;
    for (const std::string_view line : splitLines(affText)) {
        const std::vector<std::string_view> t = tokens(line);
        if (t.empty() || t[0][0] == '#')
            continue;
        if (!KnownKeywords.count(t[0])) {
            f.unmodelled = "uses " + std::string(t[0]);
            return f;
        }
        if (t[0] == "LANG" && t.size() > 1) {
            for (const char *special : {"hu", "tr", "az", "crh"}) {
                if (t[1].substr(0, std::strlen(special)) == special) {
                    f.unmodelled = "language " + std::string(t[1]);
                    return f;
                }
            }
        }
        if ((t[0] == "PFX" || t[0] == "SFX") && t.size() >= 2)
            affixFlags += t[1][0];
        if ((t[0] == "PFX" || t[0] == "SFX") && t.size() >= 5 &&
            t[3].find('/') != std::string_view::npos) {
            f.unmodelled = "affixes with continuation classes";
            return f;
        }
        if (t[0] == "ICONV" && t.size() >= 3) {
            if (utf8Length(t[1]) != 1 || t[1].find_first_of("_^$") != std::string_view::npos ||
                t[2].find('_') != std::string_view::npos) {
                f.unmodelled = "ICONV beyond single characters";
                return f;
            }
            f.iconv.emplace_back(t[1], t[2]);
        }
        if (t[0] == "COMPOUNDRULE" && t.size() >= 2 &&
            t[1].find_first_not_of("0123456789") != std::string_view::npos) {
            compounding = true;
            for (const char c : t[1]) {
                if (!std::strchr("*?()", c))
                    compoundFlags += c;
            }
        }
        if (t[0] == "ONLYINCOMPOUND" && t.size() >= 2) {
            compounding = true;
            compoundFlags += t[1];
        }
    }
    for (const auto &[from, to] : f.iconv) {
        for (const auto &other : f.iconv) {
            if (to.find(other.first) != std::string::npos) {
                f.unmodelled = "ICONV that converts into its own input";
                return f;
            }
        }
    }
    if (compounding) {
        // Only words with a digit may take part in compounds: then words without one are
        // never compounds, and words with one go to Hunspell.
        for (const DicEntry &entry : dicEntries(dicText)) {
            if (entry.flags.find_first_of(compoundFlags) != std::string::npos &&
                entry.word.find_first_of("0123456789") == std::string::npos) {
                f.unmodelled = "compounds words";
                return f;
            }
        }
        // Nor may they take affixes: their affixed forms would hold other characters, and
        // those of words only for compounds count only inside compounds.
        for (const DicEntry &entry : dicEntries(dicText)) {
            if (entry.flags.find_first_of(compoundFlags) != std::string::npos &&
                entry.flags.find_first_of(affixFlags) != std::string::npos) {
                f.unmodelled = "compound words with affixes";
                return f;
            }
        }
        for (const DicEntry &entry : dicEntries(dicText)) {
            if (entry.flags.find_first_of(compoundFlags) == std::string::npos)
                continue;
            for (const char c : entry.word) {
                if (f.compoundChars.find(c) == std::string::npos)
                    f.compoundChars += c;
            }
        }
    }
    return f;
}

ImageBuildReport BuildImage(const std::string &dicPath, const std::string &imagePath,
                            const ImageBuildOptions &options)
{
    const auto started = std::chrono::steady_clock::now();
    ImageBuildReport report;
    std::string affPath = dicPath;
    if (affPath.size() > 4 && affPath.compare(affPath.size() - 4, 4, ".dic") == 0)
        affPath.resize(affPath.size() - 4);
    affPath += ".aff";
    const FileStamp dicStamp = FileStamp::of(dicPath), affStamp = FileStamp::of(affPath);
    auto finish = [&](ImageBuildReport::Outcome outcome, std::string reason = {}) {
        report.outcome = outcome;
        report.reason = std::move(reason);
        report.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return report;
    };
    auto notUsable = [&](const std::string &reason) {
        ImageParts parts;
        parts.reason = reason;
        if (!writeImage(imagePath, dicStamp, affStamp, parts))
            return finish(ImageBuildReport::Failed, "cannot write " + imagePath);
        return finish(ImageBuildReport::NotUsable, reason);
    };

    ImageHeader old{};
    std::string oldReason;
    if (!options.force && Image::readHeader(imagePath, old, oldReason) && old.dic == dicStamp &&
        old.aff == affStamp) {
        report.forms = old.keyCount;
        return old.usable ? finish(ImageBuildReport::UpToDate)
                          : finish(ImageBuildReport::NotUsable, oldReason);
    }
    std::string affText, dicText;
    if (!readFile(affPath, affText) || !readFile(dicPath, dicText))
        return finish(ImageBuildReport::Failed, "cannot read the dictionary");
    for (std::string *text : {&affText, &dicText}) {
        if (text->compare(0, 3, "\xEF\xBB\xBF") == 0) // a UTF-8 byte order mark
            text->erase(0, 3);
    }
    const DictionaryFeatures features = AnalyseDictionary(affText, dicText);
    if (!features.unmodelled.empty())
        return notUsable(features.unmodelled);

    Hunspell hunspell(affPath.c_str(), dicPath.c_str());
    ImageParts parts;
    parts.encoding = hunspell.get_dict_encoding();
    parts.wordChars = hunspell.get_wordchars_cpp();
    for (const auto &[from, to] : features.iconv)
        parts.iconv += from + '\0' + to + '\0';
    const std::string setName = parts.encoding.empty() ? "ISO8859-1" : parts.encoding;
    const ByteCharset *charset = nullptr;
    if (setName == "UTF-8") {
        parts.flags |= ImageUtf8;
    } else if (!(charset = ByteCharset::byName(icuNameForDictionaryEncoding(setName)))) {
        return notUsable("unknown encoding " + setName);
    }
    parts.compound = features.compoundChars;
    const WordCase wordCase(charset);

    // The capitalised words Hunspell adds for dictionary words in mixed case or in
    // capitals with affixes, accepted in capitals only; not when a dictionary word is
    // written so, and only the first of equal ones.
    const std::vector<DicEntry> entries = dicEntries(dicText);
    std::unordered_set<std::string> roots;
    for (const DicEntry &entry : entries)
        roots.insert(entry.word);
    std::string hiddenDic;
    size_t hiddenCount = 0;
    std::unordered_set<std::string> hidden;
    for (const DicEntry &entry : entries) {
        const CapType type = wordCase.capType(entry.word);
        if (type != CapType::HuhCap && type != CapType::HuhInitCap &&
            !(type == CapType::AllCap && !entry.flags.empty()))
            continue;
        std::string title = wordCase.title(entry.word);
        if (roots.count(title) || !hidden.insert(title).second)
            continue;
        for (size_t p = 0; (p = title.find('/', p)) != std::string::npos; p += 2)
            title.insert(p, "\\");
        hiddenDic += title + (entry.flags.empty() ? "" : "/" + entry.flags) + "\n";
        ++hiddenCount;
    }

    std::string realForms, hiddenForms;
    if (!unmunch(dicPath, affPath, realForms))
        return finish(ImageBuildReport::Failed, "unmunch (hunspell-tools) failed or is missing");
    if (hiddenCount > 0) {
        char name[] = "/tmp/zorvik-hidden-XXXXXX";
        const int fd = ::mkstemp(name);
        const std::string content = std::to_string(hiddenCount) + "\n" + hiddenDic;
        const bool written = fd >= 0 && writeAll(fd, content.data(), content.size());
        if (fd >= 0)
            ::close(fd);
        const bool expanded = written && unmunch(name, affPath, hiddenForms);
        ::unlink(name);
        if (!expanded)
            return finish(ImageBuildReport::Failed, "unmunch failed on the capitalised words");
    }
    std::vector<std::string_view> real, added;
    for (const std::string_view line : splitLines(realForms)) {
        if (!line.empty())
            real.push_back(line);
    }
    for (const std::string_view line : splitLines(hiddenForms)) {
        if (!line.empty())
            added.push_back(line);
    }
    if (real.empty())
        return notUsable("no word forms");
    for (const auto *list : {&real, &added}) {
        for (const std::string_view form : *list) {
            if (form.back() == '.')
                return notUsable("forms ending with a full stop");
            if (form.find('-') != std::string_view::npos)
                parts.flags |= ImageDashForms;
        }
    }

    if (!features.compoundChars.empty()) {
        std::vector<std::string_view> forms(real);
        forms.insert(forms.end(), added.begin(), added.end());
        // Compounds the image decides itself when it can do so exactly; else they stay
        // with Hunspell.
        const std::string compounds = DigitCompounds::model(
            affText, dicText, features.compoundChars, forms, wordCase);
        if (!compounds.empty())
            parts.compound += '\0' + compounds;
    }

    marisa::Trie trie;
    try {
        marisa::Keyset keyset;
        for (const auto *list : {&real, &added}) {
            for (const std::string_view form : *list)
                keyset.push_back(form.data(), form.size());
        }
        trie.build(keyset);
    } catch (const marisa::Exception &) {
        return finish(ImageBuildReport::Failed, "the trie could not be built");
    }
    parts.keyCount = trie.num_keys();
    parts.real.assign((parts.keyCount + 7) / 8, 0);
    {
        marisa::Agent agent;
        for (const std::string_view form : real) {
            agent.set_query(form.data(), form.size());
            if (trie.lookup(agent))
                parts.real[agent.key().id() / 8] |=
                    static_cast<unsigned char>(1u << (agent.key().id() % 8));
        }
    }
    parts.trie = &trie;
    report.forms = parts.keyCount;
    if (!writeImage(imagePath, dicStamp, affStamp, parts))
        return finish(ImageBuildReport::Failed, "cannot write " + imagePath);

    // The proof: the image answers as Hunspell on words around the dictionary's forms.
    std::string why;
    std::unique_ptr<Image> image = Image::open(imagePath, dicPath, affPath, &why);
    if (!image)
        return notUsable("the written image does not open: " + why);
    real.insert(real.end(), added.begin(), added.end());
    std::vector<std::string> sample =
        SampleWords(real, wordCase, options.sampleWords, options.seed);
    for (std::string &word : EdgeWords(*image, real, wordCase, options.sampleWords / 4, options.seed))
        sample.push_back(std::move(word));
    const Comparison comparison = CompareWithHunspell(*image, hunspell, sample);
    report.compared = comparison.compared;
    report.asked = comparison.asked;
    image.reset();
    if (comparison.differences > 0)
        return notUsable("differs from Hunspell on " + comparison.examples.front());
    return finish(ImageBuildReport::Built);
}

} // namespace zorvik::proofing
