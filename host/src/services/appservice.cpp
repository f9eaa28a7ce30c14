/*
 * Answers questions about the program itself through operations registered on the bridge by name.
 * Each handler is a lambda that replies with a BridgeResult. The one for the command-line file
 * captures this object, which must therefore live as long as the bridge may call it; the others
 * use no state of the service.
 */
#include "services/appservice.h"

#include "app/appidentity.h"
#include "app/commandline.h"
#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"

#include <QDir>
#include <QJsonObject>

namespace quillora {

namespace {

QJsonValue testAutoSaveMs()
{
    bool isNumber = false;
    // An unset variable or a text that is no number gives null, while "250" gives the number 250.
    const double ms = qEnvironmentVariable("QUILLORA_TEST_AUTOSAVE_MS").toDouble(&isNumber);
    return isNumber ? QJsonValue(ms) : QJsonValue(QJsonValue::Null);
}

} // namespace

AppService::AppService(QStringList arguments, QObject *parent)
    : QObject(parent)
    , m_arguments(std::move(arguments))
{
}

void AppService::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("get_cli_file_path"), [this](const QJsonObject &) {
        // The working directory is read when the operation is called, not when it is registered.
        const auto path = CommandLine::existingFirstArgument(m_arguments, QDir::current());
        return BridgeResult::success(path ? QJsonValue(*path) : QJsonValue(QJsonValue::Null));
    });
    bridge.addOperation(QStringLiteral("app_info"), [](const QJsonObject &) {
        return BridgeResult::success(QJsonObject{
            {QStringLiteral("name"), QString::fromUtf8(identity::ProductName)},
            {QStringLiteral("version"), QString::fromUtf8(identity::Version)},
            {QStringLiteral("identifier"), QString::fromUtf8(identity::Identifier)},
            {QStringLiteral("website"), QString::fromUtf8(identity::Website)},
            {QStringLiteral("testAutoSaveMs"), testAutoSaveMs()},
        });
    });
    bridge.addOperation(QStringLiteral("path_home_dir"), [](const QJsonObject &) {
        return BridgeResult::success(QDir::homePath());
    });
    bridge.addOperation(QStringLiteral("path_resolve"), [](const QJsonObject &args) {
        const auto path = BridgeArgs(args).string(QStringLiteral("path"));
        if (!path)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("path")));
        // An absolute path is only cleaned; a relative one is first joined to the working
        // directory. From /home/a, "../b/./c.md" becomes /home/b/c.md. This is work on the text
        // alone: the file need not exist and symbolic links are not followed.
        return BridgeResult::success(QDir::cleanPath(QDir::current().absoluteFilePath(*path)));
    });
}

} // namespace quillora
