/*
 * Composes the policy text and inserts it into the HTML as a meta tag.
 */
#include "assets/contentpolicy.h"

#include <QRegularExpression>

namespace quillora {

QString ContentPolicy::policy(const QString &updateOrigin)
{
    return QStringLiteral("default-src 'self'; script-src 'self' 'unsafe-eval'; "
                          "style-src 'self' 'unsafe-inline'; img-src 'self' data: https:; "
                          "font-src 'self' data:; connect-src 'self' quillora://app %1")
        .arg(updateOrigin);
}

QByteArray ContentPolicy::insertMetaTag(const QByteArray &html, const QString &policy)
{
    // Escaping turns double quotes into entities, so the policy text cannot end the content
    // attribute early.
    const QByteArray tag = "<meta http-equiv=\"Content-Security-Policy\" content=\""
                           + policy.toHtmlEscaped().toUtf8() + "\">";
    // The optional group must start with white space, so "<head lang=en>" matches but "<header>"
    // does not.
    static const QRegularExpression headTag(QStringLiteral("<head(\\s[^>]*)?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Read as Latin-1 so that character offsets are byte offsets.
    const QRegularExpressionMatch match = headTag.match(QString::fromLatin1(html));
    if (!match.hasMatch())
        return tag + html;
    QByteArray result = html;
    // capturedEnd is the offset just past the ">", 12 for "<html><head>". A policy tag governs
    // only what follows it, hence its place ahead of the other head content.
    result.insert(match.capturedEnd(), tag);
    return result;
}

} // namespace quillora
