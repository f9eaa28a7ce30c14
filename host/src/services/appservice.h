#pragma once

#include <QObject>
#include <QStringList>

namespace quillora {

class HostBridge;

// The program's own queries: identity, the command-line file and path helpers.
class AppService : public QObject
{
    Q_OBJECT
public:
    AppService(QStringList arguments, QObject *parent);

    void registerOperations(HostBridge &bridge);

private:
    QStringList m_arguments;
};

} // namespace quillora
