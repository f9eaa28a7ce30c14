#pragma once

#include <QWidget>

class QWebEngineProfile;
class QWebEnginePage;
class QUrl;

namespace quillora {

// A plain browser window for an address the system could not open. It has its own
// private (off-the-record) profile, no bridge and no access to the interface files.
class FallbackWindow : public QWidget
{
    Q_OBJECT
public:
    FallbackWindow(const QUrl &url, QWidget *parent);
    ~FallbackWindow() override;

private:
    QWebEngineProfile *m_profile;
    QWebEnginePage *m_page;
};

} // namespace quillora
