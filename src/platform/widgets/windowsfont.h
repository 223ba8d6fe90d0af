#pragma once

// A font of the forms' designs: a Windows family ("MS Sans Serif", "Arial", "Times New
// Roman", "Courier New") at a height in pixels (the Windows height -pixels). The family
// keeps its name; Qt draws it with the metric-compatible free font that
// installFontSubstitutes (fonts.h) registers for it.

#include <QFont>
#include <QString>

namespace zorvik::platform {

QFont WindowsFont(const QString &windowsFamily, int pixels);

} // namespace zorvik::platform
