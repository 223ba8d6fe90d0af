#pragma once

// Windows colour values (0x00BBGGRR, or 0x80000000 plus a system colour index) as Qt
// colours; a system colour takes its value from the application's palette.

#include <QColor>

#include <cstdint>

namespace zorvik::platform {

QColor colorFromValue(std::uint32_t value);

} // namespace zorvik::platform
