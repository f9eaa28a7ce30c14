/*
 * Builds minisign public key and signature files in memory with libsodium, then wraps each whole
 * file in Base64 once more. The constructor draws one key id and key pair, which both kinds of
 * file share, so a signature matches only its own signer's key file. withTrustedComment edits a
 * finished signature file without signing again.
 */
#include "minisignsigner.h"

#include <QList>

#include <sodium.h>

namespace {

const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

QByteArray detachedSignature(const QByteArray &message, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message), message.size(),
                         bytes(secretKey));
    return signature;
}

} // namespace

MinisignSigner::MinisignSigner()
    : m_keyId(8, Qt::Uninitialized)
    , m_publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized)
    , m_secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized)
{
    // A second signer in the same process gets 1 here, which is no failure; only a negative result
    // is.
    if (sodium_init() < 0)
        qFatal("libsodium failed to initialise");
    randombytes_buf(m_keyId.data(), m_keyId.size());
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_publicKey.data()),
                        reinterpret_cast<unsigned char *>(m_secretKey.data()));
}

QString MinisignSigner::publicKeyFile() const
{
    const QByteArray file = "untrusted comment: minisign public key\n" + ("Ed" + m_keyId + m_publicKey).toBase64() + "\n";
    return QString::fromLatin1(file.toBase64());
}

QString MinisignSigner::sign(const QByteArray &message, bool prehashed, const QByteArray &trustedComment) const
{
    QByteArray signedBytes = message;
    if (prehashed) {
        signedBytes = QByteArray(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash(reinterpret_cast<unsigned char *>(signedBytes.data()), signedBytes.size(), bytes(message),
                           message.size(), nullptr, 0);
    }
    const QByteArray signature = detachedSignature(signedBytes, m_secretKey);
    // Covers the 64 raw signature bytes followed by the comment text, without its "trusted
    // comment: " label, which ties the comment to this signature.
    const QByteArray global = detachedSignature(signature + trustedComment, m_secretKey);
    const QByteArray file = "untrusted comment: signature from minisign secret key\n"
                            + (QByteArray(prehashed ? "ED" : "Ed") + m_keyId + signature).toBase64() + "\n"
                            + "trusted comment: " + trustedComment + "\n" + global.toBase64() + "\n";
    return QString::fromLatin1(file.toBase64());
}

QString withTrustedComment(const QString &signatureFile, const QByteArray &trustedComment)
{
    QList<QByteArray> lines = QByteArray::fromBase64(signatureFile.toLatin1()).split('\n');
    lines[2] = "trusted comment: " + trustedComment;
    return QString::fromLatin1(lines.join('\n').toBase64());
}
