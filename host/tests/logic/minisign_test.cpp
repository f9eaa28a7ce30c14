/*
 * Checks the parsing of minisign keys and signatures and the verification of a message against
 * them. MinisignSigner supplies matching keys and signatures, and problemWith takes them through
 * parsePublicKey, parseSignature and verify, stopping at the first failure. Its result is the
 * error text, so an empty string means accepted, and refusals are told apart by their wording.
 */
#include "services/minisign.h"

#include "minisignsigner.h"

#include <QList>

#include <gtest/gtest.h>

using quillora::Minisign;

namespace {

// The explicit length of 21 keeps the zero byte and the two after it; repeated 50 times this makes
// 1050 bytes.
const QByteArray Installer = QByteArray("MZ installer bytes\0\1\2", 21).repeated(50);

// Checks `signatureFile` for `message` against `publicKeyFile`; the error text, or empty.
QString problemWith(const QString &publicKeyFile, const QString &signatureFile, const QByteArray &message)
{
    QString error;
    const auto key = Minisign::parsePublicKey(publicKeyFile, &error);
    if (!key)
        return error;
    const auto signature = Minisign::parseSignature(signatureFile, &error);
    if (!signature)
        return error;
    // Success gives an empty string whatever the error variable holds.
    return Minisign::verify(*key, *signature, message, &error) ? QString() : error;
}

} // namespace

TEST(Minisign, AcceptsTheLegacyAndThePrehashedAlgorithm)
{
    const MinisignSigner signer;
    // The second argument of sign chooses the algorithm: true for prehashed, false for legacy.
    EXPECT_EQ(problemWith(signer.publicKeyFile(), signer.sign(Installer, true), Installer), QString());
    EXPECT_EQ(problemWith(signer.publicKeyFile(), signer.sign(Installer, false), Installer), QString());
}

TEST(Minisign, ReadsTheKeyFileOfTheBuildSetting)
{
    // A 152-character key text as the build is configured with: comment line and key line.
    const QString keyFile = QStringLiteral(
        "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IDE1RUQwODVDOTg3QkEyMEEKUldRS29udVlYQWp0RmJmTm1ISmphb0w1c3hYRTZqdFF5bXVGVmkyaHFwR0FSL2xPNFpOd1pLOWUK");
    QString error;
    const auto key = Minisign::parsePublicKey(keyFile, &error);
    ASSERT_TRUE(key) << error.toStdString();
    // An Ed25519 public key is 32 bytes long; the 8-byte id beside it tells which key made a
    // signature.
    EXPECT_EQ(key->keyId.size(), 8);
    EXPECT_EQ(key->key.size(), 32);
}

TEST(Minisign, RefusesWhatWasNotSignedByTheKey)
{
    const MinisignSigner signer;
    const MinisignSigner other;
    QByteArray tampered = Installer;
    // Replaces the "a" of "installer" and keeps the length, so nothing but the content can give
    // the change away.
    tampered[7] = 'X';
    const QString signature = signer.sign(Installer);
    const QString legacy = signer.sign(Installer, false);

    const struct {
        const char *name;
        QString key;
        QString signature;
        QByteArray message;
        // A part of the expected error, so that each case must fail for its own reason. With the
        // altered trusted comment, for example, the message still matches and the complaint has to
        // be about the comment.
        const char *error;
    } cases[] = {
        {"another key", other.publicKeyFile(), signature, Installer, "signed with another key"},
        {"a changed byte", signer.publicKeyFile(), signature, tampered, "does not match"},
        {"a changed byte, legacy", signer.publicKeyFile(), legacy, tampered, "does not match"},
        {"a truncated file", signer.publicKeyFile(), signature, Installer.left(Installer.size() - 1), "does not match"},
        {"an empty file", signer.publicKeyFile(), signature, QByteArray(), "does not match"},
        {"an altered trusted comment", signer.publicKeyFile(), withTrustedComment(signature, "file:other.exe"),
         Installer, "trusted comment"},
        {"a signature that is not Base64", signer.publicKeyFile(), QStringLiteral("not base64!"), Installer,
         "not a minisign signature"},
        {"a signature of three lines", signer.publicKeyFile(),
         QString::fromLatin1(QByteArray("untrusted comment: x\nabc\ntrusted comment: y\n").toBase64()), Installer,
         "not a minisign signature"},
        {"a key that is not a key", QString::fromLatin1(QByteArray("untrusted comment: x\nRWQ=\n").toBase64()),
         signature, Installer, "not an Ed25519 minisign key"},
    };
    for (const auto &c : cases) {
        const QString error = problemWith(c.key, c.signature, c.message);
        // An accepted signature gives an empty error, which contains none of these texts, so wrong
        // acceptance fails here too.
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << c.name << ": " << error.toStdString();
    }
}

TEST(Minisign, RefusesAnUnknownAlgorithm)
{
    const MinisignSigner signer;
    // The signature text is Base64 around a whole file whose second line is Base64 again, so both
    // layers are undone here and restored after the change.
    QList<QByteArray> lines = QByteArray::fromBase64(signer.sign(Installer).toLatin1()).split('\n');
    QByteArray signatureLine = QByteArray::fromBase64(lines[1]);
    // The first two bytes of the decoded line name the algorithm; changing the second leaves a
    // name that is not known.
    signatureLine[1] = 'X';
    lines[1] = signatureLine.toBase64();
    QString error;
    // The refusal has to come from parsing, before any key or message is involved.
    EXPECT_FALSE(Minisign::parseSignature(QString::fromLatin1(lines.join('\n').toBase64()), &error));
    EXPECT_TRUE(error.contains(QLatin1String("unknown algorithm"))) << error.toStdString();
}
