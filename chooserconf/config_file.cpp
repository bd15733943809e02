#include "config_file.h"

#include "winfile.h"
#include "winhandle.h"

namespace chooserconf {
namespace {

// The name the new content is written under until it is whole.
constexpr char16_t kPendingSuffix[] = u".new";

// Writes and flushes the pending file; false with the last error set when any step fails.
bool WritePending(const std::u16string& pending, const std::string& text) {
    HANDLE file = CreateFileW(pending.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    ok = ok && FlushFileBuffers(file);
    // A close can report a late write failure too; the first failure's code is the one kept.
    const DWORD firstError = GetLastError();
    const bool closed = CloseHandle(file);
    if (!ok) SetLastError(firstError);
    return ok && closed;
}

}  // namespace

bool ReplaceFileContent(const std::u16string& name, const std::string& text, DWORD* error) {
    const std::u16string pending = name + kPendingSuffix;
    if (WritePending(pending, text) &&
        MoveFileExW(pending.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error) *error = GetLastError();
    DeleteFileW(pending.c_str());  // what was written of it, if it could be made at all
    return false;
}

}  // namespace chooserconf
