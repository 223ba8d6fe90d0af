#pragma once

// The fonts the forms were designed with, on Linux: each Windows family keeps its
// name and falls back to a free font of the same (or, for the raster "MS Sans Serif",
// the nearest) widths, so that designed captions fit their controls:
//   "MS Sans Serif", "Arial" -> Liberation Sans; "Times New Roman" -> Liberation Serif;
//   "Courier New" -> Liberation Mono (package fonts-liberation).
// Fontconfig alone would give "MS Sans Serif" the wider DejaVu Sans.

#include <QFont>
#include <QString>

namespace zorvik::platform {

// The free family that stands in for a Windows family; the family itself when it has
// no stand-in.
QString FreeFamilyFor(const QString &windowsFamily);

// A font of the Windows family at a height in pixels (the Windows height -pixels).
QFont WindowsFont(const QString &windowsFamily, int pixels);

} // namespace zorvik::platform
