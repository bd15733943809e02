// The script forms: the members that script callers reach in place of those taking byte
// pointers or handing out the library's interface pointers.
#include "rwsocket.h"
#include "script_dispatch.h"
#include "serversocket.h"
#include "socketfactory.h"
#include "udpsocket.h"

namespace sockets {

// Gets the IDispatch through QueryInterface, so by COM rules the caller holds a reference of its
// own.
HRESULT ToDispatch(IUnknown* object, IDispatch** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    // A null object is success with a null result, so a script gets nothing back rather than an
    // error.
    if (!object) return S_OK;
    return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
}

// A negative size is clamped to an empty array (lower bound 0), for example -5 gives 0 elements,
// so creation fails only when SafeArrayCreateVector returns null.
HRESULT NewByteArray(LONG size, SAFEARRAY** array) {
    *array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size < 0 ? 0 : size));
    return *array ? S_OK : E_OUTOFMEMORY;
}

HRESULT ArrayBytes(SAFEARRAY* array, LONG size, BYTE** bytes) {
    *bytes = nullptr;
    // A size of zero or less skips every check of the array, even a null one, and yields S_OK with
    // null bytes.
    if (size <= 0) return S_OK;
    // The array must have one dimension, UI1 or I1 elements and at least size elements; for
    // example a 10-element array with size 12 is rejected.
    VARTYPE vt = VT_EMPTY;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) ||
        (vt != VT_UI1 && vt != VT_I1) || array->rgsabound[0].cElements < static_cast<ULONG>(size))
        return E_INVALIDARG;
    *bytes = static_cast<BYTE*>(array->pvData);
    return S_OK;
}

// ---- CRWSocket ----------------------------------------------------------------------------------

STDMETHODIMP CRWSocket::ReadForScript(LONG aBufferSize, VARIANT* aBytes) {
    // With no output VARIANT nothing is read.
    if (!aBytes) return E_POINTER;
    SAFEARRAY* array = nullptr;
    // The array is sized to the request, and Read writes straight into its storage through pvData.
    HRESULT hr = NewByteArray(aBufferSize, &array);
    if (FAILED(hr)) return Report("CRWSocket::Read: out of memory", hr);
    hr = Read(static_cast<BYTE*>(array->pvData), aBufferSize);
    // On failure the array is destroyed and aBytes is left as it was, so the caller gets no
    // partial result.
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
    }
    // The VARIANT now owns the array; the caller frees it, for example with VariantClear.
    aBytes->vt = VT_ARRAY | VT_UI1;
    aBytes->parray = array;
    return S_OK;
}

// Any rejection by ArrayBytes is reported with this one message, whether the array is too short,
// of the wrong type or of the wrong dimensions.
STDMETHODIMP CRWSocket::WriteForScript(SAFEARRAY* aBytes, LONG aBufferSize) {
    BYTE* bytes = nullptr;
    if (FAILED(ArrayBytes(aBytes, aBufferSize, &bytes)))
        return Report("CRWSocket::Write: the byte array is shorter than the size given", E_INVALIDARG);
    // When aBufferSize is zero or less, bytes is null here, and Write decides what that means.
    return Write(bytes, aBufferSize);
}

// ---- CServerSocket ------------------------------------------------------------------------------

STDMETHODIMP CServerSocket::AcceptForScript(IDispatch** aSocket) {
    // A null out-pointer still goes to Accept, so the script gets the server socket's own
    // E_POINTER report and its handling of that case.
    if (!aSocket) return Accept(nullptr);
    *aSocket = nullptr;
    // The CComPtr holds the accepted socket's reference until return; by then ToDispatch has taken
    // its own, so the script ends up holding only the IDispatch.
    CComPtr<IRWSocket> socket;
    const HRESULT hr = Accept(&socket);
    if (FAILED(hr)) return hr;
    return ToDispatch(socket, aSocket);
}

// ---- CUDPSocket ---------------------------------------------------------------------------------

STDMETHODIMP CUDPSocket::ReadForScript(LONG aBufferSize, BSTR* aSender, VARIANT* aBytes) { return E_NOTIMPL; }

STDMETHODIMP CUDPSocket::WriteForScript(SAFEARRAY* aBytes, LONG aBufferSize) { return E_NOTIMPL; }

// ---- CSocketFactory -----------------------------------------------------------------------------

namespace {

// The factory methods' script forms share this shape: create calls the typed factory method, and
// the result is handed back as IDispatch.
template <class I, class Create>
HRESULT CreateForScript(IDispatch** aSocket, Create create) {
    // A null out-pointer is forwarded as a null typed pointer, and whatever the factory method
    // returns for it is returned unchanged.
    if (!aSocket) return create(static_cast<I**>(nullptr));
    *aSocket = nullptr;
    CComPtr<I> socket;
    // create writes into the empty CComPtr's raw slot, which then owns the new reference.
    const HRESULT hr = create(&socket.p);
    if (FAILED(hr)) return hr;
    return ToDispatch(socket, aSocket);
}

}  // namespace

STDMETHODIMP CSocketFactory::CreateServerSocketForScript(LONG aPort, IDispatch** aSocket) {
    // The lambdas capture by reference, which is sound because CreateForScript calls them before
    // it returns.
    return CreateForScript<IServerSocket>(aSocket, [&](IServerSocket** s) { return CreateServerSocket(aPort, s); });
}

STDMETHODIMP CSocketFactory::CreateServerSocketWithTimeoutForScript(LONG aPort, LONG aWriteTimeOut,
                                                                    IDispatch** aSocket) {
    return CreateForScript<IServerSocket>(
        aSocket, [&](IServerSocket** s) { return CreateServerSocketWithTimeout(aPort, aWriteTimeOut, s); });
}

STDMETHODIMP CSocketFactory::CreateServerSocketWithBacklogLimitForScript(LONG aPort, LONG aLimit,
                                                                         IDispatch** aSocket) {
    return CreateForScript<IServerSocket>(
        aSocket, [&](IServerSocket** s) { return CreateServerSocketWithBacklogLimit(aPort, aLimit, s); });
}

// The address BSTR goes through as given; resolving it and the connect limit are left to
// CreateClientSocket.
STDMETHODIMP CSocketFactory::CreateClientSocketForScript(BSTR aAddress, LONG aPort, IDispatch** aSocket) {
    return CreateForScript<IRWSocket>(aSocket, [&](IRWSocket** s) { return CreateClientSocket(aAddress, aPort, s); });
}

STDMETHODIMP CSocketFactory::CreateClientSocketWithTimeoutForScript(BSTR aAddress, LONG aPort, LONG aWriteTimeOut,
                                                                    IDispatch** aSocket) {
    return CreateForScript<IRWSocket>(
        aSocket, [&](IRWSocket** s) { return CreateClientSocketWithTimeout(aAddress, aPort, aWriteTimeOut, s); });
}

STDMETHODIMP CSocketFactory::CreateClientSocketWithTimeoutsForScript(BSTR aAddress, LONG aPort, LONG aReadTimeout,
                                                                     LONG aWriteTimeOut, IDispatch** aSocket) {
    return CreateForScript<IRWSocket>(aSocket, [&](IRWSocket** s) {
        return CreateClientSocketWithTimeouts(aAddress, aPort, aReadTimeout, aWriteTimeOut, s);
    });
}

STDMETHODIMP CSocketFactory::CreateServerSocketWithBacklogLimitAndTimeoutsForScript(LONG aPort, LONG aLimit,
                                                                                    LONG aReadTimeout,
                                                                                    LONG aWriteTimeOut,
                                                                                    IDispatch** aSocket) {
    return CreateForScript<IServerSocket>(aSocket, [&](IServerSocket** s) {
        return CreateServerSocketWithBacklogLimitAndTimeouts(aPort, aLimit, aReadTimeout, aWriteTimeOut, s);
    });
}

// Each argument goes through to the typed factory method unchanged, in the same order.
STDMETHODIMP CSocketFactory::CreateUDPSocketForScript(LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup,
                                                      BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                      IDispatch** aSocket) {
    return CreateForScript<IUDPSocket>(aSocket, [&](IUDPSocket** s) {
        return CreateUDPSocket(aReadPort, aLocalInterface, aReadMulticastGroup, aWriteAddress, aWritePort, writeTTL, s);
    });
}

STDMETHODIMP CSocketFactory::CreateUDPSocketWithTimeoutForScript(LONG aReadPort, LONG aLocalInterface,
                                                                 BSTR aReadMulticastGroup, LONG aReadTimeout,
                                                                 BSTR aWriteAddress, LONG aWritePort, LONG writeTTL,
                                                                 IDispatch** aSocket) {
    return CreateForScript<IUDPSocket>(aSocket, [&](IUDPSocket** s) {
        return CreateUDPSocketWithTimeout(aReadPort, aLocalInterface, aReadMulticastGroup, aReadTimeout, aWriteAddress,
                                          aWritePort, writeTTL, s);
    });
}

STDMETHODIMP CSocketFactory::CreateUDPSocketWithBuffersForScript(LONG aReadPort, LONG aLocalInterface,
                                                                 BSTR aReadMulticastGroup, BSTR aWriteAddress,
                                                                 LONG aWritePort, LONG writeTTL, LONG totalBufferSize,
                                                                 LONG bufferParallelism, IDispatch** aSocket) {
    return CreateForScript<IUDPSocket>(aSocket, [&](IUDPSocket** s) {
        return CreateUDPSocketWithBuffers(aReadPort, aLocalInterface, aReadMulticastGroup, aWriteAddress, aWritePort,
                                          writeTTL, totalBufferSize, bufferParallelism, s);
    });
}

// Every ForScript factory member differs only in which typed method the lambda calls.
STDMETHODIMP CSocketFactory::CreateUDPSocketWithTimeoutAndBuffersForScript(
    LONG aReadPort, LONG aLocalInterface, BSTR aReadMulticastGroup, LONG aReadTimeout, BSTR aWriteAddress,
    LONG aWritePort, LONG writeTTL, LONG totalBufferSize, LONG bufferParallelism, IDispatch** aSocket) {
    return CreateForScript<IUDPSocket>(aSocket, [&](IUDPSocket** s) {
        return CreateUDPSocketWithTimeoutAndBuffers(aReadPort, aLocalInterface, aReadMulticastGroup, aReadTimeout,
                                                    aWriteAddress, aWritePort, writeTTL, totalBufferSize,
                                                    bufferParallelism, s);
    });
}

}  // namespace sockets
