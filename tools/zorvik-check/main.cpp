// zorvik-check: Zorvik's spell checker from the command line. Each text runs through
// the program's checker and speller as a clipboard text does, and every finding that
// the check window would show is printed instead.

#include "checkoptions.h"
#include "inputtext.h"
#include "output.h"
#include "pipemode.h"
#include "textcheck.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"
#include "platform/text/codepage.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

using namespace zorvik;
using namespace zorvik::check;

const QString StdinName = QStringLiteral("<stdin>");

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

void message(const QString &text)
{
    std::fflush(stdout);
    const QByteArray line = QStringLiteral("zorvik-check: %1\n").arg(text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

QtMessageHandler defaultMessageHandler = nullptr;

void dropProgramLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && std::strncmp(context.category, "zorvik.", 7) == 0)
        return;
    if (defaultMessageHandler)
        defaultMessageHandler(type, context, text);
}

QString describeLanguage(TLanguage language)
{
    const QString tag = platform::localeForLanguage(language);
    return tag.isEmpty() ? QString::number(language)
                         : QStringLiteral("%1 %2").arg(language).arg(tag);
}

bool isRegistered(const platform::Registry &registry, TLanguage language)
{
    // A speller also takes the key of the primary language, when its code page is the
    // language's own.
    return FindProofingTools(registry, language).keyOpened;
}

QList<TLanguage> registeredLanguageIds(const platform::Registry &registry)
{
    QList<TLanguage> ids;
    for (const TLanguage id : LanguageIds) {
        if (LanguageKeyExists(registry, id))
            ids << id;
    }
    return ids;
}

QString registeredLanguages(const platform::Registry &registry)
{
    QStringList list;
    for (const TLanguage id : registeredLanguageIds(registry))
        list << describeLanguage(id);
    if (list.isEmpty())
        return QStringLiteral("no language is registered (run \"zorvik-proofing register\")");
    return QStringLiteral("registered: %1").arg(list.join(QLatin1String(", ")));
}

// The language to check in, or 0 after a message.
TLanguage chooseLanguage(const CheckOptions &o)
{
    const platform::Registry registry;
    if (!o.languageArg.isEmpty()) {
        const TLanguage language = parseLanguage(o.languageArg);
        if (language == 0) {
            message(QStringLiteral("unknown language '%1'; give an identifier such as 1045 or a "
                                   "tag such as pl_PL; %2")
                        .arg(o.languageArg, registeredLanguages(registry)));
            return 0;
        }
        if (!isRegistered(registry, language)) {
            message(QStringLiteral("language %1 (%2) is not registered; %3")
                        .arg(describeLanguage(language), LocaleLanguageName(language),
                             registeredLanguages(registry)));
            return 0;
        }
        return language;
    }
    const TLanguage language = localeLanguage();
    if (language == 0) {
        message(QStringLiteral("no --lang given and the locale names no language; choose one "
                               "with --lang or -d (a tag such as pl_PL or an identifier such "
                               "as 1045); %1")
                    .arg(registeredLanguages(registry)));
        return 0;
    }
    if (!isRegistered(registry, language)) {
        message(QStringLiteral("no --lang given and the language of the locale, %1 (%2), is not "
                               "registered; choose one with --lang or -d (a tag such as pl_PL "
                               "or an identifier such as 1045); %3")
                    .arg(describeLanguage(language), LocaleLanguageName(language),
                         registeredLanguages(registry)));
        return 0;
    }
    return language;
}

// -D: one registered language a line, "TAG ID NAME" (the tag left out when there is none).
int listLanguages()
{
    const platform::Registry registry;
    const QList<TLanguage> ids = registeredLanguageIds(registry);
    if (ids.isEmpty()) {
        message(registeredLanguages(registry));
        return 2;
    }
    QByteArray out;
    for (const TLanguage id : ids) {
        const QString tag = platform::localeForLanguage(id);
        out += (tag.isEmpty() ? QString::number(id) : QStringLiteral("%1 %2").arg(tag).arg(id))
                   .toUtf8();
        out += ' ';
        out += LanguageName(id).toUtf8();
        out += '\n';
    }
    writeOut(out);
    return 0;
}

// -a: the ispell pipe protocol on standard input, answered line by line.
int answerPipe(const RunSettings &settings)
{
    TextChecker checker(settings);
    // The dictionary is loaded before the version line, so that a client sees its
    // errors before it writes anything.
    RunResult failure;
    if (!checker.speller(failure)) {
        message(failure.message);
        return 2;
    }
    writeOut((versionLine() + u'\n').toUtf8());
    std::fflush(stdout);
    PipeSession session(checker, writeOut, message);
    const bool finished = check::runPipe(session, 0, [] { std::fflush(stdout); });
    if (!finished)
        return 2;
    return session.errorSeen() ? 2 : 0;
}

int run(const QStringList &args)
{
    // --version before any other option is looked at (up to "--", which ends them).
    for (const QString &arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--version")) {
            writeOut("zorvik-check " ZORVIK_BUILD_VERSION "\n");
            return 0;
        }
    }
    const ParseResult parsed = parseArguments(args);
    if (!parsed.options) {
        message(parsed.error);
        return 2;
    }
    const CheckOptions &o = *parsed.options;
    if (o.help) {
        writeOut(usageText().toUtf8());
        return 0;
    }
    if (o.version) {
        writeOut((versionLine() + u'\n').toUtf8());
        return 0;
    }
    if (o.listLanguages)
        return listLanguages();
    const bool pipe = o.format == OutputFormat::Pipe;

    RunSettings settings;
    settings.language = chooseLanguage(o);
    if (settings.language == 0)
        return 2;
    settings.options = TSpellOptions(o.optionsMask);
    settings.html = o.html;
    // The pipe's client chooses what to send: no line is passed over unless asked.
    settings.ignorePrefixes = pipe && !o.ignorePrefixesGiven ? QString() : o.ignorePrefixes;
    settings.suggestions = o.format != OutputFormat::List;
    if (!o.userDict.isEmpty()) {
        const QFileInfo info(o.userDict);
        // In the pipe the words added go to it, so it is made when missing.
        const bool missingIsFine =
            pipe && !info.exists() && !info.isSymLink() && QFileInfo(info.absolutePath()).isDir();
        if (!missingIsFine && (!info.exists() || info.isDir() || !info.isReadable())) {
            message(
                QStringLiteral("%1: user dictionary not found or not readable").arg(o.userDict));
            return 2;
        }
        settings.customDict = info.absoluteFilePath();
    }

    prepareChecker();
    if (pipe)
        return answerPipe(settings);
    const QStringList files = o.files.isEmpty() ? QStringList{QStringLiteral("-")} : o.files;
    bool error = false;
    bool found = false;
    for (const QString &path : files) {
        const QString name = path == QLatin1String("-") ? StdinName : path;
        ReadResult read = readInput(path);
        if (!read.input) {
            message(QStringLiteral("%1: %2").arg(name, read.error));
            error = true;
            continue;
        }
        InputText &input = *read.input;
        if (input.invalidUtf8)
            message(QStringLiteral("%1: not valid UTF-8; the invalid bytes were read as U+FFFD")
                        .arg(name));

        const std::vector<qsizetype> crlfAt = std::move(input.crlfAt);
        std::optional<PositionMapper> mapper;
        const RunResult result =
            checkText(std::move(input.text), settings, [&](const Finding &f, const QString &text) {
                switch (o.format) {
                case OutputFormat::List:
                    // Several files: each word after its file's name, as grep -H does.
                    if (files.size() > 1)
                        writeOut(name.toUtf8() + ':');
                    writeOut(listLine(f));
                    break;
                case OutputFormat::Pipe:
                    break;
                case OutputFormat::Default:
                case OutputFormat::Json: {
                    if (!mapper)
                        mapper.emplace(text, crlfAt);
                    const TextPlace place = mapper->place(f.position, f.length);
                    writeOut(o.format == OutputFormat::Json ? jsonLine(name, place, f)
                                                            : defaultLine(name, place, f));
                    break;
                }
                }
            });
        if (result.findings > 0)
            found = true;
        switch (result.outcome) {
        case RunOutcome::Finished:
            break;
        case RunOutcome::SpellerMissing:
        case RunOutcome::SpellerFailed:
            // The same speller serves every file: nothing more can be checked.
            message(result.message);
            return 2;
        case RunOutcome::EngineError:
        case RunOutcome::Stuck:
            message(QStringLiteral("%1: %2").arg(name, result.message));
            error = true;
            break;
        }
    }
    return error ? 2 : found ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    QCoreApplication app(argc, argv);
    // The program's log lines would break the one-line messages on standard error;
    // QT_LOGGING_RULES naming them still turns them on. A message handler costs nothing
    // until a message comes, where filter rules would set up the logging registry at
    // every start.
    if (!qEnvironmentVariable("QT_LOGGING_RULES").contains(QLatin1String("zorvik")))
        defaultMessageHandler = qInstallMessageHandler(dropProgramLog);
    int status = 2;
    try {
        status = run(app.arguments().mid(1));
    } catch (const std::bad_alloc &) {
        message(QStringLiteral("out of memory"));
        status = 2;
    } catch (const std::exception &e) {
        message(QString::fromLocal8Bit(e.what()));
        status = 2;
    }
    if (std::fflush(stdout) != 0 && status != 2) {
        message(QStringLiteral("cannot write the output"));
        status = 2;
    }
    return status;
}
