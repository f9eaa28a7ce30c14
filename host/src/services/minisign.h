#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora {

// A minisign public key: the 8-byte key id and the 32-byte Ed25519 key.
struct MinisignPublicKey {
    QByteArray keyId;
    QByteArray key;
};

// A minisign signature file: the signature of the file (of its bytes with the legacy "Ed"
// algorithm, of their BLAKE2b-512 hash with the pre-hashed "ED" one), the trusted comment
// and the global signature that binds that comment to the signature.
struct MinisignSignature {
    bool prehashed = false;
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment;
    QByteArray globalSignature;
};

// Reading and checking minisign keys and signatures. Keys and signatures are handed over as
// the Base64 text of the whole key or signature file, as update manifests carry them.
// Every failure comes with its error text.
class Minisign
{
public:
    static std::optional<MinisignPublicKey> parsePublicKey(const QString &base64File, QString *error);
    static std::optional<MinisignSignature> parseSignature(const QString &base64File, QString *error);

    // True only when the signature was made by `key` over `message` and its trusted comment
    // carries a valid global signature.
    static bool verify(const MinisignPublicKey &key, const MinisignSignature &signature, const QByteArray &message,
                       QString *error);
};

} // namespace quillora
