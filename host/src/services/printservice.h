#pragma once

#include "bridge/bridgeresult.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

namespace quillora {

class HostBridge;
class ScriptedDialogs;

// Printing through the system print dialog, whose choices include a PDF file: the
// interface page's own print requests (window.print() in its main frame) print that page,
// and the operation print_document prints a document the page hands over, alone. The web
// engine prints only what its host prints for it. Under test
// (QUILLORA_TEST_DIALOG_SCRIPT) the dialog's answer comes from the script: a path prints
// to that PDF file, null cancels.
class PrintService : public QObject
{
    Q_OBJECT
public:
    explicit PrintService(QObject *parent);
    ~PrintService() override;

    // The dialog is modal to this window, and this window's page prints on request.
    void setWindow(QWidget *window, QWebEngineView *view);
    void registerOperations(HostBridge &bridge);

private:
    BridgeResult printDocument(const QJsonObject &args);
    // The printer set up as the user chose, or nothing when the dialog was cancelled.
    std::unique_ptr<QPrinter> choosePrinter(const QString &title);
    // Prints what `view` shows; waits until the engine has finished. Empty on success.
    QString print(QWebEngineView *view, QPrinter &printer);
    void printWindowPage();

    QPointer<QWidget> m_window;
    QPointer<QWebEngineView> m_view;
    std::unique_ptr<ScriptedDialogs> m_script;
    std::unique_ptr<QWebEngineProfile> m_documentProfile;
    bool m_printing = false;
};

} // namespace quillora
