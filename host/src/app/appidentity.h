#pragma once

// The program's identity, fixed at build time. The identifier keys the single-instance
// socket and the web view's per-user storage, so changing it loses the user's settings.
namespace quillora::identity {

inline constexpr char ProductName[] = "Quillora";
inline constexpr char Version[] = "1.16.1";
inline constexpr char Identifier[] = "qlr.quillora.desktop";

inline constexpr char UpdateOrigin[] = QUILLORA_UPDATE_ORIGIN;
inline constexpr char Website[] = QUILLORA_WEBSITE;
inline constexpr char UpdateEndpoint[] = QUILLORA_UPDATE_ENDPOINT;
inline constexpr char UpdatePublicKey[] = QUILLORA_UPDATE_PUBLIC_KEY;

} // namespace quillora::identity
