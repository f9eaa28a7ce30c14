#include "platform/softwarerendering.h"

#include "keptvariable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quillora::platform::SoftwareRendering;

#if defined(Q_OS_LINUX)
TEST(SoftwareRendering, IsNeededWhereNoGraphicsDeviceIsThereOrSoftwareOpenGlIsAsked)
{
    const struct {
        QStringList devices;
        const char *forced;
        bool needed;
    } cases[] = {
        {{}, nullptr, true},
        {{"dri/"}, nullptr, true},
        {{"dri/renderD128"}, nullptr, false},
        {{"dri/card0"}, nullptr, false},
        {{"dri/by-path/"}, nullptr, true},
        {{"nvidiactl"}, nullptr, false},
        {{"dri/renderD128"}, "1", true},
        {{"dri/renderD128"}, "true", true},
        {{"dri/renderD128"}, "0", false},
        {{"dri/renderD128"}, "false", false},
    };
    KeptVariable forced("LIBGL_ALWAYS_SOFTWARE");
    for (const auto &c : cases) {
        QTemporaryDir dev;
        for (const QString &device : c.devices) {
            QDir(dev.path()).mkpath(device.section(QLatin1Char('/'), 0, -2));
            if (!device.endsWith(QLatin1Char('/')))
                QFile(dev.filePath(device)).open(QIODevice::WriteOnly);
        }
        if (c.forced)
            qputenv("LIBGL_ALWAYS_SOFTWARE", c.forced);
        else
            qunsetenv("LIBGL_ALWAYS_SOFTWARE");
        EXPECT_EQ(SoftwareRendering::needed(dev.path()), c.needed) << c.devices.join(QLatin1Char(' ')).toStdString() << " forced " << (c.forced ? c.forced : "-");
    }
}
#endif

TEST(SoftwareRendering, TurnsTheGpuOffForTheWebEngineAndGivesTheEnvironmentBackAsItWas)
{
    KeptVariable integration("QT_XCB_GL_INTEGRATION");
    KeptVariable flags("QTWEBENGINE_CHROMIUM_FLAGS");
    const struct {
        const char *integration;
        const char *flags;
        const char *integrationDuring;
        const char *flagsDuring;
    } cases[] = {
        {nullptr, nullptr, "none", "--disable-gpu"},
        {"xcb_egl", "--enable-logging", "xcb_egl", "--enable-logging --disable-gpu"},
        {"", "", "", "--disable-gpu"},
    };
    for (const auto &c : cases) {
        for (const auto &[name, value] : {std::pair{"QT_XCB_GL_INTEGRATION", c.integration}, std::pair{"QTWEBENGINE_CHROMIUM_FLAGS", c.flags}}) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        SoftwareRendering rendering;
        EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), c.integrationDuring);
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.flagsDuring);
        rendering.restoreEnvironment();
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"), c.integration != nullptr);
        EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), c.integration ? c.integration : "");
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"), c.flags != nullptr);
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.flags ? c.flags : "");
    }
}
