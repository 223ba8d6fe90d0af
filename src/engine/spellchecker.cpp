#include "spellchecker.h"

#include "platform/codepage.h"
#include "spellertext.h"
#include "spellres.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcChecker, "zorvik.engine.checker")

namespace zorvik {
namespace {

struct EditClass
{
    QString name;
    int flags; // bit 0 wide text, bit 1 language per character
};

std::vector<EditClass> &editClassRegistry()
{
    static std::vector<EditClass> registry;
    return registry;
}

TSpellChecker::SpellerFactory &defaultFactory()
{
    static TSpellChecker::SpellerFactory factory;
    return factory;
}

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

bool isLineBreak(QChar c)
{
    return c == CR || c == LF;
}

// White space inside a line: what separates two words on it.
bool isBlank(QChar c)
{
    return c.isSpace() && !isLineBreak(c) && c != u'\v' && c != u'\f' &&
           c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
}

// A character of a word as the edit control sees words: letters, digits, marks.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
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

// Finds `what` at or after a position, remembering the last answer so that a run of
// searches from growing positions reads the text once.
class ForwardFinder
{
public:
    ForwardFinder(QStringView text, QStringView what) : m_text(text), m_what(what) {}

    // First occurrence at or after `from`, or -1.
    qsizetype from(qsizetype from)
    {
        if (m_valid && from >= m_lastFrom && (m_lastFound < 0 || from <= m_lastFound))
            return m_lastFound;
        m_lastFrom = from;
        m_lastFound = from > m_text.size() ? -1 : m_text.indexOf(m_what, from);
        m_valid = true;
        return m_lastFound;
    }

private:
    QStringView m_text;
    QStringView m_what;
    qsizetype m_lastFrom = 0;
    qsizetype m_lastFound = -1;
    bool m_valid = false;
};

// The first "<" of a plain tag at `pos` before `limit` (its first closing ">") that opens
// a nested tag: one outside the tag's quoted attribute values (a quote right after "=",
// blanks between allowed, up to the same quote), or -1. The quotes are looked at only
// when there is a "<" before the limit at all.
qsizetype nestedTagStart(QStringView region, qsizetype pos, qsizetype limit,
                         ForwardFinder &nextOpen)
{
    const qsizetype first = nextOpen.from(pos + 1);
    if (first < 0 || first >= limit)
        return -1;
    const QStringView tag = region.first(limit);
    bool afterEquals = false;
    for (qsizetype i = pos + 1; i < limit; ++i) {
        const QChar c = tag.at(i);
        if (c == u'<')
            return i;
        if (c == u'=') {
            afterEquals = true;
        } else if (afterEquals && (c == u'"' || c == u'\'')) {
            const qsizetype close = tag.indexOf(c, i + 1);
            if (close < 0)
                return -1; // the value runs to the closing ">": nothing nested
            i = close;
            afterEquals = false;
        } else if (!isBlank(c)) {
            afterEquals = false;
        }
    }
    return -1;
}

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

void TSpellChecker::RegisterEditClass(const QString &className, bool wideText, bool langFormat)
{
    editClassRegistry().push_back({className, (wideText ? 1 : 0) | (langFormat ? 2 : 0)});
}

void TSpellChecker::RegisterStandardEditClasses()
{
    ClearEditClasses();
    RegisterEditClass(QStringLiteral("TCustomMemo"), false, false);
    RegisterEditClass(QStringLiteral("TCustomRichEdit"), false, false);
    RegisterEditClass(QStringLiteral("TCustomRichEdit98"), true, true);
}

void TSpellChecker::ClearEditClasses()
{
    editClassRegistry().clear();
}

void TSpellChecker::setDefaultSpellerFactory(SpellerFactory factory)
{
    defaultFactory() = std::move(factory);
}

// ---------------------------------------------------------------- text walking

void TSpellChecker::CheckEditClass()
{
    for (const QString &cls : Edit->classChain()) {
        if (cls.compare(QLatin1String("TCustomEdit"), Qt::CaseInsensitive) == 0)
            break;
        for (const EditClass &row : editClassRegistry()) {
            if (QString::localeAwareCompare(cls.toLower(), row.name.toLower()) == 0) {
                WideText = row.flags & 1;
                LangFormat = row.flags & 2;
                return;
            }
        }
    }
    throw ESpellError(SpellRes::cantSpellCheck(Edit->name()));
}

void TSpellChecker::PrepareCheck()
{
    CheckEditClass();

    WorkCopy.reset();
    WorkCopy = Edit->createWorkCopy();
    if (Edit->isRichEdit())
        Edit->setHideSelection(false);

    Edit->getSelection(RegionStart, RegionEnd);
    if (RegionStart == RegionEnd)
        RegionEnd = Edit->textLength();

    // Back to the start of the word under the caret.
    RegionStart = Edit->wordBreak(platform::WB_LEFTBREAK, RegionStart);
    if (RegionStart > 0)
        RegionStart = Edit->wordBreak(platform::WB_RIGHT, RegionStart);
    // A selection of white space alone can be passed over entirely: nothing to check.
    RegionStart = std::min(RegionStart, RegionEnd);

    if (HTMLSupport) {
        // A start inside a tag moves past the tag. Tags from the region end on are
        // never measured (their length there is 0), so they cannot hold the start.
        const QString &text = WorkCopy->text();
        qsizetype lt = text.indexOf(u'<');
        while (lt >= 0 && lt <= RegionStart && lt < RegionEnd) {
            const std::int32_t tagEnd = static_cast<std::int32_t>(lt) + FindTagEnd(lt);
            if (tagEnd > RegionStart) {
                RegionStart = tagEnd < RegionEnd ? tagEnd : RegionEnd;
                break;
            }
            lt = text.indexOf(u'<', std::max<qsizetype>(tagEnd, lt + 1));
        }
    }

    ErrorPos = RegionStart;
    ErrorLen = 0;
    NextBreak = NextTag = NextLangChange = 0;
}

QByteArray TSpellChecker::GetTextRange(std::int32_t start, std::int32_t end, int codePage,
                                       std::vector<int> *unitOffsets) const
{
    const QString &text = Edit->text();
    start = std::clamp<std::int32_t>(start, 0, text.size());
    end = std::clamp<std::int32_t>(end, start, text.size());
    const QStringView range = QStringView(text).sliced(start, end - start);
    // Single-byte code pages keep every word whole, whatever characters it holds.
    const platform::CodePage *cp = platform::CodePage::get(codePage);
    const SpellerText *speller = SpellerText::forCodePage(cp ? codePage : 1252);
    if (!speller)
        return cp->fromUnicode(range, unitOffsets);
    if (unitOffsets) {
        unitOffsets->resize(range.size() + 1);
        for (qsizetype i = 0; i <= range.size(); ++i)
            (*unitOffsets)[i] = static_cast<int>(i);
    }
    return speller->encode(range);
}

TLanguage TSpellChecker::SelectionLanguage() const
{
    if (!LangFormat)
        return Language;
    // Characters without a language of their own are in the checker's language.
    const TLanguage language = WorkCopy->selectionLanguage();
    return language != 0 ? language : Language;
}

std::int32_t TSpellChecker::FindTagEnd(std::int32_t pos) const
{
    // A tag ends at its closing string. In a plain tag a "<" before that (outside a
    // quoted attribute value) opens a nested tag, and the closing string is searched
    // again after it; a comment ends at its first "-->" and a server block at its first
    // "%>", whatever they hold. The chain of nested tags is walked without recursion so
    // that no input can exhaust the stack.
    const QString &text = Edit->text();
    const std::int32_t end = std::clamp<std::int32_t>(RegionEnd, 0, text.size());
    if (pos >= end)
        return 0;
    const QStringView region = QStringView(text).first(end);

    enum Kind
    {
        Plain,
        Comment,
        Server
    };
    static const QString closers[] = {QStringLiteral(">"), QStringLiteral("-->"),
                                      QStringLiteral("%>")};
    ForwardFinder finders[] = {{region, closers[0]}, {region, closers[1]}, {region, closers[2]}};
    ForwardFinder nextOpen(region, u"<");

    struct Level
    {
        std::int32_t pos;
        Kind kind;
    };
    std::vector<Level> chain;
    std::int32_t length = 0; // of the innermost tag, from its own position
    std::int32_t p = pos;
    for (;;) {
        const QStringView s = region.sliced(p);
        const Kind kind = s.startsWith(u"<!--") ? Comment : s.startsWith(u"<%") ? Server : Plain;
        const qsizetype closer = finders[kind].from(p);
        if (closer < 0) {
            length = end - p;
            break;
        }
        const std::int32_t past = static_cast<std::int32_t>(closer + closers[kind].size());
        const qsizetype nested = kind == Plain ? nestedTagStart(region, p, closer, nextOpen) : -1;
        if (nested < 0 || nested >= past) {
            length = past - p;
            break;
        }
        chain.push_back({p, kind});
        p = static_cast<std::int32_t>(nested);
    }
    // Back out of the chain: each outer tag closes after its nested one. The search
    // positions grow outwards, so fresh finders keep the whole walk linear.
    ForwardFinder outerFinders[] = {
        {region, closers[0]}, {region, closers[1]}, {region, closers[2]}};
    std::int32_t child = p;
    while (!chain.empty()) {
        const Level level = chain.back();
        chain.pop_back();
        const std::int32_t after = child + length;
        const qsizetype closer = after >= end ? -1 : outerFinders[level.kind].from(after);
        length = closer < 0
                     ? end - level.pos
                     : static_cast<std::int32_t>(closer + closers[level.kind].size()) - level.pos;
        child = level.pos;
    }
    return length;
}

void TSpellChecker::FindNextChunk(std::int32_t from, std::int32_t &chunkStart,
                                  std::int32_t &chunkEnd)
{
    LineStart = chunkStart == 0;
    const QString &text = Edit->text();
    RegionEnd = std::min<std::int32_t>(RegionEnd, text.size());

    std::int32_t i = std::max(from, 0);
    // Whether the chunk begins a line of the text: only line breaks (and tags) stand
    // between it and the start of the text or the last line break.
    ChunkBeginsLine = i == 0 || (i <= text.size() && isLineBreak(text.at(i - 1)));
    while (i < RegionEnd) {
        const char16_t c = text.at(i).unicode();
        if (HTMLSupport && c == u'<') {
            i += FindTagEnd(i);
        } else if (c == CR) {
            LineStart = true;
            ChunkBeginsLine = true;
            ++i;
        } else if (c == LF) {
            ChunkBeginsLine = true;
            ++i;
        } else {
            break;
        }
    }
    if (i >= RegionEnd) {
        chunkStart = chunkEnd = RegionEnd;
        return;
    }
    chunkStart = i;
    // The rest of a chunk that was cut for its length continues it.
    if (chunkStart == SplitEnd)
        LineStart = false;
    SplitEnd = -1;

    // Line and tag boundaries, searched only when the chunk start has reached them.
    auto findFrom = [&](const QString &what, std::int32_t start) {
        const int found = WorkCopy->findText(what, start, RegionEnd);
        return found < 0 ? RegionEnd : found;
    };
    if (chunkStart >= NextBreak)
        NextBreak = findFrom(QStringLiteral("\r"), chunkStart);
    if (!HTMLSupport)
        NextTag = RegionEnd;
    else if (chunkStart >= NextTag)
        NextTag = findFrom(QStringLiteral("<"), chunkStart);

    // Language boundary: walk word by word while the language stays the same.
    if (!LangFormat) {
        NextLangChange = RegionEnd;
    } else if (chunkStart >= NextLangChange) {
        WorkCopy->setSelection(chunkStart, chunkStart + 1);
        const TLanguage first = SelectionLanguage();
        NextLangChange = chunkStart;
        do {
            std::int32_t r = WorkCopy->wordBreak(platform::WB_RIGHT, NextLangChange);
            if (r < NextLangChange)
                break;
            if (r == NextLangChange && r < RegionEnd)
                ++r;
            NextLangChange = r;
            WorkCopy->setSelection(r, r + 1);
            if (SelectionLanguage() != first)
                break;
        } while (NextLangChange < RegionEnd);
    }

    chunkEnd = std::min({NextBreak, NextTag, NextLangChange});
    // The chunk's language, read at its first character, which stays selected.
    WorkCopy->setSelection(chunkStart, chunkStart + 1);
    ChunkLanguage = SelectionLanguage();
    const std::int32_t limited = limitChunk(chunkStart, chunkEnd, ChunkLanguage);
    if (limited != chunkEnd)
        SplitEnd = limited;
    chunkEnd = limited;
}

std::int32_t TSpellChecker::limitChunk(std::int32_t chunkStart, std::int32_t chunkEnd,
                                       TLanguage language) const
{
    // A speller takes at most 65535 characters (bytes, for the double-byte code pages)
    // in one call: a longer chunk is cut after its last white space within that limit,
    // else at the limit itself (never between the halves of a surrogate pair). The
    // rest follows as a continued chunk.
    const platform::CodePage *cp = platform::CodePage::get(LanguageCodePage(language));
    const std::int32_t limit = (cp && !cp->isSingleByte()) ? MaxChunkLength / 2 : MaxChunkLength;
    if (chunkEnd - chunkStart <= limit)
        return chunkEnd;
    const QString &text = Edit->text();
    std::int32_t cut = chunkStart + limit;
    for (std::int32_t i = cut - 1; i > chunkStart; --i) {
        if (text.at(i).isSpace())
            return i + 1;
    }
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return cut;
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
    std::vector<int> unitOffsets;
    std::int32_t from = resumePosition();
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
        const platform::CodePage *cp = platform::CodePage::get(codePage);
        const bool mapOffsets = cp && !cp->isSingleByte();
        const QByteArray buf =
            GetTextRange(chunkStart, chunkEnd, codePage, mapOffsets ? &unitOffsets : nullptr);

        // Quoted lines: only a chunk that begins a line can be one; the rest of a line
        // after a finding is checked whatever it begins with.
        const QString prefixes = m_host->ignoreLinePrefixes();
        if (ChunkBeginsLine && !prefixes.isEmpty() &&
            prefixes.contains(Edit->text().at(chunkStart))) {
            LastCode = srcNoError;
        } else {
            const auto len = static_cast<std::uint16_t>(std::min<qsizetype>(buf.size(), 0xFFFF));
            std::int32_t pos = ErrorPos;
            std::int32_t errLen = ErrorLen;
            LastCode = LineStart ? Speller->CheckText(buf.constData(), len, pos, errLen)
                                 : Speller->CheckTextContinued(buf.constData(), len, pos, errLen);
            if (LastCode != srcNoError) {
                if (mapOffsets) {
                    // Engine offsets count bytes: back to characters of the text.
                    auto toUnit = [&](std::int32_t byte) {
                        const auto it =
                            std::lower_bound(unitOffsets.begin(), unitOffsets.end(), byte);
                        return static_cast<std::int32_t>(it - unitOffsets.begin());
                    };
                    const std::int32_t startUnit = toUnit(pos);
                    errLen = toUnit(pos + errLen) - startUnit;
                    pos = startUnit;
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
// still the user's word.

void TSpellChecker::Change(const QString &newWord)
{
    if (Speller)
        Speller->ChangeOnce(ErrorWord, newWord);
    replaceError(newWord);
}

void TSpellChecker::ChangeAll(const QString &newWord)
{
    if (Speller)
        Speller->ChangeAlways(ErrorWord, newWord);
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
        Speller->AddToUserDict(ErrorWord);
    ErrorLen = 0;
}

void TSpellChecker::IgnoreAll()
{
    if (Speller)
        Speller->IgnoreAlways(ErrorWord);
}

// ---------------------------------------------------------------- queries

void TSpellChecker::GetSuggestions(const QString &word, QStringList &list, TLanguage language)
{
    if (TAbstractSpeller *s = GetSpeller(language))
        s->Suggest(word, list);
    else
        list.clear();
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
    auto isBreak = [](char16_t c) { return c == CR || c == LF; };
    pos = std::clamp(pos, 0, n);
    std::int32_t i = pos;
    while (i > 0 && !isBreak(at(i)))
        --i;
    if (isBreak(at(i)))
        ++i;
    std::int32_t j = pos;
    while (at(j) != u'\0' && !isBreak(at(j)))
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
