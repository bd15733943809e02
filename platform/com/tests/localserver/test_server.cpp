// A tiny local server for the tests: serves CLSID_TestStrip and ends itself shortly after its
// last object goes, suspending its class object first as a real server does.
//   test_server -Embedding          serve
//   test_server --mute -Embedding   register suspended and never listen (a server that hangs)
//   test_server --client N [CLSID]  create N objects (of CLSID, default the test class), print
//                                   "server=<pid>", wait for stdin to close
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "atlbase.h"
#include "objbase.h"
#include "oleauto.h"
#include "test_strip.h"

namespace {

// g_lock guards every g_ global below, and every wait in the server waits on g_changed under it;
// each change to the object count, the last display or the gate count notifies it.
std::mutex g_lock;
std::condition_variable g_changed;
// Live TestStrip objects plus outstanding LockServer locks; Serve ends the process only once this
// is back to zero.
long g_objects = 0;
// Set by the first object or lock and never cleared; until then Serve waits up to 10 s for a first
// caller.
bool g_hadObject = false;
LONGLONG g_lastDisplay = 0;
// g_inGate counts Gate calls inside now; g_mostInGate is the highest it has reached since the
// process started, never reset.
LONG g_inGate = 0;
LONG g_mostInGate = 0;

class TestStrip final : public platform::IDispatchImpl<ITestStripScript, &IID_ITestStrip, kTestStripMembers> {
public:
    // Counted at construction, not at the first AddRef, so a CreateInstance whose QueryInterface
    // fails still adds one and the delete takes it away again.
    TestStrip() {
        std::lock_guard guard(g_lock);
        ++g_objects;
        g_hadObject = true;
    }
    ~TestStrip() {
        SysFreeString(memory_);
        std::lock_guard guard(g_lock);
        --g_objects;
        // Wakes Serve and WaitForLiveObjects so they see the drop.
        g_changed.notify_all();
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // All three ids give the same ITestStrip pointer; ITestStripScript has no id here, so its
        // members are reached only through IDispatch.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITestStrip) {
            *ppv = static_cast<ITestStrip*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // refs_ starts at 0; the factory takes the first reference.
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // Only the recorder kWaitForDisplay does anything, and station is ignored: the caller blocks,
    // with g_lock released while waiting, until Display(kAwaitedDisplay) arrives or the limit
    // passes, then gets E_ABORT.
    STDMETHODIMP SetSource(BSTR recorder, BSTR) override {
        if (!recorder || std::u16string_view(recorder) != kWaitForDisplay) return S_OK;
        std::unique_lock guard(g_lock);
        const bool displayed = g_changed.wait_for(guard, std::chrono::milliseconds(kWaitForDisplayLimitMs),
                                                  [&] { return g_lastDisplay == kAwaitedDisplay; });
        return displayed ? S_OK : E_ABORT;
    }
    STDMETHODIMP Display(LONGLONG time) override {
        std::lock_guard guard(g_lock);
        g_lastDisplay = time;
        g_changed.notify_all();
        return S_OK;
    }
    // Copies by byte length, so an odd byte count and embedded zeros survive, and null stays null;
    // the previous copy is freed first.
    STDMETHODIMP SetMemorySource(BSTR sequence) override {
        SysFreeString(memory_);
        memory_ = sequence ? SysAllocStringByteLen(reinterpret_cast<const char*>(sequence), SysStringByteLen(sequence))
                           : nullptr;
        return S_OK;
    }
    STDMETHODIMP get_NowIsUpperLeft(VARIANT_BOOL* value) override {
        *value = upperLeft_;
        return S_OK;
    }
    STDMETHODIMP put_NowIsUpperLeft(VARIANT_BOOL value) override {
        upperLeft_ = value;
        return S_OK;
    }

    STDMETHODIMP Echo(BSTR text, BSTR* copy) override {
        *copy = text ? SysAllocStringByteLen(reinterpret_cast<const char*>(text), SysStringByteLen(text)) : nullptr;
        return S_OK;
    }
    STDMETHODIMP EchoLong(LONGLONG value, LONGLONG* copy) override {
        *copy = value;
        return S_OK;
    }
    // Hands out a fresh copy through Echo, so memory_ stays owned by the object.
    STDMETHODIMP LastMemorySource(BSTR* copy) override { return Echo(memory_, copy); }
    STDMETHODIMP LastDisplay(LONGLONG* time) override {
        std::lock_guard guard(g_lock);
        *time = g_lastDisplay;
        return S_OK;
    }
    STDMETHODIMP LiveObjects(LONG* count) override {
        std::lock_guard guard(g_lock);
        *count = g_objects;
        return S_OK;
    }
    STDMETHODIMP WaitForLiveObjects(LONG count, LONG limitMs, LONG* reached) override {
        std::unique_lock guard(g_lock);
        // Returns S_OK even on timeout; the caller compares *reached with count.
        g_changed.wait_for(guard, std::chrono::milliseconds(limitMs), [&] { return g_objects == count; });
        *reached = g_objects;
        return S_OK;
    }
    STDMETHODIMP Gate(LONG count, LONG limitMs, LONG* most) override {
        std::unique_lock guard(g_lock);
        // Example with count 2: the first call makes g_inGate 1 and waits; the second makes it 2,
        // sets the most to 2 and notifies, and both return 2. Leaving decrements, so callers that
        // have gone no longer count toward a later Gate.
        g_mostInGate = std::max(g_mostInGate, ++g_inGate);
        g_changed.notify_all();
        g_changed.wait_for(guard, std::chrono::milliseconds(limitMs), [&] { return g_inGate >= count; });
        *most = g_mostInGate;
        --g_inGate;
        return S_OK;
    }
    STDMETHODIMP Fail(LONG code) override {
        // The code becomes the HRESULT returned, with error info attached for the caller.
        return AtlReportError(CLSID_TestStrip, u"the test server was asked to fail", IID_ITestStrip, code);
    }

private:
    std::atomic<ULONG> refs_{0};
    VARIANT_BOOL upperLeft_ = VARIANT_FALSE;
    BSTR memory_ = nullptr;
};

class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The one Factory is static and lives as long as the process, so these counts are fixed values
    // and nothing is freed.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* strip = new TestStrip;
        // The reference taken here and dropped after QueryInterface leaves the caller with the
        // only one on success, and deletes the strip on failure.
        strip->AddRef();
        const HRESULT hr = strip->QueryInterface(riid, ppv);
        strip->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        std::lock_guard guard(g_lock);
        // A lock counts like a live object, so it alone keeps the server running.
        g_objects += lock ? 1 : -1;
        g_hadObject = true;
        g_changed.notify_all();
        return S_OK;
    }
};

int Serve(bool mute) {
    static Factory factory;
    DWORD cookie = 0;
    // Registered suspended, so no activation reaches the factory until CoResumeClassObjects.
    if (FAILED(CoRegisterClassObject(CLSID_TestStrip, &factory, CLSCTX_LOCAL_SERVER,
                                     REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie)))
        return 2;
    // A mute server never resumes, so an activation waits on it without getting the factory.
    if (mute) {
        for (;;) pause();  // ended by the activation that gave up on it
    }
    CoResumeClassObjects();
    // Ends 200 ms after the last object, or 10 s after start when nobody came.
    std::unique_lock guard(g_lock);
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        // Wakes on any change or every 200 ms, which gives the 200 ms after the last object.
        g_changed.wait_for(guard, std::chrono::milliseconds(200));
        if (g_objects != 0) continue;
        if (!g_hadObject && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) continue;
        // g_lock is released around the suspend so constructors and LockServer, which take it, are
        // not held up; the count is checked again afterwards and serving resumes if an object
        // arrived meanwhile.
        guard.unlock();
        CoSuspendClassObjects();
        guard.lock();
        if (g_objects == 0) break;
        CoResumeClassObjects();
    }
    guard.unlock();
    CoRevokeClassObject(cookie);
    return 0;
}

// Returns 2 for CLSID text that does not parse, 1 after printing the HRESULT of a failed create,
// and 0 once stdin closes.
int Client(int count, const char* classText) {
    CLSID clsid = CLSID_TestStrip;
    if (classText) {
        // Widens each char to char16_t one by one, which keeps ASCII CLSID text as it is.
        const std::u16string text(classText, classText + std::strlen(classText));
        if (FAILED(CLSIDFromString(text.c_str(), &clsid))) return 2;
    }
    std::vector<IUnknown*> strips;
    for (int i = 0; i < count; ++i) {
        IUnknown* strip = nullptr;
        const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(&strip));
        if (FAILED(hr)) {
            std::printf("create=0x%08X\n", static_cast<unsigned>(hr));
            return 1;
        }
        strips.push_back(strip);
    }
    // The process id of the server holding the first object, so a test can check that all objects
    // share one server.
    std::printf("server=%u\n", static_cast<unsigned>(platform::LocalServerProcessId(strips.front())));
    std::fflush(stdout);
    char buffer[64];
    // Holds the objects until stdin reaches end of file or a read fails, so the test decides when
    // they go.
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    // Releasing them lets the server's count fall and its shutdown begin.
    for (auto* strip : strips) strip->Release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A multithreaded apartment lets calls from several clients run at once, which Gate needs.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    int result = 2;
    bool embedding = false, mute = false;
    for (int i = 1; i < argc; ++i) {
        // -Embedding and --mute count anywhere on the line, while --client must come first; with
        // neither, the result stays 2.
        embedding = embedding || std::strcmp(argv[i], "-Embedding") == 0;
        mute = mute || std::strcmp(argv[i], "--mute") == 0;
    }
    if (embedding)
        result = Serve(mute);
    else if (argc >= 3 && std::strcmp(argv[1], "--client") == 0)
        result = Client(std::atoi(argv[2]), argc >= 4 ? argv[3] : nullptr);
    CoUninitialize();
    return result;
}
