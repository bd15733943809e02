/*
 * A gtest fixture that registers the two filter modules, starts a recorder peer process and wires
 * the tap filter into a filter graph that runs without a clock. Output is captured two ways:
 * samples handed to a RecordingRenderer, and 16-bit PCM delivered to the null audio sink. Call
 * order matters: SetUp, then StartPeer and MakeFilter, then MakeGraph or RecordFrom (which makes
 * the graph on first use). ExpectedPcm rebuilds the expected sound from audio_, the same audio
 * StartPeer gives the peer. ReleaseAndWaitAllClosed drops every COM reference before asking the
 * peer whether all its connections closed.
 */
#include "streamtaptest/streamtap_fixture.h"

#include <dlfcn.h>

#include <chrono>

#include "dshow_platform.h"
#include "mediatest/graph_end.h"
#include "mediatest/gsm_material.h"
#include "media/recording_servers.h"
#include "recorder_peer/recording.h"
#include "sockettest/com_helpers.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "utf.h"

namespace streamtaptest {

// Copies times, media times, the discontinuity flag and the payload before taking the lock, so the
// lock covers only the push that Samples() races with.
HRESULT RecordingRenderer::DoRenderSample(IMediaSample* s) {
    RenderedSample r;
    s->GetTime(&r.start, &r.end);
    s->GetMediaTime(&r.mediaStart, &r.mediaEnd);
    r.discontinuity = s->IsDiscontinuity() == S_OK;
    BYTE* data = nullptr;
    s->GetPointer(&data);
    r.bytes.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(s->GetActualDataLength()));
    std::lock_guard lock(mutex_);
    samples_.push_back(std::move(r));
    return S_OK;
}

// Returns a copy under the lock, so a test may read while the graph is still rendering.
std::vector<RenderedSample> RecordingRenderer::Samples() {
    std::lock_guard lock(mutex_);
    return samples_;
}

void StreamtapTest::SetUp() {
    ASSERT_TRUE(sockettest::RegisterModule());
    for (const char* name : {"libstreamtap.so", "libvoxdecoder.so"}) {
        // The handle is never stored, so the module stays loaded for the life of the process;
        // RTLD_LOCAL keeps its symbols out of the global lookup.
        void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        // Each module registers its own classes through its DllRegisterServer export; a failure
        // names the module.
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK) << name;
    }
    // With the null backend, decoded audio reaches the sink set below instead of a device.
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
    // The bytes are read as 16-bit samples whatever the format says; length / 2 drops an odd
    // trailing byte. pcmMutex_ guards pcm_ because TakePcm empties it from the test.
    platform::dshow::SetNullAudioSink([this](const WAVEFORMATEX&, const BYTE* data, size_t length) {
        std::lock_guard lock(pcmMutex_);
        const auto* samples = reinterpret_cast<const int16_t*>(data);
        pcm_.insert(pcm_.end(), samples, samples + length / 2);
    });
}

void StreamtapTest::TearDown() {
    // The graph is stopped before the sink is cleared, since the sink's lambda captures this.
    if (control_) control_->Stop();
    platform::dshow::SetNullAudioSink(nullptr);
}

// The test's own switches go after the fixed ones; audio_ is set to the audio of the same length,
// for ExpectedPcm.
void StreamtapTest::StartPeer(const std::vector<std::string>& switches, int lengthSeconds) {
    std::vector<std::string> args{"--start", std::to_string(kStart), "--length", std::to_string(lengthSeconds),
                                  "--still-every", "1"};
    args.insert(args.end(), switches.begin(), switches.end());
    peer_ = std::make_unique<recorder::RecorderProcess>(args);
    ASSERT_TRUE(peer_->started()) << peer_->failure();
    audio_ = recorder::ToneSweepAudio(lengthSeconds);
}

CComBSTR StreamtapTest::Host() const { return CComBSTR(peer_->address().c_str()); }

// Releasing first lets a test call this again for a fresh filter; tap_ is queried from the new
// filter.
void StreamtapTest::MakeFilter() {
    filter_.Release();
    tap_.Release();
    ASSERT_EQ(filter_.CoCreateInstance(CLSID_Streamtap), S_OK);
    ASSERT_EQ(filter_.QueryInterface(&tap_), S_OK);
}

// Needs filter_ from MakeFilter; control_ and events_ come from the same graph object.
void StreamtapTest::MakeGraph() {
    ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
    ASSERT_EQ(graph_->AddFilter(filter_, u"Streamtap"), S_OK);
    ASSERT_EQ(graph_.QueryInterface(&control_), S_OK);
    ASSERT_EQ(graph_.QueryInterface(&events_), S_OK);
    CComPtr<IMediaFilter> mf;
    graph_.QueryInterface(&mf);
    mf->SetSyncSource(nullptr);  // as fast as the filters go
}

// The CComPtr releases its reference on return, so the pointer is borrowed and valid only while
// the filter holds the pin.
IPin* StreamtapTest::Pin(const char16_t* id) {
    CComPtr<IPin> pin;
    filter_->FindPin(id, &pin);
    return pin.p;  // the filter keeps the pin alive
}

CComPtr<IMediaSeeking> StreamtapTest::Seeking(const char16_t* id) {
    CComPtr<IMediaSeeking> seeking;
    // An EXPECT failure lets the test go on with a null result.
    EXPECT_EQ(Pin(id)->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
    return seeking;
}

// Only the fixture's reference to an earlier recorder is dropped; the graph still holds it. The
// returned raw pointer stays valid while recorder_ holds the renderer, and the connection uses no
// preset media type.
RecordingRenderer* StreamtapTest::RecordFrom(IPin* out) {
    if (!graph_) MakeGraph();
    HRESULT hr = S_OK;
    auto* renderer = new RecordingRenderer(&hr);
    recorder_.Release();
    renderer->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&recorder_));
    EXPECT_EQ(graph_->AddFilter(recorder_, u"Recorder"), S_OK);
    CComPtr<IPin> in;
    recorder_->FindPin(u"In", &in);
    EXPECT_EQ(graph_->ConnectDirect(out, in, nullptr), S_OK);
    return renderer;
}

long StreamtapTest::WaitForEnd(LONG_PTR* param1, std::chrono::milliseconds limit) {
    return mediatest::WaitForGraphEnd(events_, param1, limit);
}

// Swapping empties the buffer, so each call returns only the PCM delivered since the previous
// call.
std::vector<int16_t> StreamtapTest::TakePcm() {
    std::lock_guard lock(pcmMutex_);
    std::vector<int16_t> all;
    all.swap(pcm_);
    return all;
}

// Each range is (first frame, byte count) in 33-byte frames: {2, 66} takes bytes 66 to 131 of
// audio_. All pieces are joined, then decoded as one stream.
std::vector<int16_t> StreamtapTest::ExpectedPcm(const std::vector<std::pair<LONGLONG, LONGLONG>>& ranges) {
    std::string served;
    for (const auto& [frame, bytes] : ranges) served += audio_.substr(static_cast<size_t>(frame * 33), static_cast<size_t>(bytes));
    return media::testing::DecodeGsm(served);
}

// Bytes for a duration, rounded up to whole 33-byte frames: 1600000000 gives 291060 (exactly 8820
// frames); 1000000 gives 181, and (181 + 32) / 33 * 33 = 198.
LONGLONG StreamtapTest::SegmentBytes(LONGLONG duration) {
    LONGLONG bytes = duration * 291060 / 1600000000;
    return (bytes + 32) / 33 * 33;
}

std::vector<std::string> StreamtapTest::Requests(int port, size_t atLeast) {
    // The peer's log is its own; it offers nothing to wait on.
    std::vector<std::string> out;
    // Each poll rebuilds the list from the whole log; after 5 seconds whatever matched is
    // returned, possibly fewer than atLeast, so callers check the size.
    testsupport::PollUntil(
        [&] {
            out.clear();
            for (const auto& line : peer_->Log())
                if (line.port == port && line.what.rfind("request ", 0) == 0) out.push_back(line.what.substr(8));
            return out.size() >= atLeast;
        },
        std::chrono::seconds(5));
    return out;
}

// Stop first, then drop the graph-side interfaces, then the filter itself, so nothing in this
// process still holds a connection when the peer is asked.
bool StreamtapTest::ReleaseAndWaitAllClosed() {
    if (control_) control_->Stop();
    control_.Release();
    events_.Release();
    graph_.Release();
    recorder_.Release();
    tap_.Release();
    filter_.Release();
    return peer_->WaitAllClosed();
}

}  // namespace streamtaptest
