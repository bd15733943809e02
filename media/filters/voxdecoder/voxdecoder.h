/*
 * Declares the GSM 6.10 to PCM media object. It has one input and one output stream through
 * IMediaObjectImpl, which calls the Internal methods, and it aggregates a free-threaded marshaler
 * for IMarshal. The private state holds a frame split across input buffers, a queue of decoded
 * blocks and the timing that ProcessOutput stamps.
 */
#pragma once
// CVoxdecoder: GSM 06.10 frames in, 16-bit PCM out, over libgsm.
#include <array>
#include <cstdint>
#include <deque>

#include "atlbase.h"
#include "atlcom.h"
#include "dmoimpl.h"
#include "media/voxdecoder.h"
#include "mmreg.h"

extern "C" {
#include <gsm.h>
}

class ATL_NO_VTABLE CVoxdecoder : public CComObjectRootEx<CComMultiThreadModel>,
                                  public CComCoClass<CVoxdecoder, &CLSID_Voxdecoder>,
                                  public IMediaObjectImpl<CVoxdecoder, 1, 1> {
public:
    // A GSM 6.10 frame in libgsm's packing is 33 bytes and decodes to 160 samples.
    static constexpr DWORD kFrameBytes = 33;
    static constexpr DWORD kBlockSamples = 160;

    static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

    // Keeps the object alive while FinalConstruct hands out the controlling unknown.
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CVoxdecoder)
    COM_INTERFACE_ENTRY(IMediaObject)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // The object lock (the template's Lock(LONG) stays the interface method).
    using CComObjectRootEx<CComMultiThreadModel>::Lock;
    using CComObjectRootEx<CComMultiThreadModel>::Unlock;
    using IMediaObjectImpl<CVoxdecoder, 1, 1>::Lock;

    // What the media object template asks of its class.
    HRESULT InternalGetInputStreamInfo(DWORD, DWORD* flags);
    HRESULT InternalGetOutputStreamInfo(DWORD, DWORD* flags);
    HRESULT InternalCheckInputType(DWORD, const DMO_MEDIA_TYPE* pmt);
    HRESULT InternalCheckOutputType(DWORD, const DMO_MEDIA_TYPE* pmt);
    HRESULT InternalGetInputType(DWORD, DWORD typeIndex, DMO_MEDIA_TYPE* pmt);
    HRESULT InternalGetOutputType(DWORD, DWORD typeIndex, DMO_MEDIA_TYPE* pmt);
    HRESULT InternalGetInputSizeInfo(DWORD, DWORD* size, DWORD* maxLookahead, DWORD* alignment);
    HRESULT InternalGetOutputSizeInfo(DWORD, DWORD* size, DWORD* alignment);
    HRESULT InternalGetInputMaxLatency(DWORD, REFERENCE_TIME*) { return E_NOTIMPL; }
    HRESULT InternalSetInputMaxLatency(DWORD, REFERENCE_TIME) { return E_NOTIMPL; }
    HRESULT InternalFlush();
    HRESULT InternalDiscontinuity(DWORD);
    HRESULT InternalAllocateStreamingResources();
    HRESULT InternalFreeStreamingResources();
    HRESULT InternalProcessInput(DWORD, IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME time, REFERENCE_TIME length);
    HRESULT InternalProcessOutput(DWORD flags, DWORD count, DMO_OUTPUT_DATA_BUFFER* buffers, DWORD* status);
    HRESULT InternalAcceptingInput(DWORD) { return S_OK; }

    CComPtr<IUnknown> m_pUnkMarshaler;

private:
    using Block = std::array<int16_t, kBlockSamples>;

    void Reset();
    HRESULT StartDecoderAfresh();
    void DecodeFrame(const BYTE* frame);
    DWORD OutputRate() const;

    gsm decoder_ = nullptr;
    // Bytes of a frame whose end has not yet arrived; the first partialCount_ of them are valid,
    // fewer than kFrameBytes between calls.
    BYTE partial_[kFrameBytes] = {};
    DWORD partialCount_ = 0;
    // Decoded blocks waiting for output; frontTaken_ counts the samples of the front block already
    // delivered.
    std::deque<Block> queue_;
    DWORD frontTaken_ = 0;
    // Timestamp of the input that started the current run, or -1 when none is waiting.
    REFERENCE_TIME pendingTime_ = -1;
    // Samples delivered or discarded since the last Reset; computed timestamps are derived from
    // it.
    ULONGLONG samplesOut_ = 0;
    WAVEFORMATEX offeredInput_{};  // the input's format when the output type was last offered
    bool haveOfferedInput_ = false;
};
