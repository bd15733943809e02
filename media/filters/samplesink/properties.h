/*
 * Gives the numeric ids of the page's dialog items, which properties.cpp uses and the tests read
 * back by number. The constructor is private, so pages are made only through CreateInstance.
 */
#pragma once
// CSamplesinkProperties: dialog 101, title "Samplesink"; shows the connection's format and the
// dropped count, and applies the two check boxes.
#include "media/samplesink.h"
#include "streams.h"

class CSamplesinkProperties final : public CBasePropertyPage {
public:
    static constexpr int kDialogId = 101;
    static constexpr int kTitleId = 1015;
    static constexpr int kChannels = 1005;
    static constexpr int kFrequency = 1006;
    static constexpr int kDropped = 1007;
    static constexpr int kWidth = 1008;
    static constexpr int kHeight = 1009;
    static constexpr int kPixelBits = 1010;
    static constexpr int kAllowDropped = 1013;
    static constexpr int kDecompressed = 1014;

    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSamplesinkProperties() override;

protected:
    HRESULT OnConnect(IUnknown* pUnknown) override;
    HRESULT OnDisconnect() override;
    HRESULT OnApplyChanges() override;
    INT_PTR OnReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    explicit CSamplesinkProperties(LPUNKNOWN pUnk);
    // One counted reference, taken in OnConnect and released in OnDisconnect or the destructor.
    ISamplesink* sink_ = nullptr;
};
