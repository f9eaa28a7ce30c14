#pragma once

#include <QObject>
#include <QString>

namespace quillora::platform {

// Shows a notification the way the desktop shows them: through the freedesktop
// notification service on the session bus on Linux (every common desktop runs one,
// tray or not), as a tray message on Windows. A desktop without either shows nothing.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject *parent);

    void show(const QString &title, const QString &body);
};

} // namespace quillora::platform
