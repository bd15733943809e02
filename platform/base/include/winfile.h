#pragma once
// Files and folders with the platform's calls over POSIX.
//
// Rules of this platform:
// - Paths: "\" is a separator like "/" (every "\" becomes "/"); there are no drive letters.
//   Paths this layer returns (current directory, temporary folder, full path names) use "/".
// - Share modes are honoured between this layer's own handles within one process: an open
//   whose access the existing opens do not share, or whose share mode refuses their access,
//   fails with ERROR_SHARING_VIOLATION (32), as do DeleteFile and MoveFile(Ex) of a file open
//   without FILE_SHARE_DELETE. Other processes and other ways of opening files are not seen.
// - New files are made with mode 0644 and folders with 0755 (less by the umask): never
//   world-writable. Security attributes are not applied.
// - Errors: errno becomes the platform's code (ENOENT 2 or 3 when a folder on the way is
//   missing, EACCES/EPERM 5, EEXIST 80 or 183, ENOSPC 112, ...). File handles are kernel objects
//   (CloseHandle) but cannot be waited on; OVERLAPPED gives the offset of a synchronous call.

#include <string>
#include <string_view>

#include "winhandle.h"
#include "wintypes.h"

#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000u
#endif
#ifndef GENERIC_WRITE
#define GENERIC_WRITE 0x40000000u
#endif
#ifndef GENERIC_EXECUTE
#define GENERIC_EXECUTE 0x20000000u
#endif
#ifndef GENERIC_ALL
#define GENERIC_ALL 0x10000000u
#endif
#ifndef FILE_READ_DATA
#define FILE_READ_DATA 0x0001u
#endif
#ifndef FILE_WRITE_DATA
#define FILE_WRITE_DATA 0x0002u
#endif
#ifndef FILE_APPEND_DATA
#define FILE_APPEND_DATA 0x0004u
#endif
#ifndef DELETE
#define DELETE 0x00010000u
#endif

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
// A name that is a symbolic link is not followed: the open fails with ERROR_STOPPED_ON_SYMLINK.
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define REPLACEFILE_WRITE_THROUGH 0x00000001u

#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_HANDLE_DISK_FULL
#define ERROR_HANDLE_DISK_FULL 39L
#endif
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif

// The offset of a ReadFile/WriteFile call (and where its result is recorded).
struct OVERLAPPED {
    ULONG_PTR Internal;      // status: 0 once done
    ULONG_PTR InternalHigh;  // bytes transferred
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        } s;
        PVOID Pointer;
    } u;
    HANDLE hEvent;  // set when the call completes, when given
};
using LPOVERLAPPED = OVERLAPPED*;

extern "C" {
PLATFORM_API HANDLE CreateFileW(LPCWSTR name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                                DWORD creation_disposition, DWORD flags_and_attributes, HANDLE template_file);
PLATFORM_API HANDLE CreateFileA(LPCSTR name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES attributes,
                                DWORD creation_disposition, DWORD flags_and_attributes, HANDLE template_file);
PLATFORM_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes_to_read, LPDWORD bytes_read, LPOVERLAPPED overlapped);
PLATFORM_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written,
                            LPOVERLAPPED overlapped);
PLATFORM_API DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD move_method);
PLATFORM_API BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD move_method);
PLATFORM_API BOOL SetEndOfFile(HANDLE file);
PLATFORM_API DWORD GetFileSize(HANDLE file, LPDWORD size_high);
PLATFORM_API BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
PLATFORM_API BOOL FlushFileBuffers(HANDLE file);

PLATFORM_API BOOL DeleteFileW(LPCWSTR name);
PLATFORM_API BOOL DeleteFileA(LPCSTR name);
// Moves a file or folder; a file may move to another file system. Fails with
// ERROR_ALREADY_EXISTS when the target exists.
PLATFORM_API BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
PLATFORM_API BOOL MoveFileA(LPCSTR existing, LPCSTR target);
// With MOVEFILE_WRITE_THROUGH the move is on the disk when the call returns: the folders are
// flushed after the rename.
PLATFORM_API BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
// Renames `replacement` over `replaced`, which must exist (ERROR_FILE_NOT_FOUND otherwise); the
// replacement takes the replaced file's permissions and, where the caller may give them, its
// owner and group. REPLACEFILE_WRITE_THROUGH flushes the folder after the rename. A backup name
// is not supported (ERROR_NOT_SUPPORTED).
PLATFORM_API BOOL ReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                               LPVOID reserved);
// Fails with ERROR_FILE_EXISTS when `fail_if_exists` and the target exists.
PLATFORM_API BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists);
PLATFORM_API BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES attributes);
PLATFORM_API BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES attributes);
PLATFORM_API BOOL RemoveDirectoryW(LPCWSTR name);
PLATFORM_API DWORD GetFileAttributesW(LPCWSTR name);
PLATFORM_API DWORD GetFileAttributesA(LPCSTR name);

PLATFORM_API BOOL SetCurrentDirectoryW(LPCWSTR name);
// These three return the length without the terminator, or the size needed with it when the
// buffer is too small (0 with the last error on failure).
PLATFORM_API DWORD GetCurrentDirectoryW(DWORD buffer_length, LPWSTR buffer);
PLATFORM_API DWORD GetTempPathW(DWORD buffer_length, LPWSTR buffer);
PLATFORM_API DWORD GetFullPathNameW(LPCWSTR name, DWORD buffer_length, LPWSTR buffer, LPWSTR* file_part);
}

namespace platform {

// The POSIX path of a platform path ("\" becomes "/"), in UTF-8.
PLATFORM_API std::string PosixPath(std::u16string_view path);
PLATFORM_API std::string PosixPath(std::string_view path);

// The platform's error code for an errno value. `missing_folder` picks ERROR_PATH_NOT_FOUND
// over ERROR_FILE_NOT_FOUND for ENOENT.
PLATFORM_API DWORD ErrorFromErrno(int error, bool missing_folder = false);

}  // namespace platform
