/*
 * Checks whether a machine has a device that can run OpenGL, and switches Qt Quick and Chromium to
 * drawing on the CPU. The check changes nothing; constructing the object makes the switch, through
 * one Qt call and two environment variables. restoreEnvironment() puts back the variables alone,
 * and the graphics API stays as chosen.
 */
#include "platform/softwarerendering.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace quillora::platform {

namespace {

constexpr char GlIntegration[] = "QT_XCB_GL_INTEGRATION";
constexpr char ChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

} // namespace

bool SoftwareRendering::needed(const QString &deviceDirectory)
{
#if defined(Q_OS_LINUX)
    const QByteArray forced = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" in either case count as not asked for. Another value, such as
    // "1", settles the answer without a look at the devices.
    if (!forced.isEmpty() && forced != "0" && forced.toLower() != "false")
        return true;
    // Direct rendering devices, and NVIDIA's own driver's device where it makes none of those.
    const bool renderDevice = !QDir(deviceDirectory + QStringLiteral("/dri"))
                                   .entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System | QDir::Files)
                                   .isEmpty();
    return !renderDevice && !QFileInfo::exists(deviceDirectory + QStringLiteral("/nvidiactl"));
#else
    Q_UNUSED(deviceDirectory);
    return false;
#endif
}

// The flag is added behind those already set, which stay in force; trimmed() drops the leading
// space when there were none.
SoftwareRendering::SoftwareRendering()
    : m_chromiumFlags(ChromiumFlags, (qgetenv(ChromiumFlags) + " --disable-gpu").trimmed())
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // A user's own choice of OpenGL integration stands.
    if (!qEnvironmentVariableIsSet(GlIntegration))
        m_glIntegration.emplace(GlIntegration, "none");
}

void SoftwareRendering::restoreEnvironment()
{
    if (m_glIntegration)
        m_glIntegration->restore();
    m_chromiumFlags.restore();
}

} // namespace quillora::platform
