#include "assets/documentserver.h"

#include "assets/assetschemehandler.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include <array>

namespace quillora {

namespace {

// 128 random bits: another page, which cannot see the address, cannot guess it either.
QString newToken()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words))).toHex());
}

} // namespace

DocumentServer::DocumentServer(QObject *parent, std::chrono::milliseconds lifetime)
    : QObject(parent)
    , m_lifetime(lifetime)
{
}

QString DocumentServer::offer(QByteArray bytes)
{
    const QString token = newToken();
    {
        const QMutexLocker lock(&m_mutex);
        m_documents.insert(token, std::move(bytes));
    }
    // The timer must start on the server's thread: a worker thread that offers runs no event loop.
    QMetaObject::invokeMethod(
        this, [this, token] { QTimer::singleShot(m_lifetime, this, [this, token] { forget(token); }); },
        Qt::QueuedConnection);
    return QStringLiteral("%1://%2%3%4")
        .arg(QLatin1String(AssetSchemeHandler::Scheme), QLatin1String(AssetSchemeHandler::Host),
             QLatin1String(PathPrefix), token);
}

std::optional<QByteArray> DocumentServer::take(const QUrl &address)
{
    if (!isDocumentAddress(address))
        return std::nullopt;
    const QString token = address.path().mid(qsizetype(std::size(PathPrefix)) - 1);
    const QMutexLocker lock(&m_mutex);
    const auto found = m_documents.constFind(token);
    if (found == m_documents.cend())
        return std::nullopt;
    QByteArray bytes = *found;
    m_documents.erase(found);
    return bytes;
}

qsizetype DocumentServer::held() const
{
    const QMutexLocker lock(&m_mutex);
    return m_documents.size();
}

bool DocumentServer::isDocumentAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String(AssetSchemeHandler::Scheme)
           && url.host() == QLatin1String(AssetSchemeHandler::Host)
           && url.path().startsWith(QLatin1String(PathPrefix));
}

void DocumentServer::serve(QWebEngineUrlRequestJob *job)
{
    // Refused before the address is looked at, so that a request the page did not make
    // cannot use up the page's one read.
    if (!AssetSchemeHandler::isInterfaceRead(job->requestMethod(), job->initiator())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    std::optional<QByteArray> bytes = take(job->requestUrl());
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer and deletes it with itself.
    auto *buffer = new QBuffer(job);
    buffer->setData(*std::move(bytes));
    job->reply("application/octet-stream", buffer);
}

void DocumentServer::forget(const QString &token)
{
    const QMutexLocker lock(&m_mutex);
    m_documents.remove(token);
}

} // namespace quillora
