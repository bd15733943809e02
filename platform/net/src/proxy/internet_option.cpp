// InternetQueryOptionW/A on no Internet handle: the proxy options.
#include <cstring>
#include <string>

#include "platform_net.h"
#include "utf.h"
#include "winerror.h"
#include "wininet.h"
#include "winlasterror.h"

namespace {

template <class Char>
struct Texts {
    std::basic_string<Char> proxy;
    std::basic_string<Char> bypass;
    std::basic_string<Char> user;
    std::basic_string<Char> password;
};

Texts<char16_t> TextsOf(platform::ProxySettings settings, char16_t) {
    return {std::move(settings.proxy), std::move(settings.proxy_bypass), std::move(settings.user_name),
            std::move(settings.password)};
}

Texts<char> TextsOf(const platform::ProxySettings& settings, char) {
    return {platform::Utf16ToUtf8(settings.proxy), platform::Utf16ToUtf8(settings.proxy_bypass),
            platform::Utf16ToUtf8(settings.user_name), platform::Utf16ToUtf8(settings.password)};
}

BOOL Refuse(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Checks the room, answering the bytes needed when it is short.
bool HasRoom(LPVOID buffer, LPDWORD length, std::size_t needed) {
    if (!buffer || *length < needed) {
        *length = static_cast<DWORD>(needed);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    return true;
}

template <class Info, class Char>
BOOL Query(HINTERNET internet, DWORD option, LPVOID buffer, LPDWORD length) {
    if (!length) return Refuse(ERROR_INVALID_PARAMETER);
    if (internet) return Refuse(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    if (option != INTERNET_OPTION_PROXY && option != INTERNET_OPTION_PROXY_USERNAME &&
        option != INTERNET_OPTION_PROXY_PASSWORD)
        return Refuse(ERROR_INTERNET_INVALID_OPTION);

    const platform::ProxySettings settings = platform::CurrentProxySettings();
    const Texts<Char> texts = TextsOf(settings, Char{});

    if (option != INTERNET_OPTION_PROXY) {
        const auto& text = option == INTERNET_OPTION_PROXY_USERNAME ? texts.user : texts.password;
        const std::size_t bytes = text.size() * sizeof(Char);
        if (!HasRoom(buffer, length, bytes + sizeof(Char))) return FALSE;
        std::memcpy(buffer, text.c_str(), bytes + sizeof(Char));
        *length = static_cast<DWORD>(bytes);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }

    const auto text_bytes = [](const std::basic_string<Char>& text) {
        return text.empty() ? 0 : (text.size() + 1) * sizeof(Char);
    };
    const std::size_t needed = sizeof(Info) + text_bytes(texts.proxy) + text_bytes(texts.bypass);
    if (!HasRoom(buffer, length, needed)) return FALSE;
    auto* bytes = static_cast<unsigned char*>(buffer);
    Info info{};
    info.dwAccessType = settings.access_type;
    std::size_t at = sizeof(Info);
    for (auto [text, target] :
         {std::pair{&texts.proxy, &info.lpszProxy}, std::pair{&texts.bypass, &info.lpszProxyBypass}}) {
        if (text->empty()) continue;
        std::memcpy(bytes + at, text->c_str(), text_bytes(*text));
        *target = reinterpret_cast<const Char*>(bytes + at);
        at += text_bytes(*text);
    }
    std::memcpy(buffer, &info, sizeof(info));
    *length = static_cast<DWORD>(needed);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

extern "C" {

BOOL InternetQueryOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
    try {
        return Query<INTERNET_PROXY_INFOW, char16_t>(hInternet, dwOption, lpBuffer, lpdwBufferLength);
    } catch (...) {
        return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    }
}

BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
    try {
        return Query<INTERNET_PROXY_INFOA, char>(hInternet, dwOption, lpBuffer, lpdwBufferLength);
    } catch (...) {
        return Refuse(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // extern "C"
