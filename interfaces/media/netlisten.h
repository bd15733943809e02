#pragma once
// Netlisten: the scriptable player object "Orvix.SonitrakNetlisten". It plays recorded GSM audio
// handed over in memory or fetched from a recorder's storage server, shows the recording's video
// stills in a pop-up window (or in the Framestrip storyboard), and offers the channel list and
// reachability checks a web page needs before playback. Scripts reach it through the dispatch
// table in netlisten_dispatch.h; hosts in the same process call the vtable directly.
//
// Failures set the thread's error info (source "Orvix.SonitrakNetlisten.1", the interface id
// of ISonitrakNetlisten, an English description) and return an HRESULT.
#include "oaidl.h"
#include "oleauto.h"

DEFINE_GUID_TEXT(LIBID_NETLISTENLib, "428C95CB-0427-48E6-A4A5-AB9C02C8A414");
DEFINE_GUID_TEXT(CLSID_SonitrakNetlisten, "0098EE5A-A013-4BE2-BC53-50528199CF4B");

inline constexpr char16_t kNetlistenProgId[] = u"Orvix.SonitrakNetlisten.1";
inline constexpr char16_t kNetlistenVersionIndependentProgId[] = u"Orvix.SonitrakNetlisten";

// What TestObjectCreation found missing; only None and Sockets are ever answered.
enum NetlistenObjectCreationError : LONG {
    ISonitrakNetlisten_ObjectCreationError_None = 0,
    ISonitrakNetlisten_ObjectCreationError_Sockets = 1,
    ISonitrakNetlisten_ObjectCreationError_SocketBufferStream = 2,
    ISonitrakNetlisten_ObjectCreationError_AudioInterfaces = 3,
    ISonitrakNetlisten_ObjectCreationError_WaveInterfaces = 4,
};

// Times (DATE) are the recording's local wall-clock reading. "Server" is the host name or address
// of the recorder or proxy; "ChannelID" the station number. Memory audio is GSM 6.10 at 8820 Hz
// mono in 33-byte frames.
struct ISonitrakNetlisten : IDispatch {
    STDMETHOD(get_Server)(BSTR* pVal) = 0;
    STDMETHOD(put_Server)(BSTR newVal) = 0;
    STDMETHOD(get_ChannelID)(LONG* pVal) = 0;
    STDMETHOD(put_ChannelID)(LONG newVal) = 0;
    // Position of server playback; reading it also moves the video to that time. A put plays
    // 360 s from the date on the current Server and ChannelID.
    STDMETHOD(get_When)(DATE* pVal) = 0;
    STDMETHOD(put_When)(DATE newVal) = 0;
    STDMETHOD(get_Paused)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_Paused)(VARIANT_BOOL newVal) = 0;
    // Plays 360 s from now (local time, to the second) with the given access token bytes.
    STDMETHOD(put_EncryptedWhen)(BSTR newVal) = 0;
    // Active stations as call letters, NUL, name, NUL, repeated.
    STDMETHOD(GetStationsFromRecorder)(BSTR aRecorder, BSTR* aStations) = 0;
    // 0 when every proxy port connects, else the first port that did not.
    STDMETHOD(TestSockets)(BSTR proxyServer, VARIANT_BOOL internalUser, LONG* errorPort) = 0;
    STDMETHOD(TestObjectCreation)(NetlistenObjectCreationError* pErrorType) = 0;
    STDMETHOD(TestGetBrowserProxyServer)(VARIANT_BOOL* pProxyUsed) = 0;
    STDMETHOD(get_BrowserProxyServer)(BSTR* pVal) = 0;
    STDMETHOD(get_BrowserProxyPort)(BSTR* pVal) = 0;
    STDMETHOD(SetPlaySource)(BSTR Server, LONG ChannelID, DATE When, LONG duration, BSTR EncryptedWhen) = 0;
    // Seconds the current selection may play.
    STDMETHOD(get_duration)(LONG* pVal) = 0;
    STDMETHOD(get_UseFramestrip)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_UseFramestrip)(VARIANT_BOOL newVal) = 0;
    // Plays the BSTR's bytes (SysStringByteLen of them) as memory audio.
    STDMETHOD(SetBstrPlaySource)(BSTR gsm8820Mono) = 0;
    // Position as a fraction of the graph's duration, 0 to 1.
    STDMETHOD(get_PlayedFraction)(double* pVal) = 0;
    STDMETHOD(put_PlayedFraction)(double newVal) = 0;
    // A one-dimensional byte array played as memory audio.
    STDMETHOD(SetArrayPlaySource)(SAFEARRAY* gsm8820Mono) = 0;
    STDMETHOD(SetPlaySourceEncryptedBytes)(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                           BYTE* EncryptedWhen, LONG encryptedWhenLength) = 0;
    STDMETHOD(SetPlaySourceEncryptedArray)(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                           SAFEARRAY* EncryptedWhen) = 0;
    STDMETHOD(get_VideoWindowTitle)(BSTR* pVal) = 0;
    STDMETHOD(put_VideoWindowTitle)(BSTR newVal) = 0;
    STDMETHOD(get_FramestripNowIsUpperLeft)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_FramestripNowIsUpperLeft)(VARIANT_BOOL newVal) = 0;
    STDMETHOD(get_FramestripShrinkBigImagesTo320x240)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_FramestripShrinkBigImagesTo320x240)(VARIANT_BOOL newVal) = 0;
};
PLATFORM_INTERFACE_ID(ISonitrakNetlisten, "17FD2B80-D382-47AA-ABF0-BA31F1A3F7F4");
