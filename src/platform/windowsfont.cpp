#include "windowsfont.h"

#include <QStringList>

namespace zorvik::platform {

QString FreeFamilyFor(const QString &windowsFamily)
{
    static const struct
    {
        const char *windows;
        const char *free;
    } map[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto &m : map) {
        // Letter case is ignored. For an unmapped family both entries of the family list are that
        // same family.
        if (windowsFamily.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0)
            return QLatin1String(m.free);
    }
    return windowsFamily;
}

QFont WindowsFont(const QString &windowsFamily, int pixels)
{
    QFont font(windowsFamily);
    // The Windows name first: a machine that has the real font uses it.
    font.setFamilies({windowsFamily, FreeFamilyFor(windowsFamily)});
    // Pixel size rather than point size, so the height does not depend on the screen's resolution.
    font.setPixelSize(pixels);
    return font;
}

} // namespace zorvik::platform
