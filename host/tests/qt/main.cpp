#include <QApplication>

#include <gtest/gtest.h>

// The Qt tests need an event loop for sockets and queued answers, and widgets for the
// drag filter. They never show anything, so they run offscreen unless told otherwise
// (test discovery runs this binary at build time, without the CTest environment).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
