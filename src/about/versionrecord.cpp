/*
 * Reads the program's version record back out of its own ELF file. ReadElfSection checks the ELF
 * magic and the native byte order, then picks the 32- or 64-bit header types for findSection.
 * findSection finds the named section through the section header and name tables and returns its
 * bytes. ParseVersionRecord checks the tag and size and collects the key and value strings.
 * ProgramFileVersion runs both on ProgramFilePath and falls back to the compiled-in version.
 */
#include "versionrecord.h"

#include <QFile>

#include <elf.h>

#include <cstring>
#include <type_traits>

#ifndef ZORVIK_BUILD_VERSION
#error "ZORVIK_BUILD_VERSION must be defined by the build"
#endif

namespace zorvik {
namespace {

QString &programFileOverride()
{
    // Empty means no override; ProgramFilePath and SetProgramFilePath share this one string.
    static QString path;
    return path;
}

// Reads `size` bytes at `offset`; false when the file has fewer.
bool readAt(QFile &file, quint64 offset, void *data, quint64 size)
{
    // Comparing size with what remains after offset cannot overflow: a 100-byte file read at
    // offset 90 for 20 bytes fails because 20 > 10.
    if (offset > static_cast<quint64>(file.size()) ||
        size > static_cast<quint64>(file.size()) - offset)
        return false;
    if (!file.seek(static_cast<qint64>(offset)))
        return false;
    return file.read(static_cast<char *>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
}

// Finds a section by name through the section header table and its name table.
template <typename Ehdr, typename Shdr>
std::optional<QByteArray> findSection(QFile &file, const char *wanted)
{
    Ehdr header;
    if (!readAt(file, 0, &header, sizeof header))
        return std::nullopt;
    // Entries are read straight into Shdr, so their size must match it. A count of zero or an
    // out-of-range name-table index gives up.
    if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 ||
        header.e_shstrndx == SHN_UNDEF || header.e_shstrndx >= header.e_shnum)
        return std::nullopt; // no table, or extended numbering that we do not follow
    auto section = [&](unsigned index) -> std::optional<Shdr> {
        Shdr s;
        if (!readAt(file, header.e_shoff + quint64(index) * sizeof(Shdr), &s, sizeof s))
            return std::nullopt;
        return s;
    };
    const auto names = section(header.e_shstrndx);
    // The name table must be a string table of at most 16 MiB (1 << 24 bytes), which bounds the
    // allocation below.
    if (!names || names->sh_type != SHT_STRTAB || names->sh_size > (1u << 24))
        return std::nullopt;
    QByteArray nameTable(static_cast<qsizetype>(names->sh_size), '\0');
    if (!readAt(file, names->sh_offset, nameTable.data(), names->sh_size))
        return std::nullopt;
    const qsizetype wantedLength = static_cast<qsizetype>(std::strlen(wanted));
    // Index 0 is ELF's reserved null entry.
    for (unsigned i = 1; i < header.e_shnum; ++i) {
        const auto s = section(i);
        if (!s)
            return std::nullopt;
        const quint64 at = s->sh_name;
        // The NUL after the name is compared too, so a longer name that starts with the wanted one
        // does not match. A 15-character name at offset 100 needs a table of at least 116 bytes.
        if (at + wantedLength >= static_cast<quint64>(nameTable.size()) ||
            std::memcmp(nameTable.constData() + at, wanted, wantedLength + 1) != 0)
            continue;
        // The first section with the name decides, even when it has no bytes in the file or is too
        // big.
        if (s->sh_type == SHT_NOBITS || s->sh_size > VersionRecordMaxSize)
            return std::nullopt;
        QByteArray bytes(static_cast<qsizetype>(s->sh_size), '\0');
        if (!readAt(file, s->sh_offset, bytes.data(), s->sh_size))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<TVersionRecord> ParseVersionRecord(const QByteArray &bytes)
{
    constexpr qsizetype tagLength = sizeof VersionRecordTag - 1;
    if (bytes.size() < tagLength + 2 || !bytes.startsWith(VersionRecordTag))
        return std::nullopt;
    // The size is little-endian at offsets 8 and 9: bytes 0x1D 0x00 give 29.
    const auto size = static_cast<qsizetype>(static_cast<quint8>(bytes[tagLength]) |
                                             static_cast<quint8>(bytes[tagLength + 1]) << 8);
    // A record needs at least 11 bytes: the tag, the size and the NUL of the closing empty key.
    // Bytes past size are ignored.
    if (size < tagLength + 3 || size > bytes.size())
        return std::nullopt;
    // The strings between the size and the end of the block; each must end inside it.
    TVersionRecord record;
    qsizetype at = tagLength + 2;
    auto next = [&](QString *out) {
        const qsizetype end = bytes.indexOf('\0', at);
        if (end < 0 || end >= size)
            return false;
        *out = QString::fromUtf8(bytes.constData() + at, end - at);
        at = end + 1;
        return true;
    };
    // Keys and values alternate until an empty key. A key without its value rejects the block, and
    // a repeated key keeps its last value. Example: key FileVersion and value 0.1.0 after tag and
    // size, then one NUL, give size 8 + 2 + 12 + 6 + 1 = 29.
    for (;;) {
        QString key, value;
        if (!next(&key))
            return std::nullopt;
        if (key.isEmpty())
            return record;
        if (!next(&value))
            return std::nullopt;
        record.strings.insert(key, value);
    }
}

std::optional<QByteArray> ReadElfSection(const QString &path, const char *section)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    unsigned char ident[EI_NIDENT];
    if (!readAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    // The fields are read in the machine's byte order: only files of our own kind.
    const unsigned char native =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != native)
        return std::nullopt;
    if (ident[EI_CLASS] == ELFCLASS64)
        return findSection<Elf64_Ehdr, Elf64_Shdr>(file, section);
    if (ident[EI_CLASS] == ELFCLASS32)
        return findSection<Elf32_Ehdr, Elf32_Shdr>(file, section);
    return std::nullopt;
}

std::optional<TVersionRecord> ReadVersionRecord(const QString &path)
{
    const auto bytes = ReadElfSection(path, VersionSectionName);
    if (!bytes)
        return std::nullopt;
    return ParseVersionRecord(*bytes);
}

QString ProgramFilePath()
{
    if (!programFileOverride().isEmpty())
        return programFileOverride();
    return QStringLiteral("/proc/self/exe");
}

void SetProgramFilePath(const QString &path)
{
    programFileOverride() = path;
}

QString BuildVersion()
{
    return QStringLiteral(ZORVIK_BUILD_VERSION);
}

QString ProgramFileVersion()
{
    const auto record = ReadVersionRecord(ProgramFilePath());
    if (record) {
        const QString version = record->strings.value(QStringLiteral("FileVersion"));
        if (!version.isEmpty())
            return version;
    }
    return BuildVersion();
}

} // namespace zorvik
