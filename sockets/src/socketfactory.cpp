/*
 * Implements the factory. Construction starts WinSock 2.2 and creates a free-threaded marshaler,
 * and release undoes both. Every creation method either is a full form or forwards, directly or
 * through another overload, to one of three full forms (client, server, UDP), filling in defaults
 * on the way. Each full form rejects a null out-pointer with E_POINTER, clears the out-pointer and
 * builds the object through CreateInitialised. A caller therefore receives an interface only when
 * the object's Init succeeded; otherwise it gets Init's HRESULT and a null pointer. Failures are
 * both logged and recorded as COM error info.
 */
#include "socketfactory.h"

#include "report.h"
#include "rwsocket.h"
#include "serversocket.h"
#include "udpsocket.h"
#include "winsock2.h"

namespace sockets {

namespace {

constexpr char16_t kLogSource[] = u"socketfactory.cpp";

// Records COM error info under the factory's class and interface ids. Every caller here passes 0
// for hr, ignores the return and returns its own HRESULT instead.
HRESULT Report(const char* text, HRESULT hr) {
    return ReportError(CLSID_SocketFactory, IID_ISocketFactory, text, hr);
}

// Creates the object, initialises it with init and hands out its interface only on success.
template <class T, class I, class InitCall>
HRESULT CreateInitialised(I** out, InitCall init) {
    CComObject<T>* object = nullptr;
    HRESULT hr = CComObject<T>::CreateInstance(&object);
    // A failed CreateInstance returns before *out is touched.
    if (FAILED(hr)) return hr;
    // CreateInstance leaves the reference count at 0, and this reference keeps the object alive
    // while init runs.
    object->AddRef();
    hr = init(*object);
    if (SUCCEEDED(hr)) {
        *out = object;
        (*out)->AddRef();
    }
    // Drops the local reference. On success the count goes 2 to 1, leaving the caller's reference.
    // On failure it goes 1 to 0, which destroys the object, so an object whose init failed is
    // never handed out.
    object->Release();
    return hr;
}

}  // namespace

HRESULT CSocketFactory::FinalConstruct() {
    WSADATA data{};
    // The result is kept so that FinalRelease calls WSACleanup only after a successful start.
    m_startup = WSAStartup(MAKEWORD(2, 2), &data);
    // Created before the checks, but its HRESULT is returned only when both WinSock checks pass; a
    // WinSock failure takes precedence.
    const HRESULT marshaler = CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
    if (m_startup != 0) {
        Report("WinSock Initialization Failed", 0);
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CSocketFactory::FinalConstruct - WinSock Initialization Failed (%d)",
                    m_startup);
        return HResultFromWinSock(m_startup);
    }
    // WSAStartup can succeed with another version. m_startup is 0 here, so FinalRelease still
    // balances this start with WSACleanup.
    if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 2) {
        Report("Need WinSock 2.2", 0);
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CSocketFactory::FinalConstruct - Need WinSock 2.2");
        return HResultFromWinSock(WSAVERNOTSUPPORTED);
    }
    return marshaler;
}

void CSocketFactory::FinalRelease() {
    // Pairs one successful WSAStartup with one WSACleanup; setting -1 stops a repeated call from
    // cleaning up twice.
    if (m_startup == 0) {
        WSACleanup();
        m_startup = -1;
    }
    m_pUnkMarshaler.Release();
}

// Backlog 5 and -1 for both time-outs, the same values the other server overloads use for whatever
// they leave out.
STDMETHODIMP CSocketFactory::CreateServerSocket(LONG aPort, IServerSocket** aSocket) {
    return CreateServerSocketWithBacklogLimitAndTimeouts(aPort, 5, -1, -1, aSocket);
}

// The one time-out given is the write time-out; the read time-out stays -1.
STDMETHODIMP CSocketFactory::CreateServerSocketWithTimeout(LONG aPort, LONG aWriteTimeOut, IServerSocket** aSocket) {
    return CreateServerSocketWithBacklogLimitAndTimeouts(aPort, 5, -1, aWriteTimeOut, aSocket);
}

STDMETHODIMP CSocketFactory::CreateServerSocketWithBacklogLimit(LONG aPort, LONG aLimit, IServerSocket** aSocket) {
    return CreateServerSocketWithBacklogLimitAndTimeouts(aPort, aLimit, -1, -1, aSocket);
}

// The client overloads chain: this one, then WithTimeouts, then WithConnectTimeout, then
// Cancellable. Each step adds one default: -1 for both time-outs, then -1 for the connect
// time-out, then 0 for the cancel event.
STDMETHODIMP CSocketFactory::CreateClientSocket(BSTR aAddress, LONG aPort, IRWSocket** aSocket) {
    return CreateClientSocketWithTimeouts(aAddress, aPort, -1, -1, aSocket);
}

// As with the server overload, the single time-out given is the write time-out.
STDMETHODIMP CSocketFactory::CreateClientSocketWithTimeout(BSTR aAddress, LONG aPort, LONG aWriteTimeOut,
                                                           IRWSocket** aSocket) {
    return CreateClientSocketWithTimeouts(aAddress, aPort, -1, aWriteTimeOut, aSocket);
}

STDMETHODIMP CSocketFactory::CreateClientSocketWithTimeouts(BSTR aAddress, LONG aPort, LONG aReadTimeout,
                                                            LONG aWriteTimeOut, IRWSocket** aSocket) {
    return CreateClientSocketWithConnectTimeout(aAddress, aPort, -1, aReadTimeout, aWriteTimeOut, aSocket);
}

STDMETHODIMP CSocketFactory::CreateClientSocketWithConnectTimeout(BSTR aAddress, LONG aPort, LONG aConnectTimeout,
                                                                  LONG aReadTimeout, LONG aWriteTimeOut,
                                                                  IRWSocket** aSocket) {
    // A cancel value of 0 reaches Init as a null HANDLE.
    return CreateClientSocketCancellable(aAddress, aPort, aConnectTimeout, aReadTimeout, aWriteTimeOut, 0, aSocket);
}

STDMETHODIMP CSocketFactory::CreateClientSocketCancellable(BSTR aAddress, LONG aPort, LONG aConnectTimeout,
                                                           LONG aReadTimeout, LONG aWriteTimeOut, LONGLONG aCancelEvent,
                                                           IRWSocket** aSocket) {
    // A null out-pointer is logged and reported before anything is created; when aAddress is null,
    // the log shows an empty string in its place.
    if (!aSocket) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"CSocketFactory::CreateClientSocketWithTimeout %s:%d : NULL socket reference!",
                    aAddress ? aAddress : u"", aPort);
        Report("CSocketFactory::CreateClientSocketWithTimeout: NULL socket reference!", 0);
        return E_POINTER;
    }
    *aSocket = nullptr;
    // Init takes the read and write time-outs before the connect time-out, an order that differs
    // from this method's parameters. The cancel value passes through UINT_PTR, so on a 32-bit
    // build only its low 32 bits reach the HANDLE.
    return CreateInitialised<CRWSocket>(aSocket, [&](CRWSocket& socket) {
        return socket.Init(aAddress, aPort, aReadTimeout, aWriteTimeOut, aConnectTimeout,
                           reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(aCancelEvent)));
    });
}

STDMETHODIMP CSocketFactory::CreateServerSocketWithBacklogLimitAndTimeouts(LONG aPort, LONG aLimit, LONG aReadTimeout,
                                                                           LONG aWriteTimeOut,
                                                                           IServerSocket** aSocket) {
    if (!aSocket) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE,
                    u"CSocketFactory::CreateServerSocketWithBacklogLimitAndTimeouts port %d: NULL socket reference!",
                    aPort);
        Report("CSocketFactory::CreateServerSocketWithBacklogLimitAndTimeouts: NULL socket reference!", 0);
        return E_POINTER;
    }
    *aSocket = nullptr;
    return CreateInitialised<CServerSocket>(aSocket, [&](CServerSocket& socket) {
        return socket.Init(aPort, aLimit, aReadTimeout, aWriteTimeOut);
    });
}

STDMETHODIMP CSocketFactory::CreateUDPSocket(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                             BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                             IUDPSocket** aSocket) {
    // UDP defaults are read time-out -1, total buffer size 0x400000 and buffer parallelism 16. The
    // other UDP overloads use the same values for whatever they leave out.
    return CreateUDPSocketWithTimeoutAndBuffers(aReadPort, aLocalInterface, aReadMulticastGroup, -1, aWriteAddress,
                                                aWritePort, writeTTL, 0x400000, 16, aSocket);
}

STDMETHODIMP CSocketFactory::CreateUDPSocketWithTimeout(LONG aReadPort, LONG aLocalInterface,
                                                        BSTR aReadMulticastGroup, LONG aReadTimeout,
                                                        BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                        IUDPSocket** aSocket) {
    return CreateUDPSocketWithTimeoutAndBuffers(aReadPort, aLocalInterface, aReadMulticastGroup, aReadTimeout,
                                                aWriteAddress, aWritePort, writeTTL, 0x400000, 16, aSocket);
}

STDMETHODIMP CSocketFactory::CreateUDPSocketWithBuffers(LONG aReadPort, LONG aLocalInterface,
                                                        BSTR aReadMulticastGroup, BSTR aWriteAddress, LONG aWritePort,
                                                        LONG writeTTL, LONG totalBufferSize, LONG bufferParallelism,
                                                        IUDPSocket** aSocket) {
    return CreateUDPSocketWithTimeoutAndBuffers(aReadPort, aLocalInterface, aReadMulticastGroup, -1, aWriteAddress,
                                                aWritePort, writeTTL, totalBufferSize, bufferParallelism, aSocket);
}

STDMETHODIMP CSocketFactory::CreateUDPSocketWithTimeoutAndBuffers(LONG aReadPort, LONG aLocalInterface,
                                                                  BSTR aReadMulticastGroup, LONG aReadTimeout,
                                                                  BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                                  LONG totalBufferSize, LONG bufferParallelism,
                                                                  IUDPSocket** aSocket) {
    if (!aSocket) {
        // The local interface is a number: it is written as one.
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE,
                    u"CSocketFactory::CreateUDPSocketWithTimeout read port %d, interface %d, multicast group %s, read "
                    u"timeout %d, write address %s, write port %d, write TTL %d, total buffer size %d, buffer "
                    u"parallelism %d: NULL socket reference!",
                    aReadPort, aLocalInterface, aReadMulticastGroup ? aReadMulticastGroup : u"", aReadTimeout,
                    aWriteAddress ? aWriteAddress : u"", aWritePort, writeTTL, totalBufferSize, bufferParallelism);
        Report("CSocketFactory::CreateUDPSocketWithTimeout: NULL socket reference!", 0);
        return E_POINTER;
    }
    *aSocket = nullptr;
    // CUDPSocket::Init answers E_NOTIMPL, so with a valid out-pointer this returns E_NOTIMPL and
    // *aSocket stays null. The new object is destroyed inside CreateInitialised.
    return CreateInitialised<CUDPSocket>(aSocket, [&](CUDPSocket& socket) {
        return socket.Init(aReadPort, aLocalInterface, aReadMulticastGroup, aReadTimeout, aWriteAddress, aWritePort,
                           writeTTL, totalBufferSize, bufferParallelism);
    });
}

}  // namespace sockets
