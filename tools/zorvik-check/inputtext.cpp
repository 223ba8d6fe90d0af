#include "inputtext.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

namespace zorvik::check {
namespace {

constexpr qint64 BlockSize = 1 << 16;
// The checker counts positions in 32 bits.
constexpr qint64 MaxTextLength = std::numeric_limits<std::int32_t>::max() - 16;

QString tooLarge()
{
    return QStringLiteral("too large: the checker takes at most %1 characters").arg(MaxTextLength);
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Maps the pages of a large buffer that is about to be filled in one system call
// instead of one page fault per page; a kernel without MADV_POPULATE_WRITE (before
// 5.14) faults them in as they are written.
void prefault(void *buffer, std::size_t bytes)
{
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(buffer) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(buffer) + bytes) & ~(page - 1);
    if (to > from + 16 * page)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
}

} // namespace

ReadResult readInput(const QString &path)
{
    const bool isStdin = path == QLatin1String("-");
    QFile file;
    if (isStdin) {
        if (!file.open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return {std::nullopt, QStringLiteral("cannot read standard input")};
    } else {
        const QFileInfo info(path);
        if (!info.exists())
            return {std::nullopt, QStringLiteral("no such file")};
        if (info.isDir())
            return {std::nullopt, QStringLiteral("is a folder")};
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            const int err = errno;
            return {
                std::nullopt,
                QStringLiteral("cannot open: %1").arg(err ? systemError(err) : file.errorString())};
        }
    }

    InputText input;
    // One UTF-16 unit per byte at most (plus what the decoder may hold back), so a
    // regular file is decoded into a string that never grows.
    const qint64 size = isStdin ? 0 : file.size();
    if (size > MaxTextLength)
        return {std::nullopt, tooLarge()};
    if (size > 0) {
        input.text.reserve(static_cast<qsizetype>(size) + 4);
        prefault(input.text.data(), input.text.capacity() * sizeof(QChar));
    }

    QStringDecoder decoder(QStringDecoder::Utf8);
    QByteArray block(BlockSize, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const qint64 n = file.read(block.data(), BlockSize);
        if (n < 0)
            return {std::nullopt, QStringLiteral("read error: %1").arg(file.errorString())};
        if (n == 0)
            break;
        if (const void *nul = std::memchr(block.constData(), 0, static_cast<std::size_t>(n))) {
            const qint64 at = offset + (static_cast<const char *>(nul) - block.constData());
            return {std::nullopt,
                    QStringLiteral("binary file (NUL byte at offset %1), not checked").arg(at)};
        }
        const QByteArrayView bytes(block.constData(), n);
        const qsizetype used = input.text.size();
        const qsizetype room = decoder.requiredSpace(n);
        if (used + room > MaxTextLength + 4)
            return {std::nullopt, tooLarge()};
        if (used + room > input.text.capacity())
            input.text.reserve(std::max(used + room, input.text.capacity() * 2));
        input.text.resize(used + room);
        QChar *end = decoder.appendToBuffer(input.text.data() + used, bytes);
        input.text.resize(end - input.text.constData());
        offset += n;
    }
    // An incomplete sequence at the very end.
    const QString rest = decoder(QByteArrayView());
    input.text += rest;
    input.invalidUtf8 = decoder.hasError();
    convertLineEnds(input);
    return {std::move(input), {}};
}

void convertLineEnds(InputText &input)
{
    QString &text = input.text;
    const qsizetype n = text.size();
    // Nothing to do for texts without line feeds; otherwise one pass in place.
    const qsizetype firstLf = text.indexOf(u'\n');
    if (firstLf < 0)
        return;
    char16_t *d = reinterpret_cast<char16_t *>(text.data());
    qsizetype w = firstLf;
    qsizetype r = firstLf;
    if (w > 0 && d[w - 1] == u'\r') {
        // The pair ends at the first line feed: its carriage return stays.
        input.crlfAt.push_back(w - 1);
        r = w + 1;
    } else {
        d[w++] = u'\r';
        r = w;
    }
    while (r < n) {
        const char16_t c = d[r];
        if (c == u'\r' && r + 1 < n && d[r + 1] == u'\n') {
            input.crlfAt.push_back(w);
            d[w++] = u'\r';
            r += 2;
        } else if (c == u'\n') {
            d[w++] = u'\r';
            ++r;
        } else {
            d[w++] = c;
            ++r;
        }
    }
    text.truncate(w);
}

qint64 PositionMapper::codePoints(qsizetype from, qsizetype to) const
{
    qint64 count = to - from;
    const QChar *d = m_text.constData();
    for (qsizetype i = from; i < to; ++i) {
        if (d[i].isLowSurrogate() && i > 0 && d[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

TextPlace PositionMapper::place(qsizetype position, qsizetype length)
{
    position = std::clamp<qsizetype>(position, m_pos, m_text.size());
    // Walk on to the position, counting lines and code points of the original.
    const QChar *d = m_text.constData();
    for (qsizetype i = m_pos; i < position; ++i) {
        const QChar c = d[i];
        if (c == u'\r') {
            ++m_offset;
            if (m_crlfIndex < m_crlfAt.size() && m_crlfAt[m_crlfIndex] == i) {
                ++m_offset;
                ++m_crlfIndex;
            }
            ++m_line;
            m_lineStartOffset = m_offset;
        } else if (!(c.isLowSurrogate() && i > 0 && d[i - 1].isHighSurrogate())) {
            ++m_offset;
        }
    }
    m_pos = position;

    TextPlace p;
    p.line = m_line;
    p.column = m_offset - m_lineStartOffset + 1;
    p.offset = m_offset;
    p.length = codePoints(position, std::min<qsizetype>(position + length, m_text.size()));
    return p;
}

} // namespace zorvik::check
