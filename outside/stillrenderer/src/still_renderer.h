#pragma once
// The NF Still Renderer filter (see stillrenderer/stillrenderer.h).
#include <string>

#include "renbase.h"
#include "stillrenderer/stillrenderer.h"

namespace stillrenderer {

// The file of the still numbered `index` (from 1) for the given name.
std::u16string StillFileName(const std::u16string& name, long index);

class CStillRenderer final : public CBaseRenderer, public IStillRenderer {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DoRenderSample(IMediaSample* pSample) override;
    HRESULT OnStartStreaming() override;

    STDMETHODIMP GetStillCount(long* count) override;
    STDMETHODIMP SetFileName(LPCWSTR fileName) override;

private:
    CStillRenderer(LPUNKNOWN pUnk, HRESULT* phr);

    CCritSec nameLock_;
    std::u16string fileName_;
    long written_ = 0;
};

}  // namespace stillrenderer
