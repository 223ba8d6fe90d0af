#include "textcheck.h"

#include "consolehost.h"

#include "engine/csapispeller.h"
#include "engine/spellchecker.h"
#include "platform/memocontrol.h"

#include <memory>

namespace zorvik::check {

void prepareChecker()
{
    TSpellChecker::RegisterStandardEditClasses();
    UseCSAPISpellers();
}

RunResult checkText(QString text, const RunSettings &settings,
                    const std::function<void(const Finding &, const QString &text)> &onFinding)
{
    RunResult result;
    ConsoleHost host(settings.ignorePrefixes);
    host.setWantSuggestions(settings.suggestions);

    TSpellChecker checker(&host);
    checker.Language = settings.language;
    checker.Options = settings.options;
    checker.HTMLSupport = settings.html;
    checker.CustomDict = settings.customDict;
    // The program's spellers, with the reason kept when one cannot be made (the
    // checker swallows it and the run would just end).
    QString spellerFailure;
    checker.setSpellerFactory(
        [&spellerFailure](TLanguage language, TSpellChecker *owner,
                          TSpellOptions options) -> std::unique_ptr<TAbstractSpeller> {
            try {
                return std::make_unique<TCSAPISpeller>(language, owner, options);
            } catch (const ESpellError &e) {
                spellerFailure = e.message();
                throw;
            } catch (const std::exception &e) {
                spellerFailure = QString::fromLocal8Bit(e.what());
                throw;
            }
        });
    host.attach(&checker);

    platform::MemoControl edit(std::move(text));
    auto outcomeOf = [&]() {
        if (!host.information().isEmpty() || host.terminationRequested()) {
            result.outcome = RunOutcome::SpellerMissing;
            result.message = host.information().isEmpty()
                                 ? QStringLiteral("the speller asked to stop")
                                 : host.information();
            return true;
        }
        if (!spellerFailure.isEmpty()) {
            result.outcome = RunOutcome::SpellerFailed;
            result.message = spellerFailure;
            return true;
        }
        return false;
    };

    host.startRun();
    std::int32_t lastEmptyAt = -1;
    try {
        checker.Check(&edit);
        for (;;) {
            if (outcomeOf())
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
        if (!outcomeOf()) {
            result.outcome = RunOutcome::EngineError;
            result.message = e.message();
        }
    }
    return result;
}

} // namespace zorvik::check
