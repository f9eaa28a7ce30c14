#include <QCoreApplication>

#include <gtest/gtest.h>

// The Qt tests need an event loop for sockets and queued answers.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
