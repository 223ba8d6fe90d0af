/*
 * Converts TSettings to and from its 984-byte little-endian image field by field, using the
 * offsets in settings_layout, and reads and writes that image on disk. Short strings stay as a
 * length byte plus raw code page 1250 bytes, and are converted to Unicode only on request through
 * one shared code page object. fromBytes lays a possibly short image over toBytes() of the current
 * values, so the bytes from readSettingsFile can be passed in as read. Dates are stored as days
 * since 30 December 1899, with the time of day as the fraction. Saving goes through the platform's
 * atomic file replace.
 */
#include "settings.h"

#include "platform/store/replaceerror.h"
#include "platform/store/temporaryfile.h"
#include "platform/text/codepage.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {
namespace L = settings_layout;

namespace {
// The page is looked up once, on the first call, and every conversion in this file shares it.
const platform::CodePage &cp1250()
{
    static const platform::CodePage *page = platform::CodePage::get(1250);
    Q_ASSERT(page);
    return *page;
}

// Little-endian reads and writes of one field of the image.
template <typename T> T getInt(const QByteArray &image, const L::Field &f)
{
    static_assert(std::is_unsigned_v<T>);
    T value = 0;
    // Byte i lands at bits 8*i, so the bytes 34 12 at the field's offset give 0x1234 for a
    // uint16_t. Each byte is first read as unsigned, so a high bit in a char does not spread into
    // the upper bits.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(static_cast<std::uint8_t>(image[f.offset + i]))
                                << (8 * i));
    return value;
}

template <typename T> void putInt(QByteArray &image, const L::Field &f, T value)
{
    static_assert(std::is_unsigned_v<T>);
    // Writes the low byte first, so 0x1234 becomes 34 12. The width of T, not f.size, decides how
    // many bytes are written, so T must match the field.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        image[f.offset + i] = static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool getFlag(const QByteArray &image, const L::Field &f)
{
    return image[f.offset] != 0;
}
void putFlag(QByteArray &image, const L::Field &f, bool on)
{
    image[f.offset] = on ? 1 : 0;
}

template <std::size_t N>
void getBytes(const QByteArray &image, const L::Field &f, std::array<std::uint8_t, N> &out)
{
    static_assert(N > 0);
    // N, not f.size, sets the length copied. For each call in this file, N equals the field's size
    // (256, 8, 2 or 4).
    std::memcpy(out.data(), image.constData() + f.offset, N);
}

template <std::size_t N>
void putBytes(QByteArray &image, const L::Field &f, const std::array<std::uint8_t, N> &in)
{
    std::memcpy(image.data() + f.offset, in.data(), N);
}

} // namespace

template <std::size_t MaxLength> QByteArray TShortString<MaxLength>::bytes() const
{
    // A length byte above MaxLength is clipped: in a TShortString<7>, a length byte of 200 gives
    // the 7 bytes the field holds.
    const std::size_t length = std::min<std::size_t>(raw[0], MaxLength);
    return QByteArray(reinterpret_cast<const char *>(raw.data()) + 1,
                      static_cast<qsizetype>(length));
}

template <std::size_t MaxLength> QString TShortString<MaxLength>::text() const
{
    return cp1250().toUnicode(bytes());
}

template <std::size_t MaxLength> void TShortString<MaxLength>::setBytes(const QByteArray &chars)
{
    // A longer input is cut to MaxLength bytes. The bytes of raw after the new length are not
    // touched, so a shorter value leaves the tail of the old one in place.
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(chars.size()), MaxLength);
    raw[0] = static_cast<std::uint8_t>(length);
    std::memcpy(raw.data() + 1, chars.constData(), length);
}

template <std::size_t MaxLength> void TShortString<MaxLength>::setText(const QString &text)
{
    setBytes(cp1250().fromUnicode(text));
}

// The members are defined only in this file, so only these two lengths can be used elsewhere.
template class TShortString<255>;
template class TShortString<7>;

ShortStringFit FitShortString(const QString &text, std::size_t maxLength)
{
    ShortStringFit fit;
    const QByteArray bytes = cp1250().fromUnicode(text); // one byte per UTF-16 unit
    // Converting there and back shows what code page 1250 lacks, because such a unit comes back
    // changed.
    const QString back = cp1250().toUnicode(bytes);
    for (qsizetype i = 0; i < text.size();) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        qsizetype units = 1;
        // A surrogate pair counts as one character. It is always reported as missing, because the
        // code page has nothing outside the 16-bit range.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            units = 2;
        }
        if (!fit.missing && (units != 1 || back.at(i) != text.at(i)))
            fit.missing = c;
        i += units;
        ++fit.length;
    }
    // The length is counted in characters, so "ab" followed by one emoji is 3 and is too long for
    // a maxLength of 2.
    fit.tooLong = fit.length > static_cast<qsizetype>(maxLength);
    return fit;
}

std::uint16_t TSettings::defaultLanguageId() const
{
    std::size_t n = 0;
    for (const std::uint16_t id : Languages) {
        // Only non-zero entries advance n. With Languages starting 0, 5, 0, 9 and DefaultLanguage
        // 1, the second offered language, 9, is returned. NoDefaultLanguage (255) is never reached
        // with 57 entries, so it gives 0.
        if (id != 0 && n++ == DefaultLanguage)
            return id;
    }
    return 0;
}

void TSettings::setDefaultLanguageId(std::uint16_t id)
{
    // The default is cleared first, so an id of 0, an id not offered, or one past the seventh slot
    // leaves no default.
    DefaultLanguage = NoDefaultLanguage;
    if (id == 0)
        return;
    std::size_t n = 0;
    for (const std::uint16_t offered : Languages) {
        if (offered == 0)
            continue;
        // The first matching entry wins. With 5 and 9 offered, id 9 sets DefaultLanguage to 1.
        if (offered == id) {
            if (n < OfferedLanguageSlots)
                DefaultLanguage = static_cast<std::uint8_t>(n);
            return;
        }
        ++n;
    }
}

void TSettings::fromBytes(const QByteArray &bytes)
{
    // Lay the bytes that are there over the current image, then read every field.
    QByteArray image = toBytes();
    // Starting from toBytes() means a field the input does not reach keeps its current value. An
    // empty array changes nothing, and a 10-byte input sets only SpellOptions and the eight flags.
    std::memcpy(image.data(), bytes.constData(),
                std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), SettingsSize));

    SpellOptions = getInt<std::uint16_t>(image, L::SpellOptions);
    HTMLSupport = getFlag(image, L::HTMLSupport);
    OpenEditorForMany = getFlag(image, L::OpenEditorForMany);
    HideEditorForOne = getFlag(image, L::HideEditorForOne);
    ShowAtMouse = getFlag(image, L::ShowAtMouse);
    EditorVisible = getFlag(image, L::EditorVisible);
    CopyAllWhenDone = getFlag(image, L::CopyAllWhenDone);
    MonitorClipboard = getFlag(image, L::MonitorClipboard);
    ShowHints = getFlag(image, L::ShowHints);
    Reserved10 = getInt<std::uint16_t>(image, L::Reserved10);
    WindowLeft = getInt<std::uint16_t>(image, L::WindowLeft);
    WindowTop = getInt<std::uint16_t>(image, L::WindowTop);
    EditorWidth = getInt<std::uint16_t>(image, L::EditorWidth);
    TrayDefaultItem = getInt<std::uint8_t>(image, L::TrayDefaultItem);
    Reserved19 = getInt<std::uint8_t>(image, L::Reserved19);
    LogoTextColor = getInt<std::uint32_t>(image, L::LogoTextColor);
    LogoBackColor = getInt<std::uint32_t>(image, L::LogoBackColor);
    PopTextColor = getInt<std::uint32_t>(image, L::PopTextColor);
    PopBackColor = getInt<std::uint32_t>(image, L::PopBackColor);
    PopMisspelledColor = getInt<std::uint32_t>(image, L::PopMisspelledColor);
    EditTextColor = getInt<std::uint32_t>(image, L::EditTextColor);
    EditBackColor = getInt<std::uint32_t>(image, L::EditBackColor);
    ListTextColor = getInt<std::uint32_t>(image, L::ListTextColor);
    ListBackColor = getInt<std::uint32_t>(image, L::ListBackColor);
    PopFontSize = getInt<std::uint8_t>(image, L::PopFontSize);
    EditFontSize = getInt<std::uint8_t>(image, L::EditFontSize);
    ListFontSize = getInt<std::uint8_t>(image, L::ListFontSize);
    getBytes(image, L::WordOkSound, WordOkSound.raw);
    getBytes(image, L::TextOkSound, TextOkSound.raw);
    getBytes(image, L::ClipboardSound, ClipboardSound.raw);
    SoundOnWordOk = getFlag(image, L::SoundOnWordOk);
    SoundOnTextOk = getFlag(image, L::SoundOnTextOk);
    SoundOnClipboard = getFlag(image, L::SoundOnClipboard);
    getBytes(image, L::Reserved830, Reserved830);
    // The eight bytes are the bit pattern of a double. memcpy moves them without any numeric
    // conversion.
    const std::uint64_t dateBits = getInt<std::uint64_t>(image, L::FirstRunDate);
    std::memcpy(&FirstRunDate, &dateBits, sizeof FirstRunDate);
    CorrectedWordCount = getInt<std::uint32_t>(image, L::CorrectedWordCount);
    ClipboardChangeCount = getInt<std::uint32_t>(image, L::ClipboardChangeCount);
    RunCount = getInt<std::uint32_t>(image, L::RunCount);
    getBytes(image, L::Reserved852, Reserved852);
    // The 57 entries sit two bytes apart from offset 856 and fill the 114-byte field.
    for (std::size_t i = 0; i < Languages.size(); ++i)
        Languages[i] = getInt<std::uint16_t>(image, {L::Languages.offset + 2 * i, 2});
    DefaultLanguage = getInt<std::uint8_t>(image, L::DefaultLanguage);
    Reserved971 = getInt<std::uint8_t>(image, L::Reserved971);
    NoTrayAnimation = getFlag(image, L::NoTrayAnimation);
    NoShrink = getFlag(image, L::NoShrink);
    ConfirmWithDialog = getFlag(image, L::ConfirmWithDialog);
    SpeakerOnly = getFlag(image, L::SpeakerOnly);
    getBytes(image, L::IgnoreLinePrefixes, IgnoreLinePrefixes.raw);
}

QByteArray TSettings::toBytes() const
{
    // Bytes not written below stay 0, and the result is always SettingsSize bytes long.
    QByteArray image(static_cast<qsizetype>(SettingsSize), '\0');
    putInt(image, L::SpellOptions, SpellOptions);
    putFlag(image, L::HTMLSupport, HTMLSupport);
    putFlag(image, L::OpenEditorForMany, OpenEditorForMany);
    putFlag(image, L::HideEditorForOne, HideEditorForOne);
    putFlag(image, L::ShowAtMouse, ShowAtMouse);
    putFlag(image, L::EditorVisible, EditorVisible);
    putFlag(image, L::CopyAllWhenDone, CopyAllWhenDone);
    putFlag(image, L::MonitorClipboard, MonitorClipboard);
    putFlag(image, L::ShowHints, ShowHints);
    putInt(image, L::Reserved10, Reserved10);
    putInt(image, L::WindowLeft, WindowLeft);
    putInt(image, L::WindowTop, WindowTop);
    putInt(image, L::EditorWidth, EditorWidth);
    putInt(image, L::TrayDefaultItem, TrayDefaultItem);
    putInt(image, L::Reserved19, Reserved19);
    putInt(image, L::LogoTextColor, LogoTextColor);
    putInt(image, L::LogoBackColor, LogoBackColor);
    putInt(image, L::PopTextColor, PopTextColor);
    putInt(image, L::PopBackColor, PopBackColor);
    putInt(image, L::PopMisspelledColor, PopMisspelledColor);
    putInt(image, L::EditTextColor, EditTextColor);
    putInt(image, L::EditBackColor, EditBackColor);
    putInt(image, L::ListTextColor, ListTextColor);
    putInt(image, L::ListBackColor, ListBackColor);
    putInt(image, L::PopFontSize, PopFontSize);
    putInt(image, L::EditFontSize, EditFontSize);
    putInt(image, L::ListFontSize, ListFontSize);
    putBytes(image, L::WordOkSound, WordOkSound.raw);
    putBytes(image, L::TextOkSound, TextOkSound.raw);
    putBytes(image, L::ClipboardSound, ClipboardSound.raw);
    putFlag(image, L::SoundOnWordOk, SoundOnWordOk);
    putFlag(image, L::SoundOnTextOk, SoundOnTextOk);
    putFlag(image, L::SoundOnClipboard, SoundOnClipboard);
    putBytes(image, L::Reserved830, Reserved830);
    std::uint64_t dateBits = 0;
    std::memcpy(&dateBits, &FirstRunDate, sizeof dateBits);
    putInt(image, L::FirstRunDate, dateBits);
    putInt(image, L::CorrectedWordCount, CorrectedWordCount);
    putInt(image, L::ClipboardChangeCount, ClipboardChangeCount);
    putInt(image, L::RunCount, RunCount);
    putBytes(image, L::Reserved852, Reserved852);
    for (std::size_t i = 0; i < Languages.size(); ++i)
        putInt(image, {L::Languages.offset + 2 * i, 2}, Languages[i]);
    putInt(image, L::DefaultLanguage, DefaultLanguage);
    putInt(image, L::Reserved971, Reserved971);
    putFlag(image, L::NoTrayAnimation, NoTrayAnimation);
    putFlag(image, L::NoShrink, NoShrink);
    putFlag(image, L::ConfirmWithDialog, ConfirmWithDialog);
    putFlag(image, L::SpeakerOnly, SpeakerOnly);
    putBytes(image, L::IgnoreLinePrefixes, IgnoreLinePrefixes.raw);
    return image;
}

namespace {
// Day 0 of the stored dates, so 1.0 is 31 December 1899.
const QDate DateZero(1899, 12, 30);
}

double toSettingsDate(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    // The local calendar date gives the whole days and the elapsed share of the day gives the
    // fraction, so 31 December 1899 at 18:00 local time gives 1 + 0.75 = 1.75.
    return static_cast<double>(DateZero.daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSettingsDate(double days)
{
    // A damaged file may hold any bit pattern: beyond about ±8000 years there is no date.
    if (!std::isfinite(days) || std::abs(days) > 3'000'000.0)
        return {};
    // The whole part counts days; the fraction is the time of day, also before 1899.
    const double whole = days < 0 ? std::ceil(days) : std::floor(days);
    // The whole part is cut toward zero and the fraction is taken as an absolute size, so -2.25
    // gives 28 December 1899 at 06:00.
    const double fraction = std::abs(days - whole);
    const QDate date = DateZero.addDays(static_cast<qint64>(whole));
    // Rounding can reach a full day (a fraction of 0.9999999999 rounds to 86400000 ms), for which
    // QTime gives an invalid time. The clamp holds it at the last millisecond of the day.
    const int msecs = std::clamp(static_cast<int>(std::lround(fraction * 86400000.0)), 0, 86399999);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

SettingsFileRead readSettingsFile(const QString &path)
{
    SettingsFileRead result;
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    // A name that does not exist leaves both exists and readable false, and any other stat failure
    // is treated the same way.
    if (::stat(name.constData(), &st) != 0)
        return result;
    result.exists = true;
    // Only a regular file is read: opening a FIFO or a device by that name could block
    // the start for ever.
    if (!S_ISREG(st.st_mode))
        return result;
    // With O_NONBLOCK, open does not wait even if the name now leads to a FIFO. The fstat below
    // then checks that what was actually opened is a regular file.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return result;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return result;
    }
    // At most SettingsSize bytes are read, and the rest of a longer file is never looked at.
    QByteArray bytes(static_cast<qsizetype>(SettingsSize), '\0');
    qsizetype got = 0;
    bool ok = true;
    while (got < bytes.size()) {
        const ssize_t n =
            ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        // An interrupted read is retried. A short read just continues the loop, and 0 means end of
        // file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // A read error gives exists true but readable false and no bytes, even if some bytes had
    // arrived.
    if (!ok)
        return result;
    // A shorter file yields only the bytes it has, such as 500 for a 500-byte file, and an empty
    // file gives readable with no bytes. fromBytes then keeps the current values for the rest.
    bytes.truncate(got);
    result.readable = true;
    result.bytes = bytes;
    return result;
}

// The replace policy (which links are followed, the permissions kept, fsync) is the one
// of every file the program writes: see platform/store/atomicreplace.h.
bool writeSettingsFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return platform::atomicReplaceFile(path, 0666, bytes, error);
}

} // namespace zorvik
