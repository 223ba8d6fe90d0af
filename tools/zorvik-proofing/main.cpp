// zorvik-proofing: registers the installed Hunspell dictionaries as the proofing
// tools of the languages they serve, and lists what is registered.

#include "registration/dictionaryimages.h"
#include "registration/registration.h"

#include "image.h"
#include "imagebuilder.h"
#include "imagepaths.h"

#include "engine/langs.h"
#include "engine/proofingtools.h"
#include "platform/store/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zorvik;

const char *const UsageText =
    "Usage:\n"
    "  zorvik-proofing register [--dir DIR]... [--engine PATH] [--force]\n"
    "  zorvik-proofing list\n"
    "  zorvik-proofing --help\n"
    "  zorvik-proofing --version\n"
    "\n"
    "register  Finds the Hunspell dictionaries (NAME.dic with NAME.aff beside it) in\n"
    "          /usr/share/hunspell and in every folder given with --dir (those first),\n"
    "          and registers each as the proofing tools of its language: engine library\n"
    "          and main dictionary. Sets the user dictionary to\n"
    "          $XDG_DATA_HOME/zorvik/CUSTOM.DIC when none is set. Keys registered by\n"
    "          other programs are left alone; running it again changes nothing.\n"
    "          --engine PATH  the engine library (default: ../lib/libzorvikspell.so\n"
    "                         or ../lib/zorvik/libzorvikspell.so beside this program)\n"
    "          --force        builds every dictionary image again, up to date or not\n"
    "list      Prints the registered languages: identifier, name, dictionary, engine\n"
    "          and whether both files exist.\n"
    "\n"
    "The registry is $XDG_CONFIG_HOME/zorvik/registry.reg. The program zorvik registers\n"
    "newly installed dictionaries itself at every start, and builds the images they lack.\n";

// A single stdout stream is created on first use and shared by every writer here, so all normal
// output goes through one buffer that fail() can flush before it writes to stderr.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The buffered stdout text is flushed first so the error line comes after everything already
// printed. The returned 2 is the exit status, which callers return straight from main.
int fail(const QString &message)
{
    out().flush();
    std::fprintf(stderr, "zorvik-proofing: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// An empty path is rejected outright, and a folder does not count as a file even though it exists.
bool isFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

// On a terminal, the line "NAME image: " shows where a build is, redrawn in place; the
// result then takes the line's place. Elsewhere (a pipe, a file) only the result is
// written after it, as scripts read it.
class ProgressLine
{
public:
    // The prefix is written and flushed at once, so "NAME image: " is visible while the build
    // runs. Only an stdout that isatty reports as a terminal gets redrawn progress.
    explicit ProgressLine(const QString &name)
        : m_prefix(name + QStringLiteral(" image: ")), m_terminal(::isatty(STDOUT_FILENO) == 1)
    {
        out() << m_prefix;
        out().flush();
    }
    // This is called from the build's progress callback. Off a terminal it writes nothing, so
    // piped output holds only the prefix and the result.
    void show(const proofing::ImageBuildProgress &p)
    {
        if (!m_terminal)
            return;
        QString text;
        switch (p.step) {
        case proofing::ImageBuildProgress::Expanding:
            text = QStringLiteral("expanding the word forms (%1)").arg(p.done);
            break;
        case proofing::ImageBuildProgress::Building:
            // The step is shown counting from one: done 0 with total 3 prints "1 of 3".
            text = QStringLiteral("building the tries (%1 of %2)").arg(p.done + 1).arg(p.total);
            break;
        case proofing::ImageBuildProgress::Comparing:
            // Integer percent, for example done 37 of total 200 gives 18%. A total of zero shows
            // 100 instead of dividing by zero.
            text = QStringLiteral("comparing with Hunspell (%1%)")
                       .arg(p.total ? p.done * 100 / p.total : 100);
            break;
        }
        // Callbacks that would print the same text, such as several at one percentage, are dropped
        // so the terminal is not rewritten for nothing.
        if (text == m_shown)
            return;
        m_shown = text;
        // The carriage return goes back to the line start and ESC[K clears to its end, so the new
        // text fully replaces the old, even when it is shorter.
        out() << "\r\033[K" << m_prefix << text;
        out().flush();
    }
    // Ready for the result after "NAME image: ".
    void end()
    {
        // The line is cleared only when progress was drawn. Otherwise the constructor's prefix
        // still stands alone and the result can follow it directly.
        if (m_terminal && !m_shown.isEmpty())
            out() << "\r\033[K" << m_prefix;
    }

private:
    QString m_prefix;
    bool m_terminal;
    QString m_shown;
};

// Compiles the image of every dictionary registered for a language (once per file).
void compileImages(const proofing::TRegistrationReport &report, bool force)
{
    // The folder is prepared before any task. Its message is printed even when the folder is
    // ready, and when it is not ready no image is attempted at all.
    const QString folder = QString::fromStdString(proofing::ImageFolder());
    QString message;
    const bool ready = proofing::PrepareImageFolder(folder, message);
    if (!message.isEmpty())
        out() << "images: " << message << '\n';
    if (!ready)
        return;
    // Each task gets its own ProgressLine. The callback captures it by reference, which holds
    // because BuildImage returns before the line goes out of scope.
    for (const proofing::TImageTask &task : proofing::ImageTasks(report)) {
        ProgressLine line(task.name);
        proofing::ImageBuildOptions options;
        options.force = force;
        options.progress = [&line](const proofing::ImageBuildProgress &p) { line.show(p); };
        const proofing::ImageBuildReport built =
            proofing::BuildImage(task.dictionary, task.image, options);
        // The line must be reset before the result is written, or the result would be appended
        // after the last progress text.
        line.end();
        const QString image = QString::fromStdString(task.image);
        switch (built.outcome) {
        case proofing::ImageBuildReport::Built:
            out() << image << " (built: " << built.forms << " forms, "
                  << QString::number(built.seconds, 'f', 1) << " s, " << built.compared
                  << " words compared with Hunspell)\n";
            break;
        case proofing::ImageBuildReport::UpToDate:
            out() << image << " (up to date)\n";
            break;
        case proofing::ImageBuildReport::NotUsable:
            out() << "not used, spell checks by Hunspell: " << QString::fromStdString(built.reason)
                  << '\n';
            break;
        case proofing::ImageBuildReport::Failed:
            out() << "not built: " << QString::fromStdString(built.reason) << '\n';
            break;
        }
    }
}

// What answers spell checks for a dictionary: its image, or Hunspell and why.
QString spellingSource(const QString &dictionary)
{
    // The environment switch is checked first and overrides any image on disk.
    if (proofing::ImagesDisabled())
        return QStringLiteral("Hunspell (ZORVIK_HUNSPELL_ONLY is set)");
    // canonicalFilePath is empty for a file that does not exist, which is reported as "none".
    const QString dic = QFileInfo(dictionary).canonicalFilePath();
    if (dic.isEmpty())
        return QStringLiteral("none");
    const std::string image = proofing::ImagePathFor(dic.toStdString());
    std::string aff = dic.toStdString();
    // The last four characters are swapped for ".aff", for example en_US.dic becomes en_US.aff.
    // The caller only passes names ending in ".dic".
    aff.replace(aff.size() - 4, 4, ".aff");
    std::string why;
    if (proofing::Image::open(image, dic.toStdString(), aff, &why))
        return QStringLiteral("image ") + QString::fromStdString(image);
    proofing::ImageHeader header{};
    std::string reason;
    // Only the generic "not compiled" answer is replaced, and only when the image header can be
    // read, so the header's own reason is shown instead.
    if (why == "the dictionary is not compiled" &&
        proofing::Image::readHeader(image, header, reason))
        why = reason;
    return QStringLiteral("Hunspell (image: %1)").arg(QString::fromStdString(why));
}

// An explicit --engine must be an existing file and is stored canonically. Without it, the library
// is searched near the program, and every candidate path is named when none is found.
int registerDictionaries(const QStringList &dirs, std::optional<QString> engineArg, bool force)
{
    QString engine;
    if (engineArg) {
        if (!isFile(*engineArg))
            return fail(QStringLiteral("engine library not found: %1").arg(*engineArg));
        engine = QFileInfo(*engineArg).canonicalFilePath();
    } else {
        const QString programFolder = QCoreApplication::applicationDirPath();
        engine = proofing::FindEngineLibrary(programFolder);
        if (engine.isEmpty())
            return fail(
                QStringLiteral("engine library not found: %1 (build it or give --engine PATH)")
                    .arg(proofing::EngineLibraryCandidates(programFolder)
                             .join(QStringLiteral(", "))));
    }
    // All folders are checked before the registry is opened, so one wrong --dir writes nothing.
    for (const auto &dir : dirs) {
        if (!QFileInfo(dir).isDir())
            return fail(QStringLiteral("no such folder: %1").arg(dir));
    }

    platform::Registry registry;
    // The system folder is appended after the given folders, so those are searched first, as the
    // usage text says.
    const proofing::TRegistrationReport report = proofing::RegisterDictionaries(
        registry, dirs + QStringList{QString::fromUtf16(proofing::SystemDictionaryFolder)}, engine,
        proofing::RegistrationPolicy::UpdateOwn);
    for (const proofing::TRegistration &r : report.languages) {
        out() << r.dictionary.language << ' ' << r.dictionary.name << ": " << r.dictionary.path;
        switch (r.outcome) {
        case proofing::TRegistration::Registered:
            out() << " (registered)\n";
            break;
        case proofing::TRegistration::Unchanged:
            out() << " (unchanged)\n";
            break;
        case proofing::TRegistration::KeptOther:
            out() << " (kept the registration of another program)\n";
            break;
        case proofing::TRegistration::Failed:
            out() << " (could not be written)\n";
            break;
        }
    }
    for (const auto &note : report.notes)
        out() << note << '\n';
    if (report.languages.isEmpty())
        out() << "No Hunspell dictionary found.\n";
    // Images are compiled only when some language was found and images are not disabled.
    if (!report.languages.isEmpty() && !proofing::ImagesDisabled())
        compileImages(report, force);
    // The report's error is checked after the images are compiled, so a registry error still exits
    // with 2 but leaves images built for the languages found.
    if (!report.error.isEmpty())
        return fail(report.error);
    if (!report.userDictionary.isEmpty())
        out() << "user dictionary: " << report.userDictionary << " (registered)\n";
    if (report.failed())
        return fail(QStringLiteral("cannot write the registry %1").arg(registry.filePath()));
    return 0;
}

int listRegistered()
{
    // Every known language identifier is probed. Those without a spelling key are skipped, and
    // count tracks how many were printed.
    const platform::Registry registry;
    int count = 0;
    for (const TLanguage id : LanguageIds) {
        const platform::RegistryKey key = registry.openKey(SpellingKeyPath(id));
        if (!key)
            continue;
        ++count;
        const QString dictionary = key.readString(QString::fromUtf16(DictionaryValueName));
        const QString engine = key.readString(QString::fromUtf16(EngineValueName));
        QStringList missing;
        if (!IsInstalledFile(dictionary))
            missing << QStringLiteral("dictionary");
        if (!IsInstalledFile(engine))
            missing << QStringLiteral("engine");
        out() << id << ' ' << LocaleLanguageName(id) << '\n'
              << "    dictionary: " << dictionary << '\n'
              << "    engine:     " << engine << '\n'
              << "    files:      "
              << (missing.isEmpty()
                      ? QStringLiteral("present")
                      : QStringLiteral("missing ") + missing.join(QStringLiteral(", ")))
              << '\n';
        // The spelling source needs an existing ".dic" file, because spellingSource derives the
        // ".aff" name from that suffix.
        if (!missing.contains(QStringLiteral("dictionary")) && dictionary.endsWith(".dic"))
            out() << "    spelling:   " << spellingSource(dictionary) << '\n';
    }
    if (count == 0)
        out() << "No language is registered.\n";
    // The user dictionary is printed only when its key exists and the value is not empty.
    if (const auto custom = registry.openKey(CustomDictionariesKeyPath())) {
        const QString path = custom.readString(QString::fromUtf16(UserDictionaryValueName));
        if (!path.isEmpty())
            out() << "user dictionary: " << path << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.isEmpty())
        return fail(QStringLiteral("no command given; see zorvik-proofing --help"));
    // Help is looked for anywhere in the arguments, so "register --help" prints the usage and
    // registers nothing.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h")) ||
        args.first() == QLatin1String("help")) {
        out() << UsageText;
        return 0;
    }
    // ZORVIK_BUILD_VERSION is joined to the literals at compile time, so it must expand to a
    // string literal.
    if (args.contains(QStringLiteral("--version"))) {
        out() << "zorvik-proofing " ZORVIK_BUILD_VERSION "\n";
        return 0;
    }

    // Anything after "list" is an error. Everything after "register" is parsed as options below.
    const QString command = args.takeFirst();
    if (command == QLatin1String("list")) {
        if (!args.isEmpty())
            return fail(QStringLiteral("list takes no arguments: %1").arg(args.first()));
        return listRegistered();
    }
    if (command != QLatin1String("register"))
        return fail(QStringLiteral("unknown command: %1; see zorvik-proofing --help").arg(command));

    QStringList dirs;
    std::optional<QString> engine;
    bool force = false;
    // Options may repeat: each --dir adds a folder, and a later --engine replaces an earlier one.
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--force")) {
            force = true;
            continue;
        }
        QString value;
        QString option = arg;
        // The "--name=value" form splits at the first '=': "--engine=/opt/x.so" gives option
        // "--engine" and value "/opt/x.so". "--force=1" becomes option "--force", which falls to
        // the unknown-argument error.
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(QLatin1String("--")) && eq > 0) {
            option = arg.left(eq);
            value = arg.mid(eq + 1);
        } else if (arg == QLatin1String("--dir") || arg == QLatin1String("--engine")) {
            if (args.isEmpty())
                return fail(QStringLiteral("%1 needs a value").arg(arg));
            value = args.takeFirst();
        }
        if (option == QLatin1String("--dir"))
            dirs << value;
        else if (option == QLatin1String("--engine"))
            engine = value;
        else
            return fail(
                QStringLiteral("unknown argument: %1; see zorvik-proofing --help").arg(arg));
        // An empty value, as in "--dir=", is refused after the option has been recognised.
        if (value.isEmpty())
            return fail(QStringLiteral("%1 needs a value").arg(option));
    }
    return registerDictionaries(dirs, engine, force);
}
