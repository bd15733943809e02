#include "config_file.h"

#include "winfile.h"
#include "winhandle.h"

namespace chooserconf {
namespace {

// The name the new content is written under until it is whole.
constexpr char16_t kPendingSuffix[] = u".new";

// Writes and flushes the pending file; false with the last error set when any step fails.
// `like`, the file it will replace (or null), gives it its permissions and owner from its
// making on, so a private file's text never lies readable by others.
bool WritePending(const std::u16string& pending, const std::string& text, HANDLE like) {
    // A link planted under the pending name is refused, not followed: the save would otherwise
    // write wherever it points.
    HANDLE file = CreateFileW(pending.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, like);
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

// Puts the pending file in the file's place, on the disk when it returns. An existing file
// hands its permissions and owner on, so a file kept private stays private.
bool PutInPlace(const std::u16string& pending, const std::u16string& name) {
    if (ReplaceFileW(name.c_str(), pending.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) return true;
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    return MoveFileExW(pending.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Whether the pending file has gone: a failure then came after the rename, from flushing the folder.
bool PendingGone(const std::u16string& pending) {
    const DWORD error = GetLastError();
    const bool gone = GetFileAttributesW(pending.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
    SetLastError(error);
    return gone;
}

SaveOutcome Failed(DWORD* error, SaveOutcome outcome) {
    if (error) *error = GetLastError();
    return outcome;
}

}  // namespace

SaveOutcome ReplaceFileContent(const std::u16string& name, const std::string& text, DWORD* error) {
    const std::u16string pending = name + kPendingSuffix;
    // The file as it stands, read for its permissions and owner; a link is not followed.
    HANDLE current = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (current == INVALID_HANDLE_VALUE && GetLastError() == ERROR_STOPPED_ON_SYMLINK)
        return Failed(error, SaveOutcome::FileIsLink);
    // One that cannot be read hands its access on at the rename instead.
    const bool written = WritePending(pending, text, current == INVALID_HANDLE_VALUE ? nullptr : current);
    if (current != INVALID_HANDLE_VALUE) {
        const DWORD writeError = GetLastError();
        CloseHandle(current);
        SetLastError(writeError);
    }
    if (written && PutInPlace(pending, name)) return SaveOutcome::Saved;
    if (written && PendingGone(pending)) return Failed(error, SaveOutcome::SavedNotFlushed);
    const DWORD failure = GetLastError();
    if (error) *error = failure;
    // What was written of it, if it could be made at all; a link found there is left alone.
    if (failure == ERROR_STOPPED_ON_SYMLINK) return SaveOutcome::PendingIsLink;
    DeleteFileW(pending.c_str());
    return SaveOutcome::NotWritten;
}

}  // namespace chooserconf
