#include "app/appidentity.h"
#include "app/hostapp.h"
#include "assets/assetschemehandler.h"
#include "instance/singleinstance.h"
#include "platform/scriptheap.h"
#include "platform/softwarerendering.h"
#include "services/processservice.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Without a display Qt would abort with a message about platform plugins; say instead
// what is missing and how to run on a headless machine.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Quillora needs a graphical display, and none was found (DISPLAY is not set).\n"
                     "On a headless machine run it under a virtual display: xvfb-run -a quillora [file]\n");
        return 1;
    }

    quillora::AssetSchemeHandler::registerScheme();
    quillora::platform::ScriptHeap scriptHeap;
    std::optional<quillora::platform::SoftwareRendering> softwareRendering;
    if (quillora::platform::SoftwareRendering::needed())
        softwareRendering.emplace();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(quillora::identity::ProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(quillora::identity::Version));
    QApplication::setDesktopFileName(QString::fromLatin1(quillora::identity::Identifier));

    // Qt has removed its own options from this list.
    const QStringList arguments = QApplication::arguments();

    auto instance = std::make_unique<quillora::SingleInstance>(quillora::SingleInstance::defaultSocketPath(), nullptr);
    if (instance->claim(arguments, QDir::currentPath()) == quillora::SingleInstance::Role::HandedOver)
        return 0;

    auto host = std::make_unique<quillora::HostApp>(arguments);
    QObject::connect(instance.get(), &quillora::SingleInstance::launchReceived, host.get(),
                     [&host](const QStringList &launchArguments) { host->handleSecondLaunch(launchArguments); });
    host->start();
    if (softwareRendering)
        softwareRendering->restoreEnvironment();
    scriptHeap.restoreEnvironment();
    const int exitCode = application.exec();
    const bool restart = host->restartRequested();
    // The new process must find neither this instance's socket nor its web storage in use.
    host.reset();
    instance.reset();
    if (restart && !quillora::ProcessService::relaunch(arguments))
        return 1;
    return exitCode;
}
