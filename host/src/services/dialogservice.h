#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillora {

class HostBridge;
class ScriptedDialogs;

// Native message boxes and file dialogs. Under test (QUILLORA_TEST_DIALOG_SCRIPT) no
// dialog is shown and the answers come from the script file instead.
class DialogService : public QObject
{
    Q_OBJECT
public:
    explicit DialogService(QObject *parent);
    ~DialogService() override;

    // Dialogs are modal to this window once it exists.
    void setWindow(QWidget *window);
    void registerOperations(HostBridge &bridge);

    // "Markdown (*.md *.markdown);;All files (*)" from [{name, extensions}].
    static QString nameFilters(const QJsonValue &filters);

private:
    BridgeResult message(const QJsonObject &args) const;
    BridgeResult open(const QJsonObject &args) const;
    BridgeResult save(const QJsonObject &args) const;

    QPointer<QWidget> m_window;
    std::unique_ptr<ScriptedDialogs> m_script;
};

} // namespace quillora
