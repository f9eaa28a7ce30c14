/*
 * Turns the Base64 text of minisign key and signature files into plain structs, and checks a
 * signature over a message with libsodium. Both parsers take the same path: decode the outer
 * Base64, split the text into an exact number of lines, then decode the Base64 lines inside it and
 * check their sizes. Verification hands raw pointers to libsodium without measuring the key or the
 * signatures again, so its structs have to come from these parsers. No state is kept between
 * calls.
 */
#include "services/minisign.h"

#include <QList>

#include <sodium.h>

#include <algorithm>

namespace quillora {

namespace {

constexpr qsizetype KeyIdBytes = 8;
// Two algorithm letters, the key id and the Ed25519 key: 2 + 8 + 32 = 42 bytes after decoding. A
// signature line holds 2 + 8 + 64 = 74.
constexpr qsizetype PublicKeyLineBytes = 2 + KeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype SignatureLineBytes = 2 + KeyIdBytes + crypto_sign_BYTES;

const QByteArray UntrustedPrefix = QByteArrayLiteral("untrusted comment: ");
const QByteArray TrustedPrefix = QByteArrayLiteral("trusted comment: ");

// Strict decoding: one invalid character fails the whole text instead of being skipped, and text
// that decodes to nothing counts as a failure too.
std::optional<QByteArray> decodeBase64(const QByteArray &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

// The lines of a key or signature file, without their line ends; the file must end in one.
std::optional<QList<QByteArray>> fileLines(const QString &base64File, qsizetype count)
{
    const auto file = decodeBase64(base64File.trimmed().toLatin1());
    if (!file || !file->endsWith('\n'))
        return std::nullopt;
    // The final newline goes first, because split() would otherwise return an empty last element
    // and a two-line file would count as three.
    QList<QByteArray> lines = file->chopped(1).split('\n');
    if (lines.size() != count)
        return std::nullopt;
    // In a file with CRLF line ends the carriage return is still there after the split, and the
    // strict decoder would refuse a Base64 line that ends in one.
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// Minisign shows key ids as a little-endian 64-bit number in upper-case hexadecimal.
QString keyIdText(const QByteArray &keyId)
{
    QByteArray reversed = keyId;
    // Key id bytes 01 02 03 04 05 06 07 08 are shown as 0807060504030201.
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

// Returns false so that verify() can set the text and return in one statement; the parsers use it
// for the text alone.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::optional<MinisignPublicKey> Minisign::parsePublicKey(const QString &base64File, QString *error)
{
    const auto lines = fileLines(base64File, 2);
    if (!lines || !lines->at(0).startsWith(UntrustedPrefix)) {
        fail(error, QStringLiteral("The update public key is not a minisign public key file"));
        return std::nullopt;
    }
    const auto keyLine = decodeBase64(lines->at(1));
    if (!keyLine || keyLine->size() != PublicKeyLineBytes || !keyLine->startsWith("Ed")) {
        fail(error, QStringLiteral("The update public key is not an Ed25519 minisign key"));
        return std::nullopt;
    }
    // Bytes 0-1 are the letters, 2-9 the key id and 10-41 the key.
    return MinisignPublicKey{keyLine->mid(2, KeyIdBytes), keyLine->mid(2 + KeyIdBytes)};
}

std::optional<MinisignSignature> Minisign::parseSignature(const QString &base64File, QString *error)
{
    const auto lines = fileLines(base64File, 4);
    if (!lines || !lines->at(0).startsWith(UntrustedPrefix) || !lines->at(2).startsWith(TrustedPrefix)) {
        fail(error, QStringLiteral("The installer's signature is not a minisign signature file"));
        return std::nullopt;
    }
    const auto signatureLine = decodeBase64(lines->at(1));
    const auto globalSignature = decodeBase64(lines->at(3));
    // Both signatures must be exactly 64 bytes here, since libsodium later reads that many
    // whatever the array holds.
    if (!signatureLine || signatureLine->size() != SignatureLineBytes || !globalSignature
        || globalSignature->size() != crypto_sign_BYTES) {
        fail(error, QStringLiteral("The installer's signature is damaged"));
        return std::nullopt;
    }
    const QByteArray algorithm = signatureLine->left(2);
    if (algorithm != "Ed" && algorithm != "ED") {
        fail(error, QStringLiteral("The installer's signature uses an unknown algorithm"));
        return std::nullopt;
    }
    // The trusted comment is kept without its prefix, because the global signature covers only the
    // text after it.
    return MinisignSignature{algorithm == "ED", signatureLine->mid(2, KeyIdBytes), signatureLine->mid(2 + KeyIdBytes),
                             lines->at(2).mid(TrustedPrefix.size()), *globalSignature};
}

bool Minisign::verify(const MinisignPublicKey &key, const MinisignSignature &signature, const QByteArray &message,
                      QString *error)
{
    // A repeated call returns 1 rather than 0, so only a negative result is a failure.
    if (sodium_init() < 0)
        return fail(error, QStringLiteral("The signature check could not start (libsodium failed to initialise)"));
    // Comparing ids only gives a clearer error for a wrong key; the proof is in the signature
    // checks below.
    if (signature.keyId != key.keyId) {
        return fail(error, QStringLiteral("The installer was signed with another key (key ID %1, expected %2)")
                               .arg(keyIdText(signature.keyId), keyIdText(key.keyId)));
    }
    const auto *publicKey = reinterpret_cast<const unsigned char *>(key.key.constData());

    QByteArray signedBytes = message;
    if (signature.prehashed) {
        // BYTES_MAX is 64, which makes this BLAKE2b-512; the null key of length 0 selects plain,
        // unkeyed hashing.
        signedBytes = QByteArray(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
        crypto_generichash(reinterpret_cast<unsigned char *>(signedBytes.data()), signedBytes.size(),
                           reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nullptr, 0);
    }
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.signature.constData()),
                                    reinterpret_cast<const unsigned char *>(signedBytes.constData()),
                                    signedBytes.size(), publicKey)
        != 0) {
        return fail(error, QStringLiteral("The installer's signature does not match the downloaded file"));
    }

    // The signed data is the 64 signature bytes followed directly by the comment, so a comment
    // taken from another signature fails here.
    const QByteArray global = signature.signature + signature.trustedComment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.globalSignature.constData()),
                                    reinterpret_cast<const unsigned char *>(global.constData()), global.size(),
                                    publicKey)
        != 0) {
        return fail(error, QStringLiteral("The trusted comment of the installer's signature has been altered"));
    }
    return true;
}

} // namespace quillora
