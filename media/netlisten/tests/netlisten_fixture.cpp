/*
 * Shared support for the netlisten tests: it registers the COM modules, catches the null audio
 * sink's output as 16-bit samples, starts a recorder peer process and calls player members by name
 * through IDispatch. ManualClock is a reference clock whose time moves only when Advance is
 * called, and whose advice never fires. NewPlayer depends on the registration done in SetUp.
 * TearDown releases the player before it clears the sink and the proxy and clock overrides.
 */
#include "netlisten_fixture.h"

#include <dlfcn.h>

#include <cstring>

#include "dshow_platform.h"
#include "platform_net.h"
#include "sockettest/com_helpers.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "utf.h"

namespace netlistentest {

HRESULT ManualClock::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // Only IUnknown and IReferenceClock are answered; every other interface gets E_NOINTERFACE.
    if (riid == IID_IUnknown || riid == IID_IReferenceClock) {
        *ppv = static_cast<IReferenceClock*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT ManualClock::GetTime(REFERENCE_TIME* pTime) {
    if (!pTime) return E_POINTER;
    std::lock_guard lock(mutex_);
    *pTime = now_;
    return S_OK;
}

HRESULT ManualClock::AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR* cookie) {
    if (cookie) *cookie = 1;  // never fires: the renderer waits, which is what a held clock means
    return S_OK;
}

// Periodic advice never fires either; its cookie differs from AdviseTime's.
HRESULT ManualClock::AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR* cookie) {
    if (cookie) *cookie = 2;
    return S_OK;
}

void ManualClock::Advance(REFERENCE_TIME by) {
    std::lock_guard lock(mutex_);
    // Uses the same mutex as GetTime, so a reader sees either the old time or the new one.
    now_ += by;
}

void NetlistenTest::SetUp() {
    ASSERT_TRUE(sockettest::RegisterModule());
    // Each module is loaded and its DllRegisterServer is called; any failure stops SetUp at that
    // module.
    for (const char* name : {"libnetlisten.so", "libjpegdecoder.so", "libstreamtap.so", "libbufferfeed.so",
                             "libvoxdecoder.so"}) {
        void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK) << name;
    }
    // Empty proxy settings for every test, so that one test's settings do not reach the next.
    platform::SetProxySettingsForTesting(platform::ProxySettings{});
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
    platform::dshow::SetNullAudioSink([this](const WAVEFORMATEX&, const BYTE* data, size_t length) {
        std::lock_guard lock(pcmMutex_);
        const auto* samples = reinterpret_cast<const int16_t*>(data);
        // The bytes are read as 16-bit samples: 6 bytes give 3 samples, and an odd last byte is
        // dropped.
        pcm_.insert(pcm_.end(), samples, samples + length / 2);
        // Wakes TakeSoundWithin.
        pcmArrived_.notify_all();
    });
}

void NetlistenTest::TearDown() {
    // Released while the sink is still set, so audio the player delivers as it stops still goes
    // into pcm_.
    ReleaseWithin(player_);
    platform::dshow::SetNullAudioSink(nullptr);
    platform::dshow::SetSystemClockRateForTesting(1.0);
    platform::SetProxySettingsForTesting(std::nullopt);
}

CComPtr<IDispatch> NetlistenTest::NewPlayer() {
    CComPtr<IDispatch> player;
    EXPECT_EQ(player.CoCreateInstance(kNetlistenVersionIndependentProgId), S_OK);
    return player;
}

namespace {

CallResult Invoke(IDispatch* object, const char16_t* name, WORD flags, std::vector<CComVariant> args) {
    CallResult result;
    // With no object, the default CallResult comes back unchanged.
    if (!object) return result;
    DISPID id = 0;
    std::u16string text = name;
    LPOLESTR names[1] = {text.data()};
    result.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result.hr)) return result;
    // IDispatch takes its arguments last first, so Call(x, name, {a, b}) passes {b, a}. The
    // VARIANTs share their contents with args, which outlives the call.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its value as DISPID_PROPERTYPUT.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info{};
    UINT argError = 0;
    result.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result.value, &info, &argError);
    if (result.hr == DISP_E_EXCEPTION) {
        // On an exception, the exception's scode becomes hr and its texts become error and source.
        // All three BSTRs are then freed, since the caller owns them.
        result.hr = info.scode;
        if (info.bstrDescription) result.error = platform::Utf16ToUtf8(info.bstrDescription);
        if (info.bstrSource) result.source = platform::Utf16ToUtf8(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    return result;
}

}  // namespace

CallResult NetlistenTest::Get(IDispatch* object, const char16_t* name) {
    return Invoke(object, name, DISPATCH_PROPERTYGET, {});
}

CallResult NetlistenTest::Put(IDispatch* object, const char16_t* name, const CComVariant& value) {
    return Invoke(object, name, DISPATCH_PROPERTYPUT, {value});
}

CallResult NetlistenTest::Call(IDispatch* object, const char16_t* name, std::vector<CComVariant> args) {
    return Invoke(object, name, DISPATCH_METHOD, std::move(args));
}

void NetlistenTest::StartPeer(const std::vector<std::string>& switches, int lengthSeconds) {
    // Every peer starts at kPeerStart with a still every second; the test's own switches are
    // appended after these.
    std::vector<std::string> args{"--start", std::to_string(kPeerStart), "--length", std::to_string(lengthSeconds),
                                  "--still-every", "1"};
    args.insert(args.end(), switches.begin(), switches.end());
    peer_ = std::make_unique<recorder::RecorderProcess>(args);
    // On failure, the assertion ends only this helper; a caller that goes on would use a peer that
    // did not start.
    ASSERT_TRUE(peer_->started()) << peer_->failure();
}

CComVariant NetlistenTest::PeerHost() const { return CComVariant(platform::Utf8ToUtf16(peer_->address()).c_str()); }

DATE NetlistenTest::DateOf(LONGLONG localTicks) {
    // The ticks are read as a local wall-clock time, and no time-zone conversion happens on the
    // way to a variant date.
    const FILETIME time = platform::TicksToFileTime(static_cast<ULONGLONG>(localTicks));
    SYSTEMTIME fields{};
    FileTimeToSystemTime(&time, &fields);
    double date = 0;
    SystemTimeToVariantTime(&fields, &date);
    return date;
}

std::vector<int16_t> NetlistenTest::TakePcm() {
    std::lock_guard lock(pcmMutex_);
    std::vector<int16_t> all;
    // The swap hands over every sample so far and leaves the buffer empty for the next ones.
    all.swap(pcm_);
    return all;
}

bool NetlistenTest::TakeSoundWithin(std::chrono::milliseconds limit) {
    std::unique_lock lock(pcmMutex_);
    // Waits until any sample has arrived or the limit passes, then discards what came. Only
    // whether sound came is reported.
    const bool heard = pcmArrived_.wait_for(lock, limit, [this] { return !pcm_.empty(); });
    pcm_.clear();
    return heard;
}

bool NetlistenTest::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return testsupport::PollUntil(condition, limit);
}

void NetlistenTest::ReleaseWithin(CComPtr<IDispatch>& object) {
    if (!object) return;
    // A release that hangs fails the test after 30 seconds instead of blocking it.
    testsupport::RunWithin(std::chrono::seconds(30), "releasing the player", [&object] { object.Release(); });
}

SAFEARRAY* ByteArray(const std::string& bytes) {
    // A one-dimensional byte array with lower bound 0, owned by the caller. An empty string gives
    // an empty array, and nothing is copied.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return array;
}

}  // namespace netlistentest
