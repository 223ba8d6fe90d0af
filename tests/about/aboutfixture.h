#pragma once

// A fixture for about box tests: the real resource libraries (or a test bundle), four
// tray icon frames of distinct colours, a fake tick count and a chosen random advert.

#include "about/aboutbox.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zorvik::test {

class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new box for a record with `runCount` starts, shown (not modally).
    TAboutBox *open(std::uint32_t runCount);
    // Lets deferred deletions run, so a closed box is gone.
    static void settle();
    // Takes About.dll and Zorvik.dll from a test bundle folder ("noadverts", "gap").
    static void useBundle(const char *name);

    static QColor colorOf(const QPixmap &pixmap);

    TSettings settings;
    QList<QIcon> trayIcons;
    QPointer<TAboutBox> box;

    // The fake clock: every reading moves it on by `tickStep` ms; `onTick` sees each.
    std::uint32_t now = 0xFFFFFFF0u; // wraps around during the first slide
    std::uint32_t tickStep = 4;
    std::function<void()> onTick;
    // The random first advert, and how often it was asked for.
    std::uint16_t randomPick = 3;
    int randomCalls = 0;
};

} // namespace zorvik::test
