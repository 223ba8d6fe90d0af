// Fuzzes the checker's whole loop in HTML mode. The input holds the text, the selection
// and language of the run, the answers of a scripted speller and the user's decisions:
// the checker walks the text chunk by chunk (tags and entities passed over), the speller
// answers each chunk with any code, position and length the input gives (the checker must
// keep them inside the chunk), and at each finding a decision from the input is carried
// out (change, change all, replace, delete, add, ignore all, skip, finish) until the run
// ends. Throughout, the finding and the region stay inside the text and the text before
// the region is never touched; at the end the run has closed once, with the busy cursor
// back and no work copy left.

#include "../engine/fakes.h"

#include "engine/abstractspeller.h"
#include "engine/spellchecker.h"
#include "platform/text/codepage.h"
#include "platform/text/memocontrol.h"

#include <QLoggingCategory>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using namespace zorvik;

namespace {

// Bounds that keep one input short: speller answers and decisions per run.
constexpr int MaxAnswers = 300;
constexpr int MaxDecisions = 60;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_checker: %s\n", what);
    std::abort();
}

QString consumeText(FuzzedDataProvider &in, std::size_t maxBytes)
{
    return QString::fromUtf8(in.ConsumeRandomLengthString(maxBytes));
}

// A speller whose every answer comes from the input; after MaxAnswers (or at the end of
// the input) it finds nothing, so that every run comes to its end.
class FuzzSpeller : public TAbstractSpeller
{
public:
    FuzzSpeller(TLanguage language, TSpellChecker *checker, TSpellOptions options,
                FuzzedDataProvider &in, int &answers)
        : TAbstractSpeller(language, checker, options), m_in(in), m_answers(answers)
    {
    }

protected:
    TSpellReturnCode answer(const char *text, std::uint16_t len, std::int32_t &pos,
                            std::int32_t &errLen)
    {
        if (++m_answers > MaxAnswers || m_in.remaining_bytes() == 0)
            return srcNoError;
        const auto code = m_in.ConsumeIntegral<std::uint8_t>();
        if (code < 96)
            return srcNoError;
        pos = m_in.ConsumeIntegralInRange<std::int32_t>(-2, len + 2);
        errLen = m_in.ConsumeIntegralInRange<std::int32_t>(-2, 24);
        // Mostly the codes the engine gives, now and then any other.
        static constexpr TSpellReturnCode Known[] = {
            srcUnknownWord,    srcChangeAlways, srcChangeOnce,      srcIllegalJoin,
            srcCapitalization, srcAbbreviation, srcSentenceCapital, srcRepeatedWord,
            srcExtraSpaces,    srcMissingSpace, srcInitialNumeral};
        const TSpellReturnCode result =
            code < 240 ? Known[code % std::size(Known)] : static_cast<TSpellReturnCode>(code);
        // The error word: what the chunk holds there, or a word of the input.
        if (m_in.ConsumeBool()) {
            const platform::CodePage *cp = platform::CodePage::get(LanguageCodePage(Language));
            const std::int32_t from = std::clamp<std::int32_t>(pos, 0, len);
            const std::int32_t size = std::clamp<std::int32_t>(errLen, 0, len - from);
            m_errorWord = cp ? cp->toUnicode(QByteArrayView(text + from, size)) : QString();
        } else {
            m_errorWord = consumeText(m_in, 24);
        }
        m_replacement = consumeText(m_in, 24);
        return result;
    }

    TSpellReturnCode DoCheckText(const char *text, std::uint16_t len, std::int32_t &pos,
                                 std::int32_t &errLen) override
    {
        return answer(text, len, pos, errLen);
    }
    TSpellReturnCode DoCheckTextContinued(const char *text, std::uint16_t len, std::int32_t &pos,
                                          std::int32_t &errLen) override
    {
        return answer(text, len, pos, errLen);
    }
    void DoChangeOnce(const QString &, const QString &) override {}
    void DoChangeAlways(const QString &, const QString &) override {}
    void DoAddToUserDict(const QString &) override {}
    void DoIgnoreAlways(const QString &) override {}
    void DoSuggest(const QString &word, QStringList &list) override
    {
        appendUnlessListed(list, word.toUpper());
    }
    QString DoGetReplacement() override { return m_replacement; }
    QString DoGetErrorWord() override { return m_errorWord; }

private:
    FuzzedDataProvider &m_in;
    int &m_answers;
    QString m_errorWord;
    QString m_replacement;
};

void checkInside(const TSpellChecker &checker, const platform::MemoControl &edit,
                 const QString &before)
{
    const int length = edit.textLength();
    if (checker.errorPos() < 0 || checker.errorLen() < 0 ||
        checker.errorPos() + checker.errorLen() > length)
        fail("the finding lies outside the text");
    if (checker.regionStart() < 0 || checker.regionStart() > checker.regionEnd() ||
        checker.regionEnd() > length)
        fail("the region lies outside the text");
    if (!edit.text().startsWith(before))
        fail("the text before the region changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("zorvik.*=false"));
        TSpellChecker::RegisterStandardEditClasses();
        return true;
    }();
    (void)prepared;

    FuzzedDataProvider in(data, size);
    static constexpr TLanguage Languages[] = {1045, 1033, 1049, 1041};
    const TLanguage language = in.PickValueInArray(Languages);
    const auto options = in.ConsumeIntegral<std::uint16_t>();
    const auto selectionStart = in.ConsumeIntegralInRange<int>(-1, 64);
    const auto selectionEnd = in.ConsumeIntegralInRange<int>(-1, 64);
    platform::MemoControl edit(consumeText(in, 4000));
    edit.setSelection(selectionStart, selectionEnd);

    test::FakeHost host;
    host.oneWord = in.ConsumeBool();
    host.copyAll = in.ConsumeBool();
    host.prefixes = consumeText(in, 4);
    int answers = 0;
    {
        TSpellChecker checker(&host);
        checker.Language = language;
        checker.Options = static_cast<TSpellOptions>(options);
        checker.HTMLSupport = true;
        checker.setSpellerFactory([&](TLanguage lang, TSpellChecker *owner, TSpellOptions opts) {
            return std::make_unique<FuzzSpeller>(lang, owner, opts, in, answers);
        });

        checker.Check(&edit);
        const QString before = edit.text().left(checker.regionStart());
        for (int decision = 0; host.closeCount == 0; ++decision) {
            checkInside(checker, edit, before);
            if (decision == MaxDecisions) {
                checker.FinishCheck();
                break;
            }
            switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0:
                checker.Change(consumeText(in, 24));
                break;
            case 1:
                checker.ChangeAll(consumeText(in, 24));
                break;
            case 2:
                checker.ReplaceSelection(consumeText(in, 24));
                break;
            case 3:
                checker.DeleteWord();
                break;
            case 4:
                checker.AddWord();
                break;
            case 5:
                checker.IgnoreAll();
                break;
            case 6: {
                QStringList list;
                checker.GetSuggestions(checker.errorWord(), list, checker.CurrentLanguage());
                break;
            }
            default:
                checker.FinishCheck();
                continue;
            }
            checker.ContinueCheck();
        }
        if (host.closeCount != 1)
            fail("the run did not close exactly once");
        if (host.busyDepth != 0)
            fail("the busy cursor was left on");
        if (checker.hasWorkCopy())
            fail("a work copy outlived the run");
    }
    return 0;
}
