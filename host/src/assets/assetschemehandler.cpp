/*
 * Answers requests under the program's own scheme from three sources: pictures on disk, documents
 * held in memory and the embedded interface files. requestStarted picks the source from the
 * address and then replies, fails the job or hands it to the server concerned. Those two servers
 * call isInterfaceRead before they answer, whereas embedded files are served without that test.
 */
#include "assets/assetschemehandler.h"

#include "app/appidentity.h"
#include "assets/assettable.h"
#include "assets/contentpolicy.h"
#include "assets/documentserver.h"
#include "assets/localimageserver.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace quillora {

void AssetSchemeHandler::registerScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    // Host syntax means addresses have a host but no port, so scheme and host alone identify the
    // origin that isInterfaceRead compares.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // ContentSecurityPolicyIgnored stays off: the document must obey its policy.
    QWebEngineUrlScheme::Flags flags = QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled
                                       | QWebEngineUrlScheme::LocalAccessAllowed;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Before 6.6 a page cannot fetch() from its own custom scheme at all; scripts,
    // module imports, styles and fonts load either way.
    flags |= QWebEngineUrlScheme::FetchApiAllowed;
#endif
    scheme.setFlags(flags);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool AssetSchemeHandler::isInterfaceRead(const QByteArray &method, const QUrl &initiator)
{
    // The initiator is an origin, so its path is empty or "/". A sandboxed frame has an opaque
    // origin, which lacks this scheme and fails the comparison.
    return method == "GET" && initiator.scheme() == QLatin1String(Scheme) && initiator.host() == QLatin1String(Host)
           && (initiator.path().isEmpty() || initiator.path() == QLatin1String("/"));
}

AssetSchemeHandler::AssetSchemeHandler(DocumentServer &documents, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_documents(documents)
    , m_policy(ContentPolicy::policy(QString::fromUtf8(identity::UpdateOrigin)))
{
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(Host)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (LocalImageServer::isPictureAddress(url)) {
        LocalImageServer::serve(job);
        return;
    }
    if (DocumentServer::isDocumentAddress(url)) {
        m_documents.serve(job);
        return;
    }
    const QString path = url.path();
    std::optional<AssetTable::Asset> asset = AssetTable::find(path);
    if (!asset) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // AssetTable::find maps the first two spellings to "/index.html", so all three yield the same
    // document and must get the same policy.
    const bool isDocument = path.isEmpty() || path == QLatin1String("/") || path == QLatin1String("/index.html");
    if (isDocument) {
        // The tag carries the policy where Qt is older than 6.6 and the header below is not
        // compiled in; newer builds send both with the same text.
        asset->content = ContentPolicy::insertMetaTag(asset->content, m_policy);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        job->setAdditionalResponseHeaders({{"Content-Security-Policy", m_policy.toUtf8()}});
#endif
    }
    // The job owns the buffer and deletes it with itself.
    auto *buffer = new QBuffer(job);
    buffer->setData(asset->content);
    job->reply(asset->mimeType, buffer);
}

} // namespace quillora
