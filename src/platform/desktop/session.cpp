#include "session.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "zorvik.platform.session", QtInfoMsg)

namespace zorvik::platform {

SessionEnvironment SessionEnvironment::current()
{
    return {qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
}

SessionKind DetectSession(const SessionEnvironment &env)
{
    const bool x11 = !env.display.isEmpty();
    if (!env.waylandDisplay.isEmpty())
        return x11 ? SessionKind::WaylandWithXWayland : SessionKind::WaylandOnly;
    return x11 ? SessionKind::X11 : SessionKind::NoDisplay;
}

const char *SessionKindName(SessionKind kind)
{
    switch (kind) {
    case SessionKind::X11:
        return "X11";
    case SessionKind::WaylandWithXWayland:
        return "Wayland with XWayland";
    case SessionKind::WaylandOnly:
        return "Wayland without XWayland";
    case SessionKind::NoDisplay:
        break;
    }
    return "no display";
}

bool IsWayland(SessionKind kind)
{
    return kind == SessionKind::WaylandWithXWayland || kind == SessionKind::WaylandOnly;
}

QByteArray ChooseQtPlatform(SessionKind kind, const QByteArray &requested)
{
    const QByteArray chosen = requested.trimmed();
    // "wayland", "wayland-egl", "wayland;xcb" ...
    const bool waylandChosen = chosen.startsWith("wayland");
    if (kind == SessionKind::WaylandWithXWayland && (chosen.isEmpty() || waylandChosen))
        return "xcb";
    if (kind == SessionKind::WaylandOnly && chosen.isEmpty())
        return "wayland";
    return chosen;
}

SessionKind PrepareSession()
{
    const SessionEnvironment env = SessionEnvironment::current();
    const SessionKind kind = DetectSession(env);
    const QByteArray platform = ChooseQtPlatform(kind, env.qtPlatform);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QByteArray replaced;
    if (!env.qtPlatform.isEmpty() && platform != env.qtPlatform.trimmed())
        replaced = " in place of QT_QPA_PLATFORM=" + env.qtPlatform;
    qCInfo(lcSession, "session: %s (WAYLAND_DISPLAY=%s, DISPLAY=%s); Qt platform %s%s",
           SessionKindName(kind), env.waylandDisplay.constData(), env.display.constData(),
           platform.isEmpty() ? "Qt's default" : platform.constData(), replaced.constData());
    if (kind == SessionKind::WaylandWithXWayland && platform == "xcb")
        qCInfo(lcSession, "the windows go through XWayland: on top, at the mouse");
    else if (IsWayland(kind) && platform.startsWith("wayland"))
        qCWarning(lcSession, "native Wayland windows: the check window opens where the "
                             "compositor puts it and may not stay on top");
    return kind;
}

} // namespace zorvik::platform
