/*
 * Translates kernel errno values and getaddrinfo results into WinSock error codes. It also
 * provides Fail, which stores a code as the thread's last error and returns SOCKET_ERROR, so
 * failure paths can end with one return statement.
 */
#include "errors.h"

#include <netdb.h>

#include <cerrno>

#include "winlasterror.h"
#include "winsockdefs.h"

namespace platform::net {

int WinSockErrorFromErrno(int error, bool send_shut_down) {
    switch (error) {
        // Zero maps to zero, so a result taken after a successful call reports no error.
        case 0: return 0;
        case EINTR: return WSAEINTR;
        case EBADF:
        case ENOTSOCK: return WSAENOTSOCK;
        case EACCES:
        case EPERM: return WSAEACCES;
        case EFAULT: return WSAEFAULT;
        case EINVAL: return WSAEINVAL;
        case EMFILE:
        case ENFILE: return WSAEMFILE;
        // A would-block condition, which the data paths handle themselves before translating.
        case EAGAIN: return WSAEWOULDBLOCK;
        case EINPROGRESS: return WSAEINPROGRESS;
        case EALREADY: return WSAEALREADY;
        case EDESTADDRREQ: return WSAEDESTADDRREQ;
        case EMSGSIZE: return WSAEMSGSIZE;
        case EPROTOTYPE: return WSAEPROTOTYPE;
        case ENOPROTOOPT: return WSAENOPROTOOPT;
        case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
        case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
        case EOPNOTSUPP: return WSAEOPNOTSUPP;
        case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
        case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
        case EADDRINUSE: return WSAEADDRINUSE;
        case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
        case ENETDOWN: return WSAENETDOWN;
        case ENETUNREACH: return WSAENETUNREACH;
        case ENETRESET: return WSAENETRESET;
        case ECONNABORTED: return WSAECONNABORTED;
        case ECONNRESET: return WSAECONNRESET;
        // The same errno means two things: the caller's own send shutdown, or a peer that went
        // away.
        case EPIPE: return send_shut_down ? WSAESHUTDOWN : WSAECONNRESET;
        case ENOBUFS: return WSAENOBUFS;
        // Out of memory and out of buffer space stay distinct: ENOMEM becomes
        // WSA_NOT_ENOUGH_MEMORY, and ENOBUFS becomes WSAENOBUFS.
        case ENOMEM: return WSA_NOT_ENOUGH_MEMORY;
        case EISCONN: return WSAEISCONN;
        case ENOTCONN: return WSAENOTCONN;
        case ESHUTDOWN: return WSAESHUTDOWN;
        case ETOOMANYREFS: return WSAETOOMANYREFS;
        case ETIMEDOUT: return WSAETIMEDOUT;
        case ECONNREFUSED: return WSAECONNREFUSED;
        case ELOOP: return WSAELOOP;
        case ENAMETOOLONG: return WSAENAMETOOLONG;
        case EHOSTDOWN: return WSAEHOSTDOWN;
        case EHOSTUNREACH: return WSAEHOSTUNREACH;
        // Any errno not listed becomes WSASYSCALLFAILURE instead of being passed through raw.
        default: return WSASYSCALLFAILURE;
    }
}

int WinSockErrorFromResolver(int eai_error, int error) {
    switch (eai_error) {
        case 0: return 0;
        case EAI_NONAME: return WSAHOST_NOT_FOUND;
        case EAI_AGAIN: return WSATRY_AGAIN;
        case EAI_FAIL: return WSANO_RECOVERY;
        case EAI_NODATA:
        case EAI_ADDRFAMILY: return WSANO_DATA;
        case EAI_FAMILY: return WSAEAFNOSUPPORT;
        case EAI_SERVICE: return WSATYPE_NOT_FOUND;
        case EAI_SOCKTYPE: return WSAESOCKTNOSUPPORT;
        case EAI_MEMORY: return WSA_NOT_ENOUGH_MEMORY;
        case EAI_BADFLAGS: return WSAEINVAL;
        // Only EAI_SYSTEM consults the second argument, which is then translated like any errno.
        case EAI_SYSTEM: return WinSockErrorFromErrno(error);
        // Any resolver result not listed becomes WSANO_RECOVERY.
        default: return WSANO_RECOVERY;
    }
}

int Fail(int winsock_error) {
    // The code is stored as given and is not checked, so callers must pass a WinSock code, not an
    // errno.
    SetLastError(static_cast<DWORD>(winsock_error));
    return SOCKET_ERROR;
}

}  // namespace platform::net
