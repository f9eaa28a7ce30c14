#pragma once

#include "platform/environmentchange.h"

#include <QString>

#include <optional>

namespace quillora::platform {

// Where no graphics device runs OpenGL (a virtual machine, a remote or virtual display),
// the system emulates it on the CPU (Mesa's llvmpipe): loading and compiling that costs the
// program about 95 MiB and part of its start, only to draw what Qt and the web engine draw
// more cheaply on the CPU themselves. There they are made to.
class SoftwareRendering
{
public:
    // Whether OpenGL would be emulated here: on Linux, no GPU device under `deviceDirectory`
    // (/dev), or software OpenGL asked for; never elsewhere.
    static bool needed(const QString &deviceDirectory = QStringLiteral("/dev"));

    // Before the QApplication: leaves the window system's OpenGL unloaded and makes the web
    // view's scene and the web engine draw in software.
    SoftwareRendering();
    SoftwareRendering(const SoftwareRendering &) = delete;
    SoftwareRendering &operator=(const SoftwareRendering &) = delete;

    // Once the window and its web engine are made: the programs this one starts (the
    // application a file is opened with) find the environment as it was.
    void restoreEnvironment();

private:
    std::optional<EnvironmentChange> m_glIntegration;
    EnvironmentChange m_chromiumFlags;
};

} // namespace quillora::platform
