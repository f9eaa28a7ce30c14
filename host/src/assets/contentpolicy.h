#pragma once

#include <QByteArray>
#include <QString>

namespace quillora {

// The content security policy of the interface document.
class ContentPolicy
{
public:
    // connect-src admits the update server at updateOrigin.
    static QString policy(const QString &updateOrigin);

    // The document with the policy as a <meta http-equiv> tag at the start of <head>
    // (or at the very start when the document has no <head> tag).
    static QByteArray insertMetaTag(const QByteArray &html, const QString &policy);
};

} // namespace quillora
