/*
 * Declares the datagram socket object with the same construction, marshaling and script-dispatch
 * plumbing as the other socket classes. The methods that move data or change the connection answer
 * E_NOTIMPL inline. The port, address, closed-state, time-out, event and byte-count queries are
 * implemented out of line and read the private fields. Apart from the two time-out setters, no
 * method here assigns those fields.
 */
#pragma once
// CUDPSocket (coclass UDPSocket): the library's reserved datagram socket. Its initialisation
// answers E_NOTIMPL, so the factory never hands one out; an object created directly by class id
// stays unconnected and answers its queries from its defaults.
#include <atomic>

#include "atlbase.h"
#include "atlcom.h"
#include "script_dispatch.h"
#include "sockets/sockets.h"
#include "winsock2.h"

namespace sockets {

extern const char kUDPSocketScript[];

class ATL_NO_VTABLE CUDPSocket : public CComObjectRootEx<CComMultiThreadModel>,
                                 public CComCoClass<CUDPSocket, &CLSID_UDPSocket>,
                                 public ISupportErrorInfoImpl<&IID_IUDPSocket>,
                                 public IUDPSocketScript,
                                 public ScriptDispatch<IUDPSocketScript, sockets_dispatch::kUDPSocketMembers> {
public:
    DECLARE_REGISTRY_SCRIPT(kUDPSocketScript)
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CUDPSocket)
    COM_INTERFACE_ENTRY(IUDPSocket)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // Ignores every argument, so the factory's CreateInitialised discards each object it makes and
    // returns this E_NOTIMPL.
    HRESULT Init(LONG readPort, LONG localInterface, BSTR multicastGroup, LONG readTimeout, BSTR writeAddress,
                 LONG writePort, LONG writeTTL, LONG totalBufferSize, LONG bufferParallelism) {
        return E_NOTIMPL;
    }

    // IUDPSocket
    STDMETHOD(GetReadPort)(LONG* aPort) override;
    STDMETHOD(GetWritePort)(LONG* aPort) override;
    STDMETHOD(GetWriteAddress)(BSTR* aAddress) override;
    STDMETHOD(Read)(BYTE*, LONG, BSTR*, LONG*) override { return E_NOTIMPL; }
    STDMETHOD(Write)(BYTE*, LONG) override { return E_NOTIMPL; }
    STDMETHOD(Close)() override { return E_NOTIMPL; }
    STDMETHOD(IsClosed)(VARIANT_BOOL* IsClosed) override;
    STDMETHOD(SetBoolOption)(int, int, int) override { return E_NOTIMPL; }
    STDMETHOD(SetEventOnStateChange64)(LONGLONG, LONG) override { return E_NOTIMPL; }
    STDMETHOD(get_ReadTimeout)(LONG* pVal) override;
    STDMETHOD(put_ReadTimeout)(LONG pVal) override;
    STDMETHOD(get_WriteTimeout)(LONG* pVal) override;
    STDMETHOD(put_WriteTimeout)(LONG pVal) override;
    STDMETHOD(Flush)() override { return E_NOTIMPL; }
    STDMETHOD(GetAndResetActiveEvents)(LONGLONG eventHandle, LONG* activeEventsFlags) override;
    STDMETHOD(GetReadBytesAvailable)(ULONG* pBytesAvailable) override;

    // IUDPSocketScript (script_forms.cpp)
    STDMETHOD(ReadForScript)(LONG aBufferSize, BSTR* aSender, VARIANT* aBytes) override;
    STDMETHOD(WriteForScript)(SAFEARRAY* aBytes, LONG aBufferSize) override;

    CComPtr<IUnknown> m_pUnkMarshaler;

protected:
    IUDPSocketScript* ScriptTarget() override { return this; }

private:
    // GetReadPort and GetWritePort report -1 until something assigns these.
    LONG m_readPort = -1;
    CComBSTR m_localInterface;
    CComBSTR m_readMulticastGroup;
    CComBSTR m_writeAddress;
    LONG m_writePort = -1;
    // Atomic, so the setters and getters, which take no lock, can run on different threads; the
    // setters store any negative value as -1.
    std::atomic<LONG> m_writeTimeout{-1};
    std::atomic<LONG> m_readTimeout{-1};
    // IsClosed reports VARIANT_TRUE while this is INVALID_SOCKET; the event and byte-count queries
    // pass it on unchanged.
    SOCKET m_socket = INVALID_SOCKET;
    // Manual-reset, unsignalled event made in FinalConstruct and closed in FinalRelease; if
    // CreateEventW fails, construction fails with the Win32 error.
    HANDLE m_stopEvent = nullptr;
    CComAutoCriticalSection m_lock;
};

}  // namespace sockets
