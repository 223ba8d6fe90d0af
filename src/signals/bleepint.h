#pragma once

// Speaker tones, played as generated sine tones through the desktop's sound service.

#include <cstdint>

namespace zorvik {

// Sounds a tone of `freq` Hz for `duration` milliseconds and returns when it has ended.
// A frequency outside 20..20000 Hz gives silence for the duration; a negative duration
// counts as 0. Without a sound server it returns at once.
void Bleep(std::uint16_t freq, std::int32_t duration);

} // namespace zorvik
