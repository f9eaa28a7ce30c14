#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace quillora {

// Serves the interface files compiled into the program under quillora://app/, and the
// pictures documents show (LocalImageServer).
class AssetSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static constexpr char Scheme[] = "quillora";
    static constexpr char Host[] = "app";

    // Must run before the application object is created.
    static void registerScheme();

    explicit AssetSchemeHandler(QObject *parent);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_policy;
};

} // namespace quillora
