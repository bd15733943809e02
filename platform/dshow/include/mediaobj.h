/*
 * Defines the two COM interfaces a media object host works with: IMediaBuffer is a block of memory
 * with a maximum and a current length, and IMediaObject negotiates a type per stream, takes input
 * with ProcessInput and returns output with ProcessOutput into DMO_OUTPUT_DATA_BUFFER entries. The
 * flag enums are bit masks that IMediaObjectImpl checks against their allowed sets, and the DMO_E_
 * codes are the failures it returns.
 */
#pragma once
// DirectX media objects: the media object and media buffer interfaces, their flags and errors.
#include "amtype.h"
#include "winerror.h"

// GetMaxLength gives the capacity, GetBufferAndLength the data pointer and the bytes now valid,
// and SetLength records how many bytes hold data, which may not exceed the capacity.
struct IMediaBuffer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetLength(DWORD cbLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* pcbMaxLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** ppBuffer, DWORD* pcbLength) = 0;
};
PLATFORM_INTERFACE_ID(IMediaBuffer, "59EFF8B9-938C-4A26-82F2-95CB84CDC837");

// One entry per output stream for ProcessOutput: the caller supplies pBuffer, and the object
// writes dwStatus and, when the matching time flags are set in it, the timestamp and length.
struct DMO_OUTPUT_DATA_BUFFER {
    IMediaBuffer* pBuffer;
    DWORD dwStatus;
    REFERENCE_TIME rtTimestamp;
    REFERENCE_TIME rtTimelength;
};
using PDMO_OUTPUT_DATA_BUFFER = DMO_OUTPUT_DATA_BUFFER*;

enum : DWORD {
    DMO_INPUT_DATA_BUFFERF_SYNCPOINT = 0x1,
    DMO_INPUT_DATA_BUFFERF_TIME = 0x2,
    DMO_INPUT_DATA_BUFFERF_TIMELENGTH = 0x4,
};
enum : DWORD {
    DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT = 0x1,
    DMO_OUTPUT_DATA_BUFFERF_TIME = 0x2,
    DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH = 0x4,
    // In an output status, INCOMPLETE tells the caller the object still has output for that
    // stream, so ProcessOutput should be called again.
    DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE = 0x01000000,
};
enum : DWORD { DMO_INPUT_STATUSF_ACCEPT_DATA = 0x1 };
// Reported by GetInputStreamInfo so the host knows how buffers for that stream must be cut and
// whether the object keeps them.
enum : DWORD {
    DMO_INPUT_STREAMF_WHOLE_SAMPLES = 0x1,
    DMO_INPUT_STREAMF_SINGLE_SAMPLE_PER_BUFFER = 0x2,
    DMO_INPUT_STREAMF_FIXED_SAMPLE_SIZE = 0x4,
    DMO_INPUT_STREAMF_HOLDS_BUFFERS = 0x8,
};
enum : DWORD {
    DMO_OUTPUT_STREAMF_WHOLE_SAMPLES = 0x1,
    DMO_OUTPUT_STREAMF_SINGLE_SAMPLE_PER_BUFFER = 0x2,
    DMO_OUTPUT_STREAMF_FIXED_SAMPLE_SIZE = 0x4,
    DMO_OUTPUT_STREAMF_DISCARDABLE = 0x8,
    DMO_OUTPUT_STREAMF_OPTIONAL = 0x10,
};
// TEST_ONLY asks whether a type would be accepted without storing it; CLEAR removes the stream's
// type and needs no type pointer.
enum : DWORD { DMO_SET_TYPEF_TEST_ONLY = 0x1, DMO_SET_TYPEF_CLEAR = 0x2 };
// With this flag, output for an entry whose pBuffer is null is dropped instead of held back.
enum : DWORD { DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER = 0x1 };

// IMediaObjectImpl returns the invalid-index, type-not-set, not-accepting and type-not-accepted
// codes from its own checks before any derived hook runs.
#define DMO_E_INVALIDSTREAMINDEX PLATFORM_HR(0x80040201)
#define DMO_E_INVALIDTYPE PLATFORM_HR(0x80040202)
#define DMO_E_TYPE_NOT_SET PLATFORM_HR(0x80040203)
#define DMO_E_NOTACCEPTING PLATFORM_HR(0x80040204)
#define DMO_E_TYPE_NOT_ACCEPTED PLATFORM_HR(0x80040205)
#define DMO_E_NO_MORE_ITEMS PLATFORM_HR(0x80040206)

struct IMediaObject : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* pcInputStreams, DWORD* pcOutputStreams) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputStreamInfo(DWORD dwInputStreamIndex, DWORD* pdwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOutputStreamInfo(DWORD dwOutputStreamIndex, DWORD* pdwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputType(DWORD dwInputStreamIndex, DWORD dwTypeIndex, DMO_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOutputType(DWORD dwOutputStreamIndex, DWORD dwTypeIndex, DMO_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetInputType(DWORD dwInputStreamIndex, const DMO_MEDIA_TYPE* pmt, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputType(DWORD dwOutputStreamIndex, const DMO_MEDIA_TYPE* pmt, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputCurrentType(DWORD dwInputStreamIndex, DMO_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOutputCurrentType(DWORD dwOutputStreamIndex, DMO_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputSizeInfo(DWORD dwInputStreamIndex, DWORD* pcbSize,
                                                       DWORD* pcbMaxLookahead, DWORD* pcbAlignment) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOutputSizeInfo(DWORD dwOutputStreamIndex, DWORD* pcbSize,
                                                        DWORD* pcbAlignment) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputMaxLatency(DWORD dwInputStreamIndex, REFERENCE_TIME* prtMaxLatency) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetInputMaxLatency(DWORD dwInputStreamIndex, REFERENCE_TIME rtMaxLatency) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE Discontinuity(DWORD dwInputStreamIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE AllocateStreamingResources() = 0;
    virtual HRESULT STDMETHODCALLTYPE FreeStreamingResources() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputStatus(DWORD dwInputStreamIndex, DWORD* dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE ProcessInput(DWORD dwInputStreamIndex, IMediaBuffer* pBuffer, DWORD dwFlags,
                                                   REFERENCE_TIME rtTimestamp, REFERENCE_TIME rtTimelength) = 0;
    virtual HRESULT STDMETHODCALLTYPE ProcessOutput(DWORD dwFlags, DWORD cOutputBufferCount,
                                                    DMO_OUTPUT_DATA_BUFFER* pOutputBuffers, DWORD* pdwStatus) = 0;
    // A nonzero argument takes the object's lock and zero releases it, so a caller can keep
    // several calls together.
    virtual HRESULT STDMETHODCALLTYPE Lock(LONG bLock) = 0;
};
PLATFORM_INTERFACE_ID(IMediaObject, "D8AD0F58-5494-4102-97C5-EC798E59BCF4");
