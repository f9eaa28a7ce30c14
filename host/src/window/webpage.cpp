#include "window/webpage.h"

#include "assets/assetschemehandler.h"
#include "assets/localimageserver.h"

#include <QUrl>

#include <cstdio>

namespace quillora {

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
        setFeaturePermission(origin, feature, permissionFor(origin, feature));
    });
}

bool WebPage::isInterfaceUrl(const QUrl &url)
{
    return url.scheme() == QLatin1String(AssetSchemeHandler::Scheme)
           && url.host() == QLatin1String(AssetSchemeHandler::Host);
}

QWebEnginePage::PermissionPolicy WebPage::permissionFor(const QUrl &securityOrigin, Feature feature)
{
    return feature == Notifications && isInterfaceUrl(securityOrigin) ? PermissionGrantedByUser
                                                                       : PermissionDeniedByUser;
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // A picture is only ever loaded as an image: an SVG opened as a document in any frame
    // would run its scripts.
    if (LocalImageServer::isPictureAddress(url))
        return false;
    // Frames inside the document (the sandboxed preview) may show anything; the document
    // itself stays the interface, so a dropped file or a plain link cannot replace it.
    return !isMainFrame || isInterfaceUrl(url);
}

QWebEnginePage *WebPage::createWindow(WebWindowType)
{
    return nullptr;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int lineNumber,
                                       const QString &sourceID)
{
#ifdef QT_DEBUG
    std::fprintf(stderr, "[page] %s:%d %s\n", qPrintable(sourceID), lineNumber, qPrintable(message));
#else
    Q_UNUSED(message)
    Q_UNUSED(lineNumber)
    Q_UNUSED(sourceID)
#endif
}

} // namespace quillora
