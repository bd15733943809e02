// Streamtap's video pin against the recorder peer: stills through a tee into a renderer, the
// capture graph builder's AVI and ASF saves beside the decoded audio, the end time, bad blocks
// and the pin category.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <limits>

#include "capture.h"
#include "dmo.h"
#include "media/recording_servers.h"
#include "media/voxdecoder.h"
#include "recorder_peer/recording.h"
#include "streamtaptest/streamtap_fixture.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "utf.h"
#include "winprofile.h"

namespace streamtaptest {
namespace {

// Gives the still's number as recorder::StillIndex reads it from the decoded pixels, or -1 when
// the bytes do not decode as a 320 x 240 JPEG, so a wrong or empty sample fails the comparison
// instead of matching still 0.
int IndexOf(const std::string& jpeg) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!recorder::DecodeJpeg(jpeg, &rgb, &w, &h) || w != 320 || h != 240) return -1;
    return recorder::StillIndex(rgb, w, h);
}

// Runs a shell command and returns all it wrote to standard output, with trailing newlines removed
// so the result can equal a single expected line; a command that cannot be started gives an empty
// string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Adds a helper that plays the video pin to its end through a tee and returns what the renderer
// received.
class VideoPin : public StreamtapTest {
protected:
    // Video pin -> Infinite Pin Tee -> recording renderer; runs to the end, which comes as
    // `ending` (with its code in *endCode).
    std::vector<RenderedSample> PlayThroughTee(long ending = EC_COMPLETE, LONG_PTR* endCode = nullptr) {
        MakeGraph();
        CComPtr<IBaseFilter> tee;
        EXPECT_EQ(tee.CoCreateInstance(CLSID_InfTee), S_OK);
        graph_->AddFilter(tee, u"Tee");
        HRESULT hr = S_OK;
        // The renderer is kept alive by the reference rf takes; the raw pointer is only used to
        // read its samples once the graph has stopped.
        auto* renderer = new RecordingRenderer(&hr);
        CComPtr<IBaseFilter> rf;
        renderer->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&rf));
        graph_->AddFilter(rf, u"Recorder");
        CComPtr<IPin> teeIn, teeOut, in;
        tee->FindPin(u"Input", &teeIn);
        rf->FindPin(u"In", &in);
        // Pin "2" is the video pin; the audio pin, "1", stays unconnected here.
        EXPECT_EQ(graph_->ConnectDirect(Pin(u"2"), teeIn, nullptr), S_OK);
        tee->FindPin(u"Output1", &teeOut);
        EXPECT_EQ(graph_->ConnectDirect(teeOut, in, nullptr), S_OK);
        EXPECT_EQ(control_->Run(), S_OK);
        // The end event must be the expected one; when endCode is given, the event's code is
        // written there for the caller to check.
        EXPECT_EQ(WaitForEnd(endCode), ending);
        control_->Stop();
        // Read after Stop, so no further sample can arrive while they are copied.
        return renderer->Samples();
    }
};

TEST_F(VideoPin, StillsCarryThePeersJpegsAndTheirTimes) {
    StartPeer();
    MakeFilter();
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 5 * kSecond, nullptr), S_OK);
    const auto samples = PlayThroughTee();
    ASSERT_EQ(samples.size(), 5u);  // stills at 0..4 s; the one at 5 s is the end
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(IndexOf(samples[i].bytes), static_cast<int>(i));
        // Media times are in sixtieths of a second from the segment's start, one still per second,
        // so still i spans [60i, 60i + 1).
        EXPECT_EQ(samples[i].mediaStart, static_cast<LONGLONG>(i) * 60);
        EXPECT_EQ(samples[i].mediaEnd, static_cast<LONGLONG>(i) * 60 + 1);
        // Stream times are the media times turned back into 100-ns units, rounded up as
        // UnitsOfSixtieths does, less the seek start of 0; for i = 1 that gives 10000000 and an
        // end of 10166667.
        EXPECT_EQ(samples[i].start, (static_cast<LONGLONG>(i) * 60 * kSecond + 59) / 60);
        EXPECT_EQ(samples[i].end, ((static_cast<LONGLONG>(i) * 60 + 1) * kSecond + 59) / 60);
        // Only the first still, stamped at the seek start, is marked as a discontinuity.
        EXPECT_EQ(samples[i].discontinuity, i == 0);
    }
    // Releasing everything must leave no connection to the peer open.
    EXPECT_TRUE(ReleaseAndWaitAllClosed());
}

TEST_F(VideoPin, EndTimeAndSeek) {
    StartPeer({}, 64);
    struct Case {
        LONGLONG from;
        size_t stills;
    } cases[] = {{kStart, 60}, {kStart + 1, 61}};  // a still at F + 60 s ends; one a unit earlier plays
    // With the start one unit later the end moves one unit later too, so the still at kStart + 60
    // s falls before it and plays, while the still at kStart still comes first as the one at or
    // before the start.
    for (const auto& c : cases) {
        MakeFilter();
        ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
        ASSERT_EQ(tap_->SetPlaySource(Host(), 42, c.from, 60 * kSecond, nullptr), S_OK);
        EXPECT_EQ(PlayThroughTee().size(), c.stills);
        // Dropped before the next case so MakeFilter and PlayThroughTee build a fresh filter and
        // graph.
        graph_.Release();
        control_.Release();
        events_.Release();
    }
    MakeFilter();
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 60 * kSecond, nullptr), S_OK);
    CComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(Pin(u"2")->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
    LONGLONG ten = 10 * kSecond;
    // Seeking to 10 s before the run: the first still takes SixtiethsOf(10 s) = 600 as its media
    // time and is timed from the seek start, so its stream start is 0 and its end ceil(601e7 / 60)
    // - 1e8 = 166667.
    ASSERT_EQ(seeking->SetPositions(&ten, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    const auto samples = PlayThroughTee();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0].mediaStart, 600);
    EXPECT_EQ(samples[0].start, 0);
    EXPECT_EQ(samples[0].end, 166667);
}

TEST_F(VideoPin, ARefusedSeekKeepsTheStartInUse) {
    StartPeer();
    MakeFilter();
    // The peer's token for station 42 at kStart, handed over as the play source's bytes.
    const std::string token = peer_->Token(42, kStart);
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    ASSERT_EQ(tap_->SetPlaySourceEncryptedBytes(Host(), 42, kStart, 10 * kSecond,
                                                reinterpret_cast<BYTE*>(const_cast<char*>(token.data())),
                                                static_cast<long>(token.size())),
              S_OK);
    CComPtr<IMediaSeeking> seeking = Seeking(u"2");
    LONGLONG ten = 10 * kSecond;
    // With a source given as bytes, ChangeStart refuses any nonzero start and puts back the start
    // the stills were fetched from.
    EXPECT_EQ(seeking->SetPositions(&ten, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), E_INVALIDARG);
    LONGLONG start = -1;
    EXPECT_EQ(seeking->GetPositions(&start, nullptr), S_OK);
    // So the position still reads 0, and the first still played is stamped 0 too.
    EXPECT_EQ(start, 0);
    seeking.Release();
    const auto samples = PlayThroughTee();
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0].mediaStart, 0);
}

TEST_F(VideoPin, ALaterStillFromBeforeTheSegmentIsLeftOut) {
    struct Case {
        const char* what;
        LONGLONG secondFrameTime;
    } cases[] = {{"the earliest time there is", std::numeric_limits<LONGLONG>::min()},
                 {"a unit before the segment", kStart - 1}};
    for (const auto& c : cases) {
        // The peer stamps its second still with the case's time, which lies before the segment's
        // start.
        StartPeer({"--second-frame-time", std::to_string(c.secondFrameTime)});
        MakeFilter();
        ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
        ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 5 * kSecond, nullptr), S_OK);
        const auto samples = PlayThroughTee();
        std::vector<int> stills;
        std::vector<LONGLONG> mediaStarts;
        for (const auto& sample : samples) {
            stills.push_back(IndexOf(sample.bytes));
            mediaStarts.push_back(sample.mediaStart);
        }
        // FillBuffer skips a later still from before the segment before any subtraction, so still
        // 1 is left out, the rest keep their own times, and even the minimum LONGLONG never
        // reaches Subtract.
        EXPECT_EQ(stills, (std::vector<int>{0, 2, 3, 4})) << c.what;
        EXPECT_EQ(mediaStarts, (std::vector<LONGLONG>{0, 120, 180, 240})) << c.what;
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
    }
}

TEST_F(VideoPin, BadBlocksEndTheStreamAndCutOnesAbortItBothClosingTheConnection) {
    // For the block lengths, FillBuffer ends the stream quietly, with no stills and EC_COMPLETE,
    // when a length is below the header size or above the sample buffer plus the header; the
    // length is read unsigned, so a negative one counts as huge.
    struct Case {
        std::vector<std::string> switches;
        size_t stills;
        long ending;
    } cases[] = {{{"--block-length", "27"}, 0, EC_COMPLETE},
                 {{"--block-length", "huge"}, 0, EC_COMPLETE},
                 {{"--block-length", "negative"}, 0, EC_COMPLETE},
                 {{"--cut-block"}, 0, EC_ERRORABORT},   // the server went away half-way
                 {{"--stall-after", "2"}, 2, EC_ERRORABORT},  // ... or fell silent past the bound
                 {{"--wrong-jpeg-count"}, 5, EC_COMPLETE}};  // the block, not the header, says how long a still is
    // A second: a loaded sanitized run still gets the recording's first answer within it.
    WriteProfileStringA("Streamtap", "serverTimeoutMs", "1000");
    // Each case runs its own peer with its switches; the message names the case by its first
    // switch.
    for (const auto& c : cases) {
        StartPeer(c.switches);
        MakeFilter();
        ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
        ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 5 * kSecond, nullptr), S_OK);
        LONG_PTR code = S_OK;
        EXPECT_EQ(PlayThroughTee(c.ending, &code).size(), c.stills) << c.switches[0];
        if (c.ending == EC_ERRORABORT) {
            // The abort's code comes from AbortCodeOf on the failed read and must be a failure.
            EXPECT_TRUE(FAILED(static_cast<HRESULT>(code))) << c.switches[0];
        }
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.switches[0];
    }
}

// A stop moved to a still already delivered ends the stream while the pin waits on a server that
// sends nothing more: the stop ends the read, not the read's bound.
TEST_F(VideoPin, AStopAlreadyReachedEndsTheStillsOfAStalledServerAtOnce) {
    // The peer falls silent after two stills; the 5000 ms bound is far above the 1 s wait below,
    // so an end within that wait can only come from the stop.
    StartPeer({"--stall-after", "2"});
    WriteProfileStringA("Streamtap", "serverTimeoutMs", "5000");
    MakeFilter();
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 10 * kSecond, nullptr), S_OK);
    RecordingRenderer* renderer = RecordFrom(Pin(u"2"));
    CComPtr<IMediaSeeking> seeking = Seeking(u"2");
    ASSERT_EQ(control_->Run(), S_OK);
    // The stills at 0 s and 1 s are delivered; the next one never comes.
    ASSERT_TRUE(testsupport::PollUntil([&] { return renderer->Samples().size() >= 2; }, std::chrono::seconds(5)));
    // A stop at 1 s equals the time of the last still read, so ChangeStop finds it reached and
    // restarts without playing on; the closed connection fails the pending read, which ends
    // quietly because the connection is stopping, hence EC_COMPLETE.
    LONGLONG stop = kSecond;
    // Moved on another thread so the test can wait for the end event while SetPositions restarts
    // the streaming thread.
    auto moved = std::async(std::launch::async, [&] {
        return seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning);
    });
    EXPECT_EQ(WaitForEnd(nullptr, std::chrono::seconds(1)), EC_COMPLETE);
    // The call itself must then have returned, and succeeded.
    ASSERT_EQ(moved.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(moved.get(), S_OK);
    seeking.Release();
    control_->Stop();
    // No still beyond the two delivered before the stop.
    EXPECT_EQ(renderer->Samples().size(), 2u);
    EXPECT_TRUE(ReleaseAndWaitAllClosed());
}

TEST_F(VideoPin, SavesBesideTheDecodedAudioThroughTheCaptureGraphBuilder) {
    StartPeer();
    testsupport::TempDir dir;
    struct Case {
        const GUID* subtype;
        const char* name;
    } cases[] = {{&MEDIASUBTYPE_Avi, "clip.avi"}, {&MEDIASUBTYPE_Asf, "clip.asf"}};
    for (const auto& c : cases) {
        MakeFilter();
        ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
        ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK);
        MakeGraph();
        CComPtr<ICaptureGraphBuilder2> builder;
        ASSERT_EQ(builder.CoCreateInstance(CLSID_CaptureGraphBuilder2), S_OK);
        ASSERT_EQ(builder->SetFiltergraph(graph_), S_OK);
        const auto file = dir.path() / c.name;
        CComPtr<IBaseFilter> mux;
        // SetOutputFileName makes the mux for the case's subtype; RenderStream with the capture
        // category finds the video pin because its property set reports PIN_CATEGORY_CAPTURE.
        ASSERT_EQ(builder->SetOutputFileName(c.subtype, platform::Utf8ToUtf16(file.string()).c_str(), &mux, nullptr), S_OK);
        ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, nullptr, filter_, nullptr, mux), S_OK);
        CComPtr<IBaseFilter> decoder;
        // The audio pin "1" goes through Voxdecoder, wrapped as a DMO filter, into a further input
        // of the same mux.
        ASSERT_EQ(decoder.CoCreateInstance(CLSID_DMOWrapperFilter), S_OK);
        CComPtr<IDMOWrapperFilter> wrapper;
        decoder.QueryInterface(&wrapper);
        ASSERT_EQ(wrapper->Init(CLSID_Voxdecoder, DMOCATEGORY_AUDIO_DECODER), S_OK);
        ASSERT_EQ(graph_->AddFilter(decoder, u"GSM decoder"), S_OK);
        CComPtr<IPin> decoderIn, decoderOut, muxIn;
        ASSERT_EQ(builder->FindPin(decoder, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &decoderIn), S_OK);
        ASSERT_EQ(builder->FindPin(decoder, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, &decoderOut), S_OK);
        ASSERT_EQ(graph_->ConnectDirect(Pin(u"1"), decoderIn, nullptr), S_OK);
        // The unconnected input asked for is a new one beside the video's.
        ASSERT_EQ(builder->FindPin(mux, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &muxIn), S_OK);
        ASSERT_EQ(graph_->ConnectDirect(decoderOut, muxIn, nullptr), S_OK);
        ASSERT_EQ(control_->Run(), S_OK);
        ASSERT_EQ(WaitForEnd(), EC_COMPLETE) << c.name;
        control_->Stop();
        // ffprobe reads the written file; each query prints one compact line for the selected
        // stream.
        const std::string probe = "ffprobe -v quiet -of compact=p=0 '" + file.string() + "' ";
        EXPECT_EQ(Shell(probe + "-select_streams v -show_entries stream=codec_name,width,height"),
                  "codec_name=mjpeg|width=320|height=240")
            << c.name;
        EXPECT_EQ(Shell(probe + "-select_streams a -show_entries stream=codec_name,sample_rate,channels"),
                  "codec_name=pcm_s16le|sample_rate=8820|channels=1")
            << c.name;
        // Only the AVI's packets are checked: the grep drops zero-size packets, and the remaining
        // video timestamps count in sixtieths, ten stills for the 10 s segment.
        if (*c.subtype == MEDIASUBTYPE_Avi) {
            // The stills at the peer's times (whole seconds: every 60th); all of the segment's audio.
            EXPECT_EQ(Shell(probe + "-select_streams v -show_entries packet=pts,size -of csv=p=0 | grep -v ',0$' | "
                                    "cut -d, -f1 | tr '\\n' ' '"),
                      "0 60 120 180 240 300 360 420 480 540 ");
            // The audio bytes add up to 552 frames of 160 two-byte samples.
            EXPECT_EQ(Shell(probe + "-select_streams a -show_entries packet=size -of csv=p=0 | awk '{s += $1} END {print s}'"),
                      std::to_string(552 * 160 * 2));
        }
        // Released before the next case so MakeFilter and MakeGraph start over.
        graph_.Release();
        control_.Release();
        events_.Release();
    }
}

TEST_F(StreamtapTest, VideoPinComesAndGoesAndSaysItIsACapturePin) {
    MakeFilter();
    // Counts the filter's pins; each pin Next hands out carries a reference, released at once.
    auto pinCount = [&] {
        CComPtr<IEnumPins> e;
        filter_->EnumPins(&e);
        IPin* p = nullptr;
        int n = 0;
        while (e->Next(1, &p, nullptr) == S_OK) {
            ++n;
            p->Release();
        }
        return n;
    };
    // Only the audio pin while video is off.
    EXPECT_EQ(pinCount(), 1);
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    // Enabling twice still gives a single video pin.
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    EXPECT_EQ(pinCount(), 2);
    IPin* first = Pin(u"2");
    ASSERT_EQ(tap_->SetEnableVideo(FALSE), S_OK);
    EXPECT_EQ(pinCount(), 1);
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    EXPECT_EQ(Pin(u"2"), first);  // the same pin again

    CComPtr<IKsPropertySet> properties;
    ASSERT_EQ(first->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&properties)), S_OK);
    GUID category{};
    DWORD returned = 0;
    // The category is the capture one, and 16 bytes, the size of a GUID, are reported as returned.
    EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 16, &returned), S_OK);
    EXPECT_EQ(category, PIN_CATEGORY_CAPTURE);
    EXPECT_EQ(returned, 16u);
    BYTE small[8];
    // A buffer smaller than a GUID is refused, after the size has already been written to
    // returned.
    EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, small, 8, &returned), E_UNEXPECTED);
    // With neither a buffer nor a place for the size the call fails with E_POINTER; a size pointer
    // alone would just get the size.
    EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, nullptr, 0, nullptr), E_POINTER);
    // Any other property set, or any other ID within AMPROPSETID_Pin, is unsupported.
    EXPECT_EQ(properties->Get(PIN_CATEGORY_CAPTURE, 0, nullptr, 0, &category, 16, &returned), E_PROP_SET_UNSUPPORTED);
    EXPECT_EQ(properties->Get(AMPROPSETID_Pin, 1, nullptr, 0, &category, 16, &returned), E_PROP_ID_UNSUPPORTED);
    DWORD support = 0;
    EXPECT_EQ(properties->QuerySupported(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, &support), S_OK);
    EXPECT_EQ(support, static_cast<DWORD>(KSPROPERTY_SUPPORT_GET));
    // The category can only be read: Set always fails and QuerySupported reports get support
    // alone.
    EXPECT_EQ(properties->Set(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 16), E_NOTIMPL);
}

}  // namespace
}  // namespace streamtaptest
