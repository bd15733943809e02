/*
 * A COM object that exposes IJpegDecoder and error info on ATL's multi-threaded root. Requests for
 * IMarshal go to the inner object held in m_pUnkMarshaler. UpdateRegistry handles registration.
 */
#pragma once
// CJpegDecoder: the registered JPEG decoder object.
#include "atlbase.h"
#include "atlcom.h"
#include "jpegdecoder/jpeg_decoder.h"

class ATL_NO_VTABLE CJpegDecoder : public CComObjectRootEx<CComMultiThreadModel>,
                                   public CComCoClass<CJpegDecoder, &CLSID_JpegDecoder>,
                                   public ISupportErrorInfoImpl<&IID_IJpegDecoder>,
                                   public IJpegDecoder {
public:
    static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

    // Keeps the reference count raised during FinalConstruct, so AddRef and Release calls on an
    // aggregated inner object cannot destroy this object before construction ends.
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CJpegDecoder)
    COM_INTERFACE_ENTRY(IJpegDecoder)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    HRESULT STDMETHODCALLTYPE Decode(BSTR jpegBytes, LONG flag, VARIANT_BOOL thirtyTwoBitPixels, LONG* width,
                                     LONG* height, BSTR* pixels) override;

private:
    // The aggregated inner object that answers IID_IMarshal through the COM map entry above.
    CComPtr<IUnknown> m_pUnkMarshaler;
};
