#pragma once

// One check run over one text, driven as the check window drives it: the text in a
// memo, Check, and for every finding shown, "ignore once" (ContinueCheck) until the
// run finishes.

#include "engine/spelltypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zorvik {
class TAbstractSpeller;
class TSpellChecker;
} // namespace zorvik

namespace zorvik::check {

struct RunSettings
{
    TLanguage language = 0;
    TSpellOptions options = DefaultSpellOptions;
    bool html = false;
    QString customDict;
    QString ignorePrefixes = QStringLiteral(">|");
    bool suggestions = true;
};

struct Finding
{
    qsizetype position = 0; // in the checked text (UTF-16 units)
    qsizetype length = 0;
    int code = 0;    // the engine's return code
    QString caption; // as printed (plainCaption)
    QString word;    // the finding's characters, taken from the text
    QStringList suggestions;
};

enum class RunOutcome
{
    Finished,       // the whole text was checked
    SpellerMissing, // the speller's own message: no proofing tools (termination asked)
    SpellerFailed,  // the engine could not be loaded or started
    EngineError,    // an engine call failed during the run
    Stuck,          // the engine kept reporting an empty finding at one place
};

struct RunResult
{
    RunOutcome outcome = RunOutcome::Finished;
    QString message; // one line, for the outcomes other than Finished
    int findings = 0;
};

using FindingHandler = std::function<void(const Finding &, const QString &text)>;

class ConsoleHost;

// One checker and its speller kept for many texts: the dictionary is loaded at the first
// check and stays loaded, the words added or ignored stay so until the checker goes.
class TextChecker
{
public:
    explicit TextChecker(const RunSettings &settings);
    ~TextChecker();
    TextChecker(const TextChecker &) = delete;
    TextChecker &operator=(const TextChecker &) = delete;

    // Checks `text` (line ends already single carriage returns) and calls `onFinding` for
    // each finding in text order, with the text the positions refer to.
    RunResult check(QString text, const FindingHandler &onFinding);

    // The speller of the language, made (and its dictionary loaded) when there is none
    // yet; a message and nullptr when it cannot be used.
    TAbstractSpeller *speller(RunResult &failure);

private:
    bool outcomeOf(RunResult &result) const;

    RunSettings m_settings;
    std::unique_ptr<ConsoleHost> m_host;
    std::unique_ptr<TSpellChecker> m_checker;
    QString m_spellerFailure;
};

// One text with a checker of its own.
RunResult checkText(QString text, const RunSettings &settings, const FindingHandler &onFinding);

// Once per process: the edit classes the checker accepts.
void prepareChecker();

} // namespace zorvik::check
