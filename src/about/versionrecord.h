#pragma once

// The program's version record: a small block that the build places in a section of
// its own (".zorvik_version") of the program file, and that the about box reads back
// from that file (the stand-in for the version block of a Windows program file).
//
// Layout, little-endian: the 8-byte tag "ZRVKVER1", a 16-bit total size of the block
// (tag and size included), then pairs of NUL-terminated UTF-8 strings, key and value
// ("FileVersion", "0.1.0"), and an empty key after the last pair.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace zorvik {

inline constexpr char VersionSectionName[] = ".zorvik_version";
inline constexpr char VersionRecordTag[] = "ZRVKVER1"; // 8 characters, no NUL stored
inline constexpr int VersionRecordMaxSize = 4096;

struct TVersionRecord
{
    QMap<QString, QString> strings; // "FileVersion" -> "0.1.0"
};

// Parses the bytes of a version record; empty when they are not a whole record.
std::optional<TVersionRecord> ParseVersionRecord(const QByteArray &bytes);
// The bytes of the section named `section` in the ELF file at `path`; empty when the
// file is not a readable ELF file or has no such section (or one of an absurd size).
std::optional<QByteArray> ReadElfSection(const QString &path, const char *section);
// The version record of the program file at `path`.
std::optional<TVersionRecord> ReadVersionRecord(const QString &path);

// The program's own file: /proc/self/exe, unless set (tests).
QString ProgramFilePath();
void SetProgramFilePath(const QString &path);

// The version the build compiled in; shown when the program file yields none.
QString BuildVersion();
// "FileVersion" of the program file's record, else BuildVersion().
QString ProgramFileVersion();

} // namespace zorvik
