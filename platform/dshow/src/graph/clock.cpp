// The system reference clock: a steady clock in 100-ns units, which tests may speed up, and
// one advise thread that signals events and semaphores when their time comes.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "dshow_platform.h"
#include "winsync.h"

namespace {

class SystemClock final : public IReferenceClock {
public:
    // No reference is counted here or in AddRef and Release, because the single clock is never
    // freed; QueryInterface only hands out the same pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IReferenceClock) {
            *ppv = static_cast<IReferenceClock*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // One clock per process that lives as long as the process.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Reads the scaled steady clock under the same lock that SetRate uses to rebase it, so a
    // reading never mixes an old base with a new rate.
    HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* pTime) override {
        if (!pTime) return E_POINTER;
        std::lock_guard lock(mutex_);
        *pTime = NowLocked();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, HEVENT hEvent,
                                         DWORD_PTR* pdwAdviseCookie) override {
        if (!pdwAdviseCookie) return E_POINTER;
        if (!hEvent) return E_INVALIDARG;
        // A one-shot advise is due at baseTime + streamTime. For example, 10,000,000 + 5,000,000
        // signals the event once the clock reads 15,000,000.
        return Add(baseTime + streamTime, 0, reinterpret_cast<HANDLE>(hEvent), false, pdwAdviseCookie);
    }
    HRESULT STDMETHODCALLTYPE AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME periodTime, HSEMAPHORE hSemaphore,
                                             DWORD_PTR* pdwAdviseCookie) override {
        if (!pdwAdviseCookie) return E_POINTER;
        if (!hSemaphore || periodTime <= 0 || startTime < 0) return E_INVALIDARG;
        // The semaphore is released first at startTime, then once every periodTime after that. The
        // checks keep the period positive so Loop always moves the due time forward.
        return Add(startTime, periodTime, reinterpret_cast<HANDLE>(hSemaphore), true, pdwAdviseCookie);
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD_PTR cookie) override {
        std::lock_guard lock(mutex_);
        // S_FALSE for a cookie the map does not hold, which includes a one-shot advise that has
        // already fired, since Loop erases those.
        return advises_.erase(cookie) ? S_OK : S_FALSE;
    }

    // Rebases the clock on its current reading so time stays continuous across a rate change. At
    // reading 1,000 and rate 2, one real second later the clock reads 1,000 + 20,000,000. A rate
    // of zero or below falls back to 1.0. The notify makes Loop recompute its wait with the new
    // rate.
    void SetRate(double rate) {
        std::lock_guard lock(mutex_);
        const REFERENCE_TIME now = NowLocked();
        baseTime_ = now;
        baseSteady_ = std::chrono::steady_clock::now();
        rate_ = rate > 0 ? rate : 1.0;
        changed_.notify_all();
    }

private:
    struct Advise {
        REFERENCE_TIME due;
        REFERENCE_TIME period;
        HANDLE handle;
        bool semaphore;
    };

    REFERENCE_TIME NowLocked() const {
        const auto elapsed = std::chrono::steady_clock::now() - baseSteady_;
        // Real elapsed time in 100-ns units, scaled by rate_. Only the product is truncated to
        // whole units.
        const double units = std::chrono::duration<double, std::ratio<1, 10000000>>(elapsed).count() * rate_;
        return baseTime_ + static_cast<REFERENCE_TIME>(units);
    }

    HRESULT Add(REFERENCE_TIME due, REFERENCE_TIME period, HANDLE handle, bool semaphore, DWORD_PTR* cookie) {
        std::lock_guard lock(mutex_);
        // The advise thread is started lazily by the first advise and runs from then on. Cookies
        // start at 1, so 0 is never issued.
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        const DWORD_PTR id = ++nextCookie_;
        advises_[id] = Advise{due, period, handle, semaphore};
        *cookie = id;
        changed_.notify_all();
        return S_OK;
    }

    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const REFERENCE_TIME now = NowLocked();
            REFERENCE_TIME next = -1;
            for (auto it = advises_.begin(); it != advises_.end();) {
                Advise& a = it->second;
                // A periodic advise that is several periods behind fires once per pass and moves
                // on by one period. Its next due time is still in the past, so the wait below
                // returns at once and the advise catches up one period at a time.
                if (a.due <= now) {
                    if (a.semaphore)
                        ReleaseSemaphore(a.handle, 1, nullptr);
                    else
                        SetEvent(a.handle);
                    if (a.period > 0) {
                        a.due += a.period;
                    } else {
                        it = advises_.erase(it);
                        continue;
                    }
                }
                if (next < 0 || a.due < next) next = a.due;
                ++it;
            }
            if (next < 0) {
                changed_.wait(lock);
            } else {
                // The wait is measured in real time, so the distance in clock units is divided by
                // the rate. With rate 2, a due time 10,000,000 units ahead means a wait of
                // 5,000,000 real units (half a second). Any new advise or rate change wakes the
                // wait early.
                const double realUnits = static_cast<double>(next - now) / rate_;
                changed_.wait_for(lock, std::chrono::duration<double, std::ratio<1, 10000000>>(realUnits));
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<DWORD_PTR, Advise> advises_;
    DWORD_PTR nextCookie_ = 0;
    REFERENCE_TIME baseTime_ = 0;
    std::chrono::steady_clock::time_point baseSteady_ = std::chrono::steady_clock::now();
    double rate_ = 1.0;
    std::thread thread_;
};

SystemClock& TheClock() {
    // Never destroyed: its thread serves until the process ends.
    static SystemClock* clock = [] {
        auto* c = new SystemClock;
        return c;
    }();
    return *clock;
}

}  // namespace

namespace platform::dshow {

PLATFORM_API void SetSystemClockRateForTesting(double rate) { TheClock().SetRate(rate); }

PLATFORM_API HRESULT GetSystemClock(IReferenceClock** ppClock) {
    if (!ppClock) return E_POINTER;
    *ppClock = &TheClock();
    return S_OK;
}

HRESULT CreateSystemClockInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    // Every instance handed out is the one process clock. Aggregation is refused because that
    // object has no outer unknown to delegate to.
    return TheClock().QueryInterface(riid, ppv);
}

}  // namespace platform::dshow
