#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace quillora {

class HostBridge;
class OpenerService;

// Copies of previewed HTML pages for the system's default browser, which cannot read the
// interface's own documents. They live in one folder per run that only the user can
// enter (0700), each file readable only by the user (0600), and the folder goes with
// this object when the program ends. Only these files are added to the open scope.
class PreviewFiles : public QObject
{
    Q_OBJECT
public:
    PreviewFiles(OpenerService &opener, QObject *parent);
    ~PreviewFiles() override;

    void registerOperations(HostBridge &bridge);

    // Writes `html` as UTF-8 to a new file of the folder; the result is its path.
    BridgeResult write(const QString &html);
    // Writes `html` and has the default browser show it.
    BridgeResult openInBrowser(const QString &html);
    // The folder, made on the first write; empty before.
    QString folder() const;

private:
    OpenerService &m_opener;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_written = 0;
};

} // namespace quillora
