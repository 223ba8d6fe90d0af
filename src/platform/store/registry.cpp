/*
 * Keeps values in a text file in the REGEDIT4 export format, under the single root
 * HKEY_LOCAL_MACHINE. parse turns the bytes into a Document: keys in file order, plus a tree of
 * case-folded names for lookups. serialize writes the Document back sorted by key, keeping values
 * of other types as their raw text. RegistryStore caches the document with a stamp of the file and
 * reads again only when the stamp changes. Writes go through update, which locks a companion
 * ".lock" file, reads, applies the change and replaces the file atomically. Registry and every
 * RegistryKey it hands out share one store.
 */
#include "registry.h"
#include "replaceerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcRegistry, "zorvik.platform.registry")

namespace zorvik::platform {

namespace {

// The only root accepted; key paths are kept without it.
const QLatin1StringView RootName("HKEY_LOCAL_MACHINE");
// Written as the first line; when reading, the header of the newer export format is accepted too.
const QLatin1StringView Header("REGEDIT4");
// Far beyond any store of proofing tools; a larger file is not read (nor replaced).
constexpr qsizetype MaxFileSize = 16 * 1024 * 1024;

// Empty parts are skipped, so "\\Software\\\\Zorvik\\" and "Software\\Zorvik" give the same two
// parts. An empty path gives no parts, which names the tree's root.
QStringList splitPath(QStringView path)
{
    QStringList parts;
    for (const auto part : path.split(u'\\', Qt::SkipEmptyParts))
        parts.append(part.toString());
    return parts;
}

// The form under which names compare: Unicode simple case folding, as the
// case-insensitive comparison of strings uses.
QString folded(QStringView name)
{
    return name.toString().toCaseFolded();
}

// A value with an empty name is the key's default value, written as @.
struct Value
{
    QString name;
    QString data; // the string, or the raw text after '=' for other types
    bool isString = true;
};

struct Key
{
    QStringList parts;   // below HKEY_LOCAL_MACHINE
    QList<Value> values; // in file order

    // Looked up through the folded index, so "Dict" and "DICT" name the same value. The pointer
    // points into values and holds only until the next append.
    Value *find(QStringView name)
    {
        const auto it = m_index.constFind(folded(name));
        return it == m_index.cend() ? nullptr : &values[*it];
    }

    // Sets a value; an existing one of that name (in any spelling) is replaced in place.
    void set(const Value &value)
    {
        const QString name = folded(value.name);
        if (const auto it = m_index.constFind(name); it != m_index.cend()) {
            // The new value takes the old one's place, so file order is kept, and its name takes
            // the spelling given now.
            values[*it] = value;
            return;
        }
        // Recorded before the append, so the stored position is that of the new last value.
        m_index.insert(name, values.size());
        values.append(value);
    }

private:
    QHash<QString, qsizetype> m_index; // folded name -> position in values
};

// One name of the key tree: every key with a section and every parent of one.
struct Node
{
    // Later spellings that fold to the same name reuse this one.
    QString spelled;                                             // as first written
    // Null for a name that only appears as the parent of keys with sections.
    Key *key = nullptr;                                          // its section, when it has one
    std::unordered_map<QString, std::unique_ptr<Node>> children; // by folded name
};

// The parsed file: the keys that have a section of their own, in file order, and the
// tree of their names for lookups that do not depend on the number of keys.
struct Document
{
    // Owned here; Node::key points into these, and unique_ptr keeps those pointers valid as the
    // vector grows.
    std::vector<std::unique_ptr<Key>> keys;
    Node root;

    // Walks one level per part. An empty list gives the root, and any missing part gives nullptr.
    const Node *node(const QStringList &parts) const
    {
        const Node *n = &root;
        for (const auto &part : parts) {
            const auto it = n->children.find(folded(part));
            if (it == n->children.end())
                return nullptr;
            n = it->second.get();
        }
        return n;
    }

    Key *find(const QStringList &parts) const
    {
        const Node *n = node(parts);
        return n ? n->key : nullptr;
    }

    // Also true for a name that only appears as a parent, e.g. [HKEY_LOCAL_MACHINE\\A\\B] makes A
    // exist without a section of its own.
    bool exists(const QStringList &parts) const { return node(parts) != nullptr; }

    // Adds a section for `parts` unless there is one; parents keep the spelling they
    // already have in the file. Returns the key and whether it was added.
    std::pair<Key *, bool> create(const QStringList &parts)
    {
        // Example: with Software\\Zorvik in the file, creating SOFTWARE\\zorvik\\Dict adds a
        // section spelled Software\\Zorvik\\Dict. The flag is true whenever the section is new,
        // even when all its nodes already existed.
        Node *n = &root;
        QStringList spelled;
        spelled.reserve(parts.size());
        for (const auto &part : parts) {
            std::unique_ptr<Node> &child = n->children[folded(part)];
            if (!child) {
                child = std::make_unique<Node>();
                child->spelled = part;
            }
            spelled.append(child->spelled);
            n = child.get();
        }
        if (n->key)
            return {n->key, false};
        keys.push_back(std::make_unique<Key>());
        keys.back()->parts = spelled;
        n->key = keys.back().get();
        return {n->key, true};
    }
};

// --- Text format ---

QString escape(const QString &s)
{
    // The inverse of readQuoted: backslash, quote, LF and CR are the only characters escaped.
    QString out;
    out.reserve(s.size() + 8);
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        // Line breaks cannot stand in a line-based file; they are the only escapes
        // beyond the two of the export format.
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + escape(s) + QLatin1Char('"');
}

// Reads a quoted string starting at line[pos] == '"'. On success `pos` is just past
// the closing quote.
std::optional<QString> readQuoted(QStringView line, qsizetype &pos)
{
    QString out;
    // Example: for "a\"b" followed by =, the result is a"b and pos ends on the =.
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            pos = i + 1;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the end of the line, or before any other character, makes the whole
        // string unreadable.
        if (++i >= line.size())
            return std::nullopt;
        switch (line[i].unicode()) {
        case '\\':
            out += u'\\';
            break;
        case '"':
            out += u'"';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt; // no closing quote
}

bool isBlank(QStringView s)
{
    return s.trimmed().isEmpty();
}

struct ParseResult
{
    Document doc;
    QStringList problems;
};

ParseResult parse(const QByteArray &bytes)
{
    ParseResult result;
    auto problem = [&](qsizetype lineNo, const QString &what) {
        result.problems.append(QStringLiteral("line %1: %2").arg(lineNo).arg(what));
    };

    // Stateless: invalid bytes become U+FFFD and only set the error flag, so a damaged file is
    // still read as far as possible.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        result.problems.append(QStringLiteral("not valid UTF-8; bad bytes read as U+FFFD"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Splitting on LF and then chopping a trailing CR reads both LF and CRLF files.
    const QStringList lines = text.split(u'\n');
    // Matches a type name, an optional hex type number as in hex(2), a colon, and hex bytes
    // separated by commas and spaces, with an optional trailing backslash.
    static const QRegularExpression rawValue(
        QStringLiteral("^[A-Za-z]+(\\([0-9A-Fa-f]+\\))?:[0-9A-Fa-f,\\s]*\\\\?$"));

    Key *current = nullptr;
    bool inSection = false; // false after a section that could not be read
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype lineNo = n + 1;
        // A first line that is not a header is reported and then still parsed as an ordinary line.
        if (n == 0) {
            if (line.trimmed() == Header ||
                line.trimmed() == QLatin1String("Windows Registry Editor Version 5.00"))
                continue;
            // An empty file splits into one empty line, which would otherwise be reported as a
            // missing header.
            if (bytes.isEmpty())
                break; // an empty file is an empty store
            problem(lineNo, QStringLiteral("missing \"REGEDIT4\" header"));
        }
        const QStringView s = QStringView(line).trimmed();
        if (s.isEmpty() || s.startsWith(u';'))
            continue;

        if (s.startsWith(u'[')) {
            // Cleared before any check, so values after an unreadable section line are reported
            // instead of landing in the previous key.
            current = nullptr;
            inSection = false;
            if (!s.endsWith(u']')) {
                problem(lineNo, QStringLiteral("unterminated key name"));
                continue;
            }
            const QStringView inner = s.sliced(1, s.size() - 2);
            if (inner.startsWith(u'-')) {
                problem(lineNo, QStringLiteral("key deletion is not supported"));
                continue;
            }
            const auto raw = inner.split(u'\\');
            // The root compares case-insensitively, so [hkey_local_machine\\X] is accepted.
            if (!(raw.first().compare(RootName, Qt::CaseInsensitive) == 0)) {
                problem(lineNo, QStringLiteral("key outside HKEY_LOCAL_MACHINE"));
                continue;
            }
            QStringList parts;
            bool sound = true;
            // Part 0 is the root. "[HKEY_LOCAL_MACHINE]" alone gives an empty list, and so a
            // section for the root itself.
            for (qsizetype i = 1; i < raw.size(); ++i) {
                // For example, "A\\\\B" gives an empty part, and the whole section is refused.
                if (raw[i].isEmpty())
                    sound = false;
                parts.append(raw[i].toString());
            }
            if (!sound) {
                problem(lineNo, QStringLiteral("empty key name"));
                continue;
            }
            current = result.doc.create(parts).first;
            inSection = true;
            continue;
        }

        if (!inSection) {
            problem(lineNo, QStringLiteral("value outside a readable key"));
            continue;
        }

        // "name"=... or @=...
        qsizetype pos = 0;
        QString name;
        // @ leaves the name empty, which makes it the default value.
        if (s.startsWith(u'@')) {
            pos = 1;
        } else if (s.startsWith(u'"')) {
            const auto quoted = readQuoted(s, pos);
            if (!quoted) {
                problem(lineNo, QStringLiteral("bad value name"));
                continue;
            }
            name = *quoted;
        } else {
            problem(lineNo, QStringLiteral("not a key or a value"));
            continue;
        }
        while (pos < s.size() && s[pos].isSpace())
            ++pos;
        if (pos >= s.size() || s[pos] != u'=') {
            problem(lineNo, QStringLiteral("'=' missing after the value name"));
            continue;
        }
        ++pos;
        while (pos < s.size() && s[pos].isSpace())
            ++pos;

        Value value{name, {}, true};
        if (pos < s.size() && s[pos] == u'"') {
            const auto data = readQuoted(s, pos);
            // Only blanks may follow the closing quote, so "a"="b" x is refused.
            if (!data || !isBlank(s.sliced(pos))) {
                problem(lineNo, QStringLiteral("bad string value"));
                continue;
            }
            value.data = *data;
        } else {
            // Another type (dword:, hex:...): kept as written so a rewrite keeps it;
            // hex data may continue on following lines ending in a backslash.
            // A line that starts a key or a value is never a continuation: a trailing
            // backslash before it must not swallow the next section.
            QString raw = s.sliced(pos).toString();
            // Each joined line is stored after a backslash, a line break and two spaces, so
            // serialize writes it back as continuation lines. n moves past every line consumed,
            // and problems still name the first line.
            while (raw.endsWith(u'\\') && n + 1 < lines.size()) {
                const QStringView next = QStringView(lines[n + 1]).trimmed();
                // A continuation stopped here leaves the trailing backslash in place, which the
                // pattern accepts.
                if (next.startsWith(u'[') || next.startsWith(u'"') || next.startsWith(u'@'))
                    break;
                raw.chop(1);
                raw += QStringLiteral("\\\n  ");
                raw += next;
                ++n;
            }
            QString joined = raw;
            joined.remove(QStringLiteral("\\\n"));
            if (!rawValue.match(joined).hasMatch()) {
                problem(lineNo, QStringLiteral("bad value"));
                continue;
            }
            value.data = raw;
            value.isString = false;
        }
        // current is set whenever inSection is true, since create always returns a key.
        current->set(value); // a later line wins, as when a file is imported
    }
    return result;
}

// Sets string values of the key `parts`, creating it when missing; true when the
// document changed.
bool setStrings(Document &doc, const QStringList &parts,
                const QList<QPair<QString, QString>> &values)
{
    // changed starts true when the key is new, so creating a key with no values still counts as a
    // change.
    auto [key, changed] = doc.create(parts);
    for (const auto &[name, data] : values) {
        // A value of another type under that name becomes a string; an existing name keeps its old
        // spelling.
        if (Value *v = key->find(name)) {
            if (v->isString && v->data == data)
                continue;
            v->data = data;
            v->isString = true;
        } else {
            key->set(Value{name, data, true});
        }
        changed = true;
    }
    return changed;
}

// The key `parts` exists and holds every value.
bool holdsStrings(Document &doc, const QStringList &parts,
                  const QList<QPair<QString, QString>> &values)
{
    Key *key = doc.find(parts);
    // With no values, this is true as soon as the key has a section.
    return key && std::all_of(values.cbegin(), values.cend(), [&](const auto &nv) {
               const Value *v = key->find(nv.first);
               return v && v->isString && v->data == nv.second;
           });
}

// Parts compare case-insensitively and a prefix sorts first, so A comes before A\\B, which comes
// before B: every parent section precedes its children.
bool lessParts(const QStringList &a, const QStringList &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = a[i].compare(b[i], Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    return a.size() < b.size();
}

QByteArray serialize(const Document &doc)
{
    QList<const Key *> keys;
    keys.reserve(static_cast<qsizetype>(doc.keys.size()));
    for (const auto &k : doc.keys)
        keys.append(k.get());
    // Stable, so keys that compare equal keep their file order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key *a, const Key *b) { return lessParts(a->parts, b->parts); });

    // Always written with LF line endings and as UTF-8 without a byte order mark, whatever the
    // file read had; a blank line follows the header and each key.
    QString out = QString(Header) + QLatin1String("\n\n");
    for (const Key *k : std::as_const(keys)) {
        out += u'[';
        out += RootName;
        for (const auto &part : k->parts)
            out += u'\\' + part;
        out += QLatin1String("]\n");
        for (const auto &v : k->values) {
            out += v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
            out += u'=';
            // Raw values are written exactly as read, continuation lines included.
            out += v.isString ? quoted(v.data) : v.data;
            out += u'\n';
        }
        out += u'\n';
    }
    return out.toUtf8();
}

// --- Files ---

struct Stamp
{
    // A rename over the file changes the inode, so a replace by another process is noticed even
    // when size and time match. A missing file has the default stamp.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    bool operator==(const Stamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

Stamp stampOf(const struct stat &st)
{
    // st_mtim keeps nanoseconds, so two writes within one second still give different stamps.
    return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Closes the descriptor on destruction; for the lock file this also releases the flock.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString errnoText()
{
    // Reads errno when called, so it must come before any call that may change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

namespace detail {

struct RegistryStore
{
    QString path;
    Document doc;
    // The stamp of the file that doc was read from or written as.
    Stamp stamp;
    // False until the first successful read or update.
    bool loaded = false;

    QByteArray encodedPath() const { return QFile::encodeName(path); }

    // Reads the file into `into`; false when it exists but cannot be read.
    bool read(Document &into, Stamp &stampOut, QStringList &problems, QByteArray *raw = nullptr)
    {
        // Cleared first, so a failed read leaves an empty document and the stamp of a missing
        // file.
        into = {};
        stampOut = {};
        // Non-blocking, so that a FIFO by that name cannot hold the program up; only a
        // regular file of sensible size is read.
        Fd fd(::open(encodedPath().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() < 0) {
            // A missing file is an empty store, not an error.
            if (errno == ENOENT)
                return true;
            qCWarning(lcRegistry).noquote() << "cannot read" << path << ":" << errnoText();
            return false;
        }
        struct stat st
        {
        };
        // An fstat failure returns false without a warning.
        if (::fstat(fd.get(), &st) != 0)
            return false;
        // O_NONBLOCK has no effect on a regular file. The type is checked on the open descriptor,
        // so the check and the read concern the same file.
        if (!S_ISREG(st.st_mode) || st.st_size > MaxFileSize) {
            qCWarning(lcRegistry).noquote()
                << "cannot read" << path << ":"
                << (S_ISREG(st.st_mode) ? "larger than the limit" : "not a regular file");
            return false;
        }
        QByteArray bytes;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                qCWarning(lcRegistry).noquote() << "cannot read" << path << ":" << errnoText();
                return false;
            }
            if (n == 0)
                break;
            bytes.append(buf, n);
            // Checked again while reading, because the file may grow after fstat.
            if (bytes.size() > MaxFileSize) {
                qCWarning(lcRegistry).noquote()
                    << "cannot read" << path << ": larger than the limit";
                return false;
            }
        }
        ParseResult parsed = parse(bytes);
        into = std::move(parsed.doc);
        problems = parsed.problems;
        // The stamp comes from the descriptor that was read, so it matches the bytes parsed even
        // if the file was replaced meanwhile.
        stampOut = stampOf(st);
        if (raw)
            *raw = bytes;
        return true;
    }

    void warnProblems(const QStringList &problems) const
    {
        for (const auto &p : problems)
            qCWarning(lcRegistry).noquote() << path << ":" << p << "(skipped)";
    }

    // Brings the cached document up to date with the file; cheap when unchanged.
    bool refresh()
    {
        struct stat st
        {
        };
        Stamp now;
        // A stat is enough to tell that nothing changed; only a changed stamp leads to opening and
        // parsing the file.
        if (::stat(encodedPath().constData(), &st) == 0)
            now = stampOf(st);
        else if (errno != ENOENT)
            return false;
        // A file that is still missing matches the default stamp, so it is not looked for again.
        if (loaded && now == stamp)
            return true;
        QStringList problems;
        Document fresh;
        Stamp read;
        // On failure the old cached document stays, but callers treat false as unreadable.
        if (!this->read(fresh, read, problems))
            return false;
        warnProblems(problems);
        doc = std::move(fresh);
        stamp = read;
        loaded = true;
        return true;
    }

    // Applies `change` to the current file under the lock and replaces the file when
    // `change` reports a modification.
    bool update(const std::function<bool(Document &)> &change)
    {
        const QFileInfo info(path);
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(info.absolutePath())) {
            qCWarning(lcRegistry).noquote() << "cannot create the folder of" << path;
            return false;
        }
        // The lock lives on a separate file because the registry file is replaced by rename, and a
        // lock on it would stay with the replaced inode.
        Fd lock(::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0644));
        if (lock.get() < 0) {
            qCWarning(lcRegistry).noquote()
                << "cannot open the lock file of" << path << ":" << errnoText();
            return false;
        }
        // The lock is held until lock closes on return, so the read, the change and the write
        // happen as one step for every process that takes this lock.
        while (::flock(lock.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                qCWarning(lcRegistry).noquote() << "cannot lock" << path << ":" << errnoText();
                return false;
            }
        }

        Document current;
        Stamp currentStamp;
        QStringList problems;
        QByteArray original;
        // Read again under the lock, so changes made by other processes since the last refresh are
        // kept.
        if (!read(current, currentStamp, problems, &original))
            return false;
        // When nothing changed, the file is not rewritten, but the fresh read becomes the cache.
        if (!change(current)) {
            doc = std::move(current);
            stamp = currentStamp;
            loaded = true;
            return true;
        }
        if (!problems.isEmpty()) {
            // What could not be read would be lost by the rewrite: keep the old file.
            warnProblems(problems);
            const QString bad = path + QStringLiteral(".bad");
            // The old copy is removed first and WriteOnly truncates; failing to save the copy does
            // not stop the rewrite.
            QFile::remove(bad);
            QFile out(bad);
            if (out.open(QIODevice::WriteOnly))
                out.write(original);
            qCWarning(lcRegistry).noquote()
                << "rewriting" << path << "; the unreadable original is kept as" << bad;
        }

        ReplaceError why;
        const QByteArray content = serialize(current);
        // 0644 only applies to a new file; an existing file keeps its own bits, masked by
        // atomicReplace.
        if (!atomicReplace(encodedPath().toStdString(), 0644,
                           std::string_view(content.constData(), static_cast<size_t>(content.size())),
                           &why)) {
            qCWarning(lcRegistry).noquote()
                << "cannot write" << path << ":" << replaceErrorText(why);
            return false;
        }

        struct stat st
        {
        };
        // Stamping the new file spares the next refresh from reading what was just written. A
        // failed stat leaves a default stamp, which makes the next refresh read the file again
        // when it exists.
        stamp = ::stat(encodedPath().constData(), &st) == 0 ? stampOf(st) : Stamp{};
        doc = std::move(current);
        loaded = true;
        return true;
    }
};

} // namespace detail

// --- Registry ---

Registry::Registry() : Registry(defaultFilePath()) {}

// The store is shared with every key handed out, so a key keeps the store alive after the Registry
// is gone.
Registry::Registry(const QString &filePath) : m_store(std::make_shared<detail::RegistryStore>())
{
    m_store->path = filePath;
}

Registry::~Registry() = default;

QString Registry::defaultFilePath()
{
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules require. For example,
    // with HOME /home/u the file is /home/u/.config/zorvik/registry.reg.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/zorvik/registry.reg");
}

QString Registry::filePath() const
{
    return m_store->path;
}

RegistryKey Registry::openKey(QStringView path) const
{
    const QStringList parts = splitPath(path);
    // A failed refresh or a missing name gives a closed key; a name that is only a parent still
    // opens.
    if (!m_store->refresh() || !m_store->doc.exists(parts))
        return {};
    // The path is stored rejoined, without empty parts.
    return RegistryKey(m_store, parts.join(u'\\'));
}

RegistryKey Registry::createKey(QStringView path)
{
    const QStringList parts = splitPath(path);
    // First an unlocked look at the cache, so opening an existing key costs no lock and no write.
    if (m_store->refresh() && m_store->doc.exists(parts))
        return RegistryKey(m_store, parts.join(u'\\'));
    // Checked again on the locked read: when another process created the key meanwhile, nothing is
    // written.
    const bool ok = m_store->update(
        [&](Document &doc) { return !doc.exists(parts) && doc.create(parts).second; });
    if (!ok)
        return {};
    return RegistryKey(m_store, parts.join(u'\\'));
}

bool Registry::writeKeys(const QList<RegistryWrite> &writes)
{
    QList<QStringList> parts;
    for (const RegistryWrite &w : writes)
        parts.append(splitPath(w.keyPath));
    // When refresh fails, the comparison is skipped and the update's own read decides.
    if (m_store->refresh()) {
        bool same = true;
        for (qsizetype i = 0; i < writes.size() && same; ++i)
            same = holdsStrings(m_store->doc, parts[i], writes[i].values);
        if (same)
            return true;
    }
    // All writes share one lock and one rewrite, and the file is written only when at least one of
    // them changes it.
    return m_store->update([&](Document &doc) {
        bool changed = false;
        for (qsizetype i = 0; i < writes.size(); ++i)
            changed |= setStrings(doc, parts[i], writes[i].values);
        return changed;
    });
}

// --- RegistryKey ---

RegistryKey::RegistryKey(std::shared_ptr<detail::RegistryStore> store, QString path)
    : m_store(std::move(store)), m_path(std::move(path))
{
}

QString RegistryKey::readString(const QString &name) const
{
    if (!m_store || !m_store->refresh())
        return {};
    // The path is split again on each call, and the key is looked up on the current document
    // rather than held, since a refresh replaces the document.
    Key *key = m_store->doc.find(splitPath(m_path));
    const Value *value = key ? key->find(name) : nullptr;
    // A value of another type reads as empty, just like an absent one.
    return value && value->isString ? value->data : QString();
}

bool RegistryKey::hasValue(const QString &name) const
{
    if (!m_store || !m_store->refresh())
        return false;
    Key *key = m_store->doc.find(splitPath(m_path));
    // True for a value of any type.
    return key && key->find(name);
}

bool RegistryKey::writeString(const QString &name, const QString &value)
{
    return writeStrings({{name, value}});
}

bool RegistryKey::writeStrings(const QList<QPair<QString, QString>> &values)
{
    if (!m_store) {
        qCWarning(lcRegistry) << "write to a closed key";
        return false;
    }
    const QStringList parts = splitPath(m_path);
    // Nothing to do when the file already holds every value.
    if (m_store->refresh() && holdsStrings(m_store->doc, parts, values))
        return true;
    // setStrings creates the key when it is missing.
    return m_store->update([&](Document &doc) { return setStrings(doc, parts, values); });
}

void RegistryKey::close()
{
    // Afterwards, reads give empty or false, and writes fail with a warning.
    m_store.reset();
    m_path.clear();
}

} // namespace zorvik::platform
