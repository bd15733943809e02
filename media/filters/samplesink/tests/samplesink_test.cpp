// Samplesink through its registered module, fed PCM by Bufferfeed: every rendered sample handed
// to the host in order, drops and their count, time-outs, end of stream, sample events and the
// types it takes.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "amvideo.h"
#include "atlbase.h"
#include "dmo.h"
#include "dshow_platform.h"
#include "media/bufferfeed.h"
#include "media/samplesink.h"
#include "streams.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "testsupport/unordered_thread.h"

namespace {

// 16-bit mono at 8820 Hz, so one second is 17640 bytes; each sample in these tests holds one
// second.
constexpr DWORD kRate = 8820;
constexpr DWORD kBytesPerSecond = kRate * 2;

// Zero-initialised before the fill; the destructor frees the format block that MoInitMediaType
// allocated.
struct TypeHolder : AM_MEDIA_TYPE {
    TypeHolder() : AM_MEDIA_TYPE{} {}
    ~TypeHolder() { MoFreeMediaType(this); }
};

void FillWaveType(AM_MEDIA_TYPE* mt, WORD tag, REFGUID subtype) {
    MoInitMediaType(mt, sizeof(WAVEFORMATEX));
    mt->majortype = MEDIATYPE_Audio;
    mt->subtype = subtype;
    mt->formattype = FORMAT_WaveFormatEx;
    // One channel, block align 2 and 16 bits; callers vary only the tag and the subtype.
    const WAVEFORMATEX wfx{tag, 1, kRate, kBytesPerSecond, 2, 16, 0};
    std::memcpy(mt->pbFormat, &wfx, sizeof(wfx));
}

void FillVideoType(AM_MEDIA_TYPE* mt, REFGUID subtype, WORD bits) {
    MoInitMediaType(mt, sizeof(VIDEOINFOHEADER));
    mt->majortype = MEDIATYPE_Video;
    mt->subtype = subtype;
    mt->formattype = FORMAT_VideoInfo;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
    // UNITS / 25 is 400000 units of 100 ns, a 0.04 s frame time.
    vih->AvgTimePerFrame = UNITS / 25;
    vih->bmiHeader.biWidth = 320;
    vih->bmiHeader.biHeight = 240;
    vih->bmiHeader.biBitCount = bits;
}

// Seconds of a recognisable PCM ramp.
std::string Pcm(int seconds) {
    std::string bytes(static_cast<size_t>(seconds) * kBytesPerSecond, '\0');
    // Without the i/251 term the bytes would repeat every 256. Here byte 256 is 1 while byte 0 is
    // 0, so a repeated or misplaced chunk shows in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// A source of a few small RGB24 frames: the video a host would take from the renderer.
constexpr LONG kFrameWidth = 4;
constexpr LONG kFrameHeight = 2;
// 4 × 2 pixels at 3 bytes each gives 24 bytes a frame.
constexpr long kFrameBytes = kFrameWidth * kFrameHeight * 3;
constexpr int kFrames = 3;

class VideoStream final : public CSourceStream {
public:
    VideoStream(HRESULT* phr, CSource* filter) : CSourceStream("video stream", phr, filter, u"1") {}
    // The video type with this source's size and a fixed sample size.
    HRESULT GetMediaType(CMediaType* mt) override {
        FillVideoType(mt, MEDIASUBTYPE_RGB24, 24);
        auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat);
        vih->bmiHeader.biWidth = kFrameWidth;
        vih->bmiHeader.biHeight = kFrameHeight;
        mt->SetSampleSize(kFrameBytes);
        return S_OK;
    }
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES*) override {
        ALLOCATOR_PROPERTIES want{1, kFrameBytes, 1, 0}, actual{};
        return alloc->SetProperties(&want, &actual);
    }
    HRESULT FillBuffer(IMediaSample* sample) override {
        // Returning S_FALSE after three frames ends the stream.
        if (made_ == kFrames) return S_FALSE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        // Frames are filled with 'a', 'b' and 'c', so the host can check their order.
        std::memset(data, 'a' + made_, kFrameBytes);
        sample->SetActualDataLength(kFrameBytes);
        // Frame n covers n × 400000 to (n + 1) × 400000.
        REFERENCE_TIME start = made_ * (UNITS / 25), stop = start + UNITS / 25;
        sample->SetTime(&start, &stop);
        ++made_;
        return S_OK;
    }

private:
    int made_ = 0;
};

class VideoSource final : public CSource {
public:
    explicit VideoSource(HRESULT* phr) : CSource("video source", nullptr, GUID_NULL, phr) {
        // The stream adds itself to the filter as pin "1", which Connect looks up.
        new VideoStream(phr, this);
    }
};

class Samplesink : public testing::Test {
protected:
    // Both modules are registered first, so the filter, Bufferfeed and the property page can be
    // created by CLSID.
    void SetUp() override {
        for (const char* name : {"libsamplesink.so", "libbufferfeed.so"}) {
            void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(module, nullptr) << dlerror();
            auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
            ASSERT_EQ(reg(), S_OK) << name;
        }
        ASSERT_EQ(sinkFilter_.CoCreateInstance(CLSID_Samplesink), S_OK);
        ASSERT_EQ(sinkFilter_.QueryInterface(&sink_), S_OK);
        ASSERT_EQ(sinkFilter_->FindPin(u"Samplesink", &sinkPin_), S_OK);
    }
    void TearDown() override {
        // Stops any graph the test ran, so no streaming thread outlives the test's objects.
        if (control_) control_->Stop();
    }

    // Bufferfeed with `content` as PCM, connected straight to Samplesink, rendering on arrival.
    void MakeGraph(const std::string& content) {
        CComPtr<IBaseFilter> source;
        ASSERT_EQ(source.CoCreateInstance(CLSID_Bufferfeed), S_OK);
        CComPtr<IBufferfeed> feed;
        ASSERT_EQ(source.QueryInterface(&feed), S_OK);
        TypeHolder pcm;
        FillWaveType(&pcm, WAVE_FORMAT_PCM, MEDIASUBTYPE_PCM);
        CComBSTR data;
        // Attach takes the new BSTR without copying it again.
        data.Attach(SysAllocStringByteLen(content.data(), static_cast<UINT>(content.size())));
        ASSERT_EQ(feed->SetMediaData(&pcm, data), S_OK);
        Connect(source);
    }
    // `source`'s pin "1" connected straight to Samplesink, rendering on arrival.
    void Connect(IBaseFilter* source) {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        ASSERT_EQ(graph_->AddFilter(source, u"Source"), S_OK);
        ASSERT_EQ(graph_->AddFilter(sinkFilter_, u"Samplesink"), S_OK);
        CComPtr<IPin> out;
        ASSERT_EQ(source->FindPin(u"1", &out), S_OK);
        ASSERT_EQ(graph_->ConnectDirect(out, sinkPin_, nullptr), S_OK);
        graph_.QueryInterface(&control_);
        graph_.QueryInterface(&events_);
        CComPtr<IMediaFilter> mediaFilter;
        graph_.QueryInterface(&mediaFilter);
        // With no reference clock, samples render as they arrive instead of being scheduled.
        mediaFilter->SetSyncSource(nullptr);
    }
    std::vector<long> EventCodes(DWORD waitMs) {
        std::vector<long> codes;
        long code;
        LONG_PTR p1, p2;
        // Each GetEvent waits up to waitMs; collecting ends at EC_COMPLETE or at the first wait
        // that finds nothing.
        while (events_->GetEvent(&code, &p1, &p2, static_cast<long>(waitMs)) == S_OK) {
            codes.push_back(code);
            if (code == EC_COMPLETE) break;
        }
        return codes;
    }

    testsupport::TempDir scratch_{"samplesink"};
    CComPtr<IBaseFilter> sinkFilter_;
    CComPtr<ISamplesink> sink_;
    CComPtr<IPin> sinkPin_;
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaEventEx> events_;
};

TEST_F(Samplesink, RegistersItsRenderedInputPinAndTypes) {
    const platform::dshow::RegisteredFilter* found = nullptr;
    const auto filters = platform::dshow::EnumRegisteredFilters();
    for (const auto& f : filters)
        if (f.clsid == CLSID_Samplesink) found = &f;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, u"Orvix Samplesink filter");
    EXPECT_EQ(found->merit, DWORD(MERIT_DO_NOT_USE));
    ASSERT_EQ(found->pins.size(), 1u);
    EXPECT_EQ(found->pins[0].name, u"Input");
    EXPECT_TRUE(found->pins[0].rendered);
    EXPECT_FALSE(found->pins[0].output);
    // The closing null pair of the module's table counts as one of the five.
    EXPECT_EQ(found->pins[0].types.size(), 5u);
}

TEST_F(Samplesink, HandsEverySampleToTheHostInOrder) {
    const std::string content = Pcm(3);
    MakeGraph(content);
    // With drops off, each sample waits up to 5 s for this loop's next call.
    ASSERT_EQ(sink_->SetAllowDroppedFrames(FALSE), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    std::string received;
    LONGLONG expectedStart = 0;
    // Ten rounds are more than the three samples plus the empty hand-over that ends them.
    for (int i = 0; i < 10; ++i) {
        FILETIME arrival{};
        CComBSTR data;
        LONGLONG start = -1, stop = -1;
        ASSERT_EQ(sink_->GetSampleWithTimes(5000, &arrival, &data, &start, &stop), S_OK);
        if (!data) break;  // end of stream
        EXPECT_NE(arrival.dwHighDateTime, 0u);
        // Each start equals the previous stop, so no sample was skipped.
        EXPECT_EQ(start, expectedStart);
        expectedStart = stop;
        received.append(reinterpret_cast<const char*>(data.m_str), data.ByteLength());
    }
    EXPECT_EQ(received, content);
    long channels = 0, rate = 0, bits = 0;
    EXPECT_EQ(sink_->GetAudioFormat(&channels, &rate), S_OK);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 8820);
    sink_->GetBitsPerSample(&bits);
    EXPECT_EQ(bits, 16);
    LONGLONG dropped = -1;
    sink_->GetDropped(&dropped);
    // No drops, as the host kept up within each 5 s wait.
    EXPECT_EQ(dropped, 0);
    GUID subtype{};
    EXPECT_EQ(sink_->GetVideoFormat(&subtype, nullptr, nullptr, nullptr), S_FALSE);  // an audio connection

    // After end of stream every call returns at once with nothing.
    FILETIME arrival{1, 1};
    // Non-zero values prove that the call clears its outputs rather than leaving them as they
    // were.
    BSTR data = reinterpret_cast<BSTR>(0x1);
    EXPECT_EQ(sink_->GetSample(&arrival, &data), S_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(arrival.dwLowDateTime, 0u);
    EXPECT_EQ(arrival.dwHighDateTime, 0u);
}

TEST_F(Samplesink, RendersVideoAndKnowsItsFormatOnlyOnceASampleRendered) {
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source;
    (new VideoSource(&hr))->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&source));
    ASSERT_EQ(hr, S_OK);
    Connect(source);

    // Connected, and the type tested, but nothing rendered yet.
    GUID subtype = MEDIASUBTYPE_RGB32;
    // The type was tested while connecting, but a test does not record the subtype, so the
    // sentinel is overwritten with GUID_NULL.
    EXPECT_EQ(sink_->GetVideoFormat(&subtype, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(subtype, GUID_NULL);

    ASSERT_EQ(sink_->SetAllowDroppedFrames(FALSE), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    std::string frames;
    for (int i = 0; i < kFrames; ++i) {
        FILETIME arrival{};
        CComBSTR data;
        ASSERT_EQ(sink_->GetSampleWithTimeout(5000, &arrival, &data), S_OK);
        ASSERT_TRUE(data);
        frames.append(reinterpret_cast<const char*>(data.m_str), data.ByteLength());
    }
    // Three frames in order: 24 bytes of 'a', then of 'b', then of 'c'.
    EXPECT_EQ(frames, std::string(kFrameBytes, 'a') + std::string(kFrameBytes, 'b') + std::string(kFrameBytes, 'c'));
    long height = 0, width = 0, bits = 0;
    double frameSeconds = 0;
    EXPECT_EQ(sink_->GetVideoFormatAndFrameTime(&subtype, &frameSeconds, &height, &width, &bits), S_OK);
    EXPECT_EQ(subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(width, kFrameWidth);
    EXPECT_EQ(height, kFrameHeight);
    EXPECT_EQ(bits, 24);
    EXPECT_DOUBLE_EQ(frameSeconds, 0.04);
}

TEST_F(Samplesink, WaitsForAHostThatComesWithinItsTimeLimit) {
    MakeGraph(Pcm(2));
    sink_->SetAllowDroppedFrames(FALSE);
    // The host comes only once the renderer has the first sample, which it then holds for the
    // host: the sample's event says the renderer has it.
    ASSERT_EQ(sink_->SetEventOnNextSample(EC_USER + 1, 0, 0), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    long code = 0;
    LONG_PTR p1, p2;
    while (code != EC_USER + 1) ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 10000), S_OK);
    FILETIME arrival{};
    CComBSTR data;
    ASSERT_EQ(sink_->GetSampleWithTimeout(5000, &arrival, &data), S_OK);
    // The first one-second sample, 17640 bytes.
    EXPECT_EQ(data.ByteLength(), kBytesPerSecond);
}

TEST_F(Samplesink, DropsAndCountsSamplesNobodyWaitsFor) {
    struct Case {
        BOOL decompressed;
        LONGLONG dropped;
    };
    // Drops are allowed by default and there is no host, so every sample drops. Three one-second
    // samples count 3, or in decompressed mode 17640 / 2 = 8820 each, 26460 in all.
    for (const Case c : {Case{FALSE, 3}, Case{TRUE, 3 * kRate}}) {
        // Each case starts on a fresh filter, released at the end of the loop.
        SetUp();
        // Set before connecting, so the PCM type is tested in this mode.
        sink_->SetDecompressedFrames(c.decompressed);
        MakeGraph(Pcm(3));
        ASSERT_EQ(control_->Run(), S_OK);
        const auto codes = EventCodes(10000);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.back(), EC_COMPLETE);
        LONGLONG dropped = -1;
        sink_->GetDropped(&dropped);
        EXPECT_EQ(dropped, c.dropped) << "decompressed " << c.decompressed;
        control_->Stop();
        // Played again from the start: the end of the first play left the wanted signal set
        // with no host behind it, and the replay's first sample is dropped and counted all the same.
        CComQIPtr<IMediaSeeking> seeking(graph_);
        LONGLONG start = 0;
        // Back to the start, without reconnecting.
        ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
        ASSERT_EQ(control_->Run(), S_OK);
        const auto again = EventCodes(10000);
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again.back(), EC_COMPLETE);
        sink_->GetDropped(&dropped);
        // The count is cumulative: the replay adds as many again.
        EXPECT_EQ(dropped, 2 * c.dropped) << "decompressed " << c.decompressed << ", played again";
        control_->Stop();
        // Released so that the next case's SetUp makes new objects.
        control_.Release();
        graph_.Release();
        sinkPin_.Release();
        sink_.Release();
        sinkFilter_.Release();
    }
}

TEST_F(Samplesink, ATimedOutWaitNeverReceivesALateSample) {
    MakeGraph(Pcm(3));
    sink_->SetAllowDroppedFrames(FALSE);
    // Nothing runs yet: the wait times out.
    auto late = std::make_unique<LONGLONG[]>(2);
    late[0] = late[1] = 77;
    FILETIME lateArrival{};
    BSTR lateData = nullptr;
    // A 100 ms wait with the graph stopped: no sample comes, and the call withdraws its locations.
    EXPECT_EQ(sink_->GetSampleWithTimes(100, &lateArrival, &lateData, &late[0], &late[1]), E_ABORT);
    EXPECT_EQ(late[0], 0);  // cleared on entry
    // A later host asks without times; the earlier host's time locations must stay untouched.
    ASSERT_EQ(control_->Run(), S_OK);
    for (int i = 0; i < 2; ++i) {
        FILETIME arrival{};
        CComBSTR data;
        ASSERT_EQ(sink_->GetSampleWithTimeout(5000, &arrival, &data), S_OK);
        EXPECT_EQ(data.ByteLength(), kBytesPerSecond);
    }
    // Still as cleared on entry, since the later hand-overs went only to the later calls'
    // locations.
    EXPECT_EQ(late[0], 0);
    EXPECT_EQ(late[1], 0);
    EXPECT_EQ(lateData, nullptr);
}

TEST_F(Samplesink, WaitsThatTimeOutWhileSamplesArriveAreNeverWrittenLater) {
    // Many short waits against a stream that keeps arriving: whichever waits time out, nothing
    // may land in their locations afterwards.
    MakeGraph(Pcm(40));
    sink_->SetAllowDroppedFrames(FALSE);
    struct Outs {
        FILETIME arrival;
        BSTR data;
        LONGLONG start, stop;
        HRESULT hr;
    };
    std::vector<std::unique_ptr<Outs>> waits;
    ASSERT_EQ(control_->Run(), S_OK);
    // 300 waits of 0, 1 or 2 ms, many of them timing out while the renderer holds a sample for a
    // host.
    for (int i = 0; i < 300; ++i) {
        auto outs = std::make_unique<Outs>();
        outs->hr = sink_->GetSampleWithTimes(i % 3, &outs->arrival, &outs->data, &outs->start, &outs->stop);
        waits.push_back(std::move(outs));
    }
    // Stopped before checking, so no write can land during the checks.
    control_->Stop();
    int delivered = 0;
    for (auto& w : waits) {
        if (w->hr == S_OK) {
            delivered += w->data != nullptr;
            // Each delivered BSTR belongs to the test and is freed here.
            SysFreeString(w->data);
            continue;
        }
        // A wait that failed must hold exactly what its entry cleared.
        EXPECT_EQ(w->hr, E_ABORT);
        EXPECT_EQ(w->data, nullptr);
        EXPECT_EQ(w->arrival.dwHighDateTime, 0u);
        EXPECT_EQ(w->stop, 0);
    }
    // At least one short wait must have been delivered, or the race was never exercised.
    EXPECT_GT(delivered, 0);
}

TEST_F(Samplesink, CancelEndsAWaitingHost) {
    // Bounded at 20 s, as a lost cancel would leave the host blocked in an endless wait.
    testsupport::RunWithin(std::chrono::seconds(20), "the cancelled host", [&] {
        std::atomic<HRESULT> result{E_FAIL};
        testsupport::ThreadProbe hostThread;
        std::thread host([&] {
            hostThread.Here();
            FILETIME arrival{};
            BSTR data = nullptr;
            // GetSample waits with no time limit and no graph runs, so only the cancel can end the
            // wait.
            result = sink_->GetSample(&arrival, &data);
            SysFreeString(data);
        });
        // A cancel only ends a wait already begun: give it once the host is asleep inside the call.
        const bool waiting = hostThread.WaitUntilAsleep(std::chrono::seconds(10));
        EXPECT_EQ(sink_->CancelGetSample(), S_OK);
        host.join();
        EXPECT_TRUE(waiting);
        // A cancelled wait returns S_OK with nothing, as at the end of a stream.
        EXPECT_EQ(result.load(), S_OK);
    });
}

TEST_F(Samplesink, TheEndOfStreamSignalsTheNotificationEventTheHostGaveLast) {
    MakeGraph(Pcm(2));
    sink_->SetAllowDroppedFrames(FALSE);
    CComPtr<IPinConnection> connection;
    ASSERT_EQ(sinkPin_.QueryInterface(&connection), S_OK);
    // Manual-reset events, so the checks below see a signal without consuming it.
    HANDLE replaced = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE given = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_EQ(connection->NotifyEndOfStream(replaced), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    // The host replaces the event on a thread of its own while the stream runs, so the
    // replacement and the stream's end meet only in the filter.
    testsupport::UnorderedThread host([&] { connection->NotifyEndOfStream(given); });
    const bool replacedInTime = host.WaitCalled();
    // Taken until the end of the stream (an empty hand-over).
    for (int i = 0; replacedInTime && i < 10; ++i) {
        FILETIME arrival{};
        CComBSTR data;
        if (sink_->GetSampleWithTimeout(5000, &arrival, &data) != S_OK || !data) break;
    }
    EXPECT_TRUE(replacedInTime);
    // Only the last event given is signalled.
    EXPECT_EQ(WaitForSingleObject(given, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(replaced, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    host.LetGo();
    CloseHandle(replaced);
    CloseHandle(given);
}

TEST_F(Samplesink, SendsTheSampleEventForEveryRenderedSample) {
    MakeGraph(Pcm(3));
    ASSERT_EQ(sink_->SetEventOnNextSample(EC_USER + 5, 1, 2), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    const auto codes = EventCodes(10000);
    // Drops are allowed and there is no host, yet each of the three samples sends the event,
    // because it is sent before the wait for a host.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EC_USER + 5), 3);
}

TEST_F(Samplesink, AcceptsTypesByItsRules) {
    struct Case {
        const char* name;
        BOOL decompressed;
        std::function<void(AM_MEDIA_TYPE*)> make;
        HRESULT expected;  // of QueryAccept: S_OK accepted, S_FALSE refused
    };
    const Case cases[] = {
        {"PCM", TRUE, [](AM_MEDIA_TYPE* t) { FillWaveType(t, WAVE_FORMAT_PCM, MEDIASUBTYPE_PCM); }, S_OK},
        {"MPEG audio, decompressed only", TRUE,
         [](AM_MEDIA_TYPE* t) { FillWaveType(t, 0x50, MEDIASUBTYPE_MPEG1AudioPayload); }, S_FALSE},
        {"MPEG audio, anything", FALSE,
         [](AM_MEDIA_TYPE* t) { FillWaveType(t, 0x50, MEDIASUBTYPE_MPEG1AudioPayload); }, S_OK},
        {"RGB565", FALSE, [](AM_MEDIA_TYPE* t) { FillVideoType(t, MEDIASUBTYPE_RGB565, 16); }, S_FALSE},
        {"RGB32", TRUE, [](AM_MEDIA_TYPE* t) { FillVideoType(t, MEDIASUBTYPE_RGB32, 32); }, S_OK},
        {"MJPG, decompressed only", TRUE, [](AM_MEDIA_TYPE* t) { FillVideoType(t, MEDIASUBTYPE_MJPG, 24); }, S_FALSE},
        {"MJPG, anything", FALSE, [](AM_MEDIA_TYPE* t) { FillVideoType(t, MEDIASUBTYPE_MJPG, 24); }, S_OK},
        {"short video block", FALSE,
         [](AM_MEDIA_TYPE* t) {
             FillVideoType(t, MEDIASUBTYPE_RGB24, 24);
             // 40 bytes is shorter than a VIDEOINFOHEADER, so the check fails before reading the
             // header.
             t->cbFormat = 40;
         },
         S_FALSE},
    };
    for (const auto& c : cases) {
        // The mode is set before each check, as it decides several of the cases.
        sink_->SetDecompressedFrames(c.decompressed);
        TypeHolder type;
        c.make(&type);
        // QueryAccept turns a failed check into S_FALSE, so the E_INVALIDARG and E_FAIL cases also
        // expect S_FALSE.
        EXPECT_EQ(sinkPin_->QueryAccept(&type), c.expected) << c.name;
    }
    // Accepting a video type in a test is not rendering video.
    EXPECT_EQ(sink_->GetVideoFormat(nullptr, nullptr, nullptr, nullptr), S_FALSE);

    // Offered types only in decompressed mode; the pin version moves with the flag.
    CComPtr<IEnumPins> pins;
    // Taken before the mode change, so the version it recorded goes stale.
    sinkFilter_->EnumPins(&pins);
    sink_->SetDecompressedFrames(FALSE);
    IPin* pin = nullptr;
    // The version moved even though the mode was already FALSE from the last case.
    EXPECT_EQ(pins->Next(1, &pin, nullptr), VFW_E_ENUM_OUT_OF_SYNC);
    CComPtr<IEnumMediaTypes> types;
    sinkPin_->EnumMediaTypes(&types);
    AM_MEDIA_TYPE* offered[4] = {};
    ULONG fetched = 0;
    // Nothing is offered in the default mode.
    EXPECT_EQ(types->Next(4, offered, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    sink_->SetDecompressedFrames(TRUE);
    // Once restarted, the enumerator gets all three offers; asking for four returns S_FALSE.
    types->Reset();
    EXPECT_EQ(types->Next(4, offered, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(offered[0]->subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(offered[2]->subtype, MEDIASUBTYPE_RGB32);
    // The offered types belong to the caller.
    for (ULONG i = 0; i < fetched; ++i) DeleteMediaType(offered[i]);
}

TEST_F(Samplesink, ADecompressedModeSetOnAnotherThreadDecidesWhatThePinOffers) {
    CComPtr<IEnumPins> pins;
    ASSERT_EQ(sinkFilter_->EnumPins(&pins), S_OK);
    CComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(sinkPin_->EnumMediaTypes(&types), S_OK);
    // The host sets the mode on a thread of its own: the mode, and the pin version it moves,
    // meet the enumerations only in the filter.
    testsupport::UnorderedThread host([&] { sink_->SetDecompressedFrames(TRUE); });
    const bool setInTime = host.WaitCalled();
    IPin* pin = nullptr;
    // Taken after the host's call, so the stale version must show.
    const HRESULT pinsAfter = pins->Next(1, &pin, nullptr);
    if (pin) pin->Release();
    AM_MEDIA_TYPE* offered[4] = {};
    ULONG fetched = 0;
    // Only the count is checked: the offers follow the mode that GetMediaType reads under
    // sinkLock_.
    types->Next(4, offered, &fetched);
    for (ULONG i = 0; i < fetched; ++i) DeleteMediaType(offered[i]);
    host.LetGo();
    EXPECT_TRUE(setInTime);
    EXPECT_EQ(pinsAfter, VFW_E_ENUM_OUT_OF_SYNC);
    EXPECT_EQ(fetched, 3u);
}

// A page site that counts what the page tells it.
class CountingSite final : public IPropertyPageSite {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
            *ppv = static_cast<IPropertyPageSite*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the site lives on the test's stack and must never be freed by the
    // page.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override {
        lastFlags = flags;
        ++changes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
    int changes = 0;
    DWORD lastFlags = 0;
};

TEST_F(Samplesink, ThePropertyPageShowsTheFormatAndAppliesTheCheckBoxes) {
    CComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(sinkFilter_.QueryInterface(&pages), S_OK);
    CAUUID ids{};
    ASSERT_EQ(pages->GetPages(&ids), S_OK);
    ASSERT_EQ(ids.cElems, 1u);
    CComPtr<IPropertyPage> page;
    ASSERT_EQ(page.CoCreateInstance(ids.pElems[0]), S_OK);
    CoTaskMemFree(ids.pElems);
    CComPtr<IHeadlessPropertyPage> controls;
    ASSERT_EQ(page.QueryInterface(&controls), S_OK);

    // Connected before SetObjects, as the page reads the format only in OnConnect.
    MakeGraph(Pcm(1));  // an audio connection: 1 channel at 8820 samples/s, 16 bits
    CountingSite site;
    ASSERT_EQ(page->SetPageSite(&site), S_OK);
    IUnknown* objects[] = {sinkFilter_};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    auto text = [&](int id) {
        CComBSTR value;
        controls->GetItemText(id, &value);
        return std::u16string(value.m_str ? value.m_str : u"");
    };
    // The page's ids for channels, frequency, pixel bits (bits per sample for audio) and the
    // dropped count.
    EXPECT_EQ(text(1005), u"1");
    EXPECT_EQ(text(1006), u"8820");
    EXPECT_EQ(text(1010), u"16");
    EXPECT_EQ(text(1007), u"0");
    BOOL checked = FALSE;
    controls->GetItemCheck(1013, &checked);
    // Drops are allowed by default.
    EXPECT_TRUE(checked);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), u"Samplesink");
    CoTaskMemFree(info.pszTitle);

    // A command before activation changes nothing; while active it makes the page dirty.
    controls->SendPageMessage(WM_COMMAND, 1013, 0, nullptr);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    ASSERT_EQ(page->Activate(nullptr, nullptr, TRUE), S_OK);
    controls->SetItemCheck(1013, FALSE);
    controls->SetItemCheck(1014, TRUE);
    // The command now marks the page dirty and tells the site once.
    controls->SendPageMessage(WM_COMMAND, 1013, 0, nullptr);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(site.changes, 1);
    EXPECT_EQ(site.lastFlags, DWORD(PROPPAGESTATUS_DIRTY));
    // Apply writes both boxes to the filter and leaves the page clean.
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    BOOL allow = TRUE, decompressed = FALSE;
    sink_->GetAllowDroppedFrames(&allow);
    sink_->GetDecompressedFrames(&decompressed);
    EXPECT_FALSE(allow);
    EXPECT_TRUE(decompressed);
    ASSERT_EQ(page->Deactivate(), S_OK);
    // Releasing the objects disconnects the page, so a second release finds no sink.
    ASSERT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(page->SetObjects(0, nullptr), E_UNEXPECTED);  // nothing held any more

    // An object without the filter's interface is refused.
    CComPtr<IUnknown> graphUnknown;
    graph_.QueryInterface(&graphUnknown);
    IUnknown* wrong[] = {graphUnknown};
    // The graph has no ISamplesink.
    EXPECT_EQ(page->SetObjects(1, wrong), E_NOINTERFACE);
    page->SetPageSite(nullptr);
}

}  // namespace
