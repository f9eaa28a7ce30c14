#include "platform/desktopnotifications.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace quillora::platform {

DesktopNotifications::DesktopNotifications(QObject *parent)
    : QObject(parent)
{
}

void DesktopNotifications::show(const QString &title, const QString &body)
{
    // Windows shows a tray icon's message as a toast; the icon is made on first use and stays.
    auto *tray = findChild<QSystemTrayIcon *>();
    if (tray == nullptr) {
        tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        tray->show();
    }
    tray->showMessage(title, body, QSystemTrayIcon::Information);
}

} // namespace quillora::platform
