#pragma once
// CRWSocket: one connected TCP stream (coclass RWSocket). The factory connects it (client form of
// Init, with the SOCKS proxy fallback); the server socket wraps an accepted connection in it.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "atlbase.h"
#include "atlcom.h"
#include "script_dispatch.h"
#include "sockets/sockets.h"
#include "winsock2.h"

namespace sockets {

extern const char kRWSocketScript[];

// One deadline for a whole Read or Write (or a whole SOCKS attempt): a peer that trickles a
// byte at a time cannot stretch the call past its time-out by re-arming it with every chunk.
class CallDeadline {
public:
    explicit CallDeadline(DWORD timeout)
        : m_unbounded(timeout == INFINITE), m_end(Clock::now() + std::chrono::milliseconds(timeout)) {}
    // What is left of the time-out for the next wait (0 once it has passed; INFINITE for none).
    DWORD Remaining() const {
        if (m_unbounded) return INFINITE;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left > 0 ? static_cast<DWORD>(left) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool m_unbounded;
    Clock::time_point m_end;
};

class ATL_NO_VTABLE CRWSocket : public CComObjectRootEx<CComMultiThreadModel>,
                                public CComCoClass<CRWSocket, &CLSID_RWSocket>,
                                public ISupportErrorInfoImpl<&IID_IRWSocket>,
                                public IRWSocketScript,
                                public ScriptDispatch<IRWSocketScript, sockets_dispatch::kRWSocketMembers> {
public:
    DECLARE_REGISTRY_SCRIPT(kRWSocketScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CRWSocket)
    COM_INTERFACE_ENTRY(IRWSocket)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // Client form: connects to host:port (directly, else through the SOCKS proxy of the
    // Internet settings) while holding a slot of the session's connect limit; all of it within
    // connectTimeout (negative: within the bounds of each step only). Setting the event `cancel`
    // (none: null) ends the slot wait and the connect at once with E_ABORT.
    HRESULT Init(BSTR host, LONG port, LONG readTimeout, LONG writeTimeout, LONG connectTimeout = -1,
                 HANDLE cancel = nullptr);
    // Accepted form: takes over an accepted connection.
    HRESULT Init(SOCKET socket, const sockaddr_in& peer, LONG readTimeout, LONG writeTimeout);

    // IRWSocket
    STDMETHOD(GetInetAddress)(BSTR* aAddress) override;
    STDMETHOD(Read)(BYTE* aBuffer, LONG aBufferSize) override;
    STDMETHOD(Write)(BYTE* aBuffer, LONG aBufferSize) override;
    STDMETHOD(Close)() override;
    STDMETHOD(IsClosed)(VARIANT_BOOL* IsClosed) override;
    STDMETHOD(SetBoolOption)(int level, int optname, int set) override;
    STDMETHOD(SetEventOnStateChange)(LONG eventHandle, LONG stateChangeFlags) override;
    STDMETHOD(SetEventOnStateChange64)(LONGLONG eventHandle, LONG stateChangeFlags) override;
    STDMETHOD(get_ReadTimeout)(LONG* pVal) override;
    STDMETHOD(put_ReadTimeout)(LONG pVal) override;
    STDMETHOD(get_WriteTimeout)(LONG* pVal) override;
    STDMETHOD(put_WriteTimeout)(LONG pVal) override;
    STDMETHOD(GetAndResetActiveEvents)(LONGLONG eventHandle, LONG* activeEventsFlags) override;
    STDMETHOD(GetReadBytesAvailable)(ULONG* pBytesAvailable) override;

    // IRWSocketScript (script_forms.cpp)
    STDMETHOD(ReadForScript)(LONG aBufferSize, VARIANT* aBytes) override;
    STDMETHOD(WriteForScript)(SAFEARRAY* aBytes, LONG aBufferSize) override;

    CComPtr<IUnknown> m_pUnkMarshaler;

protected:
    IRWSocketScript* ScriptTarget() override { return this; }

private:
    enum class Direction { Receive, Send };
    // What a failed transfer does to the object: the public Read and Write close it for good;
    // the SOCKS exchange only drops the connection, so the fallback can connect again.
    enum class OnFailure { CloseObject, DropConnection };

    // cap: a bound of the caller's on top of the socket's own time-out (the SOCKS exchange's).
    HRESULT Transfer(Direction direction, BYTE* buffer, LONG size, OnFailure onFailure, DWORD cap = INFINITE);
    // Closes the connection (not the object): the handle becomes INVALID_SOCKET.
    void DropConnection();
    // A new overlapped socket with the options of a client connection, in m_socket.
    HRESULT MakeClientSocket(const std::string& host, LONG port);
    HRESULT ConnectDirect(const std::string& host, LONG port);
    // connect of the socket within what is left of the connect's deadline; the WinSock error, 0
    // once connected.
    int ConnectWithinDeadline(const sockaddr* address, int length);
    HRESULT Report(const std::string& text, HRESULT hr);

    // Proxy connect (proxy_connect.cpp). nullopt when no SOCKS proxy is configured.
    std::optional<HRESULT> TryProxy(const std::string& targetHost, LONG targetPort);
    HRESULT SocksConnect(const std::string& proxyHost, const std::optional<std::string>& proxyPort,
                         const std::string& user, const std::optional<std::string>& password,
                         const std::string& targetHost, LONG targetPort);
    HRESULT Socks5Exchange(const std::string& user, const std::optional<std::string>& password,
                           const std::string& targetHost, LONG targetPort);
    HRESULT Socks4aFallback(HRESULT socks5Result, const sockaddr_in& proxyAddress, const std::string& user,
                            const std::string& targetHost, LONG targetPort);
    HRESULT ExchangeWrite(const void* bytes, std::size_t size);
    HRESULT ExchangeRead(void* bytes, std::size_t size);
    // The SOCKS attempt under way (SOCKS 5, then the SOCKS 4a fallback, each its own) ends by
    // this deadline whatever the socket's own time-outs.
    CallDeadline m_exchangeDeadline{INFINITE};
    // Making the connection (slot, connect, proxy) ends by this deadline.
    CallDeadline m_connectDeadline{INFINITE};
    // The caller's event that ends making the connection early (while Init runs only).
    HANDLE m_connectCancel = nullptr;
    bool ConnectCancelled() const;

    LONG m_readInProgress = 0;
    LONG m_writeInProgress = 0;
    std::atomic<DWORD> m_readTimeout{INFINITE};
    std::atomic<DWORD> m_writeTimeout{INFINITE};
    HANDLE m_readEvent = nullptr;
    HANDLE m_writeEvent = nullptr;
    std::atomic<bool> m_closing{false};
    std::atomic<SOCKET> m_socket{INVALID_SOCKET};
    std::string m_peer;  // "host:port", at most 259 characters
    CComAutoCriticalSection m_closeLock;
};

// Negative time-outs mean none.
inline DWORD TimeoutFromLong(LONG value) { return value < 0 ? INFINITE : static_cast<DWORD>(value); }
inline LONG TimeoutToLong(DWORD value) { return value == INFINITE ? -1 : static_cast<LONG>(value); }

}  // namespace sockets

namespace sockets {

// The network-event and readable-bytes queries that CRWSocket and CUDPSocket share; failures
// report with the given class and interface.
HRESULT EnumerateActiveEvents(SOCKET socket, LONGLONG eventHandle, LONG* activeEventsFlags, const CLSID& clsid,
                              const IID& iid);
HRESULT ReadBytesAvailable(SOCKET socket, ULONG* pBytesAvailable, const CLSID& clsid, const IID& iid);

}  // namespace sockets
