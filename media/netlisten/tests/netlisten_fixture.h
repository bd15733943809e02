#pragma once
// The player as a page drives it: created by ProgID from its registered module and called
// through IDispatch by name, with the sound of the null audio device collected, and the
// recorder peer on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "atlbase.h"
#include "media/netlisten.h"
#include "netlisten_testing.h"
#include "recorder_peer/recorder_process.h"

namespace netlistentest {

constexpr LONGLONG kSecond = 10'000'000;
constexpr LONGLONG kPeerStart = 133000000000000000LL;  // a whole second, local FILETIME

// A reference clock that moves only when the test moves it.
class ManualClock : public IReferenceClock {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // lives in the test
    HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* pTime) override;
    HRESULT STDMETHODCALLTYPE AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR* cookie) override;
    HRESULT STDMETHODCALLTYPE AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD_PTR) override { return S_OK; }
    void Advance(REFERENCE_TIME by);

private:
    std::atomic<ULONG> refs_{1};
    std::mutex mutex_;
    REFERENCE_TIME now_ = 1000 * kSecond;
};

struct CallResult {
    HRESULT hr = E_UNEXPECTED;
    CComVariant value;
    std::string error;  // the exception's description
    std::string source;
};

class NetlistenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new player object by its version-independent ProgID, as IDispatch.
    CComPtr<IDispatch> NewPlayer();
    // By name through IDispatch, arguments in their order.
    static CallResult Get(IDispatch* object, const char16_t* name);
    static CallResult Put(IDispatch* object, const char16_t* name, const CComVariant& value);
    static CallResult Call(IDispatch* object, const char16_t* name, std::vector<CComVariant> args = {});

    void StartPeer(const std::vector<std::string>& switches = {}, int lengthSeconds = 60);
    CComVariant PeerHost() const;
    // The date whose wall-clock reading is the local FILETIME.
    static DATE DateOf(LONGLONG localTicks);

    // What the null device played so far, taken.
    std::vector<int16_t> TakePcm();
    // Waits, at most `limit`, for the null device to play something, and takes it.
    bool TakeSoundWithin(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until the condition holds, at most `limit`: for the player's state, which signals
    // nothing a test can wait on.
    static bool WaitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Releases the object within a bound (its release waits for its threads).
    static void ReleaseWithin(CComPtr<IDispatch>& object);

    std::unique_ptr<recorder::RecorderProcess> peer_;
    CComPtr<IDispatch> player_;

private:
    std::mutex pcmMutex_;
    std::condition_variable pcmArrived_;
    std::vector<int16_t> pcm_;
};

// A byte safe array of the bytes.
SAFEARRAY* ByteArray(const std::string& bytes);

}  // namespace netlistentest
