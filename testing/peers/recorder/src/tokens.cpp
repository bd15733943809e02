/*
 * Turns (station, time) pairs into 56-character base64 tokens and back with AES-256-GCM, under a
 * 32-byte key that FromKeyFile either reads from a file or makes and stores there. A sealed token
 * is a fresh 12-byte nonce, the 12 encrypted content bytes and the 16-byte tag, 40 bytes in all.
 * Open reverses each step and answers nothing on a wrong length, a failed decode or a tag that
 * does not check. A sealer comes only from FromKeyFile, the one place its key is filled.
 */
#include "tokens.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace recorder {

namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kPlainBytes = 12;  // int32 station + int64 time
constexpr int kSealedBytes = kNonceBytes + kPlainBytes + kTagBytes;
// Base64 pads 40 bytes up to 14 groups of three (42 bytes), each giving 4 characters, so 56; the
// header's kTokenChars must agree.
static_assert((kSealedBytes + 2) / 3 * 4 == kTokenChars);

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::optional<TokenSealer> TokenSealer::FromKeyFile(const std::filesystem::path& file, std::string* error) {
    TokenSealer sealer;
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // A file shorter than 32 bytes is refused, not padded into a key.
        const ssize_t n = read(fd, sealer.key_, sizeof sealer.key_);
        close(fd);
        if (n == static_cast<ssize_t>(sizeof sealer.key_)) return sealer;
        *error = "The key file " + file.string() + " does not hold a 32-byte key.";
        return std::nullopt;
    }
    if (RAND_bytes(sealer.key_, sizeof sealer.key_) != 1) {
        *error = "No random bytes for a new key.";
        return std::nullopt;
    }
    // O_EXCL makes creation fail if the file appeared after the failed open above, so two
    // processes never both write a key; the EEXIST case then reads the other's.
    fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another process may have made it meanwhile: read that one.
        if (errno == EEXIST) return FromKeyFile(file, error);
        *error = "Cannot create the key file " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const bool written = write(fd, sealer.key_, sizeof sealer.key_) == static_cast<ssize_t>(sizeof sealer.key_);
    close(fd);
    if (!written) {
        *error = "Cannot write the key file " + file.string() + ".";
        return std::nullopt;
    }
    return sealer;
}

std::string TokenSealer::Seal(const TokenContent& content) const {
    unsigned char sealed[kSealedBytes];
    unsigned char plain[kPlainBytes];
    // Host byte order: station in bytes 0-3, time in 4-11; Open reads them back at the same
    // offsets.
    std::memcpy(plain, &content.station, 4);
    std::memcpy(plain + 4, &content.time, 8);
    // The nonce leads the sealed bytes and serves as the IV, so two seals of the same content
    // differ.
    RAND_bytes(sealed, kNonceBytes);
    Context ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_, sealed);
    EVP_EncryptUpdate(ctx.get(), sealed + kNonceBytes, &n, plain, kPlainBytes);
    // GCM adds no bytes at the end, so Update already wrote all 12 and the tag follows directly.
    EVP_EncryptFinal_ex(ctx.get(), sealed + kNonceBytes + n, &n);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, sealed + kNonceBytes + kPlainBytes);
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte.
    unsigned char text[kTokenChars + 1];
    EVP_EncodeBlock(text, sealed, kSealedBytes);
    return std::string(reinterpret_cast<const char*>(text), kTokenChars);
}

std::optional<TokenContent> TokenSealer::Open(const std::string& token) const {
    if (token.size() != kTokenChars) return std::nullopt;
    unsigned char sealed[kSealedBytes + 2];
    const int decoded = EVP_DecodeBlock(sealed, reinterpret_cast<const unsigned char*>(token.data()), kTokenChars);
    // 56 characters decode to 42 bytes; two are the padding.
    if (decoded != kSealedBytes + 2) return std::nullopt;
    Context ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    unsigned char plain[kPlainBytes];
    int n = 0;
    // The tag is set before DecryptFinal, which checks it; a changed character, another key or
    // another nonce fails there, so no content is returned.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_, sealed) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain, &n, sealed + kNonceBytes, kPlainBytes) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes,
                            sealed + kNonceBytes + kPlainBytes) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain + n, &n) != 1)
        return std::nullopt;
    TokenContent content{};
    std::memcpy(&content.station, plain, 4);
    std::memcpy(&content.time, plain + 4, 8);
    return content;
}

}  // namespace recorder
