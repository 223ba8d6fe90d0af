#pragma once

// The spell checker: walks the text of an edit control chunk by chunk, hands each
// chunk to the speller of its language, stops at the first finding and carries out
// the user's decision on it.

#include "engine/abstractspeller.h"
#include "engine/checkhost.h"
#include "engine/spelltypes.h"
#include "platform/text/editcontrol.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zorvik {

namespace platform {
class CodePage;
}
class SpellerText;

class TSpellChecker : public QObject
{
    Q_OBJECT
public:
    using SpellerFactory = std::function<std::unique_ptr<TAbstractSpeller>(
        TLanguage language, TSpellChecker *checker, TSpellOptions options)>;

    explicit TSpellChecker(ISpellCheckHost *host, QObject *owner = nullptr);
    ~TSpellChecker() override;

    // Published properties.
    TLanguage Language;
    TSpellOptions Options = DefaultSpellOptions;
    TChangeTextEvent OnChangeText;
    TGetDictEvent OnGetDictionary;
    bool HTMLSupport = false;
    QString CustomDict;

    // The edit classes the checker accepts, filled at program start.
    static void RegisterEditClass(const QString &className, bool wideText, bool langFormat);
    static void RegisterStandardEditClasses();
    static void ClearEditClasses();

    // Where spellers come from: a process-wide default (the program plugs in its
    // engine speller) that a checker may override (tests supply scripted spellers).
    static void setDefaultSpellerFactory(SpellerFactory factory);
    void setSpellerFactory(SpellerFactory factory) { m_factory = std::move(factory); }

    // A run.
    void Check(platform::IEditControl *edit);
    void ContinueCheck();
    void FinishCheck();

    // Decisions on the current finding; each is followed by ContinueCheck.
    void Change(const QString &newWord);
    void ChangeAll(const QString &newWord);
    void ReplaceSelection(const QString &newText);
    void DeleteWord();
    void AddWord();
    void IgnoreAll();

    // Queries for the check window. The suggestions for a word in a language are asked
    // of the speller once a run: a word that comes back gets them from memory, until the
    // run ends or a word is added to the user dictionary (whose words are suggested too).
    // Like the spellers, the memory is used by one thread at a time (the check window
    // waits for its suggestion job before anything else touches the checker).
    void GetSuggestions(const QString &word, QStringList &list, TLanguage language);
    QString UpperFirstChar(const QString &word) const;
    void GetLineAt(std::int32_t pos, std::int32_t &lineStart, QString &line) const;
    TLanguage CurrentLanguage() const;
    static QString CollapseSpaces(const QString &text);

    // The current finding, read-only to the check window.
    TAbstractSpeller *speller() const { return Speller; }
    std::int32_t errorPos() const { return ErrorPos; }
    std::int32_t errorLen() const { return ErrorLen; }
    QString errorWord() const { return ErrorWord; }
    TSpellReturnCode lastCode() const { return LastCode; }

    ISpellCheckHost *host() const { return m_host; }
    std::int32_t regionStart() const { return RegionStart; }
    std::int32_t regionEnd() const { return RegionEnd; }
    bool hasWorkCopy() const { return WorkCopy != nullptr; }
    std::size_t spellerCount() const { return Spellers.size(); }

    // The longest chunk a speller takes in one call (its length field is 16 bits).
    static constexpr int MaxChunkLength = 0xFFFF;

private:
    // Text walking.
    void CheckEditClass();
    void PrepareCheck();
    QByteArray GetTextRange(std::int32_t start, std::int32_t end, int codePage,
                            std::vector<int> *unitOffsets = nullptr) const;
    QByteArray encodeRange(QStringView range, int codePage, std::vector<int> *unitOffsets) const;
    TLanguage SelectionLanguage() const;
    std::int32_t FindTagEnd(std::int32_t pos) const;
    void FindNextChunk(std::int32_t from, std::int32_t &chunkStart, std::int32_t &chunkEnd);
    std::int32_t limitChunk(std::int32_t chunkStart, std::int32_t chunkEnd,
                            TLanguage language) const;

    // The converters of a code page, looked up once for a run of chunks in it.
    struct ChunkCodePage
    {
        int number = -1;
        const platform::CodePage *codePage = nullptr; // nullptr: not supported
        const SpellerText *speller = nullptr;         // the single-byte code pages
    };
    const ChunkCodePage &chunkCodePage(int codePage) const;

    // Text converted to a code page, kept while the run goes on inside it: a chunk after
    // a finding is a slice of the same bytes, not converted again.
    struct ConvertedChunk
    {
        QString text; // the edit's text it was taken from (shared: an edit detaches it)
        std::int32_t start = 0;
        std::int32_t end = -1;
        int codePage = -1;
        bool mapped = false;         // unitOffsets hold each unit's first byte
        QByteArray bytes;
        std::vector<int> unitOffsets;
    };
    const ConvertedChunk &convertedChunk(std::int32_t chunkStart, std::int32_t chunkEnd,
                                         int codePage, bool mapOffsets);
    void dropConvertedChunk() { m_converted = ConvertedChunk(); }

    // Spellers by language.
    TAbstractSpeller *GetSpeller(TLanguage language);
    TAbstractSpeller *AddSpeller(TLanguage language);

    enum class LoopResult
    {
        Finding,
        Finished
    };
    LoopResult runLoop();
    void showFinding();
    void replaceError(const QString &newText);
    void shiftBoundaries(std::int32_t delta);
    void selectError();
    void wholeCodePoints(std::int32_t chunkStart, std::int32_t chunkEnd);
    std::int32_t resumePosition() const;
    // The finding's word as the speller is told it.
    QString spellerWord() const;

    ISpellCheckHost *m_host;
    SpellerFactory m_factory;

    std::vector<std::unique_ptr<TAbstractSpeller>> Spellers;
    QHash<std::pair<TLanguage, QString>, QStringList> m_suggestionsMade; // this run's
    TAbstractSpeller *Speller = nullptr;
    std::int32_t ErrorPos = 0;
    std::int32_t ErrorLen = 0;
    QString ErrorWord;
    TSpellReturnCode LastCode = srcNoError;

    platform::IEditControl *Edit = nullptr;
    std::unique_ptr<platform::IEditControl> WorkCopy;
    std::int32_t RegionStart = 0;
    std::int32_t RegionEnd = 0;
    std::int32_t NextBreak = 0;
    std::int32_t NextTag = 0;
    std::int32_t NextLangChange = 0;
    bool LineStart = false;       // the chunk is checked without carried-over state
    bool ChunkBeginsLine = false; // the chunk begins a line of the text (quoted lines)
    std::int32_t SplitEnd = -1;   // where the last over-long chunk was cut
    TLanguage ChunkLanguage = 0;  // language of the chunk FindNextChunk found last
    std::int32_t ChunkUncutEnd = 0; // its end before the length limit
    bool LangFormat = false;
    bool WideText = false;
    mutable ChunkCodePage m_chunkCodePage;
    ConvertedChunk m_converted;
};

} // namespace zorvik
