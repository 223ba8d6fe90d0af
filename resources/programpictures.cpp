#include "programpictures.h"

// The pictures are compiled into this static library; registered once, at first use.
static void initProgramResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(program);
        return true;
    }();
    (void)done;
}

namespace zorvik {

QPixmap ProgramBitmap(const char *name)
{
    initProgramResources();
    QPixmap pixmap;
    pixmap.load(QStringLiteral(":/program/BITMAP/") + QLatin1String(name), "PNG");
    return pixmap;
}

QIcon ProgramIcon(const char *name)
{
    initProgramResources();
    return QIcon(QStringLiteral(":/program/ICON/") + QLatin1String(name));
}

} // namespace zorvik
