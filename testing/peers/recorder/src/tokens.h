#pragma once
// Request tokens for port 4010: (station, time) sealed with AES-256-GCM under the peer's key, in
// base64 so that scripts can hand them over as text. Every token has kTokenChars characters.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace recorder {

inline constexpr size_t kTokenChars = 56;

struct TokenContent {
    int32_t station;
    int64_t time;
};

class TokenSealer {
public:
    // Reads the 32-byte key from the file, or makes one and writes it (owner-only) when absent.
    // Empty when the file can neither be read nor made.
    static std::optional<TokenSealer> FromKeyFile(const std::filesystem::path& file, std::string* error);

    std::string Seal(const TokenContent& content) const;
    // Empty when the token was changed, sealed under another key or is no token at all.
    std::optional<TokenContent> Open(const std::string& token) const;

private:
    unsigned char key_[32];
};

}  // namespace recorder
