#pragma once

#include <QWebEngineUrlSchemeHandler>

class QUrl;

namespace quillora {

class DocumentServer;

// Serves the interface files compiled into the program under quillora://app/, the
// pictures documents show (LocalImageServer) and the documents read for the page
// (DocumentServer).
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static constexpr char Scheme[] = "quillora";
    static constexpr char Host[] = "app";

    // Must run before the application object is created.
    static void registerScheme();

    // Whether a request may read what only the interface may see: a GET begun by the
    // interface document's own origin, not by a sandboxed frame inside it nor any other page.
    static bool isInterfaceRead(const QByteArray &method, const QUrl &initiator);

    AssetSchemeHandler(DocumentServer &documents, QObject *parent);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    DocumentServer &m_documents;
    QString m_policy;
};

} // namespace quillora
