// Streamtap's audio pin against the recorder peer: the bytes it sends, the audio it plays, the
// start times it accepts, and how it ends on a peer that misbehaves.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <cstring>
#include <functional>
#include <limits>

#include "media/recording_servers.h"
#include "recorder_peer/recording.h"
#include "streamtaptest/streamtap_fixture.h"
#include "sockettest/com_helpers.h"
#include "testsupport/bounded.h"
#include "testsupport/unordered_thread.h"
#include "testsupport/waits.h"
#include "wineventlog.h"
#include "winprofile.h"

namespace streamtaptest {
namespace {

std::string Hex(const void* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const auto b = static_cast<const uint8_t*>(bytes)[i];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
std::string Le64(int64_t v) { return Hex(&v, 8); }

TEST_F(StreamtapTest, SendsTheRequestsByteForByte) {
    StartPeer();
    MakeFilter();
    const LONGLONG t = kStart + 3 * kSecond;
    EXPECT_EQ(tap_->SetPlaySource(Host(), 7, t, 10 * kSecond, nullptr), S_OK);
    EXPECT_EQ(tap_->SetPlaySource(Host(), 123456789, t, 10 * kSecond, nullptr), E_FAIL);  // no such station
    const BYTE five[] = {0xb0, 0xb1, 0xb2, 0xb3, 0xb4};
    EXPECT_EQ(tap_->SetPlaySourceEncryptedBytes(Host(), 7, t, 10 * kSecond, const_cast<BYTE*>(five), 5), E_FAIL);
    const BYTE one[] = {0x99};
    EXPECT_EQ(tap_->SetPlaySourceEncryptedBytes(Host(), 7, t, 10 * kSecond, const_cast<BYTE*>(one), 1), S_OK);
    ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
    EXPECT_EQ(tap_->SetPlaySource(Host(), 42, t, 10 * kSecond, nullptr), S_OK);
    CComPtr<IMediaSeeking> seeking;
    ASSERT_EQ(Pin(u"2")->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
    LONGLONG ten = 10 * kSecond;
    EXPECT_EQ(seeking->SetPositions(&ten, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);

    const std::string station7 = "1000000000000000" + Le64(t) + "3030303700000000";
    const std::vector<std::string> audio = {station7, "1000000000000000" + Le64(t) + "3132333435363700", station7,
                                            "1000000000000000" + Le64(t) + "3030343200000000"};
    EXPECT_EQ(Requests(kStorageStationPort), audio);
    EXPECT_EQ(Requests(kStorageRequestPort, 1), std::vector<std::string>{"0500000000000000b0b1b2b3b4"});
    const std::string still42 = "1800000000000000" "3030343200000000" + Le64(t) + "01000000" "00000000";
    EXPECT_EQ(Requests(kVideoServerPort, 2), (std::vector<std::string>{still42, still42}));
}

// Audio pin -> Voxdecoder (the graph finds it) -> audio renderer's null device, no clock.
class AudioPlayback : public StreamtapTest {
protected:
    void Play() {
        MakeGraph();
        ASSERT_EQ(graph_->Render(Pin(u"1")), S_OK);
        ASSERT_EQ(control_->Run(), S_OK);
        ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
        control_->Stop();
    }
};

TEST_F(AudioPlayback, OneSegmentPlaysExactlyWhatThePeerServed) {
    StartPeer();
    MakeFilter();
    ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK);
    Play();
    const auto pcm = TakePcm();
    EXPECT_EQ(pcm.size(), 552u * 160);  // the tenth, partly filled sample too
    EXPECT_EQ(pcm, ExpectedPcm({{0, SegmentBytes(10 * kSecond)}}));
}

TEST_F(AudioPlayback, ThreeSegmentsByStationAndTimeAndByTokens) {
    StartPeer();
    const LONGLONG starts[] = {kStart + kSecond, kStart + 10 * kSecond + kSecond / 2, kStart + 20 * kSecond};
    const LONGLONG durations[] = {2 * kSecond, 3 * kSecond, kSecond};
    std::vector<std::pair<LONGLONG, LONGLONG>> ranges;
    for (int k = 0; k < 3; ++k) ranges.emplace_back(recorder::FrameAt(kStart, starts[k]), SegmentBytes(durations[k]));
    const auto expected = ExpectedPcm(ranges);
    std::string tokens;
    for (LONGLONG s : starts) tokens += peer_->Token(42, s);

    struct Case {
        const char* what;
        std::string requestBytes;
        int port;
    } cases[] = {{"station and time", "", kStorageStationPort}, {"tokens", tokens, kStorageRequestPort}};
    for (const auto& c : cases) {
        MakeFilter();
        ASSERT_EQ(tap_->SetPlaylistEncryptedBytes(Host(), 42, 3, const_cast<LONGLONG*>(starts), const_cast<LONGLONG*>(durations),
                                                  reinterpret_cast<BYTE*>(const_cast<char*>(c.requestBytes.data())),
                                                  static_cast<long>(c.requestBytes.size())),
                  S_OK)
            << c.what;
        LONGLONG total = 0;
        tap_->GetDuration(&total);
        EXPECT_EQ(total, 6 * kSecond);
        Play();
        EXPECT_EQ(TakePcm(), expected) << c.what;
        EXPECT_EQ(Requests(c.port).size(), 3u) << c.what;  // a connection per segment
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
    }
}

// A seek on the audio pin, made while the graph is stopped.
void SeekTo(IMediaSeeking* seeking, LONGLONG start, HRESULT expected = S_OK) {
    EXPECT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), expected);
}

std::string Bytes(const std::vector<RenderedSample>& samples) {
    std::string all;
    for (const auto& s : samples) all += s.bytes;
    return all;
}

// The samples hold exactly the first `bytes` of the recording (told by length, then by content).
void ExpectPlayedFromTheStart(const std::vector<RenderedSample>& samples, const std::string& audio, size_t bytes,
                              const char* what = "") {
    const std::string played = Bytes(samples);
    EXPECT_EQ(played.size(), bytes) << what;
    EXPECT_TRUE(played == audio.substr(0, bytes)) << what << ": other bytes than the recording's";
}

TEST_F(StreamtapTest, ASeekFindsItsSegmentAndEveryFetchOfItStartsThere) {
    StartPeer();
    MakeFilter();
    const LONGLONG starts[] = {kStart + kSecond, kStart + 10 * kSecond + kSecond / 2, kStart + 20 * kSecond};
    const LONGLONG durations[] = {2 * kSecond, 3 * kSecond, kSecond};
    ASSERT_EQ(tap_->SetPlaylistEncryptedBytes(Host(), 42, 3, const_cast<LONGLONG*>(starts), const_cast<LONGLONG*>(durations),
                                              nullptr, 0),
              S_OK);
    const CComPtr<IMediaSeeking> seeking = Seeking(u"1");
    SeekTo(seeking, 3 * kSecond + kSecond / 2);  // 1.5 s into the second segment
    RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
    // A stop lets the connection go; the next pause fetches the same place again.
    ASSERT_TRUE(SUCCEEDED(control_->Pause()));
    ASSERT_EQ(control_->Stop(), S_OK);
    ASSERT_TRUE(SUCCEEDED(control_->Pause()));
    ASSERT_EQ(control_->Stop(), S_OK);
    const LONGLONG seekTime = starts[1] + kSecond + kSecond / 2;
    auto request = [](LONGLONG time) { return "1000000000000000" + Le64(time) + "3030343200000000"; };
    EXPECT_EQ(Requests(kStorageStationPort, 3),
              (std::vector<std::string>{request(starts[0]), request(seekTime), request(seekTime)}));

    // Played from a fresh seek: the rest of the second segment, then the third.
    SeekTo(seeking, 3 * kSecond + kSecond / 2);
    const size_t before = renderer->Samples().size();
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    control_->Stop();
    auto samples = renderer->Samples();
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples[0].start, 0);
    EXPECT_EQ(samples[0].mediaStart, 0);
    const auto from = [&](LONGLONG time, LONGLONG bytes) {
        return audio_.substr(static_cast<size_t>(recorder::FrameAt(kStart, time) * 33), static_cast<size_t>(bytes));
    };
    EXPECT_EQ(Bytes(samples),
              from(seekTime, SegmentBytes(kSecond + kSecond / 2)) + from(starts[2], SegmentBytes(durations[2])));
}

TEST_F(StreamtapTest, AStreamRequestedByBytesCannotStartElsewhere) {
    StartPeer();
    MakeFilter();
    const std::string token = peer_->Token(42, kStart);
    ASSERT_EQ(tap_->SetPlaySourceEncryptedBytes(Host(), 42, kStart, 10 * kSecond,
                                                reinterpret_cast<BYTE*>(const_cast<char*>(token.data())),
                                                static_cast<long>(token.size())),
              S_OK);
    const CComPtr<IMediaSeeking> seeking = Seeking(u"1");
    SeekTo(seeking, kSecond, E_INVALIDARG);
    // The refused start is not kept: the stream still starts at 0 and a stop counts from there.
    LONGLONG start = -1;
    EXPECT_EQ(seeking->GetPositions(&start, nullptr), S_OK);
    EXPECT_EQ(start, 0);
    LONGLONG stop = 4 * kSecond;
    ASSERT_EQ(seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    control_->Stop();
    ExpectPlayedFromTheStart(renderer->Samples(), audio_, 7276);  // 4 s of bytes
    SeekTo(seeking, 0);
}

TEST_F(StreamtapTest, TheStopAndTheRateShapeTheSamples) {
    constexpr LONGLONG kLate = kSecond / 2;  // the stream begins 909 bytes into the segment
    constexpr LONGLONG kSecondSampleStart = 56LL * 1600000000 / 8820;
    struct Case {
        const char* what;
        LONGLONG startOffset;
        LONGLONG stop;  // 0: none set
        double rate;
        size_t bytes;
        LONGLONG lastMediaEnd;
        LONGLONG secondSampleStart;
    } cases[] = {
        {"the whole segment", 0, 0, 1.0, 18216, 18216 / 33 * 160, kSecondSampleStart},
        {"a stop on a stream that began late", kLate, 4 * kSecond, 1.0, 7276 - 909, 7276 / 33 * 160, kSecondSampleStart},
        {"rate 2.0", 0, 0, 2.0, 18216, 18216 / 33 * 160, kSecondSampleStart / 2},
    };
    for (const auto& c : cases) {
        StartPeer({"--start-offset", std::to_string(c.startOffset)});
        MakeFilter();
        ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK) << c.what;
        const CComPtr<IMediaSeeking> seeking = Seeking(u"1");
        LONGLONG stop = c.stop;
        if (stop) {
            ASSERT_EQ(seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
        }
        ASSERT_EQ(seeking->SetRate(c.rate), S_OK);
        RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
        ASSERT_EQ(control_->Run(), S_OK);
        ASSERT_EQ(WaitForEnd(), EC_COMPLETE) << c.what;
        control_->Stop();
        const auto samples = renderer->Samples();
        ASSERT_GE(samples.size(), 2u) << c.what;
        // The peer streams from the segment's start whatever start time it answers.
        ExpectPlayedFromTheStart(samples, audio_, c.bytes, c.what);
        EXPECT_EQ(samples.back().mediaEnd, c.lastMediaEnd) << c.what;
        EXPECT_EQ(samples[1].start, c.secondSampleStart) << c.what;
        graph_.Release();
        control_.Release();
        events_.Release();
    }
}

TEST_F(StreamtapTest, TheLongestSegmentAScriptCanAskForStreamsUntilTheRecordingEnds) {
    // 2^31 - 1 seconds (68 years): the segment's byte count is far past what a 64-bit product
    // of units and the byte rate can hold.
    constexpr LONGLONG kLongest = 2147483647LL * kSecond;
    StartPeer();
    MakeFilter();
    ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, kLongest, nullptr), S_OK);
    RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
    ASSERT_EQ(control_->Run(), S_OK);
    // The peer closes where its 40 s recording ends, long before the segment would.
    EXPECT_EQ(WaitForEnd(), EC_ERRORABORT);
    control_->Stop();
    const std::string played = Bytes(renderer->Samples());
    EXPECT_EQ(played, audio_.substr(0, played.size()));
    EXPECT_GE(played.size(), audio_.size() - 2 * 1848);  // all but what the cut sample held
}

TEST_F(StreamtapTest, StartTimesAcceptedAndRefused) {
    struct Case {
        const char* what;
        LONGLONG offset;
        HRESULT result;
        LONGLONG firstMediaTime;
    } cases[] = {
        {"half a second early", -kSecond / 2, S_OK, 0},
        {"half a second late", kSecond / 2, S_OK, 909 / 33 * 160},
        {"a second and a unit early", -kSecond - 1, E_FAIL, 0},
        {"at the segment's end", 10 * kSecond, E_FAIL, 0},
    };
    for (const auto& c : cases) {
        StartPeer({"--start-offset", std::to_string(c.offset)});
        MakeFilter();
        ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), c.result) << c.what;
        if (FAILED(c.result)) {
            EXPECT_TRUE(sockettest::HasRecord(EVENTLOG_ERROR_TYPE, "No audio at requested time!")) << c.what;
            EXPECT_TRUE(peer_->WaitAllClosed()) << c.what << ": the refused connection is let go";
            continue;
        }
        RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
        ASSERT_EQ(control_->Run(), S_OK);
        ASSERT_EQ(WaitForEnd(), EC_COMPLETE) << c.what;
        control_->Stop();
        const auto samples = renderer->Samples();
        ASSERT_GE(samples.size(), 2u);
        EXPECT_EQ(samples[0].start, 0) << c.what;
        EXPECT_EQ(samples[0].mediaStart, c.firstMediaTime) << c.what;
        EXPECT_TRUE(samples[0].discontinuity) << c.what;
        EXPECT_FALSE(samples[1].discontinuity) << c.what;
        EXPECT_EQ(samples[1].start, 56LL * 1600000000 / 8820) << c.what;
        graph_.Release();
        control_.Release();
        events_.Release();
    }
    // Nothing listens there.
    MakeFilter();
    EXPECT_EQ(tap_->SetPlaySource(CComBSTR("127.255.255.254"), 7, kStart, kSecond, nullptr), E_FAIL);
    EXPECT_TRUE(sockettest::HasRecord(EVENTLOG_ERROR_TYPE, "Communication failure with server!"));
}

TEST_F(StreamtapTest, ACutRecordingAbortsThePlaybackWithTheSocketsError) {
    StartPeer({"--close-after-audio", "5000"});
    MakeFilter();
    ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK);
    MakeGraph();
    ASSERT_EQ(graph_->Render(Pin(u"1")), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    LONG_PTR code = 0;
    ASSERT_EQ(WaitForEnd(&code), EC_ERRORABORT);
    EXPECT_TRUE(FAILED(static_cast<HRESULT>(code)));
    EXPECT_TRUE(ReleaseAndWaitAllClosed());
}

TEST_F(StreamtapTest, StopReturnsWhileThePinWaitsOnAStalledPeer) {
    StartPeer({"--stall-after", "1848"});
    MakeFilter();
    ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK);
    MakeGraph();
    ASSERT_EQ(graph_->Render(Pin(u"1")), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    // The second chunk request is the one the peer never answers: the pin waits in its read.
    auto ignored = [&] {
        const auto log = peer_->Log();
        return std::count_if(log.begin(), log.end(), [](const auto& l) { return l.what.rfind("ignored", 0) == 0; });
    };
    testsupport::PollUntil([&] { return ignored() >= 1; }, std::chrono::seconds(5));
    ASSERT_EQ(ignored(), 1);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(control_->Stop(), S_OK);
    // Far below the 30 s a read may wait on a silent server.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_TRUE(ReleaseAndWaitAllClosed());
}

// Whether the graph posted an abort (the events not yet taken).
bool AbortPosted(IMediaEventEx* events) {
    bool aborted = false;
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        aborted = aborted || code == EC_ERRORABORT;
        events->FreeEventParams(code, p1, p2);
    }
    return aborted;
}

// The read bound these tests give a silent server, long enough that a stop or a seek always comes
// before it however late the test's thread runs; "at once" is far below it.
constexpr char kTestReadBoundMs[] = "15000";
constexpr auto kAtOnce = std::chrono::seconds(5);

// A server that goes silent mid-stream is a stalled server, and the abort says so, for the sound
// and the stills alike, when nothing but the read's bound ends the wait. The bound holds every read,
// so it leaves a loaded machine's peer time to answer the ones it does answer.
TEST_F(StreamtapTest, AServerSilentPastTheReadBoundAbortsAsStalled) {
    constexpr char kStallBoundMs[] = "5000";
    struct Case {
        const char* what;
        const char16_t* pin;
        const char* stallAfter;  // audio bytes or still blocks
    } cases[] = {{"audio", u"1", "1848"}, {"stills", u"2", "1"}};
    for (const auto& c : cases) {
        StartPeer({"--stall-after", c.stallAfter});
        WriteProfileStringA("Streamtap", "serverTimeoutMs", kStallBoundMs);
        MakeFilter();
        ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
        ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 10 * kSecond, nullptr), S_OK) << c.what;
        RecordFrom(Pin(c.pin));
        ASSERT_EQ(control_->Run(), S_OK);
        LONG_PTR code = 0;
        EXPECT_EQ(WaitForEnd(&code), EC_ERRORABORT) << c.what;
        EXPECT_EQ(static_cast<HRESULT>(code), VFW_E_TIMEOUT) << c.what;
        control_->Stop();
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
    }
}

TEST_F(StreamtapTest, ASeekOrANewRateReturnsAtOnceWhileThePinWaitsOnAStalledServer) {
    struct Case {
        const char* what;
        const char16_t* pin;
        const char* stallAfter;  // audio bytes or still blocks
        bool rate;               // a new rate instead of a seek
    } cases[] = {{"audio, a seek", u"1", "1848", false},
                 {"stills, a seek", u"2", "1", false},
                 {"audio, a new rate", u"1", "1848", true},
                 {"stills, a new rate", u"2", "1", true}};
    for (const auto& c : cases) {
        StartPeer({"--stall-after", c.stallAfter});
        WriteProfileStringA("Streamtap", "serverTimeoutMs", kTestReadBoundMs);
        MakeFilter();
        ASSERT_EQ(tap_->SetEnableVideo(TRUE), S_OK);
        ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 10 * kSecond, nullptr), S_OK) << c.what;
        RecordingRenderer* renderer = RecordFrom(Pin(c.pin));
        ASSERT_EQ(control_->Run(), S_OK);
        // After the first sample the server sends nothing more: the pin waits in its next read.
        ASSERT_TRUE(testsupport::PollUntil([&] { return !renderer->Samples().empty(); }, std::chrono::seconds(5)))
            << c.what;
        CComPtr<IMediaSeeking> seeking = Seeking(c.pin);
        const auto before = std::chrono::steady_clock::now();
        if (c.rate) {
            EXPECT_EQ(seeking->SetRate(2.0), S_OK) << c.what;
        } else {
            SeekTo(seeking, 2 * kSecond);
        }
        seeking.Release();
        EXPECT_LT(std::chrono::steady_clock::now() - before, kAtOnce) << c.what;
        if (c.rate) {
            // The stream goes on at the new rate and cannot without what the server still owes:
            // it ends cut short, not as a whole recording.
            LONG_PTR code = 0;
            EXPECT_EQ(WaitForEnd(&code), EC_ERRORABORT) << c.what;
            EXPECT_EQ(static_cast<HRESULT>(code), VFW_E_TIMEOUT) << c.what;
        }
        control_->Stop();
        if (!c.rate) {
            EXPECT_FALSE(AbortPosted(events_)) << c.what << ": the seek ended the read, not the server";
        }
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
    }
}

// A new rate restarts the streaming thread; the stream goes on from where it was, every byte the
// server sent in its place, against the strict peer.
TEST_F(StreamtapTest, ANewRatePlaysOnFromWhereTheStreamWas) {
    const LONGLONG starts[] = {kStart, kStart + 10 * kSecond};
    const auto served = [&](int k, LONGLONG duration) {
        return audio_.substr(static_cast<size_t>(recorder::FrameAt(kStart, starts[k]) * 33),
                             static_cast<size_t>(SegmentBytes(duration)));
    };
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        long count;
        LONGLONG duration;  // of each segment
        std::function<void()> change;  // with the graph built, stopped
        std::function<std::string()> expected;
    } cases[] = {
        // The renderer holds the first sample while paused and the flush lets it go; the reply to
        // the chunk asked ahead is the next sample's.
        {"paused on the first sample", {}, 1, 10 * kSecond,
         [&] {
             ASSERT_TRUE(SUCCEEDED(control_->Pause()));
             OAFilterState state = State_Stopped;
             ASSERT_EQ(control_->GetState(5000, &state), S_OK);
             ASSERT_EQ(Seeking(u"1")->SetRate(2.0), S_OK);
             ASSERT_EQ(control_->Run(), S_OK);
         },
         [&] { return served(0, 10 * kSecond).substr(1848); }},
        {"while the next segment connects", {"--accept-late-from", "2"}, 2, 2 * kSecond,
         [&] {
             ASSERT_EQ(control_->Run(), S_OK);
             ASSERT_TRUE(peer_->WaitForConnectUnderWay(kStorageStationPort));
             ASSERT_EQ(Seeking(u"1")->SetRate(2.0), S_OK);
         },
         [&] { return served(0, 2 * kSecond) + served(1, 2 * kSecond); }},
    };
    for (const auto& c : cases) {
        std::vector<std::string> switches{"--strict"};
        switches.insert(switches.end(), c.switches.begin(), c.switches.end());
        StartPeer(switches);
        MakeFilter();
        const LONGLONG durations[] = {c.duration, c.duration};
        ASSERT_EQ(tap_->SetPlaylistEncryptedBytes(Host(), 7, c.count, const_cast<LONGLONG*>(starts),
                                                  const_cast<LONGLONG*>(durations), nullptr, 0),
                  S_OK)
            << c.what;
        RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
        c.change();
        EXPECT_EQ(WaitForEnd(), EC_COMPLETE) << c.what;
        control_->Stop();
        const auto samples = renderer->Samples();
        ASSERT_FALSE(samples.empty()) << c.what;
        const std::string expected = c.expected();
        const std::string played = Bytes(samples);
        EXPECT_EQ(played.size(), expected.size()) << c.what;
        EXPECT_TRUE(played == expected) << c.what << ": other bytes than the recording's";
        // The times tell where the bytes are.
        EXPECT_EQ(samples.back().mediaEnd - samples.front().mediaStart, static_cast<LONGLONG>(expected.size() / 33 * 160))
            << c.what;
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
        EXPECT_EQ(peer_->StrictBreaches(), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(StreamtapTest, AStopDuringTheNextSegmentsFetchReturnsAtOnceAndOpensNothingMore) {
    StartPeer({"--silent-from-connection", "2"});
    WriteProfileStringA("Streamtap", "serverTimeoutMs", kTestReadBoundMs);
    MakeFilter();
    const LONGLONG starts[] = {kStart, kStart + 10 * kSecond};
    const LONGLONG durations[] = {2 * kSecond, 2 * kSecond};
    ASSERT_EQ(tap_->SetPlaylistEncryptedBytes(Host(), 7, 2, const_cast<LONGLONG*>(starts), const_cast<LONGLONG*>(durations),
                                              nullptr, 0),
              S_OK);
    RecordFrom(Pin(u"1"));
    ASSERT_EQ(control_->Run(), S_OK);
    // The second segment's server takes the request and never answers: the pin waits for its
    // start time.
    ASSERT_EQ(Requests(kStorageStationPort, 2).size(), 2u);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(control_->Stop(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - before, kAtOnce);
    EXPECT_FALSE(AbortPosted(events_));
    EXPECT_TRUE(ReleaseAndWaitAllClosed());
    EXPECT_EQ(Requests(kStorageStationPort).size(), 2u) << "no connection after the stop";
}

TEST_F(StreamtapTest, AStopMovedLaterWhileStreamingIsPlayedTo) {
    StartPeer();
    MakeFilter();
    ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK);
    const CComPtr<IMediaSeeking> seeking = Seeking(u"1");
    LONGLONG stop = 2 * kSecond;
    ASSERT_EQ(seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
    // Paused on the first sample: the second sample's chunk was asked for up to the old stop.
    ASSERT_TRUE(SUCCEEDED(control_->Pause()));
    OAFilterState state = State_Stopped;
    ASSERT_EQ(control_->GetState(5000, &state), S_OK);
    stop = 4 * kSecond;
    ASSERT_EQ(seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(WaitForEnd(), EC_COMPLETE);
    control_->Stop();
    ExpectPlayedFromTheStart(renderer->Samples(), audio_, 7276);  // 4 s of bytes
}

TEST_F(StreamtapTest, ACutStreamPlaysEveryChunkAnsweredBeforeTheCut) {
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        size_t played;
    } cases[] = {
        {"closed inside a chunk", {"--close-after-audio", "5000"}, 2 * 1848},
        // Asking for the next chunk fails on the reset: the chunk answered before it still plays.
        {"reset after seven chunks", {"--reset-after-audio", std::to_string(7 * 1848)}, 7 * 1848},
    };
    for (const auto& c : cases) {
        StartPeer(c.switches);
        MakeFilter();
        ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK) << c.what;
        RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
        // Played by the clock, eight times as fast: the server has long answered and gone when
        // the pin asks for the chunks that follow.
        ASSERT_EQ(graph_->SetDefaultSyncSource(), S_OK);
        ASSERT_EQ(Seeking(u"1")->SetRate(8.0), S_OK);
        ASSERT_EQ(control_->Run(), S_OK);
        EXPECT_EQ(WaitForEnd(), EC_ERRORABORT) << c.what;
        control_->Stop();
        ExpectPlayedFromTheStart(renderer->Samples(), audio_, c.played, c.what);
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
    }
}

// The peer holds the pin to one request at a time: it refuses a chunk request written before the
// reply to the one before was read whole, and logs a connection let go with a reply owed or
// unread.
TEST_F(StreamtapTest, OneRequestAtATimeThroughPlaySeekStopRateAndTheRecordingsEnd) {
    enum class Step { None, Seek, Rate, Stop };
    struct Case {
        const char* what;
        LONGLONG duration;
        Step step;
        long end;  // the event the run ends with; 0: stopped, not run
    } cases[] = {
        {"played to the segment's end", 10 * kSecond, Step::None, EC_COMPLETE},
        {"played to the recording's end", 30 * kSecond, Step::None, EC_ERRORABORT},
        {"a seek while streaming", 10 * kSecond, Step::Seek, EC_COMPLETE},
        {"a rate change while streaming", 10 * kSecond, Step::Rate, EC_COMPLETE},
        {"a stop while streaming", 10 * kSecond, Step::Stop, 0},
    };
    for (const auto& c : cases) {
        StartPeer({"--strict"}, 12);
        MakeFilter();
        ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, c.duration, nullptr), S_OK) << c.what;
        RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
        // Paused on the first sample: the next sample's chunk is asked for and its reply owed.
        ASSERT_TRUE(SUCCEEDED(control_->Pause()));
        OAFilterState state = State_Stopped;
        ASSERT_EQ(control_->GetState(5000, &state), S_OK) << c.what;
        CComPtr<IMediaSeeking> seeking = Seeking(u"1");
        if (c.step == Step::Seek) {
            SeekTo(seeking, 3 * kSecond);
        } else if (c.step == Step::Rate) {
            EXPECT_EQ(seeking->SetRate(2.0), S_OK);
        } else if (c.step == Step::Stop) {
            EXPECT_EQ(control_->Stop(), S_OK);
        }
        seeking.Release();
        if (c.end) {
            ASSERT_EQ(control_->Run(), S_OK);
            EXPECT_EQ(WaitForEnd(), c.end) << c.what;
        }
        control_->Stop();
        if (c.end) {
            EXPECT_FALSE(renderer->Samples().empty()) << c.what;
        }
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
        std::vector<std::string> breaches;
        size_t chunks = 0;
        for (const auto& line : peer_->Log()) {
            if (line.what.rfind("strict:", 0) == 0) breaches.push_back(line.what);
            if (line.what.rfind("chunk", 0) == 0) ++chunks;
        }
        EXPECT_EQ(breaches, std::vector<std::string>{}) << c.what;
        EXPECT_GE(chunks, 2u) << c.what;
    }
}

// Runs a seek or stop and tells whether it returned at once.
template <class Call>
bool ReturnsAtOnce(Call call) {
    const auto before = std::chrono::steady_clock::now();
    call();
    return std::chrono::steady_clock::now() - before < kAtOnce;
}

// Every way a fetch, a new playlist, a stop or a seek meets the server, against the strict
// peer: a connection is closed before the next one opens, a request is never left unanswered,
// and no stop or seek waits on a stalled or connecting server.
TEST_F(StreamtapTest, OneConnectionAtATimeAndStopsThatNeverWaitOnTheServer) {
    const LONGLONG starts[] = {kStart + kSecond, kStart + 10 * kSecond + kSecond / 2, kStart + 20 * kSecond};
    const LONGLONG durations[] = {2 * kSecond, 3 * kSecond, kSecond};
    auto setList = [&](long count, const std::string& bytes) {
        return tap_->SetPlaylistEncryptedBytes(Host(), 42, count, const_cast<LONGLONG*>(starts),
                                               const_cast<LONGLONG*>(durations),
                                               reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                               static_cast<long>(bytes.size()));
    };
    auto playToTheEnd = [&] {
        ASSERT_EQ(control_->Run(), S_OK);
        EXPECT_EQ(WaitForEnd(), EC_COMPLETE);
    };
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        std::function<void()> run;  // with a filter and a recording renderer on the audio pin
    } cases[] = {
        {"three segments by station and time", {}, [&] {
             ASSERT_EQ(setList(3, ""), S_OK);
             playToTheEnd();
         }},
        {"three segments by request bytes", {}, [&] {
             std::string tokens;
             for (LONGLONG start : starts) tokens += peer_->Token(42, start);
             ASSERT_EQ(setList(3, tokens), S_OK);
             playToTheEnd();
         }},
        {"a new playlist while running", {}, [&] {
             ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 10 * kSecond, nullptr), S_OK);
             // By the clock, so the first playlist is still streaming, its next chunk asked for.
             ASSERT_EQ(graph_->SetDefaultSyncSource(), S_OK);
             ASSERT_EQ(control_->Run(), S_OK);
             ASSERT_TRUE(testsupport::PollUntil(
                 [&] {
                     const auto log = peer_->Log();
                     return std::count_if(log.begin(), log.end(), [](const auto& l) { return l.what == "chunk 1848"; }) >= 3;
                 },
                 std::chrono::seconds(5)));
             ASSERT_EQ(setList(1, ""), S_OK);
             EXPECT_EQ(WaitForEnd(), EC_COMPLETE);
         }},
        {"a stop moved to where the stream already is, on a stalled server", {"--stall-after", "3696"}, [&] {
             ASSERT_EQ(tap_->SetPlaySource(Host(), 42, kStart, 10 * kSecond, nullptr), S_OK);
             ASSERT_EQ(control_->Run(), S_OK);
             // Two samples read, the third one's chunk asked and never answered.
             ASSERT_TRUE(testsupport::PollUntil(
                 [&] {
                     const auto log = peer_->Log();
                     return std::any_of(log.begin(), log.end(), [](const auto& l) { return l.what.rfind("ignored", 0) == 0; });
                 },
                 std::chrono::seconds(5)));
             LONGLONG stop = kSecond;
             EXPECT_TRUE(ReturnsAtOnce([&] {
                 EXPECT_EQ(Seeking(u"1")->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop,
                                                        AM_SEEKING_AbsolutePositioning),
                           S_OK);
             }));
             EXPECT_EQ(WaitForEnd(), EC_COMPLETE) << "the stop ended the read, not the server";
         }},
        {"a stop while the next segment connects", {"--accept-late-from", "2"}, [&] {
             ASSERT_EQ(setList(2, ""), S_OK);
             ASSERT_EQ(control_->Run(), S_OK);
             ASSERT_TRUE(peer_->WaitForConnectUnderWay(kStorageStationPort));
             EXPECT_TRUE(ReturnsAtOnce([&] { EXPECT_EQ(control_->Stop(), S_OK); }));
             EXPECT_FALSE(AbortPosted(events_));
             EXPECT_EQ(Requests(kStorageStationPort).size(), 1u);
         }},
        {"a refused seek that carries a stop", {}, [&] {
             const std::string token = peer_->Token(42, kStart);
             ASSERT_EQ(tap_->SetPlaySourceEncryptedBytes(Host(), 42, kStart, 10 * kSecond,
                                                         reinterpret_cast<BYTE*>(const_cast<char*>(token.data())),
                                                         static_cast<long>(token.size())),
                       S_OK);
             LONGLONG start = kSecond, stop = 4 * kSecond;
             EXPECT_EQ(Seeking(u"1")->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &stop,
                                                    AM_SEEKING_AbsolutePositioning),
                       E_INVALIDARG);
             start = stop = -1;
             EXPECT_EQ(Seeking(u"1")->GetPositions(&start, &stop), S_OK);
             EXPECT_EQ(start, 0);
             EXPECT_EQ(stop, 10 * kSecond) << "the stop the stream keeps";
             playToTheEnd();
         }},
    };
    for (const auto& c : cases) {
        std::vector<std::string> switches{"--strict"};
        switches.insert(switches.end(), c.switches.begin(), c.switches.end());
        StartPeer(switches);
        WriteProfileStringA("Streamtap", "serverTimeoutMs", kTestReadBoundMs);
        MakeFilter();
        RecordFrom(Pin(u"1"));
        c.run();
        EXPECT_TRUE(ReleaseAndWaitAllClosed()) << c.what;
        EXPECT_EQ(peer_->StrictBreaches(), std::vector<std::string>{}) << c.what;
    }
}

// The station is read while set calls change the playlist on another thread (a data race
// before, which the thread sanitizer run shows), and never waits for their fetches.
TEST_F(StreamtapTest, TheStationIsReadWhileSetCallsReplaceThePlaylist) {
    StartPeer();
    MakeFilter();
    constexpr int kSetCalls = 20;
    std::atomic<bool> setting{true};
    auto setter = std::async(std::launch::async, [&] {
        for (int i = 0; i < kSetCalls; ++i)
            EXPECT_EQ(tap_->SetPlaySource(Host(), i % 2 ? 42 : 7, kStart, kSecond, nullptr), S_OK);
        setting = false;
    });
    size_t reads = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (setting && std::chrono::steady_clock::now() < deadline) {
        long station = -1;
        ASSERT_EQ(tap_->GetStationID(&station), S_OK);
        EXPECT_TRUE(station == 0 || station == 7 || station == 42) << station;
        ++reads;
    }
    ASSERT_EQ(setter.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_GT(reads, 0u);
}

// The graph's rate is read on one thread while another sets it, with nothing but the graph
// ordering the two: under ThreadSanitizer an unguarded rate shows.
TEST_F(StreamtapTest, TheGraphsRateIsReadWhileAnotherThreadSetsIt) {
    StartPeer();
    MakeFilter();
    ASSERT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), S_OK);
    RecordFrom(Pin(u"1"));
    CComQIPtr<IMediaSeeking> seeking(graph_);
    ASSERT_TRUE(seeking);
    testsupport::UnorderedThread host([&] { EXPECT_EQ(seeking->SetRate(2.0), S_OK); });
    ASSERT_TRUE(host.WaitCalled());
    double rate = 0;
    EXPECT_EQ(seeking->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 2.0);
}

TEST_F(StreamtapTest, ASilentPeerFailsTheSetCallAfterTheBound) {
    StartPeer({"--silent"});
    WriteProfileStringA("Streamtap", "serverTimeoutMs", kTestReadBoundMs);
    MakeFilter();
    EXPECT_EQ(tap_->SetPlaySource(Host(), 7, kStart, 10 * kSecond, nullptr), E_FAIL);
    EXPECT_TRUE(sockettest::HasRecord(EVENTLOG_ERROR_TYPE, "COM error 0x")) << sockettest::RecordTexts();
}

TEST_F(StreamtapTest, ARunThatCannotReachTheServerFailsAndLeavesNothingStreaming) {
    MakeFilter();
    EXPECT_EQ(tap_->SetPlaySource(CComBSTR("127.255.255.254"), 7, kStart, kSecond, nullptr), E_FAIL);
    MakeGraph();
    ASSERT_EQ(graph_->Render(Pin(u"1")), S_OK);
    EXPECT_EQ(control_->Run(), E_FAIL);
    // The pin's streaming thread, started before its fetch failed, must not outlive the pin.
    testsupport::RunWithin(std::chrono::seconds(10), "stopping and releasing the filter", [this] {
        control_->Stop();
        control_.Release();
        events_.Release();
        graph_.Release();
        tap_.Release();
        filter_.Release();
    });
}

TEST_F(StreamtapTest, ArgumentsAndEmptyPlaylists) {
    MakeFilter();
    LONGLONG t = kStart, d = kSecond;
    constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();
    LONGLONG late = kMax - d / 2;
    LONGLONG twoStarts[] = {kStart, kStart + kSecond}, twoHalves[] = {kMax / 2 + 1, kMax / 2 + 1};
    struct Case {
        const char* what;
        long count;
        LONGLONG* starts;
        LONGLONG* durations;
        BYTE* bytes;
        long length;
        HRESULT result;
    } cases[] = {
        {"a segment whose end cannot be held", 1, &late, &d, nullptr, 0, E_INVALIDARG},
        {"durations whose sum cannot be held", 2, twoStarts, twoHalves, nullptr, 0, E_INVALIDARG},
        {"no starts", 1, nullptr, &d, nullptr, 0, E_POINTER},
        {"no durations", 1, &t, nullptr, nullptr, 0, E_POINTER},
        {"negative request length", 1, &t, &d, nullptr, -1, E_INVALIDARG},
        {"request bytes missing", 1, &t, &d, nullptr, 4, E_POINTER},
        {"empty playlist", 0, nullptr, nullptr, nullptr, 0, E_INVALIDARG},
        {"negative count", -3, &t, &d, nullptr, 0, E_INVALIDARG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tap_->SetPlaylistEncryptedBytes(CComBSTR("127.255.255.254"), 7, c.count, c.starts, c.durations, c.bytes,
                                                  c.length),
                  c.result)
            << c.what;
    LONGLONG from = -1, duration = -1;
    EXPECT_EQ(tap_->GetFrom(&from), S_OK);
    EXPECT_EQ(tap_->GetDuration(&duration), S_OK);
    EXPECT_EQ(from, 0);  // the empty playlist is kept
    EXPECT_EQ(duration, 0);
    EXPECT_EQ(tap_->GetServer(nullptr), E_POINTER);
    EXPECT_EQ(tap_->GetFrom(nullptr), E_POINTER);
    CComPtr<IMediaSeeking> seeking = Seeking(u"1");
    EXPECT_EQ(seeking->SetRate(0), E_INVALIDARG);
    EXPECT_EQ(seeking->SetRate(-1), E_INVALIDARG);

    // An empty playlist plays nothing and ends at once.
    RecordingRenderer* renderer = RecordFrom(Pin(u"1"));
    ASSERT_EQ(control_->Run(), S_OK);
    EXPECT_EQ(WaitForEnd(), EC_COMPLETE);
    EXPECT_TRUE(renderer->Samples().empty());
}

}  // namespace
}  // namespace streamtaptest
