/*
 * Finds the spot-search host by reading a small XML configuration from the common application-data
 * folder and taking the trimmed text of its top-level SpotSearchServer element. Every failure
 * along the way gives an empty string, never an error.
 */
#include "SpotSearchHost.h"

#include <tinyxml2.h>

#include "shlobj.h"
#include "utf.h"
#include "winfile.h"
#include "winhandle.h"

namespace spotchooser {
namespace {

// Larger files are no configuration of ours.
constexpr DWORD kMaxConfigBytes = 1 << 20;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

}  // namespace

std::u16string SpotSearchHostFromXml(const std::string& bytes) {
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return {};
    const tinyxml2::XMLElement* element = document.FirstChildElement("SpotSearchServer");
    if (!element) return {};
    // An element with no text reads as empty, so the conversion never gets a null pointer.
    std::u16string host = platform::Utf8ToUtf16(element->GetText() ? element->GetText() : "");
    size_t start = 0, end = host.size();
    while (start < end && IsBlank(host[start])) ++start;
    while (end > start && IsBlank(host[end - 1])) --end;
    return host.substr(start, end - start);
}

std::u16string ReadSpotSearchHost() {
    char16_t folder[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder))) return {};
    std::u16string path = folder;
    path += u"\\Northfold\\SpotPickList.config";
    // Longer paths are refused before any open is tried.
    if (path.size() > MAX_PATH) return {};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // The size test runs before each append, so at most one 4096-byte chunk past the limit is read
    // before the loop stops and the check below rejects the file.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0 && bytes.size() <= kMaxConfigBytes)
        bytes.append(buffer, got);
    CloseHandle(file);
    if (bytes.size() > kMaxConfigBytes) return {};
    return SpotSearchHostFromXml(bytes);
}

}  // namespace spotchooser
