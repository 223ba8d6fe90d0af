#include "windowsfont.h"

#include "platform/widgets/fonts.h"

namespace zorvik::platform {

QFont WindowsFont(const QString &windowsFamily, int pixels)
{
    // The substitutes are registered at start; once more here for forms made before
    // that (tests) costs nothing.
    installFontSubstitutes();
    QFont font(windowsFamily);
    font.setPixelSize(pixels);
    return font;
}

} // namespace zorvik::platform
