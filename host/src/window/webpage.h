#pragma once

#include <QWebEnginePage>

namespace quillora {

// The interface document's page: it may not leave its own origin in the main frame, may
// not open windows of its own, and may show notifications but use no other device or
// feature that asks for permission.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    WebPage(QWebEngineProfile *profile, QObject *parent);

    static bool isInterfaceUrl(const QUrl &url);
    // The answer to a page asking for `feature`: notifications for the interface's own
    // origin, nothing for any other origin or feature.
    static PermissionPolicy permissionFor(const QUrl &securityOrigin, Feature feature);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
};

} // namespace quillora
