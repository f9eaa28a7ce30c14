#include "window/fallbackwindow.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace quillora {

FallbackWindow::FallbackWindow(const QUrl &url, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_profile(new QWebEngineProfile(this)) // no storage name: off the record
    , m_page(new QWebEnginePage(m_profile, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *view = new QWebEngineView(this);
    view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    connect(m_page, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    resize(1000, 700);
    m_page->load(url);
}

FallbackWindow::~FallbackWindow()
{
    // A page must go before its profile; children would be deleted profile first.
    delete m_page;
}

} // namespace quillora
