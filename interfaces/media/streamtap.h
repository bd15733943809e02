#pragma once
// Streamtap: the network source filter. A host hands it a server, a station and a playlist of
// time segments; its pin "Audio Out" streams the recorded GSM audio from the storage server and
// its optional pin "Video Capture" the JPEG stills from the video server.
#include "oleauto.h"
#include "unknwn.h"

DEFINE_GUID_TEXT(CLSID_Streamtap, "EE651D09-6116-4DE1-876B-BE7C1DCF4D1E");
DEFINE_GUID_TEXT(CLSID_StreamtapProperties, "D3A0D2C3-BB1E-40FF-839F-8C6C4826CEF9");

struct IStreamtap : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetServer(BSTR* server) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStationID(long* stationID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrom(LONGLONG* from) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPlaySource(BSTR server, long stationID, LONGLONG from, LONGLONG duration,
                                                    BSTR encryptedRequest) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnableVideo(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEnableVideo(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPlaySourceEncryptedBytes(BSTR server, long stationID, LONGLONG from,
                                                                  LONGLONG duration, BYTE* encryptedRequest,
                                                                  long encryptedRequestLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPlaySourceEncryptedArray(BSTR server, long stationID, LONGLONG from,
                                                                  LONGLONG duration, SAFEARRAY* encryptedRequest) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPlaylistEncryptedBytes(BSTR server, long stationID, long count, LONGLONG* starts,
                                                                LONGLONG* durations, BYTE* encryptedRequests,
                                                                long encryptedRequestsLength) = 0;
};
PLATFORM_INTERFACE_ID(IStreamtap, "A4250814-75CA-4A5A-9321-29A1ED5522AE");
