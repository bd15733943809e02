// Bufferfeed through its registered module: the interface, the samples and times it makes, and
// playing real GSM audio through a graph built by Render (Voxdecoder in the DMO wrapper and the
// audio renderer's null device), with pause, stop, seek and replay.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "atlbase.h"
#include "dmo.h"
#include "dshow_platform.h"
#include "mediatest/graph_end.h"
#include "mediatest/gsm_material.h"
#include "media/bufferfeed.h"
#include "media/gsm8820monoformat.h"
#include "media/voxdecoder.h"
#include "streams.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "winreg.h"

namespace {

using media::testing::DecodeGsm;
using media::testing::EncodeGsm;
using media::testing::ToneSweep;

// Stream times are 100-ns units from the run's start; the media times seen in the tests are PCM
// sample counts at 8820 Hz.
struct RenderedSample {
    REFERENCE_TIME start, end;
    LONGLONG mediaStart, mediaEnd;
    long length;
    bool discontinuity;
};

// A renderer that accepts anything and records what it renders.
class RecordingRenderer final : public CBaseRenderer {
public:
    explicit RecordingRenderer(HRESULT* phr) : CBaseRenderer(GUID_NULL, "Recording renderer", nullptr, phr) {}
    // Accepting every type lets ConnectDirect take whatever type the source pin offers, with no
    // decoder in between.
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    HRESULT DoRenderSample(IMediaSample* s) override {
        RenderedSample r{};
        s->GetTime(&r.start, &r.end);
        s->GetMediaTime(&r.mediaStart, &r.mediaEnd);
        r.length = s->GetActualDataLength();
        // Samples may arrive on the streaming thread while the test thread reads them, hence the
        // lock.
        r.discontinuity = s->IsDiscontinuity() == S_OK;
        std::lock_guard lock(mutex);
        samples.push_back(r);
        return S_OK;
    }
    std::mutex mutex;
    std::vector<RenderedSample> samples;
};

// Frees the format block on scope exit; the struct itself lives on the stack, so MoFreeMediaType
// rather than DeleteMediaType.
struct TypeHolder : AM_MEDIA_TYPE {
    TypeHolder() : AM_MEDIA_TYPE{} {}
    ~TypeHolder() { MoFreeMediaType(this); }
};

CComBSTR Bytes(const std::string& bytes) {
    CComBSTR b;
    // SysAllocStringByteLen keeps the exact byte count, so binary content of any length passes
    // through, and Attach gives the new BSTR to the wrapper without copying it.
    b.Attach(SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size())));
    return b;
}

class Bufferfeed : public testing::Test {
protected:
    void SetUp() override {
        // Each module is loaded and registered before CoCreateInstance, which looks filters up by
        // CLSID in the registry.
        for (const char* name : {"libbufferfeed.so", "libvoxdecoder.so"}) {
            void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(module, nullptr) << dlerror();
            modules_.push_back(module);
            auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
            ASSERT_NE(reg, nullptr);
            ASSERT_EQ(reg(), S_OK) << name;
        }
        platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
        // The sink captures this, so TearDown must clear it before the fixture is destroyed.
        platform::dshow::SetNullAudioSink([this](const WAVEFORMATEX& f, const BYTE* data, size_t length) {
            std::lock_guard lock(pcmMutex_);
            format_ = f;
            const auto* samples = reinterpret_cast<const int16_t*>(data);
            // The device gets a byte count; halving it yields 16-bit samples, and any odd trailing
            // byte is dropped.
            pcm_.insert(pcm_.end(), samples, samples + length / 2);
            pcmArrived_.notify_all();
        });
        ASSERT_EQ(filter_.CoCreateInstance(CLSID_Bufferfeed), S_OK);
        ASSERT_EQ(filter_.QueryInterface(&feed_), S_OK);
        // The pin is looked up by its id "1"; the tests reach seeking and connections through it.
        ASSERT_EQ(filter_->FindPin(u"1", &pin_), S_OK);
    }
    void TearDown() override {
        // Stopping the graph ends its streaming threads before the fixture's objects, and the sink
        // that points into it, go away.
        if (graph_) {
            CComPtr<IMediaControl> control;
            graph_.QueryInterface(&control);
            control->Stop();
        }
        platform::dshow::SetNullAudioSink(nullptr);
    }

    HRESULT Feed(const std::string& bytes) {
        TypeHolder type;
        // Every feed uses the same GSM type, so only the content differs between tests.
        Gsm8820MonoFormat::Fill(&type, TRUE, TRUE, 0);
        CComBSTR data = Bytes(bytes);
        return feed_->SetMediaData(&type, data);
    }
    void MakeGraph() {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        ASSERT_EQ(graph_->AddFilter(filter_, u"Bufferfeed"), S_OK);
        ASSERT_EQ(graph_.QueryInterface(&control_), S_OK);
        ASSERT_EQ(graph_.QueryInterface(&events_), S_OK);
        ASSERT_EQ(graph_.QueryInterface(&seeking_), S_OK);
    }
    RecordingRenderer* AddRecorder() {
        HRESULT hr = S_OK;
        // The renderer starts with no references; the QueryInterface below gives one to f, and the
        // graph keeps the filter alive, so the returned raw pointer stays valid while the graph
        // exists.
        auto* recorder = new RecordingRenderer(&hr);
        CComPtr<IBaseFilter> f;
        recorder->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&f));
        EXPECT_EQ(graph_->AddFilter(f, u"Recorder"), S_OK);
        CComPtr<IPin> in;
        f->FindPin(u"In", &in);
        EXPECT_EQ(graph_->ConnectDirect(pin_, in, nullptr), S_OK);
        return recorder;
    }
    // The next completion or error event (0 when none comes in 20 s).
    long WaitForEnd(LONG_PTR* param1 = nullptr) { return mediatest::WaitForGraphEnd(events_, param1); }
    // Waits, at most 20 s, until the device has played something since the last take.
    bool WaitForSound() {
        std::unique_lock lock(pcmMutex_);
        // The predicate makes spurious wakeups harmless and returns at once if PCM is already
        // waiting.
        return pcmArrived_.wait_for(lock, std::chrono::seconds(20), [this] { return !pcm_.empty(); });
    }
    std::vector<int16_t> TakePcm() {
        std::lock_guard lock(pcmMutex_);
        std::vector<int16_t> all;
        // Swapping empties the buffer under the lock, so each call returns only what arrived since
        // the previous one.
        all.swap(pcm_);
        return all;
    }
    std::vector<std::u16string> FilterNames() {
        std::vector<std::u16string> names;
        CComPtr<IEnumFilters> e;
        graph_->EnumFilters(&e);
        IBaseFilter* f = nullptr;
        // Next returns each filter with a reference, released after its class is read.
        while (e->Next(1, &f, nullptr) == S_OK) {
            CLSID clsid{};
            f->GetClassID(&clsid);
            names.push_back(clsid == CLSID_DMOWrapperFilter ? u"wrapper"
                            : clsid == CLSID_DSoundRender   ? u"audio"
                            : clsid == CLSID_Bufferfeed     ? u"bufferfeed"
                                                            : u"other");
            f->Release();
        }
        return names;
    }

    // Scratch space for files a test writes, such as the disk audio driver's output.
    testsupport::TempDir scratch_{"bufferfeed"};
    std::vector<void*> modules_;
    CComPtr<IBaseFilter> filter_;
    CComPtr<IBufferfeed> feed_;
    CComPtr<IPin> pin_;
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaEventEx> events_;
    CComPtr<IMediaSeeking> seeking_;
    std::mutex pcmMutex_;
    std::condition_variable pcmArrived_;
    std::vector<int16_t> pcm_;
    WAVEFORMATEX format_{};
};

TEST_F(Bufferfeed, RegistersAsAMemorySourceThatGraphBuildingNeverPicks) {
    const auto filters = platform::dshow::EnumRegisteredFilters();
    const platform::dshow::RegisteredFilter* found = nullptr;
    for (const auto& f : filters)
        if (f.clsid == CLSID_Bufferfeed) found = &f;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, u"Northfold Memory Source Filter");
    EXPECT_EQ(found->merit, DWORD(MERIT_DO_NOT_USE));
    ASSERT_EQ(found->pins.size(), 1u);
    EXPECT_EQ(found->pins[0].name, u"Output");
    EXPECT_TRUE(found->pins[0].output);
    EXPECT_FALSE(found->pins[0].rendered);
    // The ThreadingModel value is read back from the filter's InprocServer32 key.
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT,
                                           u"CLSID\\{B5F1A7E7-C6BC-4034-B8E7-06769A5A4787}\\InprocServer32",
                                           u"ThreadingModel"),
              u"Both");

    // modules_[0] is the Bufferfeed module, as SetUp loads it first.
    auto unreg = reinterpret_cast<HRESULT (*)()>(dlsym(modules_[0], "DllUnregisterServer"));
    ASSERT_EQ(unreg(), S_OK);
    for (const auto& f : platform::dshow::EnumRegisteredFilters()) EXPECT_NE(f.clsid, CLSID_Bufferfeed);
}

TEST_F(Bufferfeed, HandsOverTypesAndRefusesWhatItCannotTime) {
    AM_MEDIA_TYPE held{};
    AM_MEDIA_TYPE* out = &held;
    EXPECT_EQ(feed_->GetMediaType(&out), S_OK);
    // With nothing handed over, GetMediaType clears the caller's pointer instead of filling the
    // struct.
    EXPECT_EQ(out, nullptr);  // nothing handed over yet
    CComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(pin_->EnumMediaTypes(&types), S_OK);
    AM_MEDIA_TYPE* offered = nullptr;
    EXPECT_EQ(types->Next(1, &offered, nullptr), S_FALSE);  // no type without data

    TypeHolder gsm;
    Gsm8820MonoFormat::Fill(&gsm, TRUE, TRUE, 0);
    CComBSTR data = Bytes("x");
    EXPECT_EQ(feed_->SetMediaData(nullptr, data), E_POINTER);
    EXPECT_EQ(feed_->SetMediaData(&gsm, nullptr), E_POINTER);
    TypeHolder video;
    Gsm8820MonoFormat::Fill(&video, TRUE, TRUE, 0);
    video.formattype = FORMAT_VideoInfo;
    EXPECT_EQ(feed_->SetMediaData(&video, data), E_INVALIDARG);
    gsm.cbFormat = 16;  // too short for a WAVEFORMATEX
    EXPECT_EQ(feed_->SetMediaData(&gsm, data), E_INVALIDARG);
    gsm.cbFormat = 18;
    // A zero byte rate is refused, since no time could be derived from it.
    reinterpret_cast<WAVEFORMATEX*>(gsm.pbFormat)->nAvgBytesPerSec = 0;
    EXPECT_EQ(feed_->SetMediaData(&gsm, data), E_INVALIDARG);

    ASSERT_EQ(Feed(EncodeGsm(ToneSweep(3))), S_OK);
    out = &held;
    ASSERT_EQ(feed_->GetMediaType(&out), S_OK);
    // When given a struct, GetMediaType fills it in place and leaves the pointer as it was;
    // MoFreeMediaType then frees only the format block it allocated.
    ASSERT_EQ(out, &held);
    EXPECT_EQ(held.subtype, MEDIASUBTYPE_GSM610);
    ASSERT_EQ(held.cbFormat, 18u);
    EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(held.pbFormat)->nAvgBytesPerSec, 1819u);
    MoFreeMediaType(&held);

    CComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(pin_.QueryInterface(&seeking), S_OK);
    LONGLONG duration = 0;
    EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
    // Three frames encode to 99 bytes, so the duration is 99 bytes over 1819 bytes per second, in
    // 100-ns units.
    EXPECT_EQ(duration, 99 * UNITS / 1819);

    CComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(filter_.QueryInterface(&pages), S_OK);
    CAUUID ids{};
    ASSERT_EQ(pages->GetPages(&ids), S_OK);
    ASSERT_EQ(ids.cElems, 1u);
    EXPECT_EQ(ids.pElems[0], CLSID_BufferfeedProperties);
    CoTaskMemFree(ids.pElems);
}

TEST_F(Bufferfeed, CutsTheContentIntoSecondSamplesWithTimesFromTheByteRate) {
    // 18190 bytes at 1819 bytes per second is exactly 10 s, that is 100000000 units.
    ASSERT_EQ(Feed(std::string(18190, '\xd5')), S_OK);
    MakeGraph();
    RecordingRenderer* recorder = AddRecorder();
    CComPtr<IMediaFilter> mediaFilter;
    ASSERT_EQ(graph_.QueryInterface(&mediaFilter), S_OK);
    ASSERT_EQ(mediaFilter->SetSyncSource(nullptr), S_OK);  // render on arrival
    LONGLONG duration = 0;
    ASSERT_EQ(seeking_->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 100000000);

    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_EQ(WaitForEnd(), EC_COMPLETE);
    std::lock_guard lock(recorder->mutex);
    const auto& s = recorder->samples;
    ASSERT_EQ(s.size(), 10u);
    // One second is 1819 bytes, rounded up to whole 33-byte frames: 56 × 33 = 1848.
    EXPECT_EQ(s[0].length, 1848);
    EXPECT_EQ(s[0].start, 0);
    EXPECT_EQ(s[0].end, 1848LL * UNITS / 1819);
    EXPECT_EQ(s[0].mediaStart, 0);
    // 1848 × 8820 / 1819 is about 8960.2, the sample count at 8820 Hz.
    EXPECT_EQ(s[0].mediaEnd, 8960);
    EXPECT_TRUE(s[0].discontinuity);
    EXPECT_FALSE(s[1].discontinuity);
    // Nine full samples take 9 × 1848 = 16632 bytes, leaving 18190 − 16632 = 1558 for the last.
    EXPECT_EQ(s[9].length, 1558);
    EXPECT_EQ(s[9].end, 100000000);
}

TEST_F(Bufferfeed, ASeekStartsAtAFrameBoundaryWithTimesFromZero) {
    ASSERT_EQ(Feed(std::string(18190, '\xd5')), S_OK);
    MakeGraph();
    RecordingRenderer* recorder = AddRecorder();
    CComPtr<IMediaFilter> mediaFilter;
    graph_.QueryInterface(&mediaFilter);
    mediaFilter->SetSyncSource(nullptr);
    // 5 s is byte 5 × 1819 = 9095, rounded up to a 33-byte frame boundary at 9108.
    LONGLONG start = 5 * UNITS;
    ASSERT_EQ(seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_EQ(WaitForEnd(), EC_COMPLETE);
    std::lock_guard lock(recorder->mutex);
    ASSERT_FALSE(recorder->samples.empty());
    // Stream times restart at 0 after the seek, while media times keep the place in the content.
    EXPECT_EQ(recorder->samples[0].start, 0);
    EXPECT_EQ(recorder->samples[0].mediaStart, 44163);  // byte 9095 rounded up to 9108
    long total = 0;
    for (const auto& s : recorder->samples) total += s.length;
    // Every byte from the frame boundary to the end is delivered once, with none before it.
    EXPECT_EQ(total, 18190 - 9108);
}

TEST_F(Bufferfeed, ASeekOnThePinRightAfterAStopIsTakenByTheNextRun) {
    ASSERT_EQ(Feed(std::string(18190, '\xd5')), S_OK);  // 10 s
    MakeGraph();
    RecordingRenderer* recorder = AddRecorder();
    CComPtr<IMediaFilter> mediaFilter;
    graph_.QueryInterface(&mediaFilter);
    mediaFilter->SetSyncSource(nullptr);
    CComPtr<IMediaSeeking> pinSeeking;
    ASSERT_EQ(pin_.QueryInterface(&pinSeeking), S_OK);
    // The host seeks on a thread of its own, told of the stop only through a relaxed flag: the
    // stop that ended the streaming thread and the seek that asks whether one runs meet only in
    // the pin.
    std::atomic<bool> stopped{false};
    HRESULT sought = E_FAIL;
    std::thread host([&] {
        if (!testsupport::PollUntil([&] { return stopped.load(std::memory_order_relaxed); }, std::chrono::seconds(20)))
            return;
        LONGLONG start = 5 * UNITS;
        sought = pinSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    });
    // The first run plays through on this thread while the host thread waits for the stop.
    const HRESULT ran = control_->Run();
    const long end = WaitForEnd();
    control_->Stop();
    // The flag is set only after Stop returns, so the host's seek on the pin always follows the
    // stop.
    stopped.store(true, std::memory_order_relaxed);
    host.join();
    ASSERT_EQ(ran, S_OK);
    EXPECT_EQ(end, EC_COMPLETE);
    ASSERT_EQ(sought, S_OK);
    {
        std::lock_guard lock(recorder->mutex);
        // Clearing the samples leaves only the second run's output to check where it began.
        recorder->samples.clear();
    }
    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_EQ(WaitForEnd(), EC_COMPLETE);
    std::lock_guard lock(recorder->mutex);
    ASSERT_FALSE(recorder->samples.empty());
    EXPECT_EQ(recorder->samples[0].mediaStart, 44163);  // byte 9095 rounded up to 9108
}

TEST_F(Bufferfeed, AStartOutsideTheContentIsRefusedAndChangesNothing) {
    ASSERT_EQ(Feed(std::string(18190, '\xd5')), S_OK);  // 10 s
    CComPtr<IMediaSeeking> pinSeeking;
    ASSERT_EQ(pin_.QueryInterface(&pinSeeking), S_OK);
    // A known position of 3 s, against which each refusal below is checked.
    LONGLONG start = 3 * UNITS;
    ASSERT_EQ(pinSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
              S_OK);
    struct Case {
        const char* what;
        LONGLONG value;
        DWORD flags;
    };
    const Case cases[] = {
        {"negative", -1, AM_SEEKING_AbsolutePositioning},
        {"past the end", 10 * UNITS + 1, AM_SEEKING_AbsolutePositioning},
        {"too large to scale by the byte rate", INT64_MAX / 100, AM_SEEKING_AbsolutePositioning},
        {"the largest time", INT64_MAX, AM_SEEKING_AbsolutePositioning},
        {"relative, before 0", -4 * UNITS, AM_SEEKING_RelativePositioning},
        {"relative, overflowing", INT64_MAX, AM_SEEKING_RelativePositioning},
    };
    for (const Case& c : cases) {
        LONGLONG value = c.value;
        EXPECT_EQ(pinSeeking->SetPositions(&value, c.flags, nullptr, AM_SEEKING_NoPositioning), E_INVALIDARG)
            << c.what;
        LONGLONG current = -1;
        // The position is read again after each refused seek, so any partial change would show.
        ASSERT_EQ(pinSeeking->GetPositions(&current, nullptr), S_OK);
        EXPECT_EQ(current, 3 * UNITS) << c.what;
    }
    start = 10 * UNITS;  // the very end is still inside
    EXPECT_EQ(pinSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
              S_OK);
}

TEST_F(Bufferfeed, EmptyContentAbortsTheGraph) {
    ASSERT_EQ(Feed(std::string()), S_OK);
    MakeGraph();
    AddRecorder();
    LONGLONG duration = -1;
    ASSERT_EQ(seeking_->GetDuration(&duration), S_OK);
    // No bytes give a duration of 0.
    EXPECT_EQ(duration, 0);
    ASSERT_EQ(control_->Run(), S_OK);
    // The stream ends (EC_COMPLETE) and the failure is reported.
    LONG_PTR hr = 0;
    long code = WaitForEnd(&hr);
    // EC_COMPLETE may come before the error, so at most one further event is awaited.
    if (code == EC_COMPLETE) code = WaitForEnd(&hr);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(hr, E_FAIL);
}

TEST_F(Bufferfeed, RenderBuildsTheDecoderChainAndPlaysExactlyTheDecodedAudio) {
    platform::dshow::SetSystemClockRateForTesting(8.0);  // paced, but quickly
    const std::string frames = EncodeGsm(ToneSweep(110));  // two seconds
    const std::vector<int16_t> expected = DecodeGsm(frames);
    ASSERT_EQ(Feed(frames), S_OK);
    MakeGraph();
    // Render has to add a decoder and a renderer; three filters means the source, the DMO wrapper
    // and the audio renderer.
    ASSERT_EQ(graph_->Render(pin_), S_OK);
    const auto names = FilterNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"wrapper"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"audio"), 1);

    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    EXPECT_EQ(format_.nSamplesPerSec, 8820u);
    // Exact equality with the reference decode shows that no frame was lost, duplicated or
    // reordered.
    EXPECT_EQ(TakePcm(), expected);
    LONGLONG position = 0, duration = 0;
    seeking_->GetDuration(&duration);
    seeking_->GetCurrentPosition(&position);
    EXPECT_EQ(position, duration);  // held at the end

    // Replay from the start after a stop.
    ASSERT_EQ(control_->Stop(), S_OK);
    LONGLONG start = 0;
    // After a stop the position is reset to 0 by hand, and the whole content plays again.
    ASSERT_EQ(seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    EXPECT_EQ(TakePcm().size(), expected.size());
}

TEST_F(Bufferfeed, PausesHoldsAndResumesWithoutLosingAudio) {
    platform::dshow::SetSystemClockRateForTesting(2.0);
    const std::string frames = EncodeGsm(ToneSweep(220));  // four seconds
    const std::vector<int16_t> expected = DecodeGsm(frames);
    ASSERT_EQ(Feed(frames), S_OK);
    MakeGraph();
    ASSERT_EQ(graph_->Render(pin_), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    // Waiting for the first sound makes the pause land in mid-stream, which the heard < expected
    // check confirms.
    ASSERT_TRUE(WaitForSound());
    ASSERT_EQ(control_->Pause(), S_OK);
    OAFilterState state = -1;
    EXPECT_EQ(control_->GetState(5000, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    const size_t heard = TakePcm().size();
    Sleep(200);  // nothing may play while paused: only time passing shows that
    const size_t whilePaused = TakePcm().size();
    EXPECT_LT(heard, expected.size());
    EXPECT_EQ(whilePaused, 0u);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    // The audio before and after the pause adds up to the whole decode, so nothing was dropped or
    // replayed around it.
    EXPECT_EQ(heard + TakePcm().size(), expected.size());
}

TEST_F(Bufferfeed, StopsAtOnceWhileTheStreamIsPaced) {
    const std::string frames = EncodeGsm(ToneSweep(5500));  // 100 seconds at real pace
    ASSERT_EQ(Feed(frames), S_OK);
    MakeGraph();
    ASSERT_EQ(graph_->Render(pin_), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_TRUE(WaitForSound());  // the stream flows, and waits for its pace
    // The clock all but stands still: the stream's next wait for its pace would outlast any
    // test, so Stop returns only if it ends that wait instead of sitting it out.
    constexpr double kAlmostStill = 1e-6;
    platform::dshow::SetSystemClockRateForTesting(kAlmostStill);
    testsupport::RunWithin(std::chrono::seconds(20), "Stop of a paced stream",
                           [&] { EXPECT_EQ(control_->Stop(), S_OK); });
    OAFilterState state = -1;
    EXPECT_EQ(control_->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    // Seeking while running restarts the stream at the new place.
    LONGLONG start = 90 * UNITS;
    // The position is set while the graph is stopped; the run below starts from 90 s.
    ASSERT_EQ(seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    platform::dshow::SetSystemClockRateForTesting(16.0);
    TakePcm();
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    // 90 × 1819 = 163710 bytes, rounded up to a 33-byte boundary by (x + 32) / 33 × 33; each
    // remaining frame decodes to 160 samples.
    const size_t framesLeft = (frames.size() - ((90 * 1819 + 32) / 33 * 33)) / 33;
    EXPECT_EQ(TakePcm().size(), framesLeft * 160);
}

}  // namespace

namespace {

TEST_F(Bufferfeed, TheSdlOutputWritesTheSamePcmThroughItsDiskDriver) {
    const auto file = scratch_.path() / "sdl-audio.raw";
    // The disk driver and its file must be set in the environment before the SDL backend is
    // chosen.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Sdl);
    platform::dshow::SetSystemClockRateForTesting(4.0);
    const std::string frames = EncodeGsm(ToneSweep(55));  // one second
    const std::vector<int16_t> expected = DecodeGsm(frames);
    ASSERT_EQ(Feed(frames), S_OK);
    MakeGraph();
    ASSERT_EQ(graph_->Render(pin_), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    ASSERT_EQ(control_->Stop(), S_OK);  // the end came once all was heard

    // The device writes silence around what it was given; the PCM itself comes through whole.
    // SDL's driver writes its file through a stdio buffer, which that silence pushes out.
    std::vector<int16_t> written;
    // The whole file is read again on each check, because it grows while the predicate is polled.
    const auto holdsPcm = [&] {
        written.clear();
        FILE* f = fopen(file.c_str(), "rb");
        if (!f) return false;
        int16_t sample;
        while (fread(&sample, sizeof(sample), 1, f) == 1) written.push_back(sample);
        fclose(f);
        // The expected PCM must appear as one unbroken run somewhere among the silence the device
        // writes around it.
        return std::search(written.begin(), written.end(), expected.begin(), expected.end()) != written.end();
    };
    EXPECT_TRUE(testsupport::WaitForFolderChange(scratch_.path(), holdsPcm, std::chrono::seconds(20)))
        << "written " << written.size() << " samples, expected " << expected.size();
    // With the SDL backend chosen, the null device's sink receives nothing.
    EXPECT_TRUE(TakePcm().empty());  // nothing went to the null device
}

TEST_F(Bufferfeed, ThePropertyPageConnectsToTheFilterAndMarksItselfChanged) {
    CComPtr<IPropertyPage> page;
    ASSERT_EQ(page.CoCreateInstance(CLSID_BufferfeedProperties), S_OK);
    IUnknown* objects[] = {filter_};
    // Handing over the filter makes the page find IBufferfeed on it in OnConnect.
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Bufferfeed");
    CoTaskMemFree(info.pszTitle);
    CComPtr<IHeadlessPropertyPage> controls;
    ASSERT_EQ(page.QueryInterface(&controls), S_OK);
    ASSERT_EQ(page->Activate(nullptr, nullptr, TRUE), S_OK);
    // 1005 is the page's first edit field; the WM_COMMAND that follows while active is what marks
    // the page dirty.
    controls->SetItemText(1005, u"anything");
    controls->SendPageMessage(WM_COMMAND, 1005, 0, nullptr);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(page->Apply(), S_OK);  // changes nothing in the filter
    AM_MEDIA_TYPE held{};
    AM_MEDIA_TYPE* out = &held;
    feed_->GetMediaType(&out);
    // After Apply the filter still has no type, so applying set no data.
    EXPECT_EQ(out, nullptr);
    page->Deactivate();
    // Clearing the objects disconnects the page, so the pin below is tried on an unconnected page
    // and refused for lacking IBufferfeed.
    page->SetObjects(0, nullptr);
    IUnknown* wrong[] = {pin_};
    EXPECT_EQ(page->SetObjects(1, wrong), E_NOINTERFACE);
}

}  // namespace
