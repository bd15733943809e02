/*
 * Wraps DecodeJpeg as the COM decoder: Decode checks and clears its out-parameters, then lets
 * DecodeJpeg write straight into a BSTR of exactly the requested byte length, handing that string
 * back on success and freeing it on failure. Failures are reported through Error with a message
 * chosen by the HRESULT. FinalConstruct aggregates the free-threaded marshaler and FinalRelease
 * drops it.
 */
#include "jpeg_decoder_object.h"

#include "jpeg_decode.h"

HRESULT CJpegDecoder::FinalConstruct() {
    // Stateless, so every apartment may call it directly.
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

void CJpegDecoder::FinalRelease() { m_pUnkMarshaler.Release(); }

HRESULT CJpegDecoder::Decode(BSTR jpegBytes, LONG, VARIANT_BOOL thirtyTwoBitPixels, LONG* width, LONG* height,
                             BSTR* pixels) {
    if (!width || !height || !pixels) return E_POINTER;
    *width = 0;
    *height = 0;
    *pixels = nullptr;
    BSTR out = nullptr;
    jpegdecoder::JpegSize size;
    const HRESULT hr = jpegdecoder::DecodeJpeg(
        reinterpret_cast<const uint8_t*>(jpegBytes), SysStringByteLen(jpegBytes), thirtyTwoBitPixels != VARIANT_FALSE,
        size, [&out](const jpegdecoder::JpegSize&, std::size_t bytes) -> uint8_t* {
            // A BSTR's byte length is a UINT, so larger requests return nullptr, which DecodeJpeg
            // reports as E_OUTOFMEMORY.
            if (bytes > 0xFFFFFFFEu) return nullptr;
            out = SysAllocStringByteLen(nullptr, static_cast<UINT>(bytes));
            return reinterpret_cast<uint8_t*>(out);
        });
    // out is still null if decoding failed before allocation, and SysFreeString accepts null.
    if (FAILED(hr)) {
        SysFreeString(out);
        return Error(hr == E_OUTOFMEMORY ? "Not enough memory for the decoded JPEG image"
                                         : "The JPEG image is corrupt, cut short or too large",
                     IID_IJpegDecoder, hr);
    }
    *width = size.width;
    *height = size.height;
    *pixels = out;
    return S_OK;
}
