// The graph manager and the base classes together: state changes, events, end of stream,
// failures, clock and connection rules.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "dshow_platform.h"
#include "test_filters.h"
#include "testsupport/bounded.h"
#include "testsupport/unordered_thread.h"
#include "testsupport/waits.h"

namespace {

using namespace dshowtest;

// Each test gets a fresh graph and its control, event and media-filter interfaces. TearDown stops
// the graph, so no streaming thread outlives the test.
class Graph : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        graph_.QueryInterface(&control_);
        graph_.QueryInterface(&events_);
        graph_.QueryInterface(&mediaFilter_);
    }
    void TearDown() override {
        if (control_) control_->Stop();
    }
    // The raw pointers reach the test filters' hooks and counters. The CComPtrs hold the
    // references that keep those filters alive.
    struct Chain {
        TestSource* source;
        TestRenderer* renderer;
        CComPtr<IBaseFilter> sourceFilter, rendererFilter;
    };
    Chain Connect(const SourcePlan& plan, const char16_t* sourceName = u"Source", const char16_t* rendererName = u"Renderer") {
        HRESULT hr = S_OK;
        Chain c;
        c.source = new TestSource(&hr, plan);
        c.renderer = new TestRenderer(&hr);
        // Attach of a Detach moves the reference without an extra AddRef or Release.
        c.sourceFilter.Attach(AsFilter(c.source).Detach());
        c.rendererFilter.Attach(AsFilter(c.renderer).Detach());
        EXPECT_EQ(graph_->AddFilter(c.sourceFilter, sourceName), S_OK);
        EXPECT_EQ(graph_->AddFilter(c.rendererFilter, rendererName), S_OK);
        CComPtr<IPin> out, in;
        c.sourceFilter->FindPin(u"1", &out);
        c.rendererFilter->FindPin(u"In", &in);
        // A null type lets the two pins agree on a type between themselves.
        EXPECT_EQ(graph_->ConnectDirect(out, in, nullptr), S_OK);
        return c;
    }
    // Collects events until one with untilCode or until a GetEvent times out. A wait of 0 drains
    // only what is already queued.
    std::vector<std::pair<long, LONG_PTR>> Events(long untilCode, DWORD waitMs = 10000) {
        std::vector<std::pair<long, LONG_PTR>> got;
        long code;
        LONG_PTR p1, p2;
        while (events_->GetEvent(&code, &p1, &p2, static_cast<long>(waitMs)) == S_OK) {
            got.emplace_back(code, p1);
            if (code == untilCode) break;
        }
        return got;
    }

    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaEventEx> events_;
    CComPtr<IMediaFilter> mediaFilter_;
};

// With no clock, five samples are rendered in order with firstByte 1 to 5, and exactly one
// EC_COMPLETE is posted.
TEST_F(Graph, PlaysEverySampleInOrderAndCompletesOnce) {
    Chain c = Connect(SourcePlan{5});
    // Without a reference clock, samples render as soon as they arrive instead of at their times.
    mediaFilter_->SetSyncSource(nullptr);
    ASSERT_EQ(control_->Run(), S_OK);
    const auto got = Events(EC_COMPLETE);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().first, EC_COMPLETE);
    std::lock_guard lock(c.renderer->mutex);
    ASSERT_EQ(c.renderer->rendered.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.renderer->rendered[static_cast<size_t>(i)].firstByte, i + 1);
    long code;
    LONG_PTR p1, p2;
    // E_ABORT is the timeout with an empty queue, so no second completion was queued.
    EXPECT_EQ(events_->GetEvent(&code, &p1, &p2, 100), E_ABORT);  // only one completion
}

// The graph posts EC_COMPLETE only after both renderers have ended their streams; the slow
// source's samples wait on hold.
TEST_F(Graph, CompletesOnlyWhenEveryRendererHasFinished) {
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Connect(SourcePlan{2}, u"Quick", u"Quick renderer");
    Connect(SourcePlan{2, S_OK, hold}, u"Slow", u"Slow renderer");
    mediaFilter_->SetSyncSource(nullptr);
    ASSERT_EQ(control_->Run(), S_OK);
    long code = 0;
    // While the slow source is held, the 300 ms wait times out with E_ABORT.
    EXPECT_EQ(events_->WaitForCompletion(300, &code), E_ABORT);
    SetEvent(hold);
    EXPECT_EQ(events_->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    CloseHandle(hold);
}

TEST_F(Graph, AFailingSourceEndsTheStreamAndReportsItsError) {
    constexpr HRESULT kFailure = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    Connect(SourcePlan{1, kFailure});
    mediaFilter_->SetSyncSource(nullptr);
    ASSERT_EQ(control_->Run(), S_OK);
    // The error reaches the application as EC_ERRORABORT with the source's HRESULT as its first
    // parameter.
    const auto got = Events(EC_ERRORABORT);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().first, EC_ERRORABORT);
    EXPECT_EQ(got.back().second, kFailure);
}

// Run returns the second pin's failure, and no pin keeps a streaming thread afterwards, whether
// the failure came after the base activation or in the thread's set-up.
TEST_F(Graph, AFailedActivationLeavesNoStreamingThread) {
    constexpr HRESULT kFailure = HRESULT_FROM_WIN32(ERROR_NOT_READY);
    struct Case {
        const char* what;
        SourcePlan second;  // the first pin activates; the second one fails
    } cases[] = {
        {"the pin fails after the base activation started its thread", {3, S_OK, nullptr, MEDIASUBTYPE_PCM, kFailure}},
        {"the streaming thread's set-up fails", {3, S_OK, nullptr, MEDIASUBTYPE_PCM, S_OK, kFailure}},
    };
    // Each case releases every interface and calls SetUp again to start from a new, empty graph.
    for (const auto& c : cases) {
        control_.Release();
        events_.Release();
        mediaFilter_.Release();
        graph_.Release();
        SetUp();
        Chain chain = Connect(SourcePlan{});
        HRESULT hr = S_OK;
        chain.source->AddAnotherPin(&hr, c.second);
        auto* renderer = new TestRenderer(&hr);
        CComPtr<IBaseFilter> rendererFilter = AsFilter(renderer);
        ASSERT_EQ(graph_->AddFilter(rendererFilter, u"Second renderer"), S_OK);
        CComPtr<IPin> out, in;
        chain.sourceFilter->FindPin(u"2", &out);
        rendererFilter->FindPin(u"In", &in);
        ASSERT_EQ(graph_->ConnectDirect(out, in, nullptr), S_OK);
        mediaFilter_->SetSyncSource(nullptr);

        // The first pin's activation succeeded, so this also checks that its thread is gone after
        // the failure.
        EXPECT_EQ(control_->Run(), kFailure) << c.what;
        for (int pin = 0; pin < 2; ++pin) {
            EXPECT_FALSE(chain.source->Stream(pin)->ThreadExists()) << c.what << ", pin " << pin + 1;
            chain.source->Stream(pin)->EndLeftThread();
        }
        // Stopping after a failed Run still succeeds.
        EXPECT_EQ(control_->Stop(), S_OK) << c.what;
    }
}

// A downstream refusal ends the stream with one EC_ERRORABORT carrying the refusal's HRESULT.
// Refusals that mean the renderer is stopping, not committed, or already past its end of stream
// post nothing.
TEST_F(Graph, ARefusalDownstreamIsReportedOnceUnlessTheRefuserIsStopping) {
    const struct Case {
        HRESULT refusal;
        bool reported;
    } cases[] = {{HRESULT_FROM_WIN32(ERROR_DISK_FULL), true},
                 {VFW_E_BUFFER_OVERFLOW, true},
                 {VFW_E_WRONG_STATE, false},      // a filter already stopped
                 {VFW_E_NOT_COMMITTED, false},   // its allocator let go as it stops
                 {VFW_E_SAMPLE_REJECTED_EOS, false}};  // a sample after the end of stream
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        graph_.Release();
        control_.Release();
        events_.Release();
        mediaFilter_.Release();
        SetUp();
        Chain chain = Connect(SourcePlan{5});
        HANDLE refused = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        chain.renderer->refuseWith = c.refusal;
        chain.renderer->refused = refused;
        mediaFilter_->SetSyncSource(nullptr);
        ASSERT_EQ(control_->Run(), S_OK);
        // Waits until the renderer has actually refused a sample before stopping.
        ASSERT_EQ(WaitForSingleObject(refused, 10000), WAIT_OBJECT_0);
        // Stop waits for the streaming thread, which reports before it takes the next command.
        ASSERT_EQ(control_->Stop(), S_OK);
        // No event has code 0, so this drains only what Stop left queued.
        const auto got = Events(0, 0);
        ASSERT_EQ(got.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(got[0].first, EC_ERRORABORT);
            EXPECT_EQ(got[0].second, c.refusal);
        }
        CloseHandle(refused);
    }
}

// Pause from stopped returns S_FALSE while the held source has delivered nothing. GetState reports
// Paused as intermediate until data arrives, and S_OK once the hold is lifted.
TEST_F(Graph, PausesFromStoppedFirstAndIsIntermediateUntilDataArrives) {
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Connect(SourcePlan{3, S_OK, hold});
    mediaFilter_->SetSyncSource(nullptr);
    EXPECT_EQ(control_->Pause(), S_FALSE);  // the renderer has nothing yet
    OAFilterState state = -1;
    EXPECT_EQ(control_->GetState(50, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, State_Paused);
    SetEvent(hold);
    EXPECT_EQ(control_->GetState(5000, &state), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_EQ(control_->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    long code = 0;
    EXPECT_EQ(events_->WaitForCompletion(10000, &code), S_OK);
    CloseHandle(hold);
}

// The event handle is manual-reset: it stays signalled while any event waits and clears only when
// GetEvent takes the last one.
TEST_F(Graph, TheEventHandleStaysSetWhileEventsWait) {
    CComPtr<IMediaEventSink> sink;
    ASSERT_EQ(graph_.QueryInterface(&sink), S_OK);
    OAEVENT handle = 0;
    ASSERT_EQ(events_->GetEventHandle(&handle), S_OK);
    const HANDLE event = reinterpret_cast<HANDLE>(handle);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    sink->Notify(EC_USER, 1, 0);
    sink->Notify(EC_USER, 2, 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // manual reset
    long code;
    LONG_PTR p1, p2;
    ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(p1, 2);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

// A failed Render removes whatever it added, so only the source is left. The array of four leaves
// room to show any extra filter.
TEST_F(Graph, ANonRenderableOutputIsRefusedAndLeavesTheGraphAsItWas) {
    HRESULT hr = S_OK;
    SourcePlan plan;
    plan.subtype = MEDIASUBTYPE_MJPG;  // nothing registered takes it
    auto* source = new TestSource(&hr, plan);
    CComPtr<IBaseFilter> filter = AsFilter(source);
    ASSERT_EQ(graph_->AddFilter(filter, u"Source"), S_OK);
    CComPtr<IPin> out;
    filter->FindPin(u"1", &out);
    EXPECT_EQ(graph_->Render(out), VFW_E_CANNOT_RENDER);
    CComPtr<IEnumFilters> e;
    graph_->EnumFilters(&e);
    IBaseFilter* all[4] = {};
    ULONG n = 0;
    e->Next(4, all, &n);
    EXPECT_EQ(n, 1u);
    for (ULONG i = 0; i < n; ++i) all[i]->Release();
}

TEST_F(Graph, RenderAddsTheAudioRendererForPcm) {
    // The null backend lets the audio renderer be added without a real device.
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
    HRESULT hr = S_OK;
    auto* source = new TestSource(&hr, SourcePlan{2});
    CComPtr<IBaseFilter> filter = AsFilter(source);
    ASSERT_EQ(graph_->AddFilter(filter, u"Source"), S_OK);
    CComPtr<IPin> out, peer;
    filter->FindPin(u"1", &out);
    ASSERT_EQ(graph_->Render(out), S_OK);
    ASSERT_EQ(out->ConnectedTo(&peer), S_OK);
    PIN_INFO info{};
    peer->QueryPinInfo(&info);
    CLSID clsid{};
    info.pFilter->GetClassID(&clsid);
    info.pFilter->Release();
    EXPECT_EQ(clsid, CLSID_DSoundRender);
    // Rendering an output that is already connected is refused.
    EXPECT_EQ(graph_->Render(out), VFW_E_ALREADY_CONNECTED);
}

// Each sample lasts 0.1 s, so 1000 samples take 100 s with the default clock. Fewer than 100
// rendered means Stop ended the stream while it waited for the clock, instead of playing it out.
TEST_F(Graph, StopEndsAStreamWaitingForTheClock) {
    Chain c = Connect(SourcePlan{1000});  // 100 s at the clock's pace
    ASSERT_EQ(control_->Run(), S_OK);
    // Once the first sample is rendered the next waits for the clock; the renderer signals nothing.
    ASSERT_TRUE(testsupport::PollUntil(
        [&] {
            std::lock_guard lock(c.renderer->mutex);
            return !c.renderer->rendered.empty();
        },
        std::chrono::seconds(10)));
    ASSERT_EQ(control_->Stop(), S_OK);
    std::lock_guard lock(c.renderer->mutex);
    EXPECT_LT(c.renderer->rendered.size(), 100u);
}

TEST_F(Graph, StopLetsTheSampleBeingRenderedFinishBeforeTheRendererLetsGoOfItsResources) {
    Chain c = Connect(SourcePlan{1});
    HANDLE rendering = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    c.renderer->rendering = rendering;
    c.renderer->holdRender = release;
    mediaFilter_->SetSyncSource(nullptr);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForSingleObject(rendering, 10000), WAIT_OBJECT_0);
    testsupport::ThreadProbe stopping;
    std::thread stopper([&] {
        stopping.Here();
        control_->Stop();
    });
    // The render goes on only once Stop is under way and waiting for it.
    const bool stopWaits = stopping.WaitUntilAsleep(std::chrono::seconds(10));
    SetEvent(release);
    stopper.join();
    EXPECT_TRUE(stopWaits);
    // The renderer ended inactive, and its deactivation did not run while the render was still in
    // progress.
    EXPECT_TRUE(c.renderer->inactive);
    EXPECT_FALSE(c.renderer->deactivatedUnderRender);
    CloseHandle(rendering);
    CloseHandle(release);
}

TEST_F(Graph, TheEndOfStreamIsSafeToReadAndPauseOnFromAnotherThreadAsItArrives) {
    // Each runs just after the streaming thread recorded the end of stream, with nothing else
    // ordering the two threads: under ThreadSanitizer any state they share unguarded is reported.
    const struct Case {
        const char* what;
        void (*act)(TestRenderer*);
    } cases[] = {{"reading the end of stream", [](TestRenderer* r) { EXPECT_TRUE(r->IsEndOfStream()); }},
                 {"pausing", [](TestRenderer* r) { EXPECT_EQ(r->Pause(), S_OK); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        graph_.Release();
        control_.Release();
        events_.Release();
        mediaFilter_.Release();
        SetUp();
        Chain chain = Connect(SourcePlan{1});
        // The renderer holds its streaming thread right after recording the end of stream, until
        // endLetGo is set.
        chain.renderer->holdEnd = true;
        mediaFilter_->SetSyncSource(nullptr);
        ASSERT_EQ(control_->Run(), S_OK);
        const bool ended = testsupport::PollUntil(
            [&] { return chain.renderer->endRecorded.load(std::memory_order_relaxed); }, std::chrono::seconds(10));
        if (ended) c.act(chain.renderer);
        // Letting the streaming thread go before the assertion means a failure still leaves no
        // thread held.
        chain.renderer->endLetGo.store(true, std::memory_order_relaxed);
        ASSERT_TRUE(ended);
    }
}

TEST_F(Graph, APinsPeerIsAskedForWhileAnotherThreadDisconnectsIt) {
    // Nothing but the pin orders the two threads: under ThreadSanitizer an unguarded peer shows.
    Chain chain = Connect(SourcePlan{1});
    CComPtr<IPin> out;
    ASSERT_EQ(chain.sourceFilter->FindPin(u"1", &out), S_OK);
    // The other thread disconnects the pin while this one asks for its peer.
    testsupport::UnorderedThread host([&] { EXPECT_EQ(out->Disconnect(), S_OK); });
    ASSERT_TRUE(host.WaitCalled());
    CComPtr<IPin> peer;
    // After the disconnect there is no peer, so the out pointer stays null.
    EXPECT_EQ(out->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(peer, nullptr);
}

// A duplicate name is made unique with a " 0001" suffix, and adding the same filter a second time
// fails whatever name it is given.
TEST_F(Graph, NamesAreMadeUniqueAndFiltersFoundByName) {
    Connect(SourcePlan{1}, u"Same", u"Renderer");
    HRESULT hr = S_OK;
    auto* second = new TestRenderer(&hr);
    CComPtr<IBaseFilter> f = AsFilter(second);
    EXPECT_EQ(graph_->AddFilter(f, u"Same"), VFW_S_DUPLICATE_NAME);
    EXPECT_EQ(graph_->AddFilter(f, u"Other"), VFW_E_DUPLICATE_NAME);  // already in the graph
    CComPtr<IBaseFilter> found;
    EXPECT_EQ(graph_->FindFilterByName(u"Same 0001", &found), S_OK);
    EXPECT_TRUE(found.IsEqualObject(f));
    EXPECT_EQ(graph_->RemoveFilter(f), S_OK);
    found.Release();
    EXPECT_EQ(graph_->FindFilterByName(u"Same 0001", &found), VFW_E_NOT_FOUND);
}

TEST_F(Graph, ATypeChangeOnTheStreamLeavesTheConnectionTypeWholeForOtherThreads) {
    // Every sample changes the type, each one made only after another thread copied the
    // connection's type once more: each copy is one of the types the pin had, never one torn by
    // a change.
    std::atomic<int> copies{0};
    SourcePlan plan;
    plan.samples = 200;
    plan.changeTypeEverySample = true;
    // The gate lets the source make each type change only after the reader has counted another
    // copy.
    plan.gate = &copies;
    Chain c = Connect(plan);
    mediaFilter_->SetSyncSource(nullptr);
    CComPtr<IPin> in;
    ASSERT_EQ(c.rendererFilter->FindPin(u"In", &in), S_OK);
    std::atomic<bool> done{false};
    int torn = 0;
    std::thread reader([&] {
        while (!done) {
            AM_MEDIA_TYPE mt{};
            if (in->ConnectionMediaType(&mt) != S_OK) continue;
            const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
            // A format of the wrong size gives a rate of 0, which is then counted as torn.
            const DWORD rate = wfx && mt.cbFormat == sizeof(WAVEFORMATEX) ? wfx->nSamplesPerSec : 0;
            // 8000 is the starting rate; the two changed rates are the only other ones the pin can
            // hold.
            if (rate != 8000 && rate != kChangedRates[0] && rate != kChangedRates[1]) ++torn;
            FreeMediaType(mt);
            copies.fetch_add(1, std::memory_order_relaxed);
        }
    });
    ASSERT_EQ(control_->Run(), S_OK);
    // The only event comes at the end of the whole run, each of whose samples waits for the other
    // thread: a sanitized run on a loaded machine takes far longer than the usual wait between events.
    constexpr DWORD kWholeRunMs = 40000;
    const auto got = Events(EC_COMPLETE, kWholeRunMs);
    done = true;
    reader.join();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().first, EC_COMPLETE);
    EXPECT_EQ(torn, 0);
    // The pin holds the last sample's type.
    AM_MEDIA_TYPE last{};
    ASSERT_EQ(in->ConnectionMediaType(&last), S_OK);
    // After the last sample's change, the pin holds the second changed rate.
    EXPECT_EQ(reinterpret_cast<const WAVEFORMATEX*>(last.pbFormat)->nSamplesPerSec, kChangedRates[1]);
    FreeMediaType(last);
}

}  // namespace
