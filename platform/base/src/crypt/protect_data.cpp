// CryptProtectData/CryptUnprotectData: AES-256-GCM under the root's master key; the blob layout
// is described in dpapi.h.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dpapi.h"
#include "master_key.h"
#include "utf.h"
#include "winlasterror.h"

namespace {

// Written as the blob's first byte; Unprotect refuses any blob whose first byte differs.
constexpr BYTE kVersion = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// The header is one version byte, the 12-byte nonce, then the description's length as 4
// little-endian bytes. With a 2-byte description, the sealed bytes start at offset 19.
constexpr std::size_t kHeaderSize = 1 + kNonceSize + 4;  // before the description

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Wipes secrets when they go out of scope.
class SecretBytes {
public:
    explicit SecretBytes(std::size_t size) : bytes_(size) {}
    ~SecretBytes() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    unsigned char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

// Holds the loaded master key and zeroes it on every exit from Protect or Unprotect, including the
// early returns through Fail.
class ScopedKey {
public:
    ~ScopedKey() { OPENSSL_cleanse(key.data(), key.size()); }
    platform::detail::MasterKey key{};
};

// The additional authenticated data: everything before the sealed bytes, then the entropy.
std::vector<unsigned char> AssociatedData(const BYTE* header, std::size_t header_size, const DATA_BLOB* entropy) {
    // The header and description are authenticated but not encrypted, so changing either makes the
    // tag check fail.
    std::vector<unsigned char> aad(header, header + header_size);
    // A null entropy and an empty one both give length 0, so they authenticate alike.
    DWORD length = entropy ? entropy->cbData : 0;
    for (int i = 0; i < 4; ++i) aad.push_back(static_cast<unsigned char>(length >> (8 * i)));
    if (length) aad.insert(aad.end(), entropy->pbData, entropy->pbData + length);
    return aad;
}

// Refuses a null blob, or a nonzero size with no data; a zero size with a null pointer is
// accepted.
bool ValidBlob(const DATA_BLOB* blob) { return blob && !(blob->cbData && !blob->pbData); }

// One GCM pass. Encrypting writes the tag, decrypting checks it.
bool RunGcm(bool encrypt, const platform::detail::MasterKey& key, const unsigned char* nonce,
            const std::vector<unsigned char>& aad, const unsigned char* in, std::size_t size, unsigned char* out,
            unsigned char* tag) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return false;
    int length = 0;
    // The nonce length is set before the key and nonce are supplied. The AAD goes in with a null
    // output, which is how EVP takes additional data.
    const int ok =
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce, encrypt ? 1 : 0) == 1 &&
        (aad.empty() || EVP_CipherUpdate(context.get(), nullptr, &length, aad.data(), static_cast<int>(aad.size())) == 1);
    if (!ok) return false;
    // EVP takes int lengths; feed large inputs in pieces.
    constexpr std::size_t kPiece = 1u << 30;
    // GCM output matches input byte for byte, so each piece lands at the same offset in `out`. A
    // DWORD-sized input needs at most four pieces of 2^30 bytes.
    for (std::size_t done = 0; done < size; done += kPiece) {
        int piece = static_cast<int>(std::min(kPiece, size - done));
        if (EVP_CipherUpdate(context.get(), out + done, &length, in + done, piece) != 1) return false;
    }
    // When decrypting, the expected tag must be set before Final, which then fails on a mismatch.
    if (!encrypt && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1)
        return false;
    unsigned char final_block[16];
    if (EVP_CipherFinal_ex(context.get(), final_block, &length) != 1) return false;
    // When encrypting, the tag exists only after Final.
    return !encrypt || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

BOOL Protect(const DATA_BLOB* in, LPCWSTR description, const DATA_BLOB* entropy, DATA_BLOB* out) {
    const std::string text = description ? platform::Utf16ToUtf8(description) : std::string();
    // The sum is computed in 64 bits because the blob's size must fit a DWORD. An input of
    // 0xFFFFFFF0 bytes plus 33 bytes of header and tag goes over and is refused.
    const std::uint64_t total = kHeaderSize + text.size() + std::uint64_t(in->cbData) + kTagSize;
    if (total > 0xFFFFFFFFu) return Fail(ERROR_INVALID_PARAMETER);

    // The key is loaded only after the size check, so an oversized request never touches the key
    // file.
    ScopedKey key;
    if (DWORD error = platform::detail::LoadMasterKey(key.key); error != ERROR_SUCCESS) return Fail(error);

    std::vector<BYTE> blob(static_cast<std::size_t>(total));
    blob[0] = kVersion;
    // Each blob gets a fresh random nonce, since repeating a nonce under the same key breaks GCM.
    if (RAND_bytes(blob.data() + 1, static_cast<int>(kNonceSize)) != 1) return Fail(ERROR_INTERNAL_ERROR);
    const DWORD text_size = static_cast<DWORD>(text.size());
    for (int i = 0; i < 4; ++i) blob[1 + kNonceSize + i] = static_cast<BYTE>(text_size >> (8 * i));
    std::memcpy(blob.data() + kHeaderSize, text.data(), text.size());
    const std::size_t sealed_at = kHeaderSize + text.size();
    const auto aad = AssociatedData(blob.data(), sealed_at, entropy);
    // The ciphertext is written right after the description and the tag after the ciphertext,
    // giving header | description | ciphertext | tag.
    if (!RunGcm(true, key.key, blob.data() + 1, aad, in->pbData, in->cbData, blob.data() + sealed_at,
                blob.data() + sealed_at + in->cbData))
        return Fail(ERROR_INTERNAL_ERROR);

    // The result is allocated with LocalAlloc so the caller frees it with LocalFree.
    auto* result = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, blob.size()));
    if (!result) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    std::memcpy(result, blob.data(), blob.size());
    out->cbData = static_cast<DWORD>(blob.size());
    out->pbData = result;
    return TRUE;
}

BOOL Unprotect(const DATA_BLOB* in, LPWSTR* description, const DATA_BLOB* entropy, DATA_BLOB* out) {
    const BYTE* blob = in->pbData;
    const std::size_t size = in->cbData;
    // The smallest valid blob is 33 bytes: a 17-byte header plus a 16-byte tag.
    if (size < kHeaderSize + kTagSize || blob[0] != kVersion) return Fail(ERROR_INVALID_DATA);
    DWORD text_size = 0;
    for (int i = 0; i < 4; ++i) text_size |= DWORD(blob[1 + kNonceSize + i]) << (8 * i);
    // This bound keeps sealed_size from going negative. The subtraction itself cannot underflow
    // after the size check above.
    if (text_size > size - kHeaderSize - kTagSize) return Fail(ERROR_INVALID_DATA);
    const std::size_t sealed_at = kHeaderSize + text_size;
    const std::size_t sealed_size = size - sealed_at - kTagSize;

    ScopedKey key;
    if (DWORD error = platform::detail::LoadMasterKey(key.key); error != ERROR_SUCCESS) return Fail(error);

    // At least one byte is allocated so that data() points somewhere even for an empty plaintext.
    SecretBytes plain(sealed_size ? sealed_size : 1);
    unsigned char tag[kTagSize];
    std::memcpy(tag, blob + sealed_at + sealed_size, kTagSize);
    const auto aad = AssociatedData(blob, sealed_at, entropy);
    // Tampering, the wrong entropy or a different master key all end here as ERROR_INVALID_DATA.
    if (!RunGcm(false, key.key, blob + 1, aad, blob + sealed_at, sealed_size, plain.data(), tag))
        return Fail(ERROR_INVALID_DATA);

    LPWSTR text_out = nullptr;
    if (description) {
        // The description is decoded only after the tag has authenticated it.
        std::u16string text = platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(blob + kHeaderSize), text_size));
        text_out = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(char16_t)));
        if (!text_out) return Fail(ERROR_NOT_ENOUGH_MEMORY);
        std::memcpy(text_out, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
    // An empty plaintext still gets a one-byte allocation, while cbData stays 0.
    auto* result = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, sealed_size ? sealed_size : 1));
    if (!result) {
        // The description is freed here, so a failure returns nothing the caller must release.
        LocalFree(text_out);
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    std::memcpy(result, plain.data(), sealed_size);
    out->cbData = static_cast<DWORD>(sealed_size);
    out->pbData = result;
    // The description pointer is set only on success.
    if (description) *description = text_out;
    return TRUE;
}

}  // namespace

extern "C" {

BOOL CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* optionalEntropy, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                      DWORD, DATA_BLOB* dataOut) {
    // The output is cleared before validation, so a failed call never leaves a stale pointer or
    // size behind.
    if (dataOut) *dataOut = DATA_BLOB{0, nullptr};
    if (!ValidBlob(dataIn) || !dataOut || (optionalEntropy && !ValidBlob(optionalEntropy)))
        return Fail(ERROR_INVALID_PARAMETER);
    // Exceptions such as bad_alloc are turned into a last error because they must not cross the C
    // boundary.
    try {
        return Protect(dataIn, description, optionalEntropy, dataOut);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* optionalEntropy, PVOID,
                        CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB* dataOut) {
    if (dataOut) *dataOut = DATA_BLOB{0, nullptr};
    // The description pointer is cleared up front for the same reason as the output.
    if (description) *description = nullptr;
    if (!ValidBlob(dataIn) || !dataOut || (optionalEntropy && !ValidBlob(optionalEntropy)))
        return Fail(ERROR_INVALID_PARAMETER);
    try {
        return Unprotect(dataIn, description, optionalEntropy, dataOut);
    } catch (...) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // extern "C"
