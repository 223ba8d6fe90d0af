#pragma once

// Qt's own texts (the buttons of message boxes, the file and colour dialogs) in Polish,
// as the rest of the program speaks: Qt's translation "qtbase_pl" from the Qt
// translations folder (package qt6-translations-l10n).

namespace zorvik::platform {

// Installs the translation into the application once; later calls do nothing. False
// when the translation file could not be loaded (the dialogs then stay in English).
bool InstallQtTranslations();

} // namespace zorvik::platform
