#include "soundservice.h"

namespace zorvik::platform {
namespace {
SoundService *&chosen()
{
    static SoundService *service = nullptr;
    return service;
}
} // namespace

SoundService &SoundService::instance()
{
    if (chosen())
        return *chosen();
    // Made on first use and kept until the process ends.
    static const std::unique_ptr<SoundService> desktop = createDesktopService();
    return *desktop;
}

void SoundService::setInstance(SoundService *service)
{
    chosen() = service;
}

} // namespace zorvik::platform
