/*
 * Finds the folder that untrusted callers' files go into and creates the parent folders of a file
 * before it is written.
 */
#include "save_folder.h"

#include "shlobj.h"
#include "winerror.h"
#include "winreg.h"

namespace clipkeeper {

std::u16string SaveFolder() {
    if (auto set = platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Northfold\\Clipkeeper", u"SaveFolder");
        set && !set->empty())
        return *set;
    WCHAR documents[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents))) return u"Clipkeeper";
    return std::u16string(documents) + u"/Clipkeeper";
}

HRESULT EnsureFolderFor(const std::u16string& file) {
    const size_t slash = file.find_last_of(u"/\\");
    // No folder is needed when the name has no separator or only a leading one, as in "a.wav" or
    // "/a.wav".
    if (slash == std::u16string::npos || slash == 0) return S_OK;
    const int error = SHCreateDirectoryExW(nullptr, file.substr(0, slash).c_str(), nullptr);
    return error == ERROR_SUCCESS || error == ERROR_ALREADY_EXISTS ? S_OK : HRESULT_FROM_WIN32(error);
}

}  // namespace clipkeeper
