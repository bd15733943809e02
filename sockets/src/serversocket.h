/*
 * Declares the listening socket object. The factory creates it, runs Init with port, backlog and
 * the two time-outs, and hands it out only if Init succeeds. After that, Accept yields each
 * accepted connection as an IRWSocket, and AcceptForScript yields it as IDispatch for script
 * callers. QueryInterface for IMarshal is answered by the aggregated marshaler in m_pUnkMarshaler,
 * and ScriptTarget gives the ScriptDispatch base this object as its IServerSocketScript.
 */
#pragma once
// CServerSocket: a listening TCP socket (coclass ServerSocket) that hands each accepted
// connection out as a CRWSocket.
#include <atomic>

#include "atlbase.h"
#include "atlcom.h"
#include "script_dispatch.h"
#include "sockets/sockets.h"
#include "winsock2.h"

namespace sockets {

extern const char kServerSocketScript[];

class ATL_NO_VTABLE CServerSocket : public CComObjectRootEx<CComMultiThreadModel>,
                                    public CComCoClass<CServerSocket, &CLSID_ServerSocket>,
                                    public ISupportErrorInfoImpl<&IID_IServerSocket>,
                                    public IServerSocketScript,
                                    public ScriptDispatch<IServerSocketScript, sockets_dispatch::kServerSocketMembers> {
public:
    DECLARE_REGISTRY_SCRIPT(kServerSocketScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CServerSocket)
    COM_INTERFACE_ENTRY(IServerSocket)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // Binds to the port on every local address and listens with the given backlog.
    HRESULT Init(LONG port, LONG backlog, LONG readTimeout, LONG writeTimeout);

    // IServerSocket
    STDMETHOD(Accept)(IRWSocket** aSocket) override;
    STDMETHOD(Close)() override;
    STDMETHOD(IsClosed)(VARIANT_BOOL* IsClosed) override;

    // IServerSocketScript (script_forms.cpp)
    STDMETHOD(AcceptForScript)(IDispatch** aSocket) override;

    // Answers QueryInterface for IMarshal through the COM map's aggregate entry.
    CComPtr<IUnknown> m_pUnkMarshaler;

protected:
    IServerSocketScript* ScriptTarget() override { return this; }

private:
    HRESULT Report(const char* text, HRESULT hr);
    HRESULT AcceptOne(IRWSocket** aSocket);

    HANDLE m_acceptEvent = nullptr;
    std::atomic<SOCKET> m_socket{INVALID_SOCKET};
    std::atomic<bool> m_closing{false};
    CComAutoCriticalSection m_closeLock;
    CComAutoCriticalSection m_acceptLock;
    // The factory passes -1 for both time-outs unless the caller gives one, as CreateServerSocket
    // shows.
    LONG m_readTimeout = -1;
    LONG m_writeTimeout = -1;
    LONG m_port = -1;
};

}  // namespace sockets
