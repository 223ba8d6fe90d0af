#pragma once

// The records the settings crash test writes: save n has RunCount n, and every field
// that varies with n, so that an image mixed from two saves is never one of them.

#include "settings/settings.h"

namespace zorvik::test {

inline QByteArray settingsImage(std::uint32_t n)
{
    TSettings s;
    s.RunCount = n;
    s.CorrectedWordCount = n * 7;
    s.ClipboardChangeCount = n * 13;
    s.WindowLeft = static_cast<std::uint16_t>(n);
    s.EditorWidth = static_cast<std::uint16_t>(n * 3);
    s.PopBackColor = n * 0x010203u;
    const QString name = QStringLiteral("zapis-%1-").arg(n);
    s.WordOkSound.setText(name.repeated(255 / name.size()));
    s.TextOkSound.setText(name.repeated(255 / name.size()).right(200));
    s.ClipboardSound.setText(name.repeated(255 / name.size()).left(250));
    s.Languages.fill(static_cast<std::uint16_t>(n));
    s.IgnoreLinePrefixes.setText(QString::number(n % 10000000));
    return s.toBytes();
}

} // namespace zorvik::test
