/*
 * Opens a target in the system's default application once it has passed the open scope. A target
 * passes if OpenScope admits it or if the same string was granted before, so a local file has to
 * be granted first. Grants collect in a set and last as long as the object.
 */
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

void OpenerService::grantFile(const QString &fileUrl)
{
    m_grantedFiles.insert(fileUrl);
}

bool OpenerService::allows(const QString &target) const
{
    // Grants match as whole strings: the same file URL with other percent-encoding is refused.
    return OpenScope::allows(target) || m_grantedFiles.contains(target);
}

BridgeResult OpenerService::open(const QString &target) const
{
    // Checked here whatever the page claims to have checked.
    if (!allows(target))
        return BridgeResult::failure(QStringLiteral("Not allowed to open: %1").arg(target));
    if (!QDesktopServices::openUrl(QUrl(target, QUrl::StrictMode)))
        return BridgeResult::failure(QStringLiteral("No application could open: %1").arg(target));
    return BridgeResult::success();
}

void OpenerService::registerOperations(HostBridge &bridge)
{
    bridge.addOperation(QStringLiteral("opener_open"), [this](const QJsonObject &args) {
        const auto target = BridgeArgs(args).string(QStringLiteral("target"));
        if (!target)
            return BridgeResult::failure(BridgeArgs::missing(QStringLiteral("target")));
        return open(*target);
    });
}

} // namespace quillora
