#include "services/openerservice.h"

#include "bridge/bridgeargs.h"
#include "bridge/hostbridge.h"
#include "services/openscope.h"

#include <QDesktopServices>
#include <QUrl>

namespace quillora {

OpenerService::OpenerService(QObject *parent)
    : QObject(parent)
{
}

void OpenerService::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("opener_open"), [](const QJsonObject &args) {
        const auto target = BridgeArgs(args).string(QStringLiteral("target"));
        if (!target)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("target")));
        // Checked here whatever the page claims to have checked.
        if (!OpenScope::allows(*target))
            return BridgeResult::failure(QStringLiteral("Not allowed to open: %1").arg(*target));
        if (!QDesktopServices::openUrl(QUrl(*target, QUrl::StrictMode)))
            return BridgeResult::failure(QStringLiteral("No application could open: %1").arg(*target));
        return BridgeResult::success();
    });
}

} // namespace quillora
