/*
 * Turns the ReplaceError filled in by atomicReplace into Polish text for the user, and wraps
 * atomicReplace for QString paths and QByteArray content. The path is converted to the file-name
 * encoding, and the reason is made into text only when the replace fails.
 */
#include "replaceerror.h"

#include <QFile>

#include <cstring>

namespace zorvik::platform {

QString replaceErrorText(const ReplaceError &error)
{
    // Decoded before the switch because two kinds use it; the other kinds ignore it.
    const QString link = QFile::decodeName(QByteArray::fromStdString(error.link));
    switch (error.kind) {
    case ReplaceError::Kind::None:
    case ReplaceError::Kind::Declined:
        return {};
    case ReplaceError::Kind::System:
        return QString::fromLocal8Bit(std::strerror(error.error));
    case ReplaceError::Kind::ForeignLink:
        return QStringLiteral("Dowiązanie symboliczne %1 należy do innego użytkownika.").arg(link);
    case ReplaceError::Kind::LinkLeavesFolder:
        return QStringLiteral("Dowiązanie symboliczne %1 wskazuje poza folder %2.")
            .arg(link, QFile::decodeName(QByteArray::fromStdString(error.folder)));
    }
    // Reached only when `kind` holds a value outside the enumerators.
    return {};
}

bool atomicReplaceFile(const QString &path, mode_t newFileMode, const QByteArray &content,
                       QString *error)
{
    ReplaceError why;
    const bool replaced =
        atomicReplace(QFile::encodeName(path).toStdString(), newFileMode,
                      std::string_view(content.constData(), static_cast<size_t>(content.size())),
                      &why);
    // On success, or with a null `error`, nothing is written to `error`.
    if (!replaced && error)
        *error = replaceErrorText(why);
    return replaced;
}

} // namespace zorvik::platform
