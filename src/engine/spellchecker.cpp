#include "spellchecker.h"

#include "engine/spellres.h"
#include "engine/textchars.h"
#include "platform/text/codepage.h"

#include <QLoggingCategory>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcChecker, "zorvik.engine.checker")

namespace zorvik {
namespace {

using namespace textchars;

TSpellChecker::SpellerFactory &defaultFactory()
{
    static TSpellChecker::SpellerFactory factory;
    return factory;
}

// Shows the busy cursor for the lifetime of a loop, also when it leaves by an error.
class BusyCursor
{
public:
    explicit BusyCursor(ISpellCheckHost *host) : m_host(host) { m_host->setBusyCursor(true); }
    ~BusyCursor() { m_host->setBusyCursor(false); }

private:
    ISpellCheckHost *m_host;
};

// A chunk in its composed form (NFC), for text that holds decomposed letters (a base
// letter followed by combining marks, as some sources send "ę"): the dictionaries hold
// composed words. The chunk is cut into segments at the places where composition can
// never reach across; segment k starts at composed[k] in the composed text and at
// original[k] in the chunk, and the last entries are the two ends.
class ComposedChunk
{
public:
    // Empty when the chunk is composed already (the usual case, found by a quick scan).
    explicit ComposedChunk(QStringView chunk)
    {
        // Below U+0300 every character is composed already (the first that composition
        // may change is the combining grave accent): most texts end their check here.
        if (std::all_of(chunk.begin(), chunk.end(), [](QChar c) { return c.unicode() < 0x300; }))
            return;
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            return;
        const icu::UnicodeString source(false, chunk.utf16(), static_cast<int32_t>(chunk.size()));
        const int32_t n = source.length();
        if (nfc->spanQuickCheckYes(source, status) == n || U_FAILURE(status))
            return;
        int32_t segment = 0;
        auto take = [&](int32_t end) {
            const icu::UnicodeString part =
                nfc->normalize(source.tempSubString(segment, end - segment), status);
            if (U_FAILURE(status))
                return false;
            m_composed.push_back(static_cast<int>(m_text.size()));
            m_original.push_back(segment);
            m_text.append(QStringView(part.getBuffer(), part.length()));
            segment = end;
            return true;
        };
        for (int32_t i = 0; i < n;) {
            const UChar32 c = source.char32At(i);
            if (i > segment && nfc->hasBoundaryBefore(c) && !take(i)) {
                clear();
                return;
            }
            i += U16_LENGTH(c);
        }
        if (!take(n)) {
            clear();
            return;
        }
        m_composed.push_back(static_cast<int>(m_text.size()));
        m_original.push_back(n);
    }

    bool empty() const { return m_composed.empty(); }
    const QString &text() const { return m_text; }
    // A place in the composed text as a place in the chunk: a start goes back to the
    // start of its segment, an end forward to the end of its segment, so a finding
    // holds whole letters with all their marks.
    int originalStart(int pos) const
    {
        const auto it = std::upper_bound(m_composed.begin(), m_composed.end(), pos);
        return m_original[static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - m_composed.begin() - 1, 0))];
    }
    int originalEnd(int pos) const
    {
        const auto it = std::lower_bound(m_composed.begin(), m_composed.end(), pos);
        return it == m_composed.end() ? m_original.back() : m_original[static_cast<std::size_t>(it - m_composed.begin())];
    }

private:
    void clear()
    {
        m_text.clear();
        m_composed.clear();
        m_original.clear();
    }

    QString m_text;
    std::vector<int> m_composed;
    std::vector<int> m_original;
};

} // namespace

TSpellChecker::TSpellChecker(ISpellCheckHost *host, QObject *owner)
    : QObject(owner), Language(platform::systemDefaultLanguage()), m_host(host)
{
}

TSpellChecker::~TSpellChecker()
{
    // Spellers go last created first.
    while (!Spellers.empty())
        Spellers.pop_back();
}

void TSpellChecker::setDefaultSpellerFactory(SpellerFactory factory)
{
    defaultFactory() = std::move(factory);
}

// ---------------------------------------------------------------- spellers

TAbstractSpeller *TSpellChecker::GetSpeller(TLanguage language)
{
    for (const auto &s : Spellers) {
        if (s->language() == language)
            return s.get();
    }
    return AddSpeller(language);
}

TAbstractSpeller *TSpellChecker::AddSpeller(TLanguage language)
{
    const SpellerFactory &factory = m_factory ? m_factory : defaultFactory();
    if (!factory)
        return nullptr;
    try {
        std::unique_ptr<TAbstractSpeller> speller = factory(language, this, Options);
        if (!speller)
            return nullptr;
        Spellers.push_back(std::move(speller));
        return Spellers.back().get();
    } catch (const std::exception &e) {
        // A speller that cannot be made leaves its language without one.
        qCInfo(lcChecker) << "no speller for language" << language << ":" << e.what();
        return nullptr;
    }
}

// ---------------------------------------------------------------- the run

void TSpellChecker::Check(platform::IEditControl *edit)
{
    m_suggestionsMade.clear();
    Edit = edit;
    PrepareCheck();
    ContinueCheck();
}

void TSpellChecker::ContinueCheck()
{
    // Nothing to go on with before a run or after it ended.
    if (!Edit || !WorkCopy)
        return;
    LastCode = srcNoError;
    LoopResult result;
    {
        BusyCursor busy(m_host);
        result = runLoop();
    }
    if (result == LoopResult::Finding)
        showFinding();
}

TSpellChecker::LoopResult TSpellChecker::runLoop()
{
    std::int32_t chunkStart = 0;
    std::int32_t chunkEnd = 0;
    std::int32_t from = resumePosition();
    // The prefixes of quoted lines stay as they are for the whole loop.
    const QString prefixes = m_host->ignoreLinePrefixes();
    do {
        FindNextChunk(from, chunkStart, chunkEnd);
        if (chunkStart == chunkEnd) {
            FinishCheck();
            if (!m_host->errorSeen())
                m_host->ConfirmTextCorrect(m_host->wordCount());
            return LoopResult::Finished;
        }

        const TLanguage lang = ChunkLanguage;
        Speller = GetSpeller(lang);
        if (!Speller || Speller->disabled()) {
            // Without a working speller the text cannot be checked: end the run, but
            // never confirm it as correct.
            qCWarning(lcChecker) << "run ended: no working speller for language" << lang;
            FinishCheck();
            return LoopResult::Finished;
        }

        const int codePage = LanguageCodePage(lang);
        const platform::CodePage *cp = chunkCodePage(codePage).codePage;
        const bool mapOffsets = cp && !cp->isSingleByte();
        const ComposedChunk composed(QStringView(Edit->text()).sliced(chunkStart, chunkEnd - chunkStart));
        // A decomposed chunk goes to the speller composed, converted on its own; any other
        // is a slice of the text converted before.
        ConvertedChunk composedBytes;
        if (!composed.empty()) {
            composedBytes.start = chunkStart;
            composedBytes.end = chunkStart + static_cast<std::int32_t>(composed.text().size());
            composedBytes.bytes = encodeRange(composed.text(), codePage,
                                              mapOffsets ? &composedBytes.unitOffsets : nullptr);
        }
        const ConvertedChunk &conv = composed.empty()
                                         ? convertedChunk(chunkStart, chunkEnd, codePage, mapOffsets)
                                         : composedBytes;
        // This chunk is the converted units `first` to `last` (excluded).
        const auto first = static_cast<std::size_t>(chunkStart - conv.start);
        const auto last = static_cast<std::size_t>(
            composed.empty() ? chunkEnd - conv.start : composedBytes.end - conv.start);
        const qsizetype byteBase =
            mapOffsets ? conv.unitOffsets[first] : static_cast<qsizetype>(first);
        const qsizetype byteEnd =
            mapOffsets ? conv.unitOffsets[last] : static_cast<qsizetype>(last);

        // Quoted lines: only a chunk that begins a line can be one; the rest of a line
        // after a finding is checked whatever it begins with.
        if (ChunkBeginsLine && !prefixes.isEmpty() &&
            prefixes.contains(Edit->text().at(chunkStart))) {
            LastCode = srcNoError;
        } else {
            const char *bytes = conv.bytes.constData() + byteBase;
            const auto len = static_cast<std::uint16_t>(
                std::min<qsizetype>(byteEnd - byteBase, 0xFFFF));
            std::int32_t pos = ErrorPos;
            std::int32_t errLen = ErrorLen;
            LastCode = LineStart ? Speller->CheckText(bytes, len, pos, errLen)
                                 : Speller->CheckTextContinued(bytes, len, pos, errLen);
            if (LastCode != srcNoError) {
                if (mapOffsets) {
                    // Engine offsets count bytes: back to characters of the text.
                    const auto unitsBegin = conv.unitOffsets.begin() + first;
                    const auto unitsEnd = conv.unitOffsets.begin() + last + 1;
                    auto toUnit = [&](std::int32_t byte) {
                        const auto it = std::lower_bound(unitsBegin, unitsEnd, byte + byteBase);
                        return static_cast<std::int32_t>(it - unitsBegin);
                    };
                    const std::int32_t startUnit = toUnit(pos);
                    errLen = toUnit(pos + errLen) - startUnit;
                    pos = startUnit;
                }
                if (!composed.empty()) {
                    // The speller saw the composed text: back to the letters as they stand.
                    const int start = composed.originalStart(pos);
                    errLen = composed.originalEnd(pos + errLen) - start;
                    pos = start;
                }
                // Keep the finding inside its chunk whatever the speller answered.
                pos = std::clamp(pos, 0, chunkEnd - chunkStart);
                errLen = std::clamp(errLen, 0, chunkEnd - chunkStart - pos);
                ErrorPos = chunkStart + pos;
                ErrorLen = errLen;
                wholeCodePoints(chunkStart, chunkEnd);
            }
        }

        if (LastCode != srcNoError) {
            selectError();
            // The finding as it stands in the text: the speller saw it converted.
            ErrorWord = Edit->text().mid(ErrorPos, ErrorLen);
            m_host->setErrorSeen(true);
        } else {
            ErrorPos = chunkEnd;
            ErrorLen = 0;
            if (chunkEnd >= conv.end)
                dropConvertedChunk(); // what was converted is done
        }
        if (LastCode == srcChangeAlways)
            ReplaceSelection(Speller->GetReplacement());
        from = resumePosition();
    } while (LastCode == srcNoError || LastCode == srcChangeAlways);
    return LoopResult::Finding;
}

void TSpellChecker::wholeCodePoints(std::int32_t chunkStart, std::int32_t chunkEnd)
{
    // A finding never holds half of a surrogate pair: it grows to the whole character.
    const QString &text = Edit->text();
    std::int32_t start = ErrorPos;
    std::int32_t end = ErrorPos + ErrorLen;
    if (start > chunkStart && start < chunkEnd && text.at(start).isLowSurrogate() &&
        text.at(start - 1).isHighSurrogate())
        --start;
    if (end > start && end < chunkEnd && text.at(end).isLowSurrogate() &&
        text.at(end - 1).isHighSurrogate())
        ++end;
    ErrorPos = start;
    ErrorLen = std::max(end - start, 0);
}

std::int32_t TSpellChecker::resumePosition() const
{
    // After a finding the search goes on at its end; when that end cuts a word (an
    // extra-spaces finding ends with the first letter of the next word), at the start of
    // that word, so the word is checked, and reported, whole. Never at or before the
    // finding's start, so the same finding cannot come back.
    const std::int32_t end = ErrorPos + ErrorLen;
    if (ErrorLen <= 0 || !Edit)
        return end;
    const QString &text = Edit->text();
    if (end >= text.size() || !isWordCharacter(text.at(end)) || !isWordCharacter(text.at(end - 1)))
        return end;
    std::int32_t start = end - 1;
    while (start > ErrorPos && isWordCharacter(text.at(start - 1)))
        --start;
    return start > ErrorPos ? start : end;
}

void TSpellChecker::showFinding()
{
    switch (LastCode & 0x7F) {
    case srcUnknownWord:
        m_host->ShowMisspelling(SpellRes::text(SpellRes::SNotInDictionary));
        break;
    case srcChangeOnce: {
        m_host->ShowMisspelling(SpellRes::text(SpellRes::SNotInDictionary));
        const QString replacement = Speller->GetReplacement();
        if (!m_host->suggestionsContain(replacement))
            m_host->insertSuggestionFirst(replacement);
        break;
    }
    case srcIllegalJoin:
    case srcCapitalization:
    case srcAbbreviation:
    case srcSentenceCapital:
    case srcExtraSpaces:
        m_host->ShowMisspelling(SpellRes::text(SpellRes::captionFor(LastCode)));
        break;
    case srcRepeatedWord:
        m_host->ShowRepeatedWord();
        break;
    case srcMissingSpace:
    case srcInitialNumeral:
        m_host->ShowNotice(SpellRes::text(SpellRes::captionFor(LastCode)));
        break;
    default:
        // Codes without a display: the run waits at the selected finding.
        break;
    }
}

void TSpellChecker::FinishCheck()
{
    if (!m_host->oneWordMode()) {
        // Our own clipboard write must not be taken for a new text.
        const bool watching = m_host->monitorClipboard();
        m_host->setMonitorClipboard(false);
        if (m_host->copyAllWhenDone())
            m_host->setClipboardText(m_host->editorText());
        m_host->setMonitorClipboard(watching);
    }
    WorkCopy.reset();
    dropConvertedChunk();
    // The memory of suggestions stays: a suggestion job of the run may still be filling
    // it on a worker thread (Cancel does not wait for it). It goes with the checker, or
    // at the next Check.
    if (m_host->isVisible())
        m_host->focusSuggestionGroup();
    m_host->close();
}

// ---------------------------------------------------------------- decisions

void TSpellChecker::selectError()
{
    Edit->setSelection(ErrorPos, ErrorPos + ErrorLen);
    if (WorkCopy)
        WorkCopy->setSelection(ErrorPos, ErrorPos + ErrorLen);
}

void TSpellChecker::shiftBoundaries(std::int32_t delta)
{
    RegionEnd += delta;
    NextBreak += delta;
    NextTag += delta;
    NextLangChange += delta;
}

void TSpellChecker::replaceError(const QString &newText)
{
    // Select the finding again: the user may have moved the editor's selection.
    selectError();
    dropConvertedChunk(); // the text changes: so does its conversion
    const std::int32_t before = Edit->textLength();
    Edit->replaceSelection(newText);
    // The edit may store line breaks otherwise than given (a rich edit makes one
    // paragraph end of "\r\n"): the work copy and the boundaries follow what it holds.
    const std::int32_t delta = Edit->textLength() - before;
    const QString inserted = Edit->text().mid(ErrorPos, ErrorLen + delta);
    if (WorkCopy)
        WorkCopy->replaceSelection(inserted);
    if (OnChangeText)
        OnChangeText(this, ErrorPos, ErrorLen, inserted);
    if (delta != 0) {
        shiftBoundaries(delta);
        ErrorLen += delta;
    }
}

// The decisions tell the speller the finding as it stands in the text (ErrorWord), not
// the speller's converted copy of it: a word with characters its code page lacks is
// still the user's word. Decomposed letters go composed, as the dictionaries hold them.

QString TSpellChecker::spellerWord() const
{
    return ErrorWord.normalized(QString::NormalizationForm_C);
}

void TSpellChecker::Change(const QString &newWord)
{
    if (Speller)
        Speller->ChangeOnce(spellerWord(), newWord);
    replaceError(newWord);
}

void TSpellChecker::ChangeAll(const QString &newWord)
{
    if (Speller)
        Speller->ChangeAlways(spellerWord(), newWord);
    replaceError(newWord);
}

void TSpellChecker::ReplaceSelection(const QString &newText)
{
    replaceError(newText);
}

void TSpellChecker::DeleteWord()
{
    // The repeated word and the white space that separates it from the word before:
    // "To jest jest." becomes "To jest.". Never punctuation, a line break or a tag, and
    // nothing before the region.
    const QString &text = Edit->text();
    ErrorPos = std::clamp(ErrorPos, 0, Edit->textLength());
    ErrorLen = std::clamp(ErrorLen, 0, Edit->textLength() - ErrorPos);
    std::int32_t start = ErrorPos;
    while (start > RegionStart && isBlank(text.at(start - 1)))
        --start;
    ErrorLen += ErrorPos - start;
    ErrorPos = start;
    selectError();
    dropConvertedChunk();
    Edit->replaceSelection(QString());
    if (WorkCopy)
        WorkCopy->replaceSelection(QString());
    if (OnChangeText)
        OnChangeText(this, ErrorPos, ErrorLen, QString());
    shiftBoundaries(-ErrorLen);
    ErrorLen = 0;
}

void TSpellChecker::AddWord()
{
    if (Speller)
        Speller->AddToUserDict(spellerWord());
    m_suggestionsMade.clear(); // the new word may now be suggested
    ErrorLen = 0;
}

void TSpellChecker::IgnoreAll()
{
    if (Speller)
        Speller->IgnoreAlways(spellerWord());
}

// ---------------------------------------------------------------- queries

void TSpellChecker::GetSuggestions(const QString &word, QStringList &list, TLanguage language)
{
    // Bounds the memory of a run over a long text full of distinct misspellings.
    constexpr qsizetype MaxRemembered = 10000;
    // Decomposed letters are asked for as the dictionaries hold them, composed.
    const std::pair<TLanguage, QString> key{language,
                                            word.normalized(QString::NormalizationForm_C)};
    if (const auto it = m_suggestionsMade.constFind(key); it != m_suggestionsMade.cend()) {
        list = *it;
        return;
    }
    TAbstractSpeller *s = GetSpeller(language);
    if (!s) {
        list.clear();
        return;
    }
    s->Suggest(key.second, list);
    if (m_suggestionsMade.size() >= MaxRemembered)
        m_suggestionsMade.clear();
    m_suggestionsMade.insert(key, list);
}

QString TSpellChecker::UpperFirstChar(const QString &word) const
{
    return platform::upperFirstChar(word, Language);
}

void TSpellChecker::GetLineAt(std::int32_t pos, std::int32_t &lineStart, QString &line) const
{
    const QString &text = Edit ? Edit->text() : QString();
    const std::int32_t n = static_cast<std::int32_t>(text.size());
    auto at = [&](std::int32_t i) { return i < n ? text.at(i).unicode() : u'\0'; };
    pos = std::clamp(pos, 0, n);
    std::int32_t i = pos;
    while (i > 0 && !isLineBreak(at(i)))
        --i;
    if (isLineBreak(at(i)))
        ++i;
    std::int32_t j = pos;
    while (at(j) != u'\0' && !isLineBreak(at(j)))
        ++j;
    lineStart = i;
    line = j > i ? text.mid(i, j - i) : QString();
}

TLanguage TSpellChecker::CurrentLanguage() const
{
    return Speller ? Speller->language() : 0;
}

QString TSpellChecker::CollapseSpaces(const QString &text)
{
    // Spaces before a closing mark, or after an opening mark: "kot ." becomes "kot." and
    // "( kot" becomes "(kot". The finding is then the spaces and the mark, or the spaces
    // alone when they follow a finding that ended with the mark.
    static const QString closing = QStringLiteral(".,;:!?)]}\u201D");
    static const QString opening = QStringLiteral("([{\u201E");
    auto onlySpaces = [](QStringView s) {
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; });
    };
    if (onlySpaces(text))
        return QString();
    if (text.size() >= 2 && closing.contains(text.back()) &&
        onlySpaces(QStringView(text).chopped(1)))
        return text.right(1);
    if (text.size() >= 2 && opening.contains(text.front()) &&
        onlySpaces(QStringView(text).sliced(1)))
        return text.left(1);
    // Otherwise runs of spaces become one: the characters around them stay.
    qsizetype n = text.size() - 2;
    while (n >= 1 && text.at(n - 1) == u' ')
        --n;
    return text.left(std::max<qsizetype>(n, 0)) + text.right(2);
}

} // namespace zorvik
