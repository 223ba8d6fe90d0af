// Shared main of every test executable: isolated folders, offscreen Qt, GoogleTest.
#include "testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    zorvik::test::isolateEnvironment();
    qunsetenv("WAYLAND_DISPLAY"); // never the desktop's own Wayland clipboard
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    zorvik::test::removeEnvironment();
    return rc;
}
