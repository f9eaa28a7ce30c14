#include "platform/desktopnotifications.h"

#include "app/appidentity.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace quillora::platform {

DesktopNotifications::DesktopNotifications(QObject *parent)
    : QObject(parent)
{
}

void DesktopNotifications::show(const QString &title, const QString &body)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    notify << QString::fromUtf8(identity::ProductName) << 0u << QString::fromLatin1(identity::Identifier) << title
           << body << QStringList() << QVariantMap() << -1;
    // Without a bus or a service the call fails where no one waits for it: the notice is a courtesy.
    QDBusConnection::sessionBus().call(notify, QDBus::NoBlock);
}

} // namespace quillora::platform
