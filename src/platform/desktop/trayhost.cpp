#include "trayhost.h"

#include <QSystemTrayIcon>

namespace zorvik::platform {
namespace {
std::optional<bool> s_answer;
} // namespace

bool TrayHost::available()
{
    if (s_answer)
        return *s_answer;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayHost::setAvailableForTests(std::optional<bool> answer)
{
    s_answer = answer;
}

} // namespace zorvik::platform
