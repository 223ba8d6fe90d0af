#pragma once

// atomicReplace for the program's Qt code: QString names and the reason as text for the
// user (in Polish, as the program's messages are).

#include "atomicreplace.h"

#include <QByteArray>
#include <QString>

namespace zorvik::platform {

// The reason of a failed replace, for a message.
QString replaceErrorText(const ReplaceError &error);

// Replaces `path` with `content` (see atomicReplace); false with the reason in `error`.
bool atomicReplaceFile(const QString &path, mode_t newFileMode, const QByteArray &content,
                       QString *error);

} // namespace zorvik::platform
