/*
 * Hands a tone to the desktop sound service, with a negative duration raised to 0.
 */
#include "bleepint.h"

#include "platform/desktop/soundservice.h"

#include <algorithm>

namespace zorvik {

void Bleep(std::uint16_t freq, std::int32_t duration)
{
    platform::SoundService::instance().playTone(freq, std::max(duration, 0));
}

} // namespace zorvik
