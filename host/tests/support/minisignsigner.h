#pragma once

#include <QByteArray>
#include <QString>

// A minisign key pair made afresh for a test, signing as the minisign tool does.
class MinisignSigner
{
public:
    MinisignSigner();

    // The Base64 text of the public key file, as the updater is configured with it.
    QString publicKeyFile() const;
    // The Base64 text of a signature file for `message`: of its BLAKE2b-512 hash when
    // `prehashed` (minisign's default), of the bytes themselves otherwise.
    QString sign(const QByteArray &message, bool prehashed = true,
                 const QByteArray &trustedComment = "timestamp:1780000000\tfile:quillora-setup.exe") const;

private:
    QByteArray m_keyId;
    QByteArray m_publicKey;
    QByteArray m_secretKey;
};

// `signatureFile` (Base64) with the text of its trusted comment replaced.
QString withTrustedComment(const QString &signatureFile, const QByteArray &trustedComment);
