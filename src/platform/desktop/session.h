#pragma once

// The kind of desktop session the program starts in, and the Qt platform it then uses.
// Under Wayland the check window goes through XWayland when there is one: only an X11
// window can open at the mouse and stay on top there.

#include <QByteArray>

namespace zorvik::platform {

enum class SessionKind
{
    X11,
    WaylandWithXWayland,
    WaylandOnly,
    NoDisplay,
};

// What the environment says about the session.
struct SessionEnvironment
{
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray display;        // DISPLAY
    QByteArray qtPlatform;     // QT_QPA_PLATFORM, as the user set it

    static SessionEnvironment current();
};

SessionKind DetectSession(const SessionEnvironment &env);
const char *SessionKindName(SessionKind kind);
bool IsWayland(SessionKind kind);

// The QT_QPA_PLATFORM the program starts with: xcb under Wayland with XWayland (also in
// place of a wayland choice), wayland under Wayland alone when nothing is chosen;
// otherwise what was set, empty for Qt's own choice.
QByteArray ChooseQtPlatform(SessionKind kind, const QByteArray &requested);

// Before the application object exists: detects the session, sets QT_QPA_PLATFORM and
// logs both.
SessionKind PrepareSession();

} // namespace zorvik::platform
