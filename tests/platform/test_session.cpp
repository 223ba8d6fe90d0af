/*
 * Tests three desktop helpers: detecting the session kind from two display values, choosing the Qt
 * platform plugin for a session kind and a requested plugin, and the Wayland clipboard's choice
 * and decoding of a text representation. Each test walks a table of cases and tags a failure with
 * that case's inputs.
 */
#include "platform/desktop/session.h"
#include "platform/desktop/waylandclipboard.h"

#include <gtest/gtest.h>

using namespace zorvik::platform;

TEST(Session, KindFromTheEnvironment)
{
    const struct
    {
        const char *wayland;
        const char *display;
        SessionKind kind;
    } cases[] = {
        {"", ":0", SessionKind::X11},
        {"wayland-0", ":1", SessionKind::WaylandWithXWayland},
        {"/run/user/1000/wayland-1", "", SessionKind::WaylandOnly},
        {"", "", SessionKind::NoDisplay},
    };
    // Each value alone decides the kind: only a display gives X11, both give WaylandWithXWayland,
    // only a wayland value gives WaylandOnly, neither gives NoDisplay; the third member is left
    // empty throughout.
    for (const auto &c : cases)
        EXPECT_EQ(DetectSession({c.wayland, c.display, {}}), c.kind) << c.wayland << c.display;
}

TEST(Session, QtPlatformKeepsTheWindowOnXWayland)
{
    const struct
    {
        SessionKind kind;
        const char *requested;
        const char *chosen;
    } cases[] = {
        // Under Wayland with XWayland the windows go through XWayland, also when the
        // desktop asks Qt programs for Wayland.
        {SessionKind::WaylandWithXWayland, "", "xcb"},
        {SessionKind::WaylandWithXWayland, "wayland", "xcb"},
        {SessionKind::WaylandWithXWayland, "wayland;xcb", "xcb"},
        {SessionKind::WaylandWithXWayland, "offscreen", "offscreen"},
        {SessionKind::WaylandOnly, "", "wayland"},
        {SessionKind::WaylandOnly, "wayland-egl", "wayland-egl"},
        {SessionKind::X11, "", ""},
        {SessionKind::X11, "xcb", "xcb"},
        {SessionKind::NoDisplay, "offscreen", "offscreen"},
    };
    // A request naming a plugin other than Wayland, such as offscreen, is kept in every kind;
    // under X11 an empty request stays empty.
    for (const auto &c : cases)
        EXPECT_EQ(ChooseQtPlatform(c.kind, c.requested), QByteArray(c.chosen))
            << SessionKindName(c.kind) << " / " << c.requested;
}

// The cases fix the order: text/plain with a UTF-8 charset, then plain text/plain, then STRING;
// offers with no text type, or none at all, give an empty type.
TEST(WaylandClipboardText, BestTextRepresentation)
{
    const struct
    {
        QList<QByteArray> types;
        const char *chosen;
    } cases[] = {
        {{"TEXT", "STRING", "UTF8_STRING", "text/plain", "text/plain;charset=utf-8"},
         "text/plain;charset=utf-8"},
        {{"STRING", "text/plain"}, "text/plain"},
        {{"text/plain;charset=UTF-8"}, "text/plain;charset=UTF-8"},
        {{"STRING"}, "STRING"},
        {{"image/png", "text/uri-list"}, ""},
        {{"application/x-zorvik-owner", "x-kde-passwordManagerHint"}, ""},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WaylandClipboard::textType(c.types), QByteArray(c.chosen)) << c.chosen;
}

TEST(WaylandClipboardText, DecodedWhole)
{
    // Accented letters, emoji with a skin-tone modifier, CRLF and a no-break space show that
    // decoding keeps every character.
    const QString text = QStringLiteral("Zażółć 😀\r\nkota\u00a0i psa 👍🏽");
    EXPECT_EQ(WaylandClipboard::decodeText("text/plain;charset=utf-8", text.toUtf8()), text);
    // UTF8_STRING decodes as UTF-8, the same as the charset type.
    EXPECT_EQ(WaylandClipboard::decodeText("UTF8_STRING", text.toUtf8()), text);
    // STRING is Latin-1.
    EXPECT_EQ(WaylandClipboard::decodeText("STRING", QByteArray("caf\xe9")),
              QStringLiteral("café"));
}
