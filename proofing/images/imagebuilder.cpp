#include "imagebuilder.h"
#include "dictionarytext.h"
#include "differential.h"
#include "digitcompounds.h"
#include "image.h"
#include "wordcase.h"

#include "../codepages.h"

#include "platform/store/atomicreplace.h"

#include <hunspell/hunspell.hxx>
#include <marisa.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <poll.h>
#include <random>
#include <signal.h>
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

// Runs unmunch on a dictionary and hands each word form it prints to `onForm`, as it
// comes: the forms are never all held at once. The wait for output wakes up every
// 100 ms to look at `cancel`; when it is set, unmunch is killed and `cancelled` set.
bool unmunch(const std::string &dicPath, const std::string &affPath,
             const std::function<void(std::string_view)> &onForm,
             const std::atomic<bool> *cancel, bool &cancelled)
{
    cancelled = false;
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
    std::string pending;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            cancelled = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, cancel ? 100 : -1);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(pipeFds[0], buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        std::string_view chunk(buffer.data(), static_cast<size_t>(n));
        for (size_t e; (e = chunk.find('\n')) != std::string_view::npos;) {
            std::string_view line = chunk.substr(0, e);
            if (!pending.empty()) {
                pending.append(line);
                line = pending;
            }
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (!line.empty())
                onForm(line);
            pending.clear();
            chunk.remove_prefix(e + 1);
        }
        pending.append(chunk);
    }
    ::close(pipeFds[0]);
    if (!cancelled && !pending.empty())
        onForm(pending);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return !cancelled && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ImageParts
{
    std::string encoding;
    std::string wordChars;
    std::string iconv;
    std::string compound;
    std::string reason;
    std::vector<unsigned char> real;
    const std::vector<std::unique_ptr<marisa::Trie>> *tries = nullptr; // none: not usable
    std::vector<std::string> bounds; // of the tries after the first
    std::uint64_t keyCount = 0;
    std::uint32_t flags = 0;
};

// Writes the image into the empty file `fd`; false with errno on failure.
bool fillImage(int fd, FileStamp dic, FileStamp aff, const ImageParts &parts)
{
    ImageHeader h{};
    std::memcpy(h.magic, ImageMagic, sizeof ImageMagic);
    h.version = ImageVersion;
    h.usable = parts.tries ? 1 : 0;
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
    bool ok = platform::writeAllTo(fd, &h, sizeof h) && platform::writeAllTo(fd, body.data(), body.size());
    if (ok && parts.tries) {
        // The table of tries, then each trie at an offset divisible by 8.
        const std::uint64_t count = parts.tries->size();
        std::vector<TrieShard> table(count);
        const off_t tableAt = static_cast<off_t>(h.trieOffset);
        ok = platform::writeAllTo(fd, &count, sizeof count) &&
             platform::writeAllTo(fd, table.data(), table.size() * sizeof(TrieShard));
        std::uint64_t boundAt = h.trieOffset + sizeof count + count * sizeof(TrieShard);
        for (std::uint64_t i = 1; ok && i < count; ++i) {
            const std::string &bound = parts.bounds[i - 1];
            table[i].boundOffset = boundAt;
            table[i].boundSize = bound.size();
            boundAt += bound.size();
            ok = platform::writeAllTo(fd, bound.data(), bound.size());
        }
        table[0].boundOffset = h.trieOffset;
        std::uint64_t firstId = 0;
        for (std::uint64_t i = 0; ok && i < count; ++i) {
            const off_t at = ::lseek(fd, 0, SEEK_END);
            const size_t pad = static_cast<size_t>((8 - at % 8) % 8);
            ok = at > 0 && platform::writeAllTo(fd, "\0\0\0\0\0\0\0", pad);
            const marisa::Trie &trie = *(*parts.tries)[i];
            table[i].offset = static_cast<std::uint64_t>(at) + pad;
            table[i].firstId = firstId;
            firstId += trie.num_keys();
            try {
                trie.write(fd);
            } catch (const marisa::Exception &) {
                ok = false;
            }
            const off_t end = ::lseek(fd, 0, SEEK_END);
            ok = ok && end > 0;
            table[i].size = static_cast<std::uint64_t>(end) - table[i].offset;
        }
        const off_t end = ::lseek(fd, 0, SEEK_END);
        h.trieSize = static_cast<std::uint64_t>(end) - h.trieOffset;
        ok = ok && end > 0 &&
             ::pwrite(fd, table.data(), table.size() * sizeof(TrieShard),
                      tableAt + static_cast<off_t>(sizeof count)) ==
                 static_cast<ssize_t>(table.size() * sizeof(TrieShard));
    }
    // The checksum of everything written, in the header.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ok = ok && end > 0 && ImageFileChecksum(fd, h, static_cast<std::uint64_t>(end), h.checksum) &&
         ::pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    return ok;
}

// Writes the image to `path` through platform::atomicReplace; `prove`, when given, sees
// the written file under its temporary name and decides whether it takes the image's
// place.
bool writeImage(const std::string &path, FileStamp dic, FileStamp aff, const ImageParts &parts,
                const std::function<bool(const std::string &written)> &prove = {})
{
    // Readable by all (less the umask), writable by the user alone: the engine uses no
    // image that others can write.
    return platform::atomicReplace(path, 0644, [&](int fd) { return fillImage(fd, dic, aff, parts); },
                                   nullptr, prove);
}

} // namespace

DictionaryFeatures AnalyseDictionary(const std::string &affText, const std::string &dicText)
{
    DictionaryFeatures f;
    std::string compoundFlags;
    std::string affixFlags;
    bool compounding = false;
    for (const std::string_view line : splitLines(affText)) {
        const std::vector<std::string_view> t = splitFields(line);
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

namespace {

// The capitalised words Hunspell adds for dictionary words in mixed case or in capitals
// with affixes, accepted in capitals only; not when a dictionary word is written so,
// and only the first of equal ones. A .dic text with its count line; empty when none.
std::string hiddenDictionary(std::string_view dicText, const WordCase &wordCase)
{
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
    return hiddenCount == 0 ? std::string() : std::to_string(hiddenCount) + "\n" + hiddenDic;
}

// The SET and WORDCHARS of an affix file as Hunspell reports them, from the affix file
// alone: the dictionary's words are loaded only for the comparison, once the trie is
// built and freed, so that the two never take memory at the same time.
void affixFields(const std::string &affPath, std::string &encoding, std::string &wordChars)
{
    Hunspell affixes(affPath.c_str(), "/dev/null");
    encoding = affixes.get_dict_encoding();
    wordChars = affixes.get_wordchars_cpp();
}

// A fixed number of forms drawn evenly from all those offered (reservoir sampling),
// deterministic for a seed: the words of the comparison are made from them.
class FormSample
{
public:
    FormSample(size_t size, std::uint64_t seed) : m_size(std::max<size_t>(size, 1)), m_random(seed)
    {
    }
    void offer(std::string_view form)
    {
        ++m_seen;
        if (m_forms.size() < m_size) {
            m_forms.emplace_back(form);
            return;
        }
        const std::uint64_t slot = m_random() % m_seen;
        if (slot < m_size)
            m_forms[slot].assign(form);
    }
    std::vector<std::string_view> forms() const
    {
        return std::vector<std::string_view>(m_forms.begin(), m_forms.end());
    }

private:
    size_t m_size;
    std::uint64_t m_seen = 0;
    std::mt19937_64 m_random;
    std::vector<std::string> m_forms;
};

// Word forms one after another, each followed by a new line, in blocks of a few MiB:
// the forms of a large dictionary take about their own size, with no copy made as the
// buffer grows.
class FormBuffer
{
public:
    void add(std::string_view form)
    {
        if (m_blocks.empty() || m_blocks.back().size() + form.size() + 1 > m_blocks.back().capacity()) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(std::max(BlockSize, form.size() + 1));
        }
        m_blocks.back().append(form).push_back('\n');
        ++m_count;
    }
    std::uint64_t count() const { return m_count; }
    // `call(form, index)` for every form, in the order added.
    template <typename Call>
    void forEach(Call &&call) const
    {
        std::uint64_t index = 0;
        for (const std::string &block : m_blocks) {
            for (size_t p = 0; p < block.size();) {
                const size_t e = block.find('\n', p);
                call(std::string_view(block).substr(p, e - p), index++);
                p = e + 1;
            }
        }
    }

private:
    static constexpr size_t BlockSize = 4u << 20;
    std::vector<std::string> m_blocks;
    std::uint64_t m_count = 0;
};

// Forms drawn for the comparison: enough that the sampled words rarely repeat a form.
constexpr size_t SampledForms = 1 << 16;
// Words compared with Hunspell between two looks at the cancel flag.
constexpr size_t ComparedPerStep = 500;

} // namespace

bool ImageIsCurrent(const std::string &dicPath, const std::string &imagePath, bool &usable,
                    std::string &reason, std::uint64_t *forms)
{
    std::string affPath = dicPath;
    if (affPath.size() > 4 && affPath.compare(affPath.size() - 4, 4, ".dic") == 0)
        affPath.resize(affPath.size() - 4);
    affPath += ".aff";
    ImageHeader old{};
    std::string oldReason;
    if (!Image::readHeader(imagePath, old, oldReason) || old.dic != FileStamp::of(dicPath) ||
        old.aff != FileStamp::of(affPath))
        return false;
    usable = old.usable != 0;
    reason = usable ? std::string() : oldReason;
    // A usable image must also open: one whose tries do not hold together is damaged,
    // whatever its checksum says, and is built again.
    if (usable && !Image::open(imagePath, dicPath, affPath))
        return false;
    if (forms)
        *forms = old.keyCount;
    return true;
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
    auto stopped = [&] { return options.cancel && options.cancel->load(); };
    auto tell = [&](ImageBuildProgress::Step step, std::uint64_t done, std::uint64_t total) {
        if (options.progress)
            options.progress(ImageBuildProgress{step, done, total});
    };
    const ImageBuildReport cancelled = [&] {
        ImageBuildReport r;
        r.outcome = ImageBuildReport::Failed;
        r.reason = "cancelled";
        return r;
    }();

    if (!options.force) {
        bool usable = false;
        std::string reason;
        if (ImageIsCurrent(dicPath, imagePath, usable, reason, &report.forms))
            return usable ? finish(ImageBuildReport::UpToDate)
                          : finish(ImageBuildReport::NotUsable, reason);
    }
    if (stopped())
        return cancelled;
    ImageParts parts;
    std::string hiddenDic;
    // For a dictionary that compounds words with digits: its texts and the forms made
    // only of the compounding characters and blanks, all the compound model looks at.
    std::string compoundAff, compoundDic;
    std::vector<std::string> compoundFormTexts;
    {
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
        for (const auto &[from, to] : features.iconv)
            parts.iconv += from + '\0' + to + '\0';
        parts.compound = features.compoundChars;
        if (!parts.compound.empty()) {
            // Kept for the model of the compounds, made once the forms are known.
            compoundAff = affText;
            compoundDic = dicText;
        }
        affixFields(affPath, parts.encoding, parts.wordChars);
        const std::string setName = parts.encoding.empty() ? "ISO8859-1" : parts.encoding;
        const ByteCharset *charset = nullptr;
        if (setName == "UTF-8") {
            parts.flags |= ImageUtf8;
        } else if (!(charset = ByteCharset::byName(icuNameForDictionaryEncoding(setName)))) {
            return notUsable("unknown encoding " + setName);
        }
        hiddenDic = hiddenDictionary(dicText, WordCase(charset));
    }
    const ByteCharset *charset =
        (parts.flags & ImageUtf8)
            ? nullptr
            : ByteCharset::byName(icuNameForDictionaryEncoding(
                  parts.encoding.empty() ? "ISO8859-1" : parts.encoding));
    const WordCase wordCase(charset);

    // The forms are kept in a compact buffer as unmunch prints them, the dictionary's
    // first, then those of the capitalised words; a sample of them is kept for the
    // comparison. The tries are built one at a time from the forms that fall to them, so
    // that only one trie's key set and working memory are held at once.
    FormSample sample(std::max(SampledForms, options.sampleWords), options.seed);
    FormBuffer forms;
    std::uint64_t realCount = 0;
    {
        bool fullStop = false;
        auto onForm = [&](std::string_view form) {
            fullStop = fullStop || form.back() == '.';
            if (form.find('-') != std::string_view::npos)
                parts.flags |= ImageDashForms;
            forms.add(form);
            sample.offer(form);
            if (!compoundAff.empty() &&
                form.find_first_not_of(parts.compound + ' ') == std::string_view::npos)
                compoundFormTexts.emplace_back(form);
            if (forms.count() % 65536 == 0)
                tell(ImageBuildProgress::Expanding, forms.count(), 0);
        };
        bool wasCancelled = false;
        if (!unmunch(dicPath, affPath, onForm, options.cancel, wasCancelled))
            return wasCancelled ? cancelled
                                : finish(ImageBuildReport::Failed,
                                         "unmunch (hunspell-tools) failed or is missing");
        realCount = forms.count();
        if (!hiddenDic.empty()) {
            char name[] = "/tmp/zorvik-hidden-XXXXXX";
            const int fd = ::mkstemp(name);
            const bool written = fd >= 0 && platform::writeAllTo(fd, hiddenDic.data(), hiddenDic.size());
            if (fd >= 0)
                ::close(fd);
            hiddenDic = std::string();
            const bool expandedHidden =
                written && unmunch(name, affPath, onForm, options.cancel, wasCancelled);
            ::unlink(name);
            if (wasCancelled)
                return cancelled;
            if (!expandedHidden)
                return finish(ImageBuildReport::Failed, "unmunch failed on the capitalised words");
        }
        tell(ImageBuildProgress::Expanding, forms.count(), forms.count());
        if (realCount == 0)
            return notUsable("no word forms");
        if (fullStop)
            return notUsable("forms ending with a full stop");
    }
    if (stopped())
        return cancelled;
    // A trie's build takes about 60 bytes per form beyond the forms themselves: half a
    // million forms a trie keep it near 30 MiB.
    const std::uint64_t perTrie = std::max<std::uint64_t>(options.formsPerTrie, 1);
    const std::uint64_t wanted =
        std::min<std::uint64_t>(MaxTrieShards, (forms.count() + perTrie - 1) / perTrie);
    // Ranges of about equal numbers of forms: their bounds are the quantiles of the sample
    // (drawn evenly from all forms), each one larger than the one before.
    std::vector<std::string> &bounds = parts.bounds;
    {
        std::vector<std::string_view> sorted = sample.forms();
        std::sort(sorted.begin(), sorted.end());
        for (std::uint64_t k = 1; k < wanted; ++k) {
            const std::string_view bound = sorted[k * sorted.size() / wanted];
            if (bound.size() <= MaxTrieBound && (bounds.empty() || bounds.back() < bound))
                bounds.emplace_back(bound);
        }
    }
    // Compounds the image decides itself when it can do so exactly; else they stay with
    // Hunspell.
    if (!compoundAff.empty()) {
        std::vector<std::string_view> compoundForms(compoundFormTexts.begin(),
                                                    compoundFormTexts.end());
        const std::string compounds = DigitCompounds::model(
            compoundAff, compoundDic, parts.compound, compoundForms, wordCase);
        if (!compounds.empty())
            parts.compound += '\0' + compounds;
        compoundAff = compoundDic = std::string();
        compoundFormTexts = {};
    }
    const std::uint64_t shards = bounds.size() + 1;
    std::vector<std::unique_ptr<marisa::Trie>> tries;
    // Per trie, one bit per key id: a form of a dictionary word.
    std::vector<std::vector<bool>> realIds(shards);
    try {
        for (std::uint64_t s = 0; s < shards; ++s) {
            if (stopped())
                return cancelled;
            tell(ImageBuildProgress::Building, s, shards);
            {
                marisa::Keyset keyset;
                std::vector<bool> real;
                forms.forEach([&](std::string_view form, std::uint64_t index) {
                    if (TrieShardOf(bounds, form) != s)
                        return;
                    keyset.push_back(form.data(), form.size());
                    real.push_back(index < realCount);
                });
                tries.push_back(std::make_unique<marisa::Trie>());
                tries.back()->build(keyset);
                // The build gave every key of the set its id in the trie.
                realIds[s].assign(tries.back()->num_keys(), false);
                for (size_t i = 0; i < keyset.size(); ++i) {
                    if (real[i])
                        realIds[s][keyset[i].id()] = true;
                }
            }
            // The pages the trie's build freed go back to the system now, before the next
            // one: otherwise they stay in the heap among the tries kept, and count.
            ::malloc_trim(0);
        }
    } catch (const marisa::Exception &) {
        return finish(ImageBuildReport::Failed, "the trie could not be built");
    }
    forms = FormBuffer();
    ::malloc_trim(0);
    std::uint64_t firstId = 0;
    for (std::uint64_t s = 0; s < shards; ++s) {
        parts.keyCount += tries[s]->num_keys();
    }
    parts.real.assign((parts.keyCount + 7) / 8, 0);
    for (std::uint64_t s = 0; s < shards; ++s) {
        for (std::uint64_t id = 0; id < realIds[s].size(); ++id) {
            if (!realIds[s][id])
                continue;
            const std::uint64_t bit = firstId + id;
            parts.real[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
        }
        realIds[s] = {};
        firstId += tries[s]->num_keys();
    }
    if (stopped())
        return cancelled;
    parts.tries = &tries;
    report.forms = parts.keyCount;
    // Written beside the image and put in its place only once proven, so that an image in
    // place has always passed the comparison.
    std::string unusable; // why the written image failed its proof
    bool proofCancelled = false;
    auto prove = [&](const std::string &written) {
        tries.clear();
        tries.shrink_to_fit();
        // The proof: the image answers as Hunspell on words around the dictionary's forms.
        std::string why;
        std::unique_ptr<Image> image = Image::open(written, dicPath, affPath, &why);
        if (!image) {
            unusable = "the written image does not open: " + why;
            return false;
        }
        std::vector<std::string> words =
            SampleWords(sample.forms(), wordCase, options.sampleWords, options.seed);
        for (std::string &word :
             EdgeWords(*image, sample.forms(), wordCase, options.sampleWords / 4, options.seed))
            words.push_back(std::move(word));
        sample = FormSample(1, 0);
        if (stopped()) {
            proofCancelled = true;
            return false;
        }
        Hunspell hunspell(affPath.c_str(), dicPath.c_str());
        Comparison comparison;
        for (size_t at = 0; at < words.size(); at += ComparedPerStep) {
            if (stopped()) {
                proofCancelled = true;
                return false;
            }
            tell(ImageBuildProgress::Comparing, at, words.size());
            const std::vector<std::string> step(
                words.begin() + static_cast<long>(at),
                words.begin() + static_cast<long>(std::min(words.size(), at + ComparedPerStep)));
            Comparison part = CompareWithHunspell(*image, hunspell, step);
            comparison.compared += part.compared;
            comparison.asked += part.asked;
            comparison.accepted += part.accepted;
            comparison.differences += part.differences;
            for (std::string &example : part.examples) {
                if (comparison.examples.size() < 5)
                    comparison.examples.push_back(std::move(example));
            }
        }
        tell(ImageBuildProgress::Comparing, words.size(), words.size());
        report.compared = comparison.compared;
        report.asked = comparison.asked;
        if (comparison.differences > 0) {
            unusable = "differs from Hunspell on " + comparison.examples.front();
            return false;
        }
        return true;
    };
    if (writeImage(imagePath, dicStamp, affStamp, parts, prove))
        return finish(ImageBuildReport::Built);
    if (proofCancelled)
        return cancelled;
    if (!unusable.empty())
        return notUsable(unusable);
    return finish(ImageBuildReport::Failed, "cannot write " + imagePath);
}

} // namespace zorvik::proofing
