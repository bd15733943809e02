#pragma once
// Sockets: TCP client and server sockets and the (reserved) UDP socket as COM objects, made by
// the socket factory "Orvix.SocketFactory.1". The interfaces derive from IUnknown; the dispatch
// tables in sockets_dispatch.h let script callers reach the same members by DISPID or name.
//
// Time-outs are milliseconds; a negative value means none. Failures set the thread's error info
// (source: the class's ProgID; the interface id; an English description) and return an HRESULT;
// WinSock errors n come back as HRESULT_FROM_WIN32(n).
#include "oleauto.h"
#include "unknwn.h"

struct IRWSocket;
struct IServerSocket;
struct IUDPSocket;

// One connected TCP stream. Read and Write move exactly the given number of bytes (or fail);
// the socket's time-out bounds each whole Read or Write, however slowly the bytes come. One
// Read and one Write may run at once on different threads; a second of the same kind fails with E_FAIL.
// Close from any thread ends a waiting Read or Write. Every failed Read or Write closes the
// socket.
struct IRWSocket : IUnknown {
    STDMETHOD(GetInetAddress)(BSTR* aAddress) = 0;
    STDMETHOD(Read)(BYTE* aBuffer, LONG aBufferSize) = 0;
    STDMETHOD(Write)(BYTE* aBuffer, LONG aBufferSize) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(IsClosed)(VARIANT_BOOL* IsClosed) = 0;
    STDMETHOD(SetBoolOption)(int level, int optname, int set) = 0;
    STDMETHOD(SetEventOnStateChange)(LONG eventHandle, LONG stateChangeFlags) = 0;
    STDMETHOD(SetEventOnStateChange64)(LONGLONG eventHandle, LONG stateChangeFlags) = 0;
    // "Timeout on future reads. Negative numbers mean no timeout."
    STDMETHOD(get_ReadTimeout)(LONG* pVal) = 0;
    STDMETHOD(put_ReadTimeout)(LONG pVal) = 0;
    // "Timeout on future writes. Negative numbers mean no timeout."
    STDMETHOD(get_WriteTimeout)(LONG* pVal) = 0;
    STDMETHOD(put_WriteTimeout)(LONG pVal) = 0;
    STDMETHOD(GetAndResetActiveEvents)(LONGLONG eventHandle, LONG* activeEventsFlags) = 0;
    STDMETHOD(GetReadBytesAvailable)(ULONG* pBytesAvailable) = 0;
};
PLATFORM_INTERFACE_ID(IRWSocket, "6A405C3F-6786-11D2-B4B0-32E5F0000000");

// A listening TCP socket. Accept blocks until a connection arrives or Close runs on another
// thread; concurrent Accepts are served one at a time. A failed Accept closes the listener.
struct IServerSocket : IUnknown {
    STDMETHOD(Accept)(IRWSocket** aSocket) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(IsClosed)(VARIANT_BOOL* IsClosed) = 0;
};
PLATFORM_INTERFACE_ID(IServerSocket, "6A405C41-6786-11D2-B4B0-32E5F0000000");

// Reserved for datagram sockets: the factory's UDP creation always fails with E_NOTIMPL.
struct IUDPSocket : IUnknown {
    STDMETHOD(GetReadPort)(LONG* aPort) = 0;
    STDMETHOD(GetWritePort)(LONG* aPort) = 0;
    STDMETHOD(GetWriteAddress)(BSTR* aAddress) = 0;
    STDMETHOD(Read)(BYTE* aBuffer, LONG aBufferSize, BSTR* aSender, LONG* aBytesReceived) = 0;
    STDMETHOD(Write)(BYTE* aBuffer, LONG aBufferSize) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(IsClosed)(VARIANT_BOOL* IsClosed) = 0;
    STDMETHOD(SetBoolOption)(int level, int optname, int set) = 0;
    STDMETHOD(SetEventOnStateChange64)(LONGLONG eventHandle, LONG stateChangeFlags) = 0;
    STDMETHOD(get_ReadTimeout)(LONG* pVal) = 0;
    STDMETHOD(put_ReadTimeout)(LONG pVal) = 0;
    STDMETHOD(get_WriteTimeout)(LONG* pVal) = 0;
    STDMETHOD(put_WriteTimeout)(LONG pVal) = 0;
    STDMETHOD(Flush)() = 0;
    STDMETHOD(GetAndResetActiveEvents)(LONGLONG eventHandle, LONG* activeEventsFlags) = 0;
    STDMETHOD(GetReadBytesAvailable)(ULONG* pBytesAvailable) = 0;
};
PLATFORM_INTERFACE_ID(IUDPSocket, "87EC4F6A-59AF-4D60-9B4F-9705D2D4D380");

// Makes connected client sockets, listening server sockets and (never) UDP sockets. The short
// forms fill in the defaults: backlog 5, no time-outs, UDP buffers of 0x400000 bytes in 16 slots.
struct ISocketFactory : IUnknown {
    STDMETHOD(CreateServerSocket)(LONG aPort, IServerSocket** aSocket) = 0;
    STDMETHOD(CreateServerSocketWithTimeout)(LONG aPort, LONG aWriteTimeOut, IServerSocket** aSocket) = 0;
    STDMETHOD(CreateServerSocketWithBacklogLimit)(LONG aPort, LONG aLimit, IServerSocket** aSocket) = 0;
    STDMETHOD(CreateClientSocket)(BSTR aAddress, LONG aPort, IRWSocket** aSocket) = 0;
    STDMETHOD(CreateClientSocketWithTimeout)(BSTR aAddress, LONG aPort, LONG aWriteTimeOut, IRWSocket** aSocket) = 0;
    STDMETHOD(CreateClientSocketWithTimeouts)(BSTR aAddress, LONG aPort, LONG aReadTimeout, LONG aWriteTimeOut,
                                              IRWSocket** aSocket) = 0;
    STDMETHOD(CreateServerSocketWithBacklogLimitAndTimeouts)(LONG aPort, LONG aLimit, LONG aReadTimeout,
                                                             LONG aWriteTimeOut, IServerSocket** aSocket) = 0;
    STDMETHOD(CreateUDPSocket)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup, BSTR aWriteAddress,
                               LONG aWritePort, LONG writeTTL, IUDPSocket** aSocket) = 0;
    STDMETHOD(CreateUDPSocketWithTimeout)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                          LONG aReadTimeout, BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                          IUDPSocket** aSocket) = 0;
    STDMETHOD(CreateUDPSocketWithBuffers)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                          BSTR aWriteAddress, LONG aWritePort, LONG writeTTL, LONG totalBufferSize,
                                          LONG bufferParallelism, IUDPSocket** aSocket) = 0;
    STDMETHOD(CreateUDPSocketWithTimeoutAndBuffers)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                    LONG aReadTimeout, BSTR aWriteAddress, LONG aWritePort,
                                                    LONG writeTTL, LONG totalBufferSize, LONG bufferParallelism,
                                                    IUDPSocket** aSocket) = 0;
};
PLATFORM_INTERFACE_ID(ISocketFactory, "6A405C43-6786-11D2-B4B0-32E5F0000000");

// The socket factory's client connect with a bound on making the connection: the wait for a
// connect slot, the connect and any SOCKS exchange with a proxy all end within aConnectTimeout
// milliseconds of the call (negative: only their own bounds), failing with
// HRESULT_FROM_WIN32(WSAETIMEDOUT) past it. A caller whose request has one deadline asks for it
// by QueryInterface and counts the connect in that deadline.
struct ISocketFactoryConnectBound : IUnknown {
    STDMETHOD(CreateClientSocketWithConnectTimeout)(BSTR aAddress, LONG aPort, LONG aConnectTimeout, LONG aReadTimeout,
                                                    LONG aWriteTimeOut, IRWSocket** aSocket) = 0;
};
PLATFORM_INTERFACE_ID(ISocketFactoryConnectBound, "8B3381DA-8E42-4FFC-9F8E-56ED947C758B");

// The bounded client connect that its caller can also end early: setting aCancelEvent (an event
// HANDLE as a number, as SetEventOnStateChange64 takes one; it must outlive the call) ends the
// wait for a connect slot and the connect at once, failing with E_ABORT, and no SOCKS fallback
// starts after it. Looking up the names and a SOCKS exchange under way end by the deadline only.
// A reader that must stop at once (a player told to stop) asks for it by QueryInterface.
struct ISocketFactoryConnectCancel : IUnknown {
    STDMETHOD(CreateClientSocketCancellable)(BSTR aAddress, LONG aPort, LONG aConnectTimeout, LONG aReadTimeout,
                                             LONG aWriteTimeOut, LONGLONG aCancelEvent, IRWSocket** aSocket) = 0;
};
PLATFORM_INTERFACE_ID(ISocketFactoryConnectCancel, "001C57E4-F789-4226-80B1-9E495D8658E2");

// Type library SOCKETSLib, "Sockets 1.0 Type Library".
DEFINE_GUID_TEXT(LIBID_SOCKETSLib, "6A405C31-6786-11D2-B4B0-32E5F0000000");
DEFINE_GUID_TEXT(CLSID_SocketFactory, "6A405C44-6786-11D2-B4B0-32E5F0000000");
DEFINE_GUID_TEXT(CLSID_RWSocket, "6A405C40-6786-11D2-B4B0-32E5F0000000");
DEFINE_GUID_TEXT(CLSID_ServerSocket, "6A405C42-6786-11D2-B4B0-32E5F0000000");
DEFINE_GUID_TEXT(CLSID_UDPSocket, "C3933D1C-BA25-4AF8-9B82-28FE2E711609");

inline constexpr char16_t kSocketFactoryProgId[] = u"Orvix.SocketFactory.1";
inline constexpr char16_t kSocketFactoryVersionIndependentProgId[] = u"Orvix.SocketFactory";
inline constexpr char16_t kRWSocketProgId[] = u"Orvix.RWSocket.1";
inline constexpr char16_t kServerSocketProgId[] = u"Orvix.ServerSocket.1";
inline constexpr char16_t kUDPSocketProgId[] = u"Orvix.UDPSocket.1";

// The session-wide semaphore that bounds outgoing connects (name resolution, connect and SOCKS
// exchange) to kConnectLimit at a time across every process of the platform root.
inline constexpr char16_t kConnectLimitSemaphoreName[] = u"Orvix Sockets Connect Limit Semaphore";
inline constexpr LONG kConnectLimit = 9;
