/*
 * The property page for Bufferfeed keeps one IBufferfeed reference from OnConnect until
 * OnDisconnect or destruction, and marks itself dirty on commands while it is active.
 */
#pragma once
// CBufferfeedProperties: dialog 101, title "Bufferfeed"; edit fields 1005 ("Param1") and 1006
// ("Param2") that nothing reads.
#include "media/bufferfeed.h"
#include "streams.h"

class CBufferfeedProperties final : public CBasePropertyPage {
public:
    static constexpr int kDialogId = 101;
    static constexpr int kTitleId = 1015;
    static constexpr int kParam1 = 1005;
    static constexpr int kParam2 = 1006;

    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CBufferfeedProperties() override;

protected:
    HRESULT OnConnect(IUnknown* pUnknown) override;
    HRESULT OnDisconnect() override;
    INT_PTR OnReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    explicit CBufferfeedProperties(LPUNKNOWN pUnk);
    // An owned reference, released by OnDisconnect or the destructor; null while unconnected.
    IBufferfeed* feed_ = nullptr;
};
