/*
 * Declares the factory object that clients create by class id: one free-threaded object exposing
 * ISocketFactory, two extension interfaces that add a connect time-out and a cancel event, and a
 * script-facing interface whose ForScript methods hand sockets out as IDispatch. Every creation
 * overload funnels into one of three full forms, and only those create and initialise objects. The
 * COM map lists the interfaces QueryInterface answers, delegating IMarshal to the aggregated
 * marshaler. ScriptTarget points the ScriptDispatch base at this object.
 */
#pragma once
// CSocketFactory (coclass SocketFactory, "Orvix.SocketFactory.1"): starts WinSock 2.2 for as long
// as it lives and makes initialised sockets; an object is handed out only when its
// initialisation succeeded.
#include "atlbase.h"
#include "atlcom.h"
#include "script_dispatch.h"
#include "sockets/sockets.h"

namespace sockets {

extern const char kSocketFactoryScript[];

class ATL_NO_VTABLE CSocketFactory : public CComObjectRootEx<CComMultiThreadModel>,
                                     public CComCoClass<CSocketFactory, &CLSID_SocketFactory>,
                                     public ISupportErrorInfoImpl<&IID_ISocketFactory>,
                                     public ISocketFactoryScript,
                                     public ISocketFactoryConnectBound,
                                     public ISocketFactoryConnectCancel,
                                     public ScriptDispatch<ISocketFactoryScript, sockets_dispatch::kSocketFactoryMembers> {
public:
    // Registration runs from kSocketFactoryScript, the text declared extern above.
    DECLARE_REGISTRY_SCRIPT(kSocketFactoryScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CSocketFactory)
    COM_INTERFACE_ENTRY(ISocketFactory)
    COM_INTERFACE_ENTRY(ISocketFactoryConnectBound)
    COM_INTERFACE_ENTRY(ISocketFactoryConnectCancel)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    HRESULT FinalConstruct();
    // Calls WSACleanup only when m_startup is 0, then releases the marshaler.
    void FinalRelease();

    // ISocketFactory
    STDMETHOD(CreateServerSocket)(LONG aPort, IServerSocket** aSocket) override;
    // Write time-out only, with backlog 5 and read time-out -1.
    STDMETHOD(CreateServerSocketWithTimeout)(LONG aPort, LONG aWriteTimeOut, IServerSocket** aSocket) override;
    STDMETHOD(CreateServerSocketWithBacklogLimit)(LONG aPort, LONG aLimit, IServerSocket** aSocket) override;
    STDMETHOD(CreateClientSocket)(BSTR aAddress, LONG aPort, IRWSocket** aSocket) override;
    STDMETHOD(CreateClientSocketWithTimeout)(BSTR aAddress, LONG aPort, LONG aWriteTimeOut,
                                             IRWSocket** aSocket) override;
    STDMETHOD(CreateClientSocketWithTimeouts)(BSTR aAddress, LONG aPort, LONG aReadTimeout, LONG aWriteTimeOut,
                                              IRWSocket** aSocket) override;
    // Full server form: every server overload ends here, and only this one creates and initialises
    // the object.
    STDMETHOD(CreateServerSocketWithBacklogLimitAndTimeouts)(LONG aPort, LONG aLimit, LONG aReadTimeout,
                                                             LONG aWriteTimeOut, IServerSocket** aSocket) override;
    // ISocketFactoryConnectBound
    STDMETHOD(CreateClientSocketWithConnectTimeout)(BSTR aAddress, LONG aPort, LONG aConnectTimeout,
                                                    LONG aReadTimeout, LONG aWriteTimeOut,
                                                    IRWSocket** aSocket) override;
    // ISocketFactoryConnectCancel
    STDMETHOD(CreateClientSocketCancellable)(BSTR aAddress, LONG aPort, LONG aConnectTimeout, LONG aReadTimeout,
                                             LONG aWriteTimeOut, LONGLONG aCancelEvent, IRWSocket** aSocket) override;
    // Every UDP overload ends in CUDPSocket::Init, which answers E_NOTIMPL, so none of them yields
    // a socket.
    STDMETHOD(CreateUDPSocket)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup, BSTR aWriteAddress,
                               LONG aWritePort, LONG writeTTL, IUDPSocket** aSocket) override;
    STDMETHOD(CreateUDPSocketWithTimeout)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                          LONG aReadTimeout, BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                          IUDPSocket** aSocket) override;
    STDMETHOD(CreateUDPSocketWithBuffers)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                          BSTR aWriteAddress, LONG aWritePort, LONG writeTTL, LONG totalBufferSize,
                                          LONG bufferParallelism, IUDPSocket** aSocket) override;
    // Full UDP form; it is the only UDP overload that checks the out-pointer itself.
    STDMETHOD(CreateUDPSocketWithTimeoutAndBuffers)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                    LONG aReadTimeout, BSTR aWriteAddress, LONG aWritePort,
                                                    LONG writeTTL, LONG totalBufferSize, LONG bufferParallelism,
                                                    IUDPSocket** aSocket) override;

    // ISocketFactoryScript (script_forms.cpp)
    STDMETHOD(CreateServerSocketForScript)(LONG aPort, IDispatch** aSocket) override;
    STDMETHOD(CreateServerSocketWithTimeoutForScript)(LONG aPort, LONG aWriteTimeOut, IDispatch** aSocket) override;
    STDMETHOD(CreateServerSocketWithBacklogLimitForScript)(LONG aPort, LONG aLimit, IDispatch** aSocket) override;
    STDMETHOD(CreateClientSocketForScript)(BSTR aAddress, LONG aPort, IDispatch** aSocket) override;
    STDMETHOD(CreateClientSocketWithTimeoutForScript)(BSTR aAddress, LONG aPort, LONG aWriteTimeOut,
                                                      IDispatch** aSocket) override;
    STDMETHOD(CreateClientSocketWithTimeoutsForScript)(BSTR aAddress, LONG aPort, LONG aReadTimeout,
                                                       LONG aWriteTimeOut, IDispatch** aSocket) override;
    STDMETHOD(CreateServerSocketWithBacklogLimitAndTimeoutsForScript)(LONG aPort, LONG aLimit, LONG aReadTimeout,
                                                                      LONG aWriteTimeOut, IDispatch** aSocket) override;
    STDMETHOD(CreateUDPSocketForScript)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                        BSTR aWriteAddress, LONG aWritePort, LONG writeTTL, IDispatch** aSocket) override;
    STDMETHOD(CreateUDPSocketWithTimeoutForScript)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                   LONG aReadTimeout, BSTR aWriteAddress, LONG aWritePort,
                                                   LONG writeTTL, IDispatch** aSocket) override;
    STDMETHOD(CreateUDPSocketWithBuffersForScript)(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                   BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                   LONG totalBufferSize, LONG bufferParallelism,
                                                   IDispatch** aSocket) override;
    STDMETHOD(CreateUDPSocketWithTimeoutAndBuffersForScript)(LONG aReadPort, LONG aLocalInterface,
                                                             BSTR aReadMulticastGroup, LONG aReadTimeout,
                                                             BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                             LONG totalBufferSize, LONG bufferParallelism,
                                                             IDispatch** aSocket) override;

    // Set in FinalConstruct from the controlling unknown and released in FinalRelease;
    // QueryInterface for IMarshal goes to it.
    CComPtr<IUnknown> m_pUnkMarshaler;

protected:
    // Hands the ScriptDispatch base this object, seen as ISocketFactoryScript.
    ISocketFactoryScript* ScriptTarget() override { return this; }

private:
    // Starts at -1 and returns to -1 after cleanup, so only the 0 left by a successful start
    // triggers WSACleanup. A failed start stores WinSock's nonzero error code here.
    int m_startup = -1;  // WSAStartup's result; 0 when WinSock was started
};

}  // namespace sockets
