// Playing memory audio and recorder audio, pausing and resuming, and where playback is.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "comdef.h"
#include "nfutil/recording_time.h"
#include "play_time.h"
#include "sonitrak_netlisten.h"
#include "utf.h"
#include "video_window.h"

namespace {

// Null and empty BSTRs both become an empty UTF-8 string.
std::string Narrow(BSTR text) { return platform::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text))); }

}  // namespace

// Reads the flag and the storyboard under one lock so they belong together; the returned reference
// keeps the storyboard alive once the lock is released.
CComPtr<IFramestrip> CSonitrakNetlisten::Storyboard(bool& useFramestrip) {
    std::lock_guard lock(stateMutex_);
    useFramestrip = useFramestrip_;
    return framestrip_;
}

// When the storyboard is in use, recording times (local ticks) are turned to UTC before display,
// while memory positions go as they are. Otherwise the video window gets the time unconverted.
void CSonitrakNetlisten::MoveVideoTo(LONGLONG time, bool recordingTime) {
    bool useFramestrip = false;
    const CComPtr<IFramestrip> storyboard = Storyboard(useFramestrip);
    if (useFramestrip) {
        if (storyboard) storyboard->Display(recordingTime ? static_cast<LONGLONG>(nfutil::LocalToUtc(time)) : time);
        return;
    }
    std::lock_guard lock(windowMutex_);
    if (videoWindow_) videoWindow_->SetTime(time);
}

// ---- memory playback ------------------------------------------------------------------------

STDMETHODIMP CSonitrakNetlisten::SetBstrPlaySource(BSTR gsm8820Mono) {
    Start();
    // The audio size is the BSTR's byte length, not its character count.
    const UINT bytes = SysStringByteLen(gsm8820Mono);
    {
        std::lock_guard lock(stateMutex_);
        // Clearing server and channel marks memory playback, so a later put_When or
        // put_EncryptedWhen passes an empty server and gets "Invalid server".
        server_.Empty();
        channelId_ = -1;
        // The duration is stored before the length check. For example, 8820 bytes are 267 frames,
        // 42720 samples and 4 seconds, and anything under 33 bytes gives 0.
        duration_ = netlisten::MemoryDurationSeconds(bytes);
    }
    if (bytes < 33) return Report("No audio too short", E_INVALIDARG);
    return PlayMemory(gsm8820Mono);
}

// On first use the graph is built with this audio as its data. Later calls stop the graph and hand
// the new audio to the existing buffer feed.
HRESULT CSonitrakNetlisten::PlayMemory(BSTR gsm8820Mono) {
    std::lock_guard lock(graphMutex_);
    bool built = false;
    if (!bufferfeed_) {
        const HRESULT hr = BuildGraph(gsm8820Mono);
        if (FAILED(hr)) return hr;
        built = true;
    }
    control_->Stop();
    if (!built) {
        AM_MEDIA_TYPE mt{};
        HRESULT hr = FillGsmMediaType(&mt);
        if (SUCCEEDED(hr)) {
            hr = bufferfeed_->SetMediaData(&mt, gsm8820Mono);
            // The media type's owned parts are freed whether or not the feed accepted the data.
            MoFreeMediaType(&mt);
        }
        if (FAILED(hr)) return Report("No such recording!", E_FAIL);
    }
    return RunFromNow();
}

HRESULT CSonitrakNetlisten::RunFromNow() {
    // A start that fails (the sound output gone or taken since the graph was built) plays
    // nothing: the caller hears of it rather than of a success.
    const HRESULT ran = control_->Run();
    if (FAILED(ran))
        return Report(ran == VFW_E_NO_AUDIO_HARDWARE ? "Could not run graph!  No audio device?" : "Could not run graph!",
                      ran);
    const HRESULT hr = EnsureReferenceClock();
    if (FAILED(hr)) return hr;
    REFERENCE_TIME now = 0;
    clock_->GetTime(&now);
    std::lock_guard object(objectLock_);
    // runReference_ is the clock time playback started, the base that get_When and put_Paused
    // measure from, and objectLock_ guards it.
    runReference_ = now;
    return S_OK;
}

namespace {

// The bytes of a one-dimensional byte array, locked while `use` runs, with the element count or
// the length a script gave, which the array must hold; anything else is refused rather than
// misread.
template <class Use>
HRESULT WithArrayBytes(SAFEARRAY* array, Use&& use, std::optional<LONG> length = std::nullopt) {
    if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1) return E_INVALIDARG;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return E_INVALIDARG;
    // Counting in 64 bits keeps upper - lower + 1 from overflowing; an empty array, with upper
    // below lower, gives 0.
    const LONGLONG count = std::max<LONGLONG>(static_cast<LONGLONG>(upper) - lower + 1, 0);
    // A given length may be shorter than the array but not negative or longer; for example, bounds
    // 0..9 accept lengths 0 to 10.
    if (length && (*length < 0 || *length > count)) return E_INVALIDARG;
    void* data = nullptr;
    const HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) return hr;
    const HRESULT result = use(static_cast<BYTE*>(data), length ? *length : static_cast<LONG>(count));
    // The data is unlocked even when use fails, and use's result is passed back unchanged.
    SafeArrayUnaccessData(array);
    return result;
}

}  // namespace

STDMETHODIMP CSonitrakNetlisten::SetArrayPlaySource(SAFEARRAY* gsm8820Mono) {
    if (!gsm8820Mono) return Report("No audio too short", E_INVALIDARG);
    CComBSTR bytes;
    const HRESULT hr = WithArrayBytes(gsm8820Mono, [&bytes](BYTE* data, LONG count) {
        // The bytes are copied into a BSTR so the array is unlocked before playback starts; counts
        // under 33 are then refused by SetBstrPlaySource.
        bytes.Attach(SysAllocStringByteLen(reinterpret_cast<const char*>(data), static_cast<UINT>(count)));
        return bytes ? S_OK : E_OUTOFMEMORY;
    });
    return FAILED(hr) ? hr : SetBstrPlaySource(bytes);
}

// ---- server playback ------------------------------------------------------------------------

STDMETHODIMP CSonitrakNetlisten::SetPlaySource(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                               BSTR EncryptedWhen) {
    // The BSTR goes on as raw bytes with its byte length; a null BSTR gives length 0.
    return SetPlaySourceEncryptedBytes(Server, ChannelID, When, duration, reinterpret_cast<BYTE*>(EncryptedWhen),
                                       static_cast<LONG>(SysStringByteLen(EncryptedWhen)));
}

STDMETHODIMP CSonitrakNetlisten::SetPlaySourceEncryptedArray(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                                             SAFEARRAY* EncryptedWhen) {
    // No array means no encrypted request bytes, the same as an empty one.
    if (!EncryptedWhen) return SetPlaySourceEncryptedBytes(Server, ChannelID, When, duration, nullptr, 0);
    return WithArrayBytes(EncryptedWhen, [&](BYTE* data, LONG count) {
        return SetPlaySourceEncryptedBytes(Server, ChannelID, When, duration, data, count);
    });
}

STDMETHODIMP CSonitrakNetlisten::SetPlaySourceEncryptedBytesForScript(BSTR Server, LONG ChannelID, DATE When,
                                                                      LONG duration, SAFEARRAY* EncryptedWhen,
                                                                      LONG encryptedWhenLength) {
    if (!EncryptedWhen) {
        if (encryptedWhenLength != 0) return Report("Invalid encrypted request array", E_INVALIDARG);
        return SetPlaySourceEncryptedBytes(Server, ChannelID, When, duration, nullptr, 0);
    }
    // played tells a refusal by WithArrayBytes apart from a failure of playback itself; only a
    // refusal gets the invalid-array report.
    bool played = false;
    const HRESULT hr = WithArrayBytes(
        EncryptedWhen,
        [&](BYTE* data, LONG count) {
            played = true;
            return SetPlaySourceEncryptedBytes(Server, ChannelID, When, duration, data, count);
        },
        encryptedWhenLength);
    return played ? hr : Report("Invalid encrypted request array", hr);
}

// Reads server and channel together under the state lock.
CSonitrakNetlisten::Source CSonitrakNetlisten::CurrentSource() {
    std::lock_guard lock(stateMutex_);
    return {server_, channelId_};
}

STDMETHODIMP CSonitrakNetlisten::put_When(DATE newVal) {
    auto [server, channel] = CurrentSource();
    CComBSTR none(u"");
    // Replays the current server and channel from the new date for 360 seconds, with no encrypted
    // request.
    return SetPlaySource(server, channel, newVal, 360, none);
}

STDMETHODIMP CSonitrakNetlisten::put_EncryptedWhen(BSTR newVal) {
    auto [server, channel] = CurrentSource();
    // The start here is now, to the second, and the encrypted request comes from the script.
    return SetPlaySource(server, channel, netlisten::NowToTheSecond(), 360, newVal);
}

STDMETHODIMP CSonitrakNetlisten::SetPlaySourceEncryptedBytes(BSTR Server, LONG ChannelID, DATE When, LONG duration,
                                                             BYTE* EncryptedWhen, LONG encryptedWhenLength) {
    Start();
    {
        std::lock_guard lock(stateMutex_);
        // Source and duration are stored before validation, so even a refused call replaces them.
        server_ = Server;
        channelId_ = ChannelID;
        duration_ = duration;
    }
    if (SysStringLen(Server) == 0) return Report("Invalid server", E_INVALIDARG);
    if (ChannelID <= 0) return Report("Invalid station", E_INVALIDARG);
    // A positive length needs bytes, but a zero length may come with a null pointer.
    if (encryptedWhenLength < 0 || (encryptedWhenLength > 0 && !EncryptedWhen)) return E_POINTER;
    return PlayFromServer(Server, ChannelID, When, duration, EncryptedWhen, encryptedWhenLength);
}

HRESULT CSonitrakNetlisten::PlayFromServer(BSTR server, LONG channel, DATE when, LONG duration, BYTE* bytes,
                                           LONG length) {
    // graphMutex_ is held through the whole build, stop, fetch and run sequence.
    std::lock_guard lock(graphMutex_);
    if (!streamtap_) {
        const HRESULT hr = BuildGraph(nullptr);
        if (FAILED(hr)) return hr;
    }
    const std::string serverText = Narrow(server);
    // The failure text shows the requested time in UTC; 0 is passed when the date itself could not
    // be read.
    const auto retrieveFailure = [&](LONGLONG localTime) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Could not retrieve audio from %s for station %d at %s.  This is most likely an intermittent "
                      "network issue.",
                      serverText.c_str(), static_cast<int>(channel),
                      nfutil::DateTimeText(nfutil::LocalToUtc(static_cast<ULONGLONG>(localTime))).c_str());
        return std::string(text);
    };
    HRESULT hr = S_OK;
    try {
        control_->Stop();
        LONGLONG start = 0;
        if (!netlisten::DateToLocalTicks(when, start)) return Report(retrieveFailure(0), E_INVALIDARG);
        char station[24];
        // The station number is padded to four digits, so channel 7 becomes "0007"; 24 bytes hold
        // any int.
        std::snprintf(station, sizeof station, "%04d", static_cast<int>(channel));

        bool useFramestrip = false;
        const CComPtr<IFramestrip> storyboard = Storyboard(useFramestrip);
        // Stills go either to the storyboard, in UTC, or to the video window, in local ticks,
        // never to both.
        if (useFramestrip) {
            if (storyboard) {
                CComBSTR stationText(platform::Utf8ToUtf16(station).c_str());
                storyboard->SetSource(server, stationText);
                storyboard->Display(static_cast<LONGLONG>(nfutil::LocalToUtc(static_cast<ULONGLONG>(start))));
            }
        } else {
            std::lock_guard window(windowMutex_);
            if (videoWindow_) videoWindow_->Fetch(serverText, station, start);
        }

        // The duration goes in ticks, computed in 64 bits: 360 seconds become 3,600,000,000.
        hr = streamtap_->SetPlaySourceEncryptedBytes(server, channel, start,
                                                     static_cast<LONGLONG>(duration) * netlisten::kTicksPerSecond, bytes,
                                                     length);
        if (FAILED(hr)) {
            Report(retrieveFailure(start));
            return hr;
        }
        return RunFromNow();
    } catch (const _com_error&) {
        return Report("No such recording!", E_FAIL);
    } catch (const char* text) {
        // The video fetch's request client throws its text when there is no socket factory;
        // no audio can be fetched either, so nothing plays.
        return Report(text ? text : "No socket factory", E_FAIL);
    } catch (...) {
        // Any other exception returns hr if it already holds a failure, otherwise E_UNEXPECTED.
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
}

// ---- pause, position ------------------------------------------------------------------------

STDMETHODIMP CSonitrakNetlisten::get_Paused(VARIANT_BOOL* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard graph(graphMutex_);
    // The graph lock is taken before the object lock, the same order put_Paused and get_When use.
    std::lock_guard lock(objectLock_);
    OAFilterState state = State_Stopped;
    // This waits up to 1000 ms for a state; with no graph, or in any state but running, it reads
    // as paused.
    if (control_) control_->GetState(1000, &state);
    *pVal = control_ && state == State_Running ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::put_Paused(VARIANT_BOOL newVal) {
    Start();
    std::lock_guard graph(graphMutex_);
    if (!control_) return E_FAIL;
    std::lock_guard lock(objectLock_);
    OAFilterState state = State_Stopped;
    control_->GetState(1000, &state);
    HRESULT result = S_OK;
    // Pausing a graph that is not running, or running one that already runs, changes nothing,
    // runReference_ included.
    if (newVal) {
        if (state != State_Running) return S_OK;
        result = control_->Pause();
    } else {
        if (state == State_Running) return S_OK;
        result = control_->Run();
    }
    // Without a clock the pause or run has still happened, but runReference_ stays as it was.
    if (FAILED(EnsureReferenceClock())) return Report("No sync source on graph?");
    REFERENCE_TIME now = 0;
    clock_->GetTime(&now);
    // Paused: the time played so far. Running again: the start that matches it.
    runReference_ = now - runReference_;
    return result;
}

STDMETHODIMP CSonitrakNetlisten::get_When(DATE* pVal) {
    if (!pVal) return E_POINTER;
    std::lock_guard graph(graphMutex_);
    if (!streamtap_ || !control_) return Report("Playback not initialized yet!", E_FAIL);
    HRESULT hr = EnsureReferenceClock();
    if (FAILED(hr)) return hr;
    LONGLONG from = 0;
    // from is treated as local ticks: tick offsets are added to it and it is converted as a local
    // FILETIME.
    streamtap_->GetFrom(&from);
    OAFilterState state = State_Stopped;
    control_->GetState(1000, &state);
    LONGLONG offset = 0;
    {
        std::lock_guard lock(objectLock_);
        // Paused gives the time played, running gives the clock minus the start reference, and
        // stopped gives the whole requested duration, the end of the source.
        if (state == State_Paused) {
            offset = runReference_;
        } else if (state == State_Running) {
            REFERENCE_TIME now = 0;
            clock_->GetTime(&now);
            offset = now - runReference_;
        } else {
            // stateMutex_ is taken inside objectLock_, which is itself inside graphMutex_.
            std::lock_guard stateLock(stateMutex_);
            offset = static_cast<LONGLONG>(duration_) * netlisten::kTicksPerSecond;
        }
    }
    const LONGLONG position = from + offset;
    // The video follows this position as a recording time, so a storyboard gets it in UTC.
    MoveVideoTo(position, true);
    switch (netlisten::LocalTicksToDate(position, *pVal)) {
    case netlisten::TimeToDate::OutOfRange: return Report("Audio source time out of range", E_FAIL);
    case netlisten::TimeToDate::Lost: return Report("Audio source time lost", E_FAIL);
    case netlisten::TimeToDate::Ok: break;
    }
    return S_OK;
}

STDMETHODIMP CSonitrakNetlisten::get_PlayedFraction(double* pVal) {
    if (!pVal) return E_POINTER;
    *pVal = -1.0;
    std::lock_guard graph(graphMutex_);
    if (!seeking_) return Report("Non-seeking source", E_FAIL);
    LONGLONG total = 0;
    const HRESULT hr = seeking_->GetDuration(&total);
    if (FAILED(hr) || total <= 0) return Report("Could not determine duration of media", E_FAIL);
    LONGLONG position = 0;
    seeking_->GetCurrentPosition(&position);
    // At or past the end the fraction reads as 1.0 and the video is not moved.
    if (position >= total) {
        *pVal = 1.0;
    } else {
        *pVal = static_cast<double>(position) / static_cast<double>(total);
        // Only memory playback moves video by graph position; recorder playback does so through
        // get_When.
        if (bufferfeed_) MoveVideoTo(position, false);
    }
    return hr;
}

STDMETHODIMP CSonitrakNetlisten::put_PlayedFraction(double newVal) {
    // NaN is outside too.
    if (!(newVal >= 0.0 && newVal <= 1.0)) return Report("Fraction must be between 0 and 1", E_INVALIDARG);
    std::lock_guard graph(graphMutex_);
    if (!seeking_ || !control_) return Report("Non-seeking source", E_FAIL);
    // The graph is paused during the seek and run again afterwards, whatever its state before.
    control_->Pause();
    LONGLONG total = 0;
    const HRESULT hr = seeking_->GetDuration(&total);
    if (FAILED(hr) || total <= 0) return Report("Could not determine duration of media", E_FAIL);
    // For example, a total of 600 and a fraction of 0.25 seek to 150.
    LONGLONG position = static_cast<LONGLONG>(static_cast<double>(total) * newVal);
    seeking_->SetPositions(&position, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                           AM_SEEKING_NoPositioning);
    control_->Run();
    if (bufferfeed_) MoveVideoTo(position, false);
    return hr;
}
