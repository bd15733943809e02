/*
 * A source filter that streams a playlist of recording segments from a server through an audio
 * pin, plus a video pin while video is enabled. The playlist and station start from the user
 * profile at construction and are written back at destruction. The play-source setters all end in
 * SetPlaylistEncryptedBytes. It validates the input, swaps the playlist in under the state lock,
 * the audio pin's lock and the video pin's lock, taken in that order. It then has the audio pin,
 * and the video pin when enabled, fetch the first segment.
 */
#include "streamtap.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "objbase.h"
#include "stream_math.h"
#include "winprofile.h"
#include "wintime.h"

namespace {

constexpr char kSection[] = "Streamtap";
constexpr char kDefaultServer[] = "localhost";
constexpr LONGLONG kDefaultDuration = 600000000;  // 60 s
// Used when the profile's serverTimeoutMs is absent or outside one millisecond to an hour.
constexpr int kDefaultServerBoundMs = 30000;

std::string ProfileText(const char* key) {
    // GetProfileStringA cuts a longer value to fit the buffer; an absent key gives an empty
    // string.
    char text[256] = {};
    GetProfileStringA(kSection, key, "", text, sizeof text);
    return text;
}

// A signed 64-bit decimal; 0 for anything else (a damaged or absent value).
LONGLONG ProfileInt64(const char* key) {
    const std::string text = ProfileText(key);
    char* end = nullptr;
    // Cleared first so that only this call's overflow reads as failure: "abc" and a twenty-digit
    // number both give 0.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return errno || end == text.c_str() ? 0 : value;
}

void WriteInt64(const char* key, LONGLONG value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    WriteProfileStringA(kSection, key, text);
}

// Recording times on the servers' wires are local FILETIMEs, so "now" is too.
LONGLONG LocalNowAsFileTime() {
    FILETIME now{}, local{};
    GetSystemTimeAsFileTime(&now);
    if (!FileTimeToLocalFileTime(&now, &local)) local = now;
    return static_cast<LONGLONG>(platform::FileTimeToTicks(local));
}

std::string Narrow(BSTR text) {
    // A null BSTR is the empty string; the length comes from SysStringLen, not from a terminator.
    if (!text) return {};
    return platform::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text)));
}

}  // namespace

CStreamtap::CStreamtap(LPUNKNOWN pUnk, HRESULT* phr) : CSource("Streamtap", pUnk, CLSID_Streamtap, phr) {
    Playlist settings;
    ReadSettings(&settings);
    audio_.reset(new (std::nothrow) CStreamtapAudioPin(phr, this));
    // On failure the profile values read above are dropped.
    if (!audio_) {
        if (phr) *phr = E_OUTOFMEMORY;
        return;
    }
    playlist_ = std::move(settings);
    station_ = playlist_.station;
    currentSegment_ = 0;
    audio_->ResetSegments();
}

CStreamtap::~CStreamtap() {
    // The playlist in effect at destruction becomes the next instance's default through the
    // profile.
    WriteSettings();
    video_.reset();
    audio_.reset();
}

CUnknown* WINAPI CStreamtap::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* filter = new (std::nothrow) CStreamtap(pUnk, phr);
    if (!filter && phr) *phr = E_OUTOFMEMORY;
    return filter;
}

void CStreamtap::ReadSettings(Playlist* settings) {
    settings->server = ProfileText("server");
    if (settings->server.empty()) settings->server = kDefaultServer;
    settings->station = static_cast<long>(GetProfileIntA(kSection, "stationID", 0));
    LONGLONG from = ProfileInt64("from");
    // A 0 here, absent or damaged, means start now; a 0 duration likewise takes the 60-second
    // default.
    if (from == 0) from = LocalNowAsFileTime();
    LONGLONG duration = ProfileInt64("duration");
    if (duration == 0) duration = kDefaultDuration;
    // A damaged pair whose end cannot be held falls back to the defaults.
    if (!streamtap::Representable(&from, &duration, 1)) {
        from = LocalNowAsFileTime();
        duration = kDefaultDuration;
    }
    settings->count = 1;
    settings->starts = {from};
    settings->durations = {duration};
    settings->firstStart = from;
    const LONGLONG bound = ProfileInt64("serverTimeoutMs");
    // Kept only between 1 and 3600000 ms; anything else, including 0 for an absent value, takes
    // 30000.
    serverBoundMs_ = bound > 0 && bound <= 3600000 ? static_cast<int>(bound) : kDefaultServerBoundMs;
}

void CStreamtap::WriteSettings() {
    // A null value deletes the key, which reads back as the default server.
    WriteProfileStringA(kSection, "server", playlist_.server.empty() ? nullptr : playlist_.server.c_str());
    WriteInt64("stationID", playlist_.station);
    // An empty playlist has no first segment: 0 reads back as "now" and the default length.
    WriteInt64("from", playlist_.count > 0 ? playlist_.starts[0] : 0);
    WriteInt64("duration", playlist_.count > 0 ? playlist_.durations[0] : 0);
    WriteInt64("enableVideo", enableVideo_ ? 1 : 0);
}

HRESULT STDMETHODCALLTYPE CStreamtap::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IStreamtap) return GetInterface(static_cast<IStreamtap*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    // Everything else, IBaseFilter included, is answered by the base source filter.
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CStreamtap::GetServer(BSTR* server) {
    if (!server) return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    *server = nullptr;
    // No server gives a null BSTR with S_OK.
    if (playlist_.server.empty()) return S_OK;
    const std::u16string wide = platform::Utf8ToUtf16(playlist_.server);
    *server = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *server ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CStreamtap::GetStationID(long* stationID) {
    if (!stationID) return E_POINTER;
    *stationID = station_;
    return S_OK;
}

STDMETHODIMP CStreamtap::GetFrom(LONGLONG* from) {
    if (!from) return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    *from = playlist_.firstStart;
    return S_OK;
}

STDMETHODIMP CStreamtap::GetDuration(LONGLONG* duration) {
    if (!duration) return E_POINTER;
    CAutoLock lock(&m_cStateLock);
    *duration = playlist_.Total();
    return S_OK;
}

STDMETHODIMP CStreamtap::SetPlaySource(BSTR server, long stationID, LONGLONG from, LONGLONG duration,
                                       BSTR encryptedRequest) {
    // The BSTR is taken as raw bytes: its length is its byte count, and a null BSTR gives 0 bytes.
    return SetPlaySourceEncryptedBytes(server, stationID, from, duration, reinterpret_cast<BYTE*>(encryptedRequest),
                                       static_cast<long>(SysStringByteLen(encryptedRequest)));
}

STDMETHODIMP CStreamtap::GetEnableVideo(BOOL* enabled) {
    if (!enabled) return E_POINTER;
    *enabled = enableVideo_;
    return S_OK;
}

STDMETHODIMP CStreamtap::SetEnableVideo(BOOL enabled) {
    CAutoLock lock(&m_cStateLock);
    const BOOL value = enabled ? TRUE : FALSE;
    // Nothing changes for the same value, so the pin version is not bumped.
    if (value == enableVideo_) return S_OK;
    if (value) {
        if (video_) {
            // A pin removed earlier is kept alive by video_ and is put back rather than rebuilt.
            AddPin(video_.get());
        } else {
            HRESULT hr = S_OK;
            video_.reset(new (std::nothrow) CStreamtapVideoPin(&hr, this));  // joins the pin list
            if (!video_) return E_OUTOFMEMORY;
            // The failed pin is destroyed and the switch stays off.
            if (FAILED(hr)) {
                video_.reset();
                return hr;
            }
        }
    } else {
        RemovePin(video_.get());
    }
    enableVideo_ = value;
    // Tells the graph's pin enumerators that the set of pins changed.
    IncrementPinVersion();
    return S_OK;
}

STDMETHODIMP CStreamtap::SetPlaySourceEncryptedBytes(BSTR server, long stationID, LONGLONG from, LONGLONG duration,
                                                     BYTE* encryptedRequest, long encryptedRequestLength) {
    return SetPlaylistEncryptedBytes(server, stationID, 1, &from, &duration, encryptedRequest, encryptedRequestLength);
}

STDMETHODIMP CStreamtap::SetPlaySourceEncryptedArray(BSTR server, long stationID, LONGLONG from, LONGLONG duration,
                                                     SAFEARRAY* encryptedRequest) {
    if (!encryptedRequest) return SetPlaySourceEncryptedBytes(server, stationID, from, duration, nullptr, 0);
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(encryptedRequest, &data);
    if (FAILED(hr)) return hr;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(encryptedRequest, 1, &lower);
    SafeArrayGetUBound(encryptedRequest, 1, &upper);
    // Element count of the first dimension: bounds 0 to 15 give 16; if the bound calls fail, the
    // preset 0 and -1 give 0.
    const long elements = upper >= lower ? upper - lower + 1 : 0;
    hr = SetPlaySourceEncryptedBytes(server, stationID, from, duration, static_cast<BYTE*>(data), elements);
    // The data pointer is only valid while accessed, so it is released after the call returns.
    SafeArrayUnaccessData(encryptedRequest);
    return hr;
}

STDMETHODIMP CStreamtap::SetPlaylistEncryptedBytes(BSTR server, long stationID, long count, LONGLONG* starts,
                                                   LONGLONG* durations, BYTE* encryptedRequests,
                                                   long encryptedRequestsLength) {
    // These checks run before any lock, and a call they refuse leaves the playlist in effect.
    if (count > 0 && (!starts || !durations)) return E_POINTER;
    if (encryptedRequestsLength < 0) return E_INVALIDARG;
    if (encryptedRequestsLength > 0 && !encryptedRequests) return E_POINTER;
    // Segment ends and the playlist's length are 64-bit times; one that cannot be held is refused.
    if (!streamtap::Representable(starts, durations, count)) return E_INVALIDARG;
    CAutoLock state(&m_cStateLock);
    {
        // The playlist is swapped while holding the audio pin's lock and, when that pin exists,
        // the video pin's, so code taking either pin's lock never sees it half replaced.
        CAutoLock audio(audio_->Lock());
        Playlist next;
        next.server = Narrow(server);
        next.station = stationID;
        // A negative count is held as an empty playlist.
        next.count = std::max(count, 0L);
        try {
            if (count > 0) {
                next.starts.assign(starts, starts + count);
                next.durations.assign(durations, durations + count);
                next.firstStart = starts[0];
            }
            next.requestBytes.assign(encryptedRequests, encryptedRequests + encryptedRequestsLength);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (video_) {
            CAutoLock video(video_->Lock());
            playlist_ = std::move(next);
        } else {
            playlist_ = std::move(next);
        }
        station_ = playlist_.station;
        // Playback restarts at the first segment of the new list.
        currentSegment_ = 0;
        audio_->ResetSegments();
    }
    // An empty playlist is kept but nothing is fetched for it.
    if (count <= 0) return E_INVALIDARG;
    // Fetched after the audio lock is released, still under the state lock.
    HRESULT hr = audio_->FetchSegment();
    // Video fetches only after the audio fetch succeeded, with its positions reset to the new
    // playlist's length; its result then becomes the return value.
    if (SUCCEEDED(hr) && video_ && enableVideo_) {
        CAutoLock video(video_->Lock());
        video_->ResetPositions(playlist_.Total());
        hr = video_->FetchSegment();
    }
    return hr;
}

STDMETHODIMP CStreamtap::GetPages(CAUUID* pPages) {
    if (!pPages) return E_POINTER;
    // The caller frees the array with CoTaskMemFree, as ISpecifyPropertyPages requires.
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pPages->pElems) {
        // A zero count on failure leaves the caller nothing to read.
        pPages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pPages->cElems = 1;
    pPages->pElems[0] = CLSID_StreamtapProperties;
    return S_OK;
}
