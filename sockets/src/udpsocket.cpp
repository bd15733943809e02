/*
 * Implements the datagram socket's lifetime and its queries. FinalConstruct makes a manual-reset
 * stop event and the free-threaded marshaler, and FinalRelease frees both. The getters answer from
 * the fields, and Init leaves those at their defaults. The two network queries pass m_socket to
 * shared helpers that report errors under the UDP socket's ids.
 */
#include "udpsocket.h"

#include "rwsocket.h"

namespace sockets {

HRESULT CUDPSocket::FinalConstruct() {
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_stopEvent) return HRESULT_FROM_WIN32(GetLastError());
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

void CUDPSocket::FinalRelease() {
    if (m_stopEvent) {
        CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
    }
    m_pUnkMarshaler.Release();
}

STDMETHODIMP CUDPSocket::GetReadPort(LONG* aPort) {
    if (!aPort) return E_POINTER;
    *aPort = m_readPort;
    return S_OK;
}

STDMETHODIMP CUDPSocket::GetWritePort(LONG* aPort) {
    if (!aPort) return E_POINTER;
    *aPort = m_writePort;
    return S_OK;
}

STDMETHODIMP CUDPSocket::GetWriteAddress(BSTR* aAddress) {
    if (!aAddress) return E_POINTER;
    *aAddress = m_writeAddress.Copy();
    return S_OK;
}

STDMETHODIMP CUDPSocket::IsClosed(VARIANT_BOOL* isClosed) {
    if (!isClosed) return E_POINTER;
    *isClosed = m_socket == INVALID_SOCKET ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CUDPSocket::get_ReadTimeout(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_readTimeout;
    return S_OK;
}

STDMETHODIMP CUDPSocket::put_ReadTimeout(LONG pVal) {
    // Any negative value becomes -1 (for example, -5 stores -1), while 0 and positive values are
    // kept.
    m_readTimeout = pVal < 0 ? -1 : pVal;
    return S_OK;
}

STDMETHODIMP CUDPSocket::get_WriteTimeout(LONG* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = m_writeTimeout;
    return S_OK;
}

STDMETHODIMP CUDPSocket::put_WriteTimeout(LONG pVal) {
    m_writeTimeout = pVal < 0 ? -1 : pVal;
    return S_OK;
}

STDMETHODIMP CUDPSocket::GetAndResetActiveEvents(LONGLONG eventHandle, LONG* activeEventsFlags) {
    return EnumerateActiveEvents(m_socket, eventHandle, activeEventsFlags, CLSID_UDPSocket, IID_IUDPSocket);
}

STDMETHODIMP CUDPSocket::GetReadBytesAvailable(ULONG* pBytesAvailable) {
    return ReadBytesAvailable(m_socket, pBytesAvailable, CLSID_UDPSocket, IID_IUDPSocket);
}

}  // namespace sockets
