#include "textcheck.h"

#include "consolehost.h"

#include "engine/csapispeller.h"
#include "engine/spellchecker.h"
#include "platform/text/memocontrol.h"

#include <memory>

namespace zorvik::check {

void prepareChecker()
{
    TSpellChecker::RegisterStandardEditClasses();
    UseCSAPISpellers();
}

TextChecker::TextChecker(const RunSettings &settings)
    : m_settings(settings), m_host(std::make_unique<ConsoleHost>(settings.ignorePrefixes))
{
    m_host->setWantSuggestions(settings.suggestions);
    m_checker = std::make_unique<TSpellChecker>(m_host.get());
    m_checker->Language = settings.language;
    m_checker->Options = settings.options;
    m_checker->HTMLSupport = settings.html;
    m_checker->CustomDict = settings.customDict;
    // The program's spellers, with the reason kept when one cannot be made (the
    // checker swallows it and the run would just end).
    m_checker->setSpellerFactory(
        [this](TLanguage language, TSpellChecker *owner,
               TSpellOptions options) -> std::unique_ptr<TAbstractSpeller> {
            try {
                return std::make_unique<TCSAPISpeller>(language, owner, options);
            } catch (const ESpellError &e) {
                m_spellerFailure = e.message();
                throw;
            } catch (const std::exception &e) {
                m_spellerFailure = QString::fromLocal8Bit(e.what());
                throw;
            }
        });
    m_host->attach(m_checker.get());
}

TextChecker::~TextChecker() = default;

bool TextChecker::outcomeOf(RunResult &result) const
{
    if (!m_host->information().isEmpty() || m_host->terminationRequested()) {
        result.outcome = RunOutcome::SpellerMissing;
        result.message = m_host->information().isEmpty()
                             ? QStringLiteral("the speller asked to stop")
                             : m_host->information();
        return true;
    }
    if (!m_spellerFailure.isEmpty()) {
        result.outcome = RunOutcome::SpellerFailed;
        result.message = m_spellerFailure;
        return true;
    }
    return false;
}

TAbstractSpeller *TextChecker::speller(RunResult &failure)
{
    TAbstractSpeller *s = m_checker->speller();
    if (!s || s->language() != m_settings.language) {
        // The checker makes its speller for the first chunk it checks: one letter will do.
        failure = check(QStringLiteral("a"), [](const Finding &, const QString &) {});
        s = m_checker->speller();
    }
    if (failure.outcome != RunOutcome::Finished)
        return nullptr;
    if (!s || s->disabled()) {
        failure.outcome = RunOutcome::SpellerFailed;
        failure.message = QStringLiteral("no speller for language %1").arg(m_settings.language);
        return nullptr;
    }
    return s;
}

RunResult TextChecker::check(QString text, const FindingHandler &onFinding)
{
    RunResult result;
    ConsoleHost &host = *m_host;
    TSpellChecker &checker = *m_checker;
    platform::MemoControl edit(std::move(text));

    host.startRun();
    std::int32_t lastEmptyAt = -1;
    try {
        checker.Check(&edit);
        for (;;) {
            if (outcomeOf(result))
                break;
            if (host.closed())
                break;
            const std::int32_t pos = checker.errorPos();
            const std::int32_t len = checker.errorLen();
            // An empty finding is resumed at its own place: the same answer again
            // would never end.
            if (len == 0) {
                if (pos == lastEmptyAt) {
                    result.outcome = RunOutcome::Stuck;
                    result.message = QStringLiteral("the engine reports an empty finding again and "
                                                    "again at position %1")
                                         .arg(pos);
                    break;
                }
                lastEmptyAt = pos;
            } else {
                lastEmptyAt = -1;
            }
            // A finding whose code has no display stops the run without showing
            // anything: it is passed over as the user would have to.
            if (host.displayed()) {
                Finding f;
                f.position = pos;
                f.length = len;
                f.code = checker.lastCode();
                f.caption = host.caption();
                f.word = edit.text().mid(pos, len);
                f.suggestions = host.suggestions();
                ++result.findings;
                onFinding(f, edit.text());
                host.clearDisplayed();
            }
            checker.ContinueCheck();
        }
    } catch (const ESpellError &e) {
        if (!outcomeOf(result)) {
            result.outcome = RunOutcome::EngineError;
            result.message = e.message();
        }
    }
    // A run that ended early leaves the checker in it: the next text starts afresh.
    if (!host.closed())
        checker.FinishCheck();
    return result;
}

RunResult checkText(QString text, const RunSettings &settings, const FindingHandler &onFinding)
{
    TextChecker checker(settings);
    return checker.check(std::move(text), onFinding);
}

} // namespace zorvik::check
