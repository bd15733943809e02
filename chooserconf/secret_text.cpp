/*
 * Turns a password into text that only Windows data protection can turn back, and back again.
 * ProtectPassword seals the password's UTF-16 bytes with CryptProtectData and stores the blob as
 * padded base64; RevealPassword decodes and unseals it. A stored value that is not base64 or
 * decodes shorter than kSmallestSeal is taken as a plain password, and one that fails to unseal is
 * returned marked unreadable with its error code.
 */
#include "secret_text.h"

#include <vector>

#include "dpapi.h"
#include "utf.h"
#include "winlasterror.h"

namespace chooserconf {
namespace {

// Sealing adds at least a nonce and an authentication tag to the password: no sealed value is
// shorter than this, and a password typed by hand is seldom 44 characters of padded base64.
constexpr std::size_t kSmallestSeal = 32;

// The standard base64 alphabet, indexed by a 6-bit value.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters, the last group padded with '='; e.g. the single byte 0x4D
// gives indices 19 and 16, so "TQ==".
std::string Encode(const BYTE* data, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        std::uint32_t v = std::uint32_t(data[i]) << 16;
        if (i + 1 < size) v |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) v |= data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Fails on empty text, a length not a multiple of 4, a character outside the alphabet, a padded
// third without a padded fourth, or padding before the last group.
bool Decode(std::string_view text, std::vector<BYTE>& out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int a = value(text[i]), b = value(text[i + 1]);
        bool pad2 = text[i + 2] == '=', pad3 = text[i + 3] == '=';
        int c = pad2 ? 0 : value(text[i + 2]), d = pad3 ? 0 : value(text[i + 3]);
        if (a < 0 || b < 0 || c < 0 || d < 0 || (pad2 && !pad3) || ((pad2 || pad3) && i + 4 != text.size())) return false;
        std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | std::uint32_t(d);
        out.push_back(static_cast<BYTE>(v >> 16));
        if (!pad2) out.push_back(static_cast<BYTE>(v >> 8));
        if (!pad3) out.push_back(static_cast<BYTE>(v));
    }
    return true;
}

}  // namespace

bool ProtectPassword(std::u16string_view password, std::string& stored, DWORD* error) {
    stored.clear();
    if (error) *error = ERROR_SUCCESS;
    if (password.empty()) return true;
    // Two bytes per character, low byte first: u'A' becomes 0x41, 0x00.
    std::vector<BYTE> plain(password.size() * 2);
    for (std::size_t i = 0; i < password.size(); ++i) {
        plain[2 * i] = static_cast<BYTE>(password[i] & 0xFF);
        plain[2 * i + 1] = static_cast<BYTE>(password[i] >> 8);
    }
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, u"Chooserconf", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        if (error) *error = GetLastError();
        return false;
    }
    stored = Encode(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
}

StoredPassword RevealPassword(std::string_view stored) {
    std::vector<BYTE> sealed;
    // A value such as a 7-character typed password fails the length-of-4 check and is returned as
    // plain text, readable.
    if (!Decode(stored, sealed) || sealed.size() < kSmallestSeal) return {platform::Utf8ToUtf16(stored)};
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), sealed.data()};
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return {std::u16string(), true, GetLastError()};
    StoredPassword result;
    // Bytes are paired back low byte first; an odd trailing byte is dropped.
    for (DWORD i = 0; i + 1 < out.cbData; i += 2)
        result.password += static_cast<char16_t>(out.pbData[i] | (out.pbData[i + 1] << 8));
    LocalFree(out.pbData);
    return result;
}

}  // namespace chooserconf
