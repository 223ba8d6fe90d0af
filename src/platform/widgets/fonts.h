#pragma once

// The fonts the windows were designed with ("MS Sans Serif", "Arial", "Times New
// Roman", "Courier New") map to metric-compatible free fonts, so that every caption
// keeps its designed width; and a font is chosen that can show a language's script.

#include <QFont>

#include <cstdint>

namespace zorvik::platform {

// Registers the substitutes of the design fonts with Qt; once, before any window.
void installFontSubstitutes();

// The font, or one of its size and style in a family that covers the script of the
// Windows character set `charset` (238 Central European, 204 Cyrillic, 161 Greek,
// ...), when the font's own family does not.
QFont fontForCharset(const QFont &font, std::uint8_t charset);

} // namespace zorvik::platform
