#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace zorvik::platform {

void installFontSubstitutes()
{
    // Liberation Sans, Serif and Mono share the metrics of Arial, Times New Roman
    // and Courier New; "MS Sans Serif" was a proportional sans of the same metrics
    // family. fontconfig aliases the last three itself, but not "MS Sans Serif", which
    // would fall to the wider DejaVu Sans.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
}

namespace {
QFontDatabase::WritingSystem writingSystemOf(std::uint8_t charset)
{
    switch (charset) {
    case 204:
        return QFontDatabase::Cyrillic;
    case 161:
        return QFontDatabase::Greek;
    case 177:
        return QFontDatabase::Hebrew;
    case 178:
        return QFontDatabase::Arabic;
    case 163:
        return QFontDatabase::Vietnamese;
    case 222:
        return QFontDatabase::Thai;
    case 128:
        return QFontDatabase::Japanese;
    case 134:
        return QFontDatabase::SimplifiedChinese;
    case 136:
        return QFontDatabase::TraditionalChinese;
    case 129:
        return QFontDatabase::Korean;
    default:
        return QFontDatabase::Latin;
    }
}
} // namespace

QFont fontForCharset(const QFont &font, std::uint8_t charset)
{
    const QFontDatabase::WritingSystem system = writingSystemOf(charset);
    const QString family = QFontInfo(font).family();
    if (QFontDatabase::writingSystems(family).contains(system))
        return font;
    const QStringList families = QFontDatabase::families(system);
    if (families.isEmpty())
        return font;
    QFont chosen = font;
    chosen.setFamilies({families.first()});
    return chosen;
}

} // namespace zorvik::platform
