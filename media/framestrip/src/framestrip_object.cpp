#include "framestrip_object.h"

#include <strings.h>

#include <utility>

#include "utf.h"

namespace framestrip {
namespace {

// NULL (how scripts often pass an empty string) counts as the empty text.
std::string Narrow(BSTR text) { return text ? platform::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))) : ""; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The registration of the program (registry script 100) and of its class (101).
constexpr char kProgramScript[] = R"(HKCR
{
    NoRemove AppID
    {
        NoRemove '{B9CC1478-BEEA-11D4-A12B-00C04F018858}' = s 'Framestrip'
        'Framestrip.EXE'
        {
            val AppID = s '{B9CC1478-BEEA-11D4-A12B-00C04F018858}'
        }
    }
    Orvix.Framestrip.1 = s 'Framestrip Class'
    {
        CLSID = s '{B9CC1484-BEEA-11D4-A12B-00C04F018858}'
    }
    Orvix.Framestrip = s 'Framestrip Class'
    {
        CLSID = s '{B9CC1484-BEEA-11D4-A12B-00C04F018858}'
        CurVer = s 'Orvix.Framestrip.1'
    }
    NoRemove CLSID
    {
        ForceRemove {B9CC1484-BEEA-11D4-A12B-00C04F018858} = s 'Framestrip Class'
        {
            ProgID = s 'Orvix.Framestrip.1'
            VersionIndependentProgID = s 'Orvix.Framestrip'
            ForceRemove 'Programmable'
            LocalServer32 = s '%MODULE%'
            val AppID = s '{B9CC1478-BEEA-11D4-A12B-00C04F018858}'
            'TypeLib' = s '{B9CC1477-BEEA-11D4-A12B-00C04F018858}'
        }
    }
})";

constexpr char kClassScript[] = R"(HKCR
{
    NoRemove AppID
    {
        NoRemove '{B9CC1478-BEEA-11D4-A12B-00C04F018858}' = s 'Framestrip'
        'Framestrip.EXE'
        {
            val AppID = s '{B9CC1478-BEEA-11D4-A12B-00C04F018858}'
        }
    }
})";

}  // namespace

const char* ProgramRegistrationScript() { return kProgramScript; }

HRESULT WINAPI CFramestrip::UpdateRegistry(BOOL bRegister) {
    return ::platform::atl::ThisModule().UpdateRegistryFromScript(kClassScript, bRegister);
}

HRESULT CFramestrip::FinalConstruct() {
    const HRESULT hr = CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
    if (SUCCEEDED(hr)) {
        LockServer();
        serverLocked_ = true;
    }
    return hr;
}

void CFramestrip::FinalRelease() {
    {
        std::lock_guard source(sourceLock_);
        StopStoryboard();
    }
    m_pUnkMarshaler.Release();
    // A failed construction also ends here, without the lock it never took.
    if (std::exchange(serverLocked_, false)) UnlockServer();
}

void CFramestrip::StopStoryboard() {
    {
        std::lock_guard lock(lock_);
        stopRequested_ = true;
        if (window_) window_->RequestClose();
    }
    // Outside the lock: the thread takes it at its end.
    if (storyboardThread_.joinable()) storyboardThread_.join();
    std::lock_guard lock(lock_);
    stopRequested_ = false;
}

void CFramestrip::StartStoryboard() {
    {
        std::lock_guard lock(lock_);
        // A window the user has just ended does not count: its thread is on its way out.
        if (storyboardRunning_ && !(window_ && window_->Ended())) return;
    }
    // A thread the user ended (Escape) has ended or is about to: collect it before the next.
    if (storyboardThread_.joinable()) storyboardThread_.join();
    std::lock_guard lock(lock_);
    storyboardRunning_ = true;
    heldTime_.reset();
    storyboardThread_ = std::thread([this] { RunStoryboard(); });
}

void CFramestrip::RunStoryboard() {
    const bool upperLeft = nowIsUpperLeft_ != VARIANT_FALSE, shrink = shrink_ != VARIANT_FALSE;
    std::unique_ptr<CImagesDlg> window;
    try {
        if (memory_)
            window = std::make_unique<CImagesDlg>(memory_, upperLeft, shrink);
        else
            window = std::make_unique<CImagesDlg>(recorder_, station_, upperLeft, shrink);
    } catch (...) {
        window.reset();
    }
    bool run = false;
    {
        std::lock_guard lock(lock_);
        // Without a decoder the thread ends without a window; the next source change tries again.
        run = window && window->DecoderReady() && !stopRequested_;
        if (run) {
            window_ = window.get();
            if (heldTime_) window_->SetTime(*heldTime_);
        }
        heldTime_.reset();
    }
    if (run) {
        try {
            window->DoModal();
        } catch (...) {
            // A window that fails ends the storyboard, not the server.
        }
    }
    std::lock_guard lock(lock_);
    window_ = nullptr;
    storyboardRunning_ = false;
    heldTime_.reset();
    // The window object goes with the unique_ptr, after the lock is released.
}

STDMETHODIMP CFramestrip::SetSource(BSTR aVideoRecorder, BSTR aStation) {
    try {
        const std::string recorder = Narrow(aVideoRecorder), station = Narrow(aStation);
        std::lock_guard source(sourceLock_);
        if (!SameIgnoringCase(recorder, recorder_) || !SameIgnoringCase(station, station_)) {
            StopStoryboard();
            memory_.reset();
            recorder_ = recorder;
            station_ = station;
        }
        StartStoryboard();
    } catch (...) {
    }
    return S_OK;
}

STDMETHODIMP CFramestrip::SetMemorySource(BSTR aJpegSequence) {
    try {
        std::lock_guard source(sourceLock_);
        // The storyboard thread reads the source: it has ended before the source changes.
        StopStoryboard();
        recorder_.clear();
        station_.clear();
        memory_.reset();
        if (aJpegSequence) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(aJpegSequence);
            memory_ = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + SysStringByteLen(aJpegSequence));
        }
        StartStoryboard();
    } catch (...) {
    }
    return S_OK;
}

STDMETHODIMP CFramestrip::Display(LONGLONG aTime) {
    std::lock_guard lock(lock_);
    if (window_)
        window_->SetTime(aTime);
    else if (storyboardRunning_)
        heldTime_ = aTime;  // the window is on its way: it shows this time once it is up
    return S_OK;
}

void CFramestrip::Tell(UINT message, VARIANT_BOOL value) {
    std::lock_guard lock(lock_);
    if (window_ && window_->Window()) PostMessageW(window_->Window(), message, static_cast<WORD>(value), 0);
}

STDMETHODIMP CFramestrip::get_NowIsUpperLeft(VARIANT_BOOL* pVal) {
    if (pVal) *pVal = nowIsUpperLeft_;
    return S_OK;
}

STDMETHODIMP CFramestrip::put_NowIsUpperLeft(VARIANT_BOOL newVal) {
    if (nowIsUpperLeft_.exchange(newVal) != newVal) Tell(kSetNowIsUpperLeft, newVal);
    return S_OK;
}

STDMETHODIMP CFramestrip::get_ShrinkBigImagesTo320x240(VARIANT_BOOL* pVal) {
    if (pVal) *pVal = shrink_;
    return S_OK;
}

STDMETHODIMP CFramestrip::put_ShrinkBigImagesTo320x240(VARIANT_BOOL newVal) {
    if (shrink_.exchange(newVal) != newVal) Tell(kSetShrink, newVal);
    return S_OK;
}

StoryboardState CFramestrip::Storyboard() {
    std::lock_guard lock(lock_);
    return window_ ? window_->State() : StoryboardState{};
}

}  // namespace framestrip
