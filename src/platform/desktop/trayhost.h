#pragma once

// The desktop's tray (the Windows notification area): an XEmbed system tray or a
// StatusNotifierItem host on the session bus, as Qt's tray icon finds them.

#include <optional>

namespace zorvik::platform {

class TrayHost
{
public:
    // The desktop shows tray icons now.
    static bool available();
    // Tests: a fixed answer instead of asking the desktop; empty asks the desktop again.
    static void setAvailableForTests(std::optional<bool> answer);
};

} // namespace zorvik::platform
