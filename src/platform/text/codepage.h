#pragma once

// Windows ANSI code pages on Linux: which code page a language's text uses, and
// conversion between UTF-16 and those code pages (ICU underneath).

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace zorvik::platform {

// The default Windows ANSI code page of a language identifier (LCID), from a fixed
// table; empty for identifiers the table does not know and for Unicode-only languages.
std::optional<int> defaultAnsiCodePage(std::uint16_t language);

// The "system ANSI code page" of this layer: $ZORVIK_ANSI_CODEPAGE when it names a
// supported code page, else the default code page of the locale's language
// (LC_ALL, LC_CTYPE, LANG), else 1252.
int systemAnsiCodePage();

// A language's default ANSI code page, else the system ANSI code page.
int languageCodePage(std::uint16_t language);

// ICU locale id ("pl_PL") for a language identifier; empty when ICU does not know it.
QString localeForLanguage(std::uint16_t language);

// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG); 1033 when unknown.
std::uint16_t systemDefaultLanguage();

// Language identifier for an ICU/POSIX locale name ("pl_PL", "pl_PL.UTF-8"); 0 when unknown.
std::uint16_t languageForLocale(const QString &locale);

// One of the supported code pages: 874, 932, 936, 949, 950 and 1250-1258.
class CodePage
{
public:
    // The converter for a code page, or nullptr when it is not supported. Converters
    // are made once and live for the whole process.
    static const CodePage *get(int codePage);

    int number() const { return m_number; }
    // True for the single-byte code pages: then every UTF-16 code unit becomes
    // exactly one byte, so positions agree in both encodings.
    bool isSingleByte() const { return m_singleByte; }

    // UTF-16 to the code page; what the code page cannot hold becomes '?', its
    // default character. When `unitOffsets` is given it receives, for each code unit
    // of `text` and one past the end, the offset of its first byte in the result; a
    // unit without a byte of its own (the second half of a pair) has the offset of
    // the unit before it.
    QByteArray fromUnicode(QStringView text, std::vector<int> *unitOffsets = nullptr) const;
    // Fast path for single-byte code pages: writes text.size() bytes to `dest`.
    void fromUnicodeSingleByte(QStringView text, char *dest) const;

    // The code page to UTF-16; bytes without a mapping become U+FFFD.
    QString toUnicode(QByteArrayView bytes) const;

    static constexpr char DefaultChar = '?';

private:
    explicit CodePage(int number);
    bool init();
    QByteArray fromUnicodeMultiByte(QStringView text, std::vector<int> *unitOffsets) const;

    int m_number;
    bool m_singleByte = false;
    std::vector<char16_t> m_toUnicode;        // 256 entries (single-byte pages)
    std::vector<unsigned char> m_fromUnicode; // 65536 entries (single-byte pages)
    std::vector<bool> m_mapped;               // which entries of m_fromUnicode are real
};

// `word` with its first character in upper case by the casing rules of `language`
// (for example Turkish dotted capital I); the rest unchanged.
QString upperFirstChar(const QString &word, std::uint16_t language);

} // namespace zorvik::platform
