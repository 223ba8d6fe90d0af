// Fuzzes the settings reader: the input is Zorvik.ini, any bytes. The record is read as
// the program reads it at start (the file, then the fields laid over a record), and what
// the program shows of it is made: the sound names, the line prefixes, the first-run date
// and the statistics. The record then holds every byte of the file, flags as 0 or 1, and
// fields past a short file as they were; written and read again, it stays the same.

#include "../../src/about/statistics.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace zorvik;
namespace L = zorvik::settings_layout;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

constexpr L::Field Flags[] = {L::HTMLSupport,      L::OpenEditorForMany, L::HideEditorForOne,
                              L::ShowAtMouse,      L::EditorVisible,     L::CopyAllWhenDone,
                              L::MonitorClipboard, L::ShowHints,         L::SoundOnWordOk,
                              L::SoundOnTextOk,    L::SoundOnClipboard,  L::NoTrayAnimation,
                              L::NoShrink,         L::ConfirmWithDialog, L::SpeakerOnly};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("zorvik-fuzz-Zorvik.ini"));
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    static const std::array<bool, SettingsSize> isFlag = [] {
        std::array<bool, SettingsSize> flags{};
        for (const L::Field &f : Flags)
            flags[f.offset] = true;
        return flags;
    }();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the file");
        file.write(reinterpret_cast<const char *>(data), qsizetype(size));
    }

    const SettingsFileRead read = readSettingsFile(path);
    if (!read.exists || !read.readable)
        fail("the file was not read");
    const qsizetype kept = std::min<qsizetype>(qsizetype(size), qsizetype(SettingsSize));
    if (read.bytes != QByteArray(reinterpret_cast<const char *>(data), kept))
        fail("the bytes read are not the file's first bytes");

    TSettings record;
    const QByteArray blank = record.toBytes();
    record.fromBytes(read.bytes);
    (void)record.WordOkSound.text();
    (void)record.TextOkSound.text();
    (void)record.ClipboardSound.text();
    (void)record.IgnoreLinePrefixes.text();
    (void)fromSettingsDate(record.FirstRunDate);
    (void)StatisticsText(record, polish);

    const QByteArray image = record.toBytes();
    if (image.size() != qsizetype(SettingsSize))
        fail("the record's image has the wrong size");
    for (qsizetype i = 0; i < image.size(); ++i) {
        const char expected = i >= kept                ? blank[i]
                              : isFlag[std::size_t(i)] ? char(data[i] != 0)
                                                       : char(data[i]);
        if (image[i] != expected)
            fail("a byte of the file was not kept");
    }
    TSettings again;
    again.fromBytes(image);
    if (again.toBytes() != image)
        fail("the record changed when written and read again");
    return 0;
}
