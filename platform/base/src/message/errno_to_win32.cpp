/*
 * Maps a POSIX errno value to the Win32 error code nearest in meaning, so failures reported by the
 * C library can be passed on as Win32 errors.
 */
#include "errno_to_win32.h"

#include <cerrno>

namespace platform::detail {

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    // Several errno values share one Win32 code, so the original errno cannot be recovered from
    // the result.
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_BAD_PATHNAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: return ERROR_BUSY;
    case EIO: return ERROR_GEN_FAILURE;
    // Any errno without its own case ends here too, so 0 is the only input that yields
    // ERROR_SUCCESS.
    default: return ERROR_GEN_FAILURE;
    }
}

}  // namespace platform::detail
