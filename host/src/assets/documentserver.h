#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QUrl;
class QWebEngineUrlRequestJob;

namespace quillora {

// Hands the files the page reads as documents over as bytes, under
// quillora://app/document/<token>: carried through the web channel, a long text would be
// escaped as JSON, encoded again as a signal argument and parsed twice in the page.
// Each address is answered once, to the interface document only, and one never asked for
// is forgotten after `lifetime`. Offers may come from any thread; answering and
// forgetting happen on the server's own.
class DocumentServer : public QObject
{
    Q_OBJECT
public:
    static constexpr char PathPrefix[] = "/document/";
    // Long enough for a page that is busy with another large file when the address reaches it.
    static constexpr std::chrono::milliseconds DefaultLifetime = std::chrono::minutes(1);

    explicit DocumentServer(QObject *parent, std::chrono::milliseconds lifetime = DefaultLifetime);

    // Keeps the bytes and gives the address they are served at.
    QString offer(QByteArray bytes);

    // The bytes offered at the address, which is answered no more; nothing for any other address.
    std::optional<QByteArray> take(const QUrl &address);

    // How many offers wait to be taken.
    qsizetype held() const;

    static bool isDocumentAddress(const QUrl &url);

    // Answers the job with the bytes or fails it.
    void serve(QWebEngineUrlRequestJob *job);

private:
    void forget(const QString &token);

    const std::chrono::milliseconds m_lifetime;
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_documents;
};

} // namespace quillora
