#pragma once

#include <QObject>

namespace quillora {

class HostBridge;

// Opens a target with the system's default application, inside the open scope only.
class OpenerService : public QObject
{
    Q_OBJECT
public:
    explicit OpenerService(QObject *parent);

    void registerOperations(HostBridge &bridge);
};

} // namespace quillora
