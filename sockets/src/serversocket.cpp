/*
 * Listens for TCP connections and hands each one out as a CRWSocket. FinalConstruct makes an
 * auto-reset event and an overlapped socket. Init binds the socket to every local interface on the
 * port and listens. Accept waits under an accept lock for FD_ACCEPT on the event, then wraps the
 * accepted connection with the listener's time-outs. Close sets m_closing, signals the event and
 * closes the handle. Each waiter checks the flag after it wakes, and a woken waiter signals again
 * so the next queued Accept sees it too. Any failed Accept closes the listener for good.
 */
#include "serversocket.h"

#include "report.h"
#include "rwsocket.h"

namespace sockets {

namespace {
constexpr char16_t kLogSource[] = u"serversocket.cpp";
}

HRESULT CServerSocket::Report(const char* text, HRESULT hr) {
    return ReportError(CLSID_ServerSocket, IID_IServerSocket, text, hr);
}

HRESULT CServerSocket::FinalConstruct() {
    HRESULT hr = S_OK;
    // Auto-reset and initially unsignaled: one SetEvent wakes exactly one waiter, which is why a
    // waiter that sees m_closing signals the event again.
    m_acceptEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_acceptEvent) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::FinalConstruct - could not create event!");
        hr = HResultFromWinSock(WSAGetLastError());
        Report("CServerSocket: could not create event!", hr);
    } else {
        const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (s == INVALID_SOCKET) {
            const int n = WSAGetLastError();
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::FinalConstruct - could not create socket!");
            hr = HResultFromWinSock(n);
            Report("CServerSocket: could not create socket!", hr);
        }
        // A failed creation leaves INVALID_SOCKET here, so IsClosed reports the object as closed
        // and a later Init fails at bind.
        m_socket = s;
    }
    // The marshaler is created even after an earlier failure; the first failure's code is
    // returned, otherwise the marshaler's.
    const HRESULT marshaler = CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
    return FAILED(hr) ? hr : marshaler;
}

void CServerSocket::FinalRelease() {
    // Close runs before CloseHandle because it signals the event, so the handle must still be open
    // then.
    Close();
    if (m_acceptEvent) {
        CloseHandle(m_acceptEvent);
        m_acceptEvent = nullptr;
    }
    m_pUnkMarshaler.Release();
}

HRESULT CServerSocket::Init(LONG port, LONG backlog, LONG readTimeout, LONG writeTimeout) {
    // The time-outs are kept as given and passed unchanged to the Init of each accepted CRWSocket.
    m_readTimeout = readTimeout;
    m_writeTimeout = writeTimeout;
    m_port = port;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = INADDR_ANY;
    // The port is cut to 16 bits, so for example 65537 binds port 1.
    local.sin_port = htons(static_cast<u_short>(port));
    if (bind(m_socket.load(), reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::Init port %d - could not bind socket (%x)!", port, n);
        return Report("CServerSocket: could not bind socket!", HResultFromWinSock(n));
    }
    if (listen(m_socket.load(), backlog) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::Init port %d - could not listen on socket (%x)!", port, n);
        return Report("CServerSocket: could not listen on socket!", HResultFromWinSock(n));
    }
    return S_OK;
}

// Waits for one connection under the accept lock.
HRESULT CServerSocket::AcceptOne(IRWSocket** aSocket) {
    // Only one thread waits for a connection at a time; other Accepts queue here.
    CComCritSecLock<CComAutoCriticalSection> lock(m_acceptLock);
    // A Close that ran while this call queued for the lock has already been told to the
    // previous waiter; do not start waiting on a closed listener.
    if (m_closing) return E_FAIL;
    // WSAEventSelect also makes the socket non-blocking, which is why WSAAccept below can fail
    // with WSAEWOULDBLOCK.
    if (WSAEventSelect(m_socket.load(), m_acceptEvent, FD_ACCEPT) == SOCKET_ERROR) {
        const int n = WSAGetLastError();
        Report("CServerSocket::Accept: WSAEventSelect() failed!", HResultFromWinSock(n));
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::Accept - WSAEventSelect() failed!");
        return HResultFromWinSock(n);
    }
    for (;;) {
        // The wait's result is ignored; the m_closing flag and the accept attempt decide what
        // happens next.
        WaitForSingleObjectEx(m_acceptEvent, INFINITE, TRUE);
        if (m_closing) {
            // The event resets as it wakes one waiter: pass the wake on to the next Accept.
            SetEvent(m_acceptEvent);
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::Accept - closing socket!");
            return Report("CServerSocket::Accept: closing socket!", E_FAIL);
        }
        sockaddr_in peer{};
        int peerLength = sizeof(peer);
        const SOCKET accepted = WSAAccept(m_socket.load(), reinterpret_cast<sockaddr*>(&peer), &peerLength, nullptr, 0);
        if (accepted == INVALID_SOCKET) {
            const int n = WSAGetLastError();
            // The connection went away between the signal and the accept: wait for the next.
            if (n == WSAEWOULDBLOCK) continue;
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::Accept -  WSAAccept() failed!");
            return Report("CServerSocket::Accept: WSAAccept() failed!", HResultFromWinSock(n));
        }
        CComObject<CRWSocket>* object = nullptr;
        // If the wrapper cannot be created, the accepted handle is closed here so it does not
        // leak.
        HRESULT hr = CComObject<CRWSocket>::CreateInstance(&object);
        if (FAILED(hr)) {
            closesocket(accepted);
            return hr;
        }
        // This reference keeps the object alive through Init; the Release below destroys it when
        // Init failed, and on success the caller's reference keeps it alive.
        object->AddRef();
        hr = object->Init(accepted, peer, m_readTimeout, m_writeTimeout);
        if (SUCCEEDED(hr)) {
            *aSocket = object;
            (*aSocket)->AddRef();
        }
        object->Release();
        return hr;
    }
}

STDMETHODIMP CServerSocket::Accept(IRWSocket** aSocket) {
    HRESULT hr;
    if (!aSocket) {
        hr = Report("CServerSocket::Accept: NULL socket reference!", E_POINTER);
    } else {
        *aSocket = nullptr;
        hr = AcceptOne(aSocket);
    }
    // This check runs after AcceptOne has returned, which also covers a Close that arrived after
    // the connection was handed over.
    if (m_closing) {
        // A connection accepted while Close ran is not handed out.
        if (aSocket && *aSocket) {
            (*aSocket)->Release();
            *aSocket = nullptr;
        }
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CServerSocket::Accept -  closing socket!");
        return Report("CServerSocket::Accept: closing socket!", E_FAIL);
    }
    // Every other failure closes the listener, including a null out-pointer: Accept(nullptr)
    // returns E_POINTER and the listener is closed for good.
    if (FAILED(hr)) Close();
    return hr;
}

STDMETHODIMP CServerSocket::Close() {
    // The close lock serializes Close calls; a second Close finds INVALID_SOCKET below and closes
    // nothing.
    CComCritSecLock<CComAutoCriticalSection> lock(m_closeLock);
    m_closing = true;
    if (m_acceptEvent) {
        // Wakes the waiter in AcceptOne, if there is one, so that it sees m_closing.
        SetEvent(m_acceptEvent);
        Sleep(1);
    }
    const SOCKET s = m_socket.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) closesocket(s);
    return S_OK;
}

STDMETHODIMP CServerSocket::IsClosed(VARIANT_BOOL* isClosed) {
    if (!isClosed) return E_POINTER;
    *isClosed = m_socket.load() == INVALID_SOCKET ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

}  // namespace sockets
