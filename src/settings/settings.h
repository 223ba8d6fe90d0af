#pragma once

// The settings record TSettings: all user settings, the window geometry and the usage
// statistics, stored as a raw 984-byte little-endian image in "Zorvik.ini".

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorvik {

inline constexpr std::size_t SettingsSize = 984;
inline constexpr std::size_t OfferedLanguageSlots = 7;
inline constexpr std::uint8_t NoDefaultLanguage = 255;

// Windows colour values: 0x00BBGGRR, or 0x80000000 plus a system colour index.
inline constexpr std::uint32_t SystemColor(unsigned index)
{
    return 0x80000000u | index;
}
inline constexpr std::uint32_t clWindow = SystemColor(5);
inline constexpr std::uint32_t clWindowText = SystemColor(8);
inline constexpr std::uint32_t clRed = 0x000000FF;
inline constexpr std::uint32_t clLime = 0x0000FF00;
inline constexpr std::uint32_t clWhite = 0x00FFFFFF;

// Where each field lives in the file image.
namespace settings_layout {
struct Field
{
    std::size_t offset;
    std::size_t size;
};
inline constexpr Field SpellOptions{0, 2};
inline constexpr Field HTMLSupport{2, 1};
inline constexpr Field OpenEditorForMany{3, 1};
inline constexpr Field HideEditorForOne{4, 1};
inline constexpr Field ShowAtMouse{5, 1};
inline constexpr Field EditorVisible{6, 1};
inline constexpr Field CopyAllWhenDone{7, 1};
inline constexpr Field MonitorClipboard{8, 1};
inline constexpr Field ShowHints{9, 1};
inline constexpr Field Reserved10{10, 2};
inline constexpr Field WindowLeft{12, 2};
inline constexpr Field WindowTop{14, 2};
inline constexpr Field EditorWidth{16, 2};
inline constexpr Field TrayDefaultItem{18, 1};
inline constexpr Field Reserved19{19, 1};
inline constexpr Field LogoTextColor{20, 4};
inline constexpr Field LogoBackColor{24, 4};
inline constexpr Field PopTextColor{28, 4};
inline constexpr Field PopBackColor{32, 4};
inline constexpr Field PopMisspelledColor{36, 4};
inline constexpr Field EditTextColor{40, 4};
inline constexpr Field EditBackColor{44, 4};
inline constexpr Field ListTextColor{48, 4};
inline constexpr Field ListBackColor{52, 4};
inline constexpr Field PopFontSize{56, 1};
inline constexpr Field EditFontSize{57, 1};
inline constexpr Field ListFontSize{58, 1};
inline constexpr Field WordOkSound{59, 256};
inline constexpr Field TextOkSound{315, 256};
inline constexpr Field ClipboardSound{571, 256};
inline constexpr Field SoundOnWordOk{827, 1};
inline constexpr Field SoundOnTextOk{828, 1};
inline constexpr Field SoundOnClipboard{829, 1};
inline constexpr Field Reserved830{830, 2};
inline constexpr Field FirstRunDate{832, 8};
inline constexpr Field CorrectedWordCount{840, 4};
inline constexpr Field ClipboardChangeCount{844, 4};
inline constexpr Field RunCount{848, 4};
inline constexpr Field Reserved852{852, 4};
inline constexpr Field Languages{856, 114};
inline constexpr Field DefaultLanguage{970, 1};
inline constexpr Field Reserved971{971, 1};
inline constexpr Field NoTrayAnimation{972, 1};
inline constexpr Field NoShrink{973, 1};
inline constexpr Field ConfirmWithDialog{974, 1};
inline constexpr Field SpeakerOnly{975, 1};
inline constexpr Field IgnoreLinePrefixes{976, 8};

// Every field in file order, reserved ones included.
inline constexpr std::array<Field, 47> All = {
    SpellOptions,
    HTMLSupport,
    OpenEditorForMany,
    HideEditorForOne,
    ShowAtMouse,
    EditorVisible,
    CopyAllWhenDone,
    MonitorClipboard,
    ShowHints,
    Reserved10,
    WindowLeft,
    WindowTop,
    EditorWidth,
    TrayDefaultItem,
    Reserved19,
    LogoTextColor,
    LogoBackColor,
    PopTextColor,
    PopBackColor,
    PopMisspelledColor,
    EditTextColor,
    EditBackColor,
    ListTextColor,
    ListBackColor,
    PopFontSize,
    EditFontSize,
    ListFontSize,
    WordOkSound,
    TextOkSound,
    ClipboardSound,
    SoundOnWordOk,
    SoundOnTextOk,
    SoundOnClipboard,
    Reserved830,
    FirstRunDate,
    CorrectedWordCount,
    ClipboardChangeCount,
    RunCount,
    Reserved852,
    Languages,
    DefaultLanguage,
    Reserved971,
    NoTrayAnimation,
    NoShrink,
    ConfirmWithDialog,
    SpeakerOnly,
    IgnoreLinePrefixes,
};

constexpr bool fieldsAreContiguous()
{
    std::size_t next = 0;
    for (const Field &f : All) {
        if (f.offset != next)
            return false;
        next += f.size;
    }
    return next == SettingsSize;
}
// Fields of 2, 4 and 8 bytes sit on a multiple of their size.
constexpr bool fieldsAreAligned()
{
    for (const Field &f : All) {
        if ((f.size == 2 || f.size == 4 || f.size == 8) && f.offset % f.size != 0)
            return false;
    }
    return true;
}
static_assert(fieldsAreContiguous(), "the fields must cover the 984-byte record without gaps");
static_assert(fieldsAreAligned(), "wide fields must be naturally aligned");
static_assert(Languages.size == 57 * 2);
static_assert(WordOkSound.size == 256 && IgnoreLinePrefixes.size == 8);
static_assert(DefaultLanguage.offset == Languages.offset + Languages.size);
} // namespace settings_layout

// A short string: a length byte and up to MaxLength characters of code page 1250.
// All bytes are kept, those after the last character included, so that a value read
// and written back leaves the field as it was.
template <std::size_t MaxLength> class TShortString
{
public:
    static constexpr std::size_t Size = MaxLength + 1;

    // The characters, cut at MaxLength when the length byte claims more.
    QByteArray bytes() const;
    QString text() const;
    // Stores `text` in code page 1250, cut at MaxLength characters; the bytes after
    // the new end keep their values.
    void setText(const QString &text);
    void setBytes(const QByteArray &chars);

    std::array<std::uint8_t, Size> raw{};

    bool operator==(const TShortString &) const = default;
};

// Whether `text` can be stored in a short string of `maxLength` characters as it is:
// every character must be one of code page 1250 (any other would be stored as "?"),
// and there may be no more than `maxLength` of them (more would be cut).
struct ShortStringFit
{
    char32_t missing = 0; // the first character that code page 1250 lacks; 0 when none
    qsizetype length = 0; // characters
    bool tooLong = false;
    bool fits() const { return missing == 0 && !tooLong; }
};
ShortStringFit FitShortString(const QString &text, std::size_t maxLength);

struct TSettings
{
    std::uint16_t SpellOptions = 0;
    bool HTMLSupport = false;
    bool OpenEditorForMany = false;
    bool HideEditorForOne = false;
    bool ShowAtMouse = false;
    bool EditorVisible = false;
    bool CopyAllWhenDone = false;
    bool MonitorClipboard = false;
    bool ShowHints = false;
    std::uint16_t Reserved10 = 0; // 200 from the first run on; never read
    std::uint16_t WindowLeft = 0; // low 16 bits of the window's left edge
    std::uint16_t WindowTop = 0;
    std::uint16_t EditorWidth = 0;
    std::uint8_t TrayDefaultItem = 0;
    std::uint32_t LogoTextColor = 0;
    std::uint32_t LogoBackColor = 0;
    std::uint32_t PopTextColor = 0;
    std::uint32_t PopBackColor = 0;
    std::uint32_t PopMisspelledColor = 0;
    std::uint32_t EditTextColor = 0;
    std::uint32_t EditBackColor = 0;
    std::uint32_t ListTextColor = 0;
    std::uint32_t ListBackColor = 0;
    std::uint8_t PopFontSize = 0;
    std::uint8_t EditFontSize = 0;
    std::uint8_t ListFontSize = 0;
    TShortString<255> WordOkSound;
    TShortString<255> TextOkSound;
    TShortString<255> ClipboardSound;
    bool SoundOnWordOk = false;
    bool SoundOnTextOk = false;
    bool SoundOnClipboard = false;
    double FirstRunDate = 0; // days since 30 December 1899, local time
    std::uint32_t CorrectedWordCount = 0;
    std::uint32_t ClipboardChangeCount = 0;
    std::uint32_t RunCount = 0;
    std::array<std::uint16_t, 57> Languages{}; // [i - 1] belongs to LanguageIds[i]
    std::uint8_t DefaultLanguage = 0;
    std::uint8_t Reserved971 = 0;
    bool NoTrayAnimation = false;
    bool NoShrink = false;
    bool ConfirmWithDialog = false;
    bool SpeakerOnly = false;
    TShortString<7> IgnoreLinePrefixes;

    // The other reserved bytes (19, 830-831, 852-855) as last read; they are written
    // back unchanged.
    std::uint8_t Reserved19 = 0;
    std::array<std::uint8_t, 2> Reserved830{};
    std::array<std::uint8_t, 4> Reserved852{};

    // The identifier of the default language: the DefaultLanguage-th offered language
    // (the non-zero entries of Languages, in table order); 0 when there is none.
    std::uint16_t defaultLanguageId() const;
    // Points DefaultLanguage at the offered language `id`, wherever the offer now puts
    // it; NoDefaultLanguage when `id` is not offered or has no menu slot (beyond the
    // seventh).
    void setDefaultLanguageId(std::uint16_t id);

    // Overwrites the fields with the image in `bytes`. A shorter image is read as far
    // as it goes, byte by byte: a field it covers partly takes the bytes it has, the
    // rest keep their values. Bytes past the record are ignored.
    void fromBytes(const QByteArray &bytes);
    // The 984-byte image.
    QByteArray toBytes() const;

    bool operator==(const TSettings &) const = default;
};

// Days since 30 December 1899 (the time of day as the fraction), in local time.
double toSettingsDate(const QDateTime &dateTime);
QDateTime fromSettingsDate(double days);

// Reading and writing the file image.
struct SettingsFileRead
{
    bool exists = false;   // a file (or something) is there under that name
    bool readable = false; // it could be opened and read
    QByteArray bytes;      // at most SettingsSize bytes from its start
};
SettingsFileRead readSettingsFile(const QString &path);

// Replaces the file with `bytes` atomically: a temporary file beside it is written,
// flushed to disk and renamed over it, so that the old file stays whole until the new
// one is complete. A file that exists but may not be written is left alone (as
// opening it for writing would fail). A symbolic link by that name is written through
// only when the user owns it and the file it leads to is inside the same folder (each
// link of a chain alike); any other link refuses the save. The file keeps its
// permissions (see platform/store/atomicreplace.h). Temporaries that saves of processes
// now gone left behind (killed in the middle) are removed first. False with a reason in
// `error` on failure.
bool writeSettingsFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace zorvik
