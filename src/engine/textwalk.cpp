// The lower half of the spell checker: which edit controls it accepts, the region it
// checks, the text of a range in a code page, the language at a position, HTML tags,
// and the cutting of the region into chunks.

#include "engine/spellchecker.h"

#include "engine/spellertext.h"
#include "engine/spellres.h"
#include "engine/textchars.h"
#include "platform/text/codepage.h"

#include <algorithm>

namespace zorvik {
namespace {

using namespace textchars;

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
    return encodeRange(QStringView(text).sliced(start, end - start), codePage, unitOffsets);
}

QByteArray TSpellChecker::encodeRange(QStringView range, int codePage,
                                      std::vector<int> *unitOffsets) const
{
    // Single-byte code pages keep every word whole, whatever characters it holds.
    const ChunkCodePage page = chunkCodePage(codePage);
    const SpellerText *speller = page.codePage ? page.speller : chunkCodePage(1252).speller;
    if (!speller)
        return page.codePage->fromUnicode(range, unitOffsets);
    if (unitOffsets) {
        unitOffsets->resize(range.size() + 1);
        for (qsizetype i = 0; i <= range.size(); ++i)
            (*unitOffsets)[i] = static_cast<int>(i);
    }
    return speller->encode(range);
}

const TSpellChecker::ConvertedChunk &TSpellChecker::convertedChunk(std::int32_t chunkStart,
                                                                   std::int32_t chunkEnd,
                                                                   int codePage, bool mapOffsets)
{
    // A chunk after a finding (the rest of the chunk, or the rest of a long line cut
    // anew) lies inside text converted before: its bytes are a slice of that
    // conversion, provided the text is the same one (an edit of the text, ours or the
    // user's, detaches it from the copy kept here) and neither end of the slice falls
    // between the halves of a surrogate pair, which convert otherwise alone. A long
    // line is converted a few chunk lengths at a time.
    const QString &text = Edit->text();
    auto midPair = [&](std::int32_t i) {
        return i > 0 && i < text.size() && text.at(i).isLowSurrogate() &&
               text.at(i - 1).isHighSurrogate();
    };
    ConvertedChunk &c = m_converted;
    const bool slice = c.codePage == codePage && c.mapped == mapOffsets &&
                       chunkStart >= c.start && chunkEnd <= c.end && chunkStart < chunkEnd &&
                       c.text.constData() == text.constData() && c.text.size() == text.size() &&
                       !midPair(chunkStart) && !midPair(chunkEnd);
    if (!slice) {
        constexpr std::int32_t Window = 4 * MaxChunkLength;
        std::int32_t end = std::min(ChunkUncutEnd, chunkStart + std::max(Window, chunkEnd - chunkStart));
        if (end < chunkEnd || midPair(chunkEnd))
            end = chunkEnd;
        else if (midPair(end))
            --end;
        c.text = text;
        c.start = chunkStart;
        c.end = end;
        c.codePage = codePage;
        c.mapped = mapOffsets;
        c.unitOffsets.clear();
        c.bytes = GetTextRange(chunkStart, end, codePage, mapOffsets ? &c.unitOffsets : nullptr);
    }
    return c;
}

const TSpellChecker::ChunkCodePage &TSpellChecker::chunkCodePage(int codePage) const
{
    if (m_chunkCodePage.number != codePage) {
        m_chunkCodePage.number = codePage;
        m_chunkCodePage.codePage = platform::CodePage::get(codePage);
        m_chunkCodePage.speller = SpellerText::forCodePage(codePage);
    }
    return m_chunkCodePage;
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
    ChunkUncutEnd = chunkEnd;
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
    const platform::CodePage *cp = chunkCodePage(LanguageCodePage(language)).codePage;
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

} // namespace zorvik
