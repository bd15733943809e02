/*
 * A COM object for one TCP connection. The client Init creates a socket, waits for a connect slot,
 * connects directly and falls back to a configured SOCKS proxy; the other Init adopts an accepted
 * socket. Read and Write share Transfer, which allows one call per direction at a time and makes
 * overlapped calls in chunks under one deadline per call. DropConnection swaps m_socket out
 * atomically, so whichever caller gets there first closes it. Close sets m_closing, drops the
 * socket and waits for both transfer flags to clear before freeing the events that transfers wait
 * on.
 */
#include "rwsocket.h"

#include <algorithm>

#include "address_lookup.h"
#include "bounds.h"
#include "connect_limit.h"
#include "report.h"
#include "utf.h"
#include "ws2tcpip.h"

namespace sockets {

namespace {

constexpr char16_t kLogSource[] = u"rwsocket.cpp";
// Data moves in chunks of at most this many bytes; the call's one time-out bounds them all.
constexpr LONG kChunkBytes = 0xF800;

// The texts of one direction.
struct TransferTexts {
    const char* busy;
    const char16_t* busyRecord;
    const char* callFailed;
    const char16_t* callFailedRecord;
    const char* timeout;
    const char16_t* abortedRecord;
    const char* aborted;
    const char* resultFailed;
    const char16_t* resultFailedRecord;
    const char* closed;
};

constexpr TransferTexts kReadTexts{
    "CRWSocket::Read: read already in progress",
    u"CRWSocket::Read: read already in progress",
    "CRWSocket::Read: WSARecv() failed",
    u"CRWSocket::Read: WSARecv() failed %S error %d",
    "CRWSocket::Read: timeout",
    u"CRWSocket::Read: %S aborted by release",
    "CRWSocket::Read: aborted by release",
    "CRWSocket::Read: WSAGetOverlappedResult() failed",
    u"CRWSocket::Read: WSAGetOverlappedResult() failed %S error %d",
    "CRWSocket::Read: socket closed during read!",
};

constexpr TransferTexts kWriteTexts{
    "CRWSocket::Write: write already in progress",
    u"CRWSocket::Write: write already in progress",
    "CRWSocket::Write: WSASend() failed",
    u"CRWSocket::Write: WSASend() failed %S error %d",
    "CRWSocket::Write: timeout",
    u"CRWSocket::Write: %S aborted by release",
    "CRWSocket::Write: aborted by release",
    "CRWSocket::Write: WSAGetOverlappedResult() failed",
    u"CRWSocket::Write: WSAGetOverlappedResult() failed %S error %d",
    "CRWSocket::Write: socket closed during write!",
};

// A 64-bit value carries an event handle in its low 32 bits and the high half is discarded, so
// 0x100000ABC gives 0xABC.
HANDLE EventFromLow32(LONGLONG value) {
    return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(static_cast<DWORD>(value & 0xFFFFFFFF)));
}

}  // namespace

// Aggregates the free-threaded marshaler, so other apartments get a direct pointer rather than a
// proxy.
HRESULT CRWSocket::FinalConstruct() {
    m_peer.clear();
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

// Closes the connection and frees the events before the marshaler is released.
void CRWSocket::FinalRelease() {
    Close();
    m_pUnkMarshaler.Release();
}

HRESULT CRWSocket::Report(const std::string& text, HRESULT hr) {
    return ReportError(CLSID_RWSocket, IID_IRWSocket, text, hr);
}

// Swapping INVALID_SOCKET in first means that only one of several racing callers receives the live
// handle and closes it; the others see INVALID_SOCKET and do nothing.
void CRWSocket::DropConnection() {
    const SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) closesocket(s);
}

// Replaces any earlier socket with a new overlapped TCP socket, bound to any local address and a
// system-chosen port and set to blocking mode, with the options below. Host and port serve only
// the log texts, since nothing is connected here. Any failure after creation closes the new socket
// through fail, which also sets the error info.
HRESULT CRWSocket::MakeClientSocket(const std::string& host, LONG port) {
    DropConnection();
    const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    if (s == INVALID_SOCKET) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::Init: Unable to create socket %S:%d error %d", host.c_str(),
                    port, n);
        return Report("CRWSocket::Init: Unable to create socket", HResultFromWinSock(n));
    }
    m_socket = s;

    auto fail = [&](const char* text, int n) {
        DropConnection();
        Report(text, HResultFromWinSock(n));
        return HResultFromWinSock(n);
    };
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = INADDR_ANY;
    local.sin_port = 0;
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::Init: Unable to bind socket %S:%d error %d", host.c_str(), port,
                    n);
        return fail("CRWSocket::Init: Unable to bind socket", n);
    }
    // FIONBIO with 0 selects blocking mode.
    u_long nonBlocking = 0;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::Init: Unable to make socket blocking %S:%d error %d",
                    host.c_str(), port, n);
        return fail("CRWSocket::Init: Unable to make socket blocking", n);
    }
    struct Option {
        int level;
        int name;
        int value;
        const char* text;
        const char16_t* record;
    };
    // Applied in order; the first one that fails ends the setup with its own text.
    const Option options[] = {
        {SOL_SOCKET, SO_SNDBUF, 0, "CRWSocket::Init: Unable to set send buffer size",
         u"CRWSocket::Init: Unable to set send buffer size"},
        {SOL_SOCKET, SO_KEEPALIVE, 1, "CRWSocket::Init: Unable to set keep alive",
         u"CRWSocket::Init: Unable to set keep alive"},
        {IPPROTO_TCP, TCP_NODELAY, 1, "CRWSocket::Init: Unable to set TCP_NODELAY",
         u"CRWSocket::Init: Unable to set TCP_NODELAY"},
    };
    for (const Option& option : options) {
        if (setsockopt(s, option.level, option.name, reinterpret_cast<const char*>(&option.value),
                       sizeof(option.value)) == SOCKET_ERROR) {
            const int n = WSAGetLastError();
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, option.record);
            return fail(option.text, n);
        }
    }
    return S_OK;
}

// Polls without waiting. Without a cancel event the connect is never cancelled.
bool CRWSocket::ConnectCancelled() const {
    return m_connectCancel && WaitForSingleObject(m_connectCancel, 0) == WAIT_OBJECT_0;
}

// Returns 0 or a WinSock error number. With no deadline and no cancel event it is a plain blocking
// connect. Otherwise a spent deadline or a set cancel event gives WSAETIMEDOUT before any attempt,
// and the connect is made without blocking and waited for up to the smaller of kConnectGiveUpMs
// and the time left.
int CRWSocket::ConnectWithinDeadline(const sockaddr* address, int length) {
    const SOCKET s = m_socket.load();
    if (m_connectDeadline.Remaining() == INFINITE && !m_connectCancel)
        return connect(s, address, length) == SOCKET_ERROR ? WSAGetLastError() : 0;
    if (m_connectDeadline.Remaining() == 0) return WSAETIMEDOUT;
    if (ConnectCancelled()) return WSAETIMEDOUT;
    // The platform's blocking connect waits its own 21 s whatever is left, and for no one: this
    // one is made without blocking and waited for no longer than either, or than the caller's
    // cancel event.
    const WSAEVENT event = WSACreateEvent();
    if (event == WSA_INVALID_EVENT) return WSAGetLastError();
    int error = 0;
    if (WSAEventSelect(s, event, FD_CONNECT) == SOCKET_ERROR) {
        error = WSAGetLastError();
    } else if (connect(s, address, length) == SOCKET_ERROR) {
        error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            // Preset, because neither a wait that times out nor one ended by the cancel event sets
            // error, and both must report WSAETIMEDOUT.
            error = WSAETIMEDOUT;
            const CallDeadline giveUp(std::min(kConnectGiveUpMs, m_connectDeadline.Remaining()));
            const HANDLE waits[] = {event, m_connectCancel};
            // The cancel event ends the wait as the deadline does; the caller tells them apart.
            while (WaitForMultipleObjects(m_connectCancel ? 2 : 1, waits, FALSE, giveUp.Remaining()) == WAIT_OBJECT_0) {
                WSANETWORKEVENTS events{};
                if (WSAEnumNetworkEvents(s, event, &events) == SOCKET_ERROR) {
                    error = WSAGetLastError();
                    break;
                }
                if (events.lNetworkEvents & FD_CONNECT) {
                    // The connect's own result: 0 once connected, otherwise its error.
                    error = events.iErrorCode[FD_CONNECT_BIT];
                    break;
                }
            }
        }
    }
    // Back to the blocking socket the rest of the connection expects.
    WSAEventSelect(s, nullptr, 0);
    u_long blocking = 0;
    if (ioctlsocket(s, FIONBIO, &blocking) == SOCKET_ERROR && error == 0) error = WSAGetLastError();
    WSACloseEvent(event);
    return error;
}

// Connects the socket that MakeClientSocket prepared. A failed connect while the cancel event is
// set becomes E_ABORT, which tells Init not to try a proxy; any other failure carries the WinSock
// error as an HRESULT.
HRESULT CRWSocket::ConnectDirect(const std::string& host, LONG port) {
    const std::string portText = std::to_string(port);
    sockaddr_in address{};
    int n = LookUpAddress(host, portText, AI_PASSIVE, m_connectDeadline, address);
    if (n != 0) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Address lookup for %S:%d failed, error %d", host.c_str(), port, n);
        return Report("Address lookup for " + host + ":" + portText + " failed, error " + std::to_string(n),
                      HResultFromWinSock(n));
    }
    n = ConnectWithinDeadline(reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (n != 0 && ConnectCancelled()) return Report("Connect to " + host + ":" + portText + " was cancelled", E_ABORT);
    if (n != 0) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Connect to %S:%d failed, error %d", host.c_str(), port, n);
        return Report("Connect to " + host + ":" + portText + " failed, error " + std::to_string(n),
                      HResultFromWinSock(n));
    }
    return S_OK;
}

// The client Init. The socket is made before the connect slot is taken. The slot is held through
// the direct connect and any proxy attempt and released at the end of the inner block. A failed
// result leaves no socket, so IsClosed then answers true.
HRESULT CRWSocket::Init(BSTR host, LONG port, LONG readTimeout, LONG writeTimeout, LONG connectTimeout,
                        HANDLE cancel) {
    // The deadline starts here, so address lookups, the slot wait, the connect and any proxy
    // exchange all draw on the same connectTimeout.
    m_connectDeadline = CallDeadline(TimeoutFromLong(connectTimeout));
    m_connectCancel = cancel;
    // The caller's event is its own: it is not looked at once the connection is made.
    struct Forget {
        HANDLE& cancel;
        // Runs on every return, the early ones included.
        ~Forget() { cancel = nullptr; }
    } forget{m_connectCancel};
    const std::string hostText = platform::Utf16ToUtf8(host ? std::u16string_view(host, SysStringLen(host)) : u"");
    // At most 259 characters of host:port are kept, for the logs and for GetInetAddress.
    m_peer = (hostText + ":" + std::to_string(port)).substr(0, 259);
    m_readTimeout = TimeoutFromLong(readTimeout);
    m_writeTimeout = TimeoutFromLong(writeTimeout);
    // Auto-reset events, one per direction, that Transfer hands to each overlapped call.
    m_readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_writeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_readEvent || !m_writeEvent)
        return Report("CRWSocket::Init: Unable to create event", HRESULT_FROM_WIN32(GetLastError()));

    HRESULT hr = MakeClientSocket(hostText, port);
    if (FAILED(hr)) return hr;
    {
        // Waits for a slot no longer than ConnectSlotTimeoutMs and never past the connect
        // deadline.
        const DWORD slotTimeout = std::min(ConnectSlotTimeoutMs(), m_connectDeadline.Remaining());
        ConnectLimitSlot slot(slotTimeout, m_connectCancel);
        if (slot.Cancelled()) {
            hr = Report("Connect to " + hostText + ":" + std::to_string(port) + " was cancelled", E_ABORT);
        } else if (slot.TimedOut()) {
            // Every slot held by connects that do not end (stalled proxies, say): fail clearly
            // rather than wait with them.
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Connect to %S:%d failed: no connect slot came free within %u ms",
                        hostText.c_str(), port, slotTimeout);
            hr = Report("Connect to " + hostText + ":" + std::to_string(port) +
                            " failed: no connect slot came free within " + std::to_string(slotTimeout) + " ms",
                        HResultFromWinSock(WSAETIMEDOUT));
        } else {
            hr = ConnectDirect(hostText, port);
            if (FAILED(hr) && hr != E_ABORT) {
                // A value from TryProxy is the proxy's result and replaces the direct error;
                // nullopt, meaning no proxy to try, keeps the direct error.
                if (const auto proxied = TryProxy(hostText, port)) hr = *proxied;
            }
        }
        if (FAILED(hr)) DropConnection();
    }
    return hr;
}

// Adopts an accepted socket, which this object now owns: any failure here closes it through
// DropConnection. No connect deadline or cancel event applies.
HRESULT CRWSocket::Init(SOCKET socket, const sockaddr_in& peer, LONG readTimeout, LONG writeTimeout) {
    m_readTimeout = TimeoutFromLong(readTimeout);
    m_writeTimeout = TimeoutFromLong(writeTimeout);
    m_readEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_writeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_socket = socket;
    m_peer = std::string(inet_ntoa(peer.sin_addr)) + ":" + std::to_string(ntohs(peer.sin_port));
    if (!m_readEvent || !m_writeEvent) {
        DropConnection();
        return Report("CRWSocket::Init: Unable to create event", HRESULT_FROM_WIN32(GetLastError()));
    }
    // The connection inherits the listener's event selection; it must not signal the
    // listener's accept event with its own traffic.
    WSAEventSelect(socket, nullptr, 0);

    const int on = 1;
    if (setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof(on)) ==
        SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::Init: Unable to set accepted socket keep alive");
        DropConnection();
        return Report("CRWSocket::Init: Unable to set accepted socket keep alive", HResultFromWinSock(n));
    }
    if (setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on)) ==
        SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::Init: Unable to set accepted socket TCP_NODELAY");
        DropConnection();
        return Report("CRWSocket::Init: Unable to set accepted socket TCP_NODELAY", HResultFromWinSock(n));
    }
    return S_OK;
}

// Moves size bytes in one direction, in chunks. Each chunk is an overlapped call waited on with
// what is left of one deadline, the smaller of the direction's time-out and cap. A second call in
// the same direction while one runs fails at once and leaves the first alone. A size of 0 moves
// nothing and succeeds. A failure drops the socket, or closes the whole object when onFailure says
// so. While Close is under way, the result is the closed text.
HRESULT CRWSocket::Transfer(Direction direction, BYTE* buffer, LONG size, OnFailure onFailure, DWORD cap) {
    const bool receive = direction == Direction::Receive;
    const TransferTexts& texts = receive ? kReadTexts : kWriteTexts;
    LONG& inProgress = receive ? m_readInProgress : m_writeInProgress;
    if (InterlockedExchange(&inProgress, 1) == 1) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, texts.busyRecord);
        return Report(texts.busy, E_FAIL);
    }
    // Time-out changes made during a call take effect from the next call.
    const CallDeadline deadline(std::min(receive ? m_readTimeout.load() : m_writeTimeout.load(), cap));
    LONG total = 0;
    HRESULT hr = S_OK;
    if (!buffer && size > 0) {
        // What the socket call itself answers for a bad buffer, without handing it the pointer.
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, texts.callFailedRecord, m_peer.c_str(), WSAEFAULT);
        hr = Report(texts.callFailed, HResultFromWinSock(WSAEFAULT));
    }

    // Ends when all bytes have moved, when a step fails, or once Close has begun.
    while (!m_closing && SUCCEEDED(hr) && total < size) {
        // Read only after closing was seen clear: Close frees the events once no call is inside.
        const HANDLE event = receive ? m_readEvent : m_writeEvent;
        // The last chunk is whatever remains below kChunkBytes.
        const LONG chunk = std::min(size - total, kChunkBytes);
        WSABUF piece{static_cast<ULONG>(chunk), reinterpret_cast<CHAR*>(buffer + total)};
        WSAOVERLAPPED overlapped{};
        overlapped.hEvent = event;
        // The event is reused for every chunk, so an earlier signal must not end this wait.
        ResetEvent(event);
        DWORD moved = 0;
        DWORD flags = 0;
        // Loaded afresh on each pass; after DropConnection it is INVALID_SOCKET and the call
        // fails.
        const SOCKET s = m_socket.load();
        const int rc = receive ? WSARecv(s, &piece, 1, &moved, &flags, &overlapped, nullptr)
                               : WSASend(s, &piece, 1, &moved, 0, &overlapped, nullptr);
        bool completed = false;
        if (rc == 0) {
            // Done at once; moved already holds the count.
            completed = true;
        } else if (const int n = WSAGetLastError(); n != WSA_IO_PENDING) {
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, texts.callFailedRecord, m_peer.c_str(), n);
            hr = Report(texts.callFailed, HResultFromWinSock(n));
        } else if (WaitForSingleObject(event, deadline.Remaining()) != WAIT_OBJECT_0) {
            // E_PENDING marks a time-out, and the connection does not survive it.
            hr = Report(texts.timeout, E_PENDING);
            // The operation still points into the caller's buffer: end it before leaving.
            DropConnection();
            WaitForSingleObject(event, INFINITE);
        } else if (m_closing) {
            SOCKETS_LOG(EVENTLOG_WARNING_TYPE, texts.abortedRecord, m_peer.c_str());
            hr = Report(texts.aborted, E_ABORT);
        } else if (WSAGetOverlappedResult(s, &overlapped, &moved, TRUE, &flags)) {
            completed = true;
        } else if (m_closing) {
            SOCKETS_LOG(EVENTLOG_WARNING_TYPE, texts.abortedRecord, m_peer.c_str());
            hr = Report(texts.aborted, E_ABORT);
        } else {
            const int n = WSAGetLastError();
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, texts.resultFailedRecord, m_peer.c_str(), n);
            hr = Report(texts.resultFailed, HResultFromWinSock(n));
        }
        // A failure leaves hr failed, so the loop condition ends the loop.
        if (!completed) continue;
        total += static_cast<LONG>(moved);
        if (moved == 0) {
            // A pass that moves nothing means the peer is gone; going round again would spin.
            if (receive) {
                hr = Report("CRWSocket::Read: disconnected.", E_FAIL);
            } else {
                SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::Write:  disconnected %S", m_peer.c_str());
                hr = Report("CRWSocket::Write: disconnected.", E_FAIL);
            }
        }
    }
    // Cleared before Close is called below, because Close waits for this flag and would otherwise
    // wait forever.
    InterlockedExchange(&inProgress, 0);

    // Close under way overrides whatever this call achieved, even a complete transfer.
    if (m_closing) return Report(texts.closed, E_FAIL);
    if (FAILED(hr)) {
        if (onFailure == OnFailure::CloseObject)
            Close();
        else
            DropConnection();
    }
    return hr;
}

STDMETHODIMP CRWSocket::Read(BYTE* aBuffer, LONG aBufferSize) {
    return Transfer(Direction::Receive, aBuffer, aBufferSize, OnFailure::CloseObject);
}

STDMETHODIMP CRWSocket::Write(BYTE* aBuffer, LONG aBufferSize) {
    return Transfer(Direction::Send, aBuffer, aBufferSize, OnFailure::CloseObject);
}

// The lock keeps two Close calls from freeing the events twice. Setting m_closing before dropping
// the socket makes a woken transfer report an abort. The events are freed only once both
// in-progress flags are clear, since a running transfer still waits on them. It returns S_OK even
// when the object is already closed.
STDMETHODIMP CRWSocket::Close() {
    CComCritSecLock<CComAutoCriticalSection> lock(m_closeLock);
    m_closing = true;
    // Closing the handle ends any receive or send under way; its event then wakes the waiter.
    DropConnection();
    while (InterlockedCompareExchange(&m_readInProgress, 0, 0) != 0 ||
           InterlockedCompareExchange(&m_writeInProgress, 0, 0) != 0)
        Sleep(1);
    if (m_readEvent) {
        CloseHandle(m_readEvent);
        m_readEvent = nullptr;
    }
    if (m_writeEvent) {
        CloseHandle(m_writeEvent);
        m_writeEvent = nullptr;
    }
    return S_OK;
}

// True as soon as the socket has been dropped: by Close, a failed transfer, a failed option call
// or a failed Init.
STDMETHODIMP CRWSocket::IsClosed(VARIANT_BOOL* isClosed) {
    if (!isClosed) return E_POINTER;
    *isClosed = m_socket.load() == INVALID_SOCKET ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// The host:port text kept by Init; E_OUTOFMEMORY when the string cannot be allocated.
STDMETHODIMP CRWSocket::GetInetAddress(BSTR* aAddress) {
    if (!aAddress) return E_POINTER;
    const std::u16string text = platform::Utf8ToUtf16(m_peer);
    *aAddress = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *aAddress ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CRWSocket::get_ReadTimeout(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = TimeoutToLong(m_readTimeout);
    return S_OK;
}

// Applies from the next Read or Write, since a call already running keeps its deadline.
STDMETHODIMP CRWSocket::put_ReadTimeout(LONG pVal) {
    m_readTimeout = TimeoutFromLong(pVal);
    return S_OK;
}

STDMETHODIMP CRWSocket::get_WriteTimeout(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = TimeoutToLong(m_writeTimeout);
    return S_OK;
}

STDMETHODIMP CRWSocket::put_WriteTimeout(LONG pVal) {
    m_writeTimeout = TimeoutFromLong(pVal);
    return S_OK;
}

// A failure drops the connection and returns the WinSock error as an HRESULT without setting error
// info.
STDMETHODIMP CRWSocket::SetBoolOption(int level, int optname, int set) {
    if (setsockopt(m_socket.load(), level, optname, reinterpret_cast<const char*>(&set), sizeof(set)) ==
        SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::SetBoolOption: Unable to setsockopt %d,%d,%d for %S error %d",
                    level, optname, set, m_peer.c_str(), n);
        DropConnection();
        return HResultFromWinSock(n);
    }
    return S_OK;
}

// The 32-bit handle is zero-extended, so -1 becomes 0xFFFFFFFF in the low half with 0 in the high
// half.
STDMETHODIMP CRWSocket::SetEventOnStateChange(LONG eventHandle, LONG stateChangeFlags) {
    return SetEventOnStateChange64(static_cast<LONGLONG>(static_cast<DWORD>(eventHandle)), stateChangeFlags);
}

STDMETHODIMP CRWSocket::SetEventOnStateChange64(LONGLONG eventHandle, LONG stateChangeFlags) {
    // Allowed only when both time-outs are INFINITE.
    if (m_readTimeout.load() != INFINITE || m_writeTimeout.load() != INFINITE) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::SetEventOnStateChange: illegal on sockets with timeouts");
        return Report("SetEventOnStateChange illegal on sockets with timeouts", E_FAIL);
    }
    // The handle's low half, kept for the texts.
    const DWORD handle = static_cast<DWORD>(eventHandle & 0xFFFFFFFF);
    if (WSAEventSelect(m_socket.load(), EventFromLow32(eventHandle), stateChangeFlags) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CRWSocket::SetEventOnStateChange: Unable to WSAEventSelect 0x%x, 0x%x error %d",
                    handle, stateChangeFlags, n);
        return Report("CRWSocket::SetEventOnStateChange: Unable to WSAEventSelect " + std::to_string(handle) + ", " +
                          std::to_string(stateChangeFlags) + " error " + std::to_string(n),
                      HResultFromWinSock(n));
    }
    return S_OK;
}

// Reads and resets the network events recorded for the socket since the last call, and resets the
// given event as well. Error info names the given class and interface. A null flags pointer still
// resets them but reports nothing.
HRESULT EnumerateActiveEvents(SOCKET socket, LONGLONG eventHandle, LONG* activeEventsFlags, const CLSID& clsid,
                              const IID& iid) {
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(socket, EventFromLow32(eventHandle), &events) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        switch (n) {
        case WSAEFAULT: return ReportError(clsid, iid, "WSAEnumNetworkEventsBad event", HResultFromWinSock(n));
        case WSAEINVAL: return ReportError(clsid, iid, "WSAEnumNetworkEvents Invalid parameter", E_INVALIDARG);
        case WSAEINPROGRESS: return ReportError(clsid, iid, "WSAEnumNetworkEvents Blocked; retry", HResultFromWinSock(n));
        case WSAENOTSOCK: return ReportError(clsid, iid, "WSAEnumNetworkEvents Bad socket", HResultFromWinSock(n));
        case WSAENETDOWN: return ReportError(clsid, iid, "Socket subsystem failed", HResultFromWinSock(n));
        case WSANOTINITIALISED: return ReportError(clsid, iid, "Socket subsystem uninitialized", HResultFromWinSock(n));
        default: return ReportError(clsid, iid, "WSAEnumNetworkEvents failed", HResultFromWinSock(n));
        }
    }
    if (activeEventsFlags) *activeEventsFlags = events.lNetworkEvents;
    return S_OK;
}

// The output is set to 0 first, so every failure after the null check leaves 0 there.
HRESULT ReadBytesAvailable(SOCKET socket, ULONG* pBytesAvailable, const CLSID& clsid, const IID& iid) {
    if (!pBytesAvailable) return E_POINTER;
    *pBytesAvailable = 0;
    u_long available = 0;
    if (ioctlsocket(socket, FIONREAD, &available) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        switch (n) {
        case WSAEINPROGRESS: return ReportError(clsid, iid, "ioctrlsocket Blocked; retry", HResultFromWinSock(n));
        case WSAENOTSOCK: return ReportError(clsid, iid, "ioctrlsocket Bad socket", HResultFromWinSock(n));
        case WSAENETDOWN: return ReportError(clsid, iid, "Socket subsystem failed", HResultFromWinSock(n));
        case WSANOTINITIALISED: return ReportError(clsid, iid, "Socket subsystem uninitialized", HResultFromWinSock(n));
        default: return ReportError(clsid, iid, "ioctrlsocket failed", HResultFromWinSock(n));
        }
    }
    *pBytesAvailable = static_cast<ULONG>(available);
    return S_OK;
}

STDMETHODIMP CRWSocket::GetAndResetActiveEvents(LONGLONG eventHandle, LONG* activeEventsFlags) {
    return EnumerateActiveEvents(m_socket.load(), eventHandle, activeEventsFlags, CLSID_RWSocket, IID_IRWSocket);
}

STDMETHODIMP CRWSocket::GetReadBytesAvailable(ULONG* pBytesAvailable) {
    return ReadBytesAvailable(m_socket.load(), pBytesAvailable, CLSID_RWSocket, IID_IRWSocket);
}

}  // namespace sockets
