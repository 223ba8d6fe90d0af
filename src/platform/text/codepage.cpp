/*
 * Maps Windows language identifiers to ANSI code pages and ICU locales, and converts text between
 * UTF-16 and those code pages with ICU converters. CodePage::get builds one CodePage per number
 * under a mutex and caches it, including a null entry for a number it cannot support, so later
 * calls return the same pointer without asking ICU again. Single-byte pages are turned into two
 * lookup tables once, in init, and their conversions never open a converter. Multi-byte pages open
 * a new converter for each call, so no converter state is carried between calls.
 */
#include "codepage.h"
#include "platform/text/ansicodepages.h"

#include <QLoggingCategory>
#include <QMutex>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>

Q_LOGGING_CATEGORY(lcCodePage, "zorvik.platform.codepage")

namespace zorvik::platform {
namespace {

// Deleter, so that every early return releases the ICU converter.
struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(int codePage)
{
    // A number that icuConverterName gives no name for yields an empty pointer without asking ICU;
    // an ICU failure is logged and also yields an empty pointer.
    const char *name = icuConverterName(codePage);
    if (!name)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr cnv(ucnv_open(name, &status));
    if (U_FAILURE(status)) {
        qCWarning(lcCodePage) << "no ICU converter for code page" << codePage
                              << u_errorName(status);
        return {};
    }
    return cnv;
}

} // namespace

std::optional<int> defaultAnsiCodePage(std::uint16_t language)
{
    // A 0 from the table means the language has no ANSI code page.
    const int cp = windowsAnsiCodePage(language);
    if (cp == 0)
        return std::nullopt;
    return cp;
}

int systemAnsiCodePage()
{
    // Computed once, on the first call; the language guarantees this initialisation runs once even
    // with concurrent callers. A code page from the environment that CodePage::get cannot build
    // falls back to 1252.
    static const int cp = [] {
        const int fromEnvironment = systemAnsiCodePageFromEnvironment();
        return CodePage::get(fromEnvironment) ? fromEnvironment : 1252;
    }();
    return cp;
}

int languageCodePage(std::uint16_t language)
{
    if (const auto cp = defaultAnsiCodePage(language))
        return *cp;
    return systemAnsiCodePage();
}

QString localeForLanguage(std::uint16_t language)
{
    // Language 0 has no locale, so it is answered without ICU.
    if (language == 0)
        return {};
    char buf[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len = uloc_getLocaleForLCID(language, buf, sizeof buf, &status);
    // An identifier ICU does not know makes it fail or write nothing; both cases give an empty
    // string.
    if (U_FAILURE(status) || len <= 0)
        return {};
    return QString::fromLatin1(buf, len);
}

std::uint16_t systemDefaultLanguage()
{
    // Only the first of these variables that is set decides: if its value names no known language,
    // the loop stops and 1033 is returned instead of trying the next one.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (value.isEmpty())
            continue;
        if (const auto lang = languageForLocale(value); lang != 0)
            return lang;
        break;
    }
    return 1033;
}

std::uint16_t languageForLocale(const QString &locale)
{
    // The name without its code set and modifier ("pl_PL.UTF-8@euro").
    const auto cut = std::find_if(locale.cbegin(), locale.cend(),
                                  [](QChar c) { return c == u'.' || c == u'@'; });
    const QString name = locale.first(cut - locale.cbegin());
    // "C" and "POSIX" name no language, so they give 0 like an empty name; "de_DE@euro" is cut to
    // "de_DE" first.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return 0;
    // The 32-bit result is narrowed, which keeps its low 16 bits.
    return static_cast<std::uint16_t>(uloc_getLCID(name.toLatin1().constData()));
}

// --- CodePage ---

CodePage::CodePage(int number) : m_number(number) {}

const CodePage *CodePage::get(int codePage)
{
    static QMutex mutex;
    // Made once per code page and kept for the life of the process.
    static std::map<int, std::unique_ptr<CodePage>> pages;
    // The mutex guards the map; entries are never removed, so a returned pointer stays valid after
    // the lock is released.
    QMutexLocker lock(&mutex);
    if (const auto it = pages.find(codePage); it != pages.end())
        return it->second.get();
    std::unique_ptr<CodePage> page(new CodePage(codePage));
    // A page whose init fails is stored as nullptr, so an unsupported number reaches ICU only once
    // and every later call returns nullptr at once.
    if (!page->init())
        page.reset();
    return pages.emplace(codePage, std::move(page)).first->second.get();
}

bool CodePage::init()
{
    ConverterPtr cnv = openConverter(m_number);
    if (!cnv)
        return false;
    // At most one byte per character marks a single-byte page; multi-byte pages keep no tables and
    // go through ICU on each call.
    m_singleByte = ucnv_getMaxCharSize(cnv.get()) == 1;
    if (!m_singleByte)
        return true;
    // Each byte starts as U+FFFD and each UTF-16 unit as '?'; the loop then fills the tables from
    // ICU one byte at a time.
    m_toUnicode.assign(256, u'\uFFFD');
    m_fromUnicode.assign(65536, static_cast<unsigned char>(DefaultChar));
    m_mapped.assign(65536, false);
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar out[4];
        UErrorCode status = U_ZERO_ERROR;
        // The reset clears any state left by the previous byte, whose conversion may have stopped
        // on an error.
        ucnv_reset(cnv.get());
        // Stop on unmapped bytes instead of substituting, so they stay U+FFFD.
        ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        const int32_t n = ucnv_toUChars(cnv.get(), out, 4, &in, 1, &status);
        // A byte that ICU rejects, or that yields anything but exactly one UTF-16 unit, keeps
        // U+FFFD, and fromUnicode never produces it.
        if (U_FAILURE(status) || n != 1)
            continue;
        m_toUnicode[b] = out[0];
        // When two bytes decode to the same character, the lower byte is used for the reverse
        // direction, because the loop runs upwards.
        if (!m_mapped[out[0]]) {
            m_mapped[out[0]] = true;
            m_fromUnicode[out[0]] = static_cast<unsigned char>(b);
        }
    }
    return true;
}

void CodePage::fromUnicodeSingleByte(QStringView text, char *dest) const
{
    const unsigned char *table = m_fromUnicode.data();
    // Every UTF-16 unit, surrogates included, indexes the 65536-entry table directly and gives one
    // byte, so dest must hold text.size() bytes.
    const char16_t *src = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i)
        dest[i] = static_cast<char>(table[src[i]]);
}

QByteArray CodePage::fromUnicode(QStringView text, std::vector<int> *unitOffsets) const
{
    if (!m_singleByte)
        return fromUnicodeMultiByte(text, unitOffsets);
    QByteArray out(text.size(), Qt::Uninitialized);
    fromUnicodeSingleByte(text, out.data());
    // In a single-byte page unit i starts at byte i: for "abc" the offsets are 0, 1, 2, 3.
    if (unitOffsets) {
        unitOffsets->resize(text.size() + 1);
        for (qsizetype i = 0; i <= text.size(); ++i)
            (*unitOffsets)[i] = static_cast<int>(i);
    }
    return out;
}

QByteArray CodePage::fromUnicodeMultiByte(QStringView text, std::vector<int> *unitOffsets) const
{
    ConverterPtr cnv = openConverter(m_number);
    if (!cnv)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Characters the page cannot encode become '?'. The status is cleared afterwards, so a failure
    // here does not stop the conversion.
    ucnv_setSubstChars(cnv.get(), "?", 1, &status);
    status = U_ZERO_ERROR;
    // Room for the worst case: 3 units in a page with at most 2 bytes per character need 7 bytes.
    const qsizetype capacity = text.size() * ucnv_getMaxCharSize(cnv.get()) + 1;
    QByteArray out(capacity, Qt::Uninitialized);
    std::vector<int32_t> offsets(capacity, -1);
    char *target = out.data();
    const UChar *source = reinterpret_cast<const UChar *>(text.utf16());
    ucnv_fromUnicode(cnv.get(), &target, out.data() + capacity, &source, source + text.size(),
                     offsets.data(), true, &status);
    const int written = static_cast<int>(target - out.data());
    // Any ICU failure gives an empty result, but the offsets below are still built from the bytes
    // that were written.
    out.truncate(U_SUCCESS(status) ? written : 0);
    if (unitOffsets) {
        // offsets[byte] = source unit; invert into unit -> first byte.
        unitOffsets->assign(text.size() + 1, -1);
        (*unitOffsets)[text.size()] = written;
        // Walking the bytes from the end leaves each unit with its lowest byte. A one-byte unit
        // followed by a two-byte unit has byte offsets {0, 1, 1}, which give unitOffsets {0, 1,
        // 3}.
        for (int b = written - 1; b >= 0; --b) {
            const int32_t unit = offsets[b];
            if (unit >= 0 && unit < text.size())
                (*unitOffsets)[unit] = b;
        }
        // A unit that produced no byte of its own (second half of a pair) belongs to
        // the character before it, so it takes that one's offset.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A first unit with no byte of its own gets offset 0.
            if ((*unitOffsets)[i] < 0)
                (*unitOffsets)[i] = i > 0 ? (*unitOffsets)[i - 1] : 0;
        }
    }
    return out;
}

QString CodePage::toUnicode(QByteArrayView bytes) const
{
    if (m_singleByte) {
        // Each byte becomes exactly one unit by table lookup.
        QString out(bytes.size(), Qt::Uninitialized);
        char16_t *dst = reinterpret_cast<char16_t *>(out.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            dst[i] = m_toUnicode[static_cast<unsigned char>(bytes[i])];
        return out;
    }
    ConverterPtr cnv = openConverter(m_number);
    if (!cnv)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // The buffer holds one unit per input byte, plus one. On any ICU failure the result is empty;
    // otherwise it is cut to the n units written.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(cnv.get(), reinterpret_cast<UChar *>(out.data()),
                                    static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

QString upperFirstChar(const QString &word, std::uint16_t language)
{
    if (word.isEmpty())
        return word;
    // A leading surrogate pair is combined into one code point, so a character beyond U+FFFF is
    // cased as a whole.
    const char32_t cp = word.at(0).isHighSurrogate() && word.size() > 1
                            ? QChar::surrogateToUcs4(word.at(0), word.at(1))
                            : word.at(0).unicode();
    // Both units of such a character are replaced, so its low surrogate does not remain next to
    // the new character.
    const int units = cp > 0xFFFF ? 2 : 1;
    const icu::Locale locale(localeForLanguage(language).toLatin1().constData());
    icu::UnicodeString upper(static_cast<UChar32>(cp));
    upper.toUpper(locale);
    // Keep one character for one: a full mapping that expands (German sharp s)
    // falls back to the simple mapping.
    UChar32 mapped = upper.countChar32() == 1 ? upper.char32At(0) : u_toupper(cp);
    // Only the first character changes; the rest of the word is copied unchanged.
    QString result = word;
    result.replace(0, units, QString::fromUcs4(reinterpret_cast<const char32_t *>(&mapped), 1));
    return result;
}

} // namespace zorvik::platform
