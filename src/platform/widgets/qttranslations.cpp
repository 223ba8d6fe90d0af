/*
 * Loads Qt's "qtbase_pl" from Qt's translations path and installs it into the running application.
 * A static flag makes later calls return true at once.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcTranslations, "zorvik.platform.translations")

namespace zorvik::platform {

bool InstallQtTranslations()
{
    static bool installed = false;
    if (installed)
        return true;
    auto *app = QCoreApplication::instance();
    // Without an application the flag stays false, so a later call can try again.
    if (!app)
        return false;
    // Parented to the application; deleted on load failure so a failed call leaves nothing behind.
    auto *translator = new QTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_pl"), folder)) {
        qCWarning(lcTranslations, "qtbase_pl not found in %s", qUtf8Printable(folder));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = true;
    return true;
}

} // namespace zorvik::platform
