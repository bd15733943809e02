/*
 * Declares the class ids of Samplesink and SamplesinkProperties and the vtable of ISamplesink.
 * That interface derives from IUnknown rather than IDispatch and has no dispatch table here, so
 * callers go through the vtable.
 */
#pragma once
// Samplesink: a renderer filter that hands the samples it renders to its host.
#include "oleauto.h"
#include "unknwn.h"

DEFINE_GUID_TEXT(CLSID_Samplesink, "76891A38-C008-11D4-A12E-00C04F018858");
DEFINE_GUID_TEXT(CLSID_SamplesinkProperties, "9BAA4159-E4B5-457E-AE67-016358470BC7");

// Slots follow declaration order, so a member added anywhere but after GetSampleWithTimes moves
// every later slot and breaks callers built against the old layout.
struct ISamplesink : IUnknown {
    // GetSample, GetSampleWithTimeout and GetSampleWithTimes each return an arrival FILETIME and
    // the data as a BSTR. The second adds a DWORD milliseconds argument, and the third takes that
    // argument plus start and stop LONGLONGs.
    virtual HRESULT STDMETHODCALLTYPE GetSample(FILETIME* arrival, BSTR* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChannels(long* channels) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrequency(long* samplesPerSecond) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDropped(LONGLONG* dropped) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAllowDroppedFrames(BOOL allow) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAllowDroppedFrames(BOOL* allow) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDecompressedFrames(BOOL decompressed) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDecompressedFrames(BOOL* decompressed) = 0;
    virtual HRESULT STDMETHODCALLTYPE CancelGetSample() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAudioFormat(long* channels, long* samplesPerSecond) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVideoFormat(GUID* subtype, long* height, long* width, long* pixelBits) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBitsPerSample(long* bits) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSampleWithTimeout(DWORD milliseconds, FILETIME* arrival, BSTR* data) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEventOnNextSample(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVideoFormatAndFrameTime(GUID* subtype, double* frameSeconds, long* height,
                                                                 long* width, long* pixelBits) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrameTime(double* seconds) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSampleWithTimes(DWORD milliseconds, FILETIME* arrival, BSTR* data,
                                                         LONGLONG* start, LONGLONG* stop) = 0;
};
PLATFORM_INTERFACE_ID(ISamplesink, "91125E5E-C013-11D4-A12E-00C04F018858");
