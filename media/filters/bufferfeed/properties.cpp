// Bufferfeed's property page: two free fields; applying changes nothing.
#include <new>

#include "bufferfeed.h"
#include "properties.h"

CBufferfeedProperties::CBufferfeedProperties(LPUNKNOWN pUnk)
    : CBasePropertyPage("Bufferfeed page", pUnk, kDialogId, kTitleId, u"Bufferfeed") {}

// The page holds at most one IBufferfeed reference, taken in OnConnect; releasing it here covers a
// page destroyed without OnDisconnect.
CBufferfeedProperties::~CBufferfeedProperties() {
    if (feed_) feed_->Release();
}

CUnknown* WINAPI CBufferfeedProperties::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    // With nothrow new a failed allocation returns null and reports E_OUTOFMEMORY through phr
    // instead of throwing.
    auto* page = new (std::nothrow) CBufferfeedProperties(pUnk);
    if (!page && phr) *phr = E_OUTOFMEMORY;
    return page;
}

HRESULT CBufferfeedProperties::OnConnect(IUnknown* pUnknown) {
    IBufferfeed* feed = nullptr;
    // An object without IBufferfeed, such as the pin, is refused with E_NOINTERFACE and any feed
    // already held is kept.
    if (FAILED(pUnknown->QueryInterface(IID_IBufferfeed, reinterpret_cast<void**>(&feed))) || !feed)
        return E_NOINTERFACE;
    if (feed_) feed_->Release();
    feed_ = feed;
    return S_OK;
}

HRESULT CBufferfeedProperties::OnDisconnect() {
    if (!feed_) return E_UNEXPECTED;
    feed_->Release();
    feed_ = nullptr;
    return S_OK;
}

INT_PTR CBufferfeedProperties::OnReceiveMessage(UINT msg, WPARAM, LPARAM) {
    // Any WM_COMMAND while the page is active marks it dirty.
    if (msg == WM_COMMAND && IsActive()) SetDirty();
    return 0;
}
