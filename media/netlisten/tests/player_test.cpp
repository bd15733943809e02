// The player by ProgID through IDispatch by name: answers and failure texts, memory playback,
// recorder playback on the peer, pause and resume, and graph rebuilds between the two.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>

#include "dshow_platform.h"
#include "media/framestrip.h"
#include "media/gsm8820monoformat.h"
#include "mediatest/gsm_material.h"
#include "mediatest/sound_output.h"
#include "netlisten_fixture.h"
#include "nfutil/recording_time.h"
#include "objsafe.h"
#include "recorder_peer/recording.h"
#include "sockets/sockets.h"
#include "sockettest/com_helpers.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "winreg.h"

namespace netlistentest {
namespace {

// Packs the raw bytes into a BSTR by byte length rather than as UTF-16 text, so an odd count such
// as 34 survives intact. This is how a page hands encoded audio to SetBstrPlaySource.
CComVariant Bytes(const std::string& bytes) {
    CComVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
    return v;
}

// A one-dimensional VT_UI1 safe array built by ByteArray, owned by the variant from here on. This
// is the shape SetArrayPlaySource and the encrypted-bytes call take.
CComVariant Array(const std::string& bytes) {
    CComVariant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = ByteArray(bytes);
    return v;
}

// Sets VT_DATE by hand because CComVariant built from a double would be VT_R8, and the player's
// date parameters are typed as dates.
CComVariant Date(DATE date) {
    CComVariant v;
    v.vt = VT_DATE;
    v.date = date;
    return v;
}

// CComVariant from a LONG is VT_I4, the type the player's channel, length and count parameters
// use.
CComVariant I4(LONG value) { return CComVariant(value); }

// Encoded GSM of a tone sweep `frames` frames long. Each frame is 33 bytes, so Sweep(1) is one
// frame's worth.
std::string Sweep(int frames) { return media::testing::EncodeGsm(media::testing::ToneSweep(frames)); }

// Whether the peer streams, on the port that takes tokens, from the frame at the time.
bool StreamsByToken(const recorder::RecorderProcess& peer, LONGLONG time) {
    // The peer logs a stream start as "from" followed by a byte offset. The offset is the frame
    // index at `time` times 33 bytes, so frame 150 would read "from 4950".
    const std::string from = "from " + std::to_string(recorder::FrameAt(kPeerStart, time) * 33);
    const auto log = peer.Log();
    // Only port 4010 lines count, since that is the port the token requests go to; a match on the
    // plain port would not prove the token path was taken.
    return std::any_of(log.begin(), log.end(), [&](const auto& line) { return line.port == 4010 && line.what == from; });
}

using NetlistenPlayerTest = NetlistenTest;

// Reads each property of a fresh object, then calls each refused setter or method. HRESULT,
// description and source must be what a script's exception would carry.
TEST_F(NetlistenPlayerTest, FreshObjectAnswersAndFailureTextsAsAPageSeesThem) {
    player_ = NewPlayer();
    ASSERT_TRUE(player_);
    struct Answer {
        const char16_t* property;
        HRESULT hr;
        const char* error;
        CComVariant value;
    };
    // Expected answers before any source is set: successes carry a value, failures carry the
    // description text and an empty value.
    const Answer answers[] = {
        {u"Paused", S_OK, "", CComVariant(true)},
        {u"ChannelID", E_FAIL, "Channel ID not set yet!", {}},
        {u"Server", E_FAIL, "Server not set yet!", {}},
        {u"duration", S_OK, "", I4(0)},
        {u"FramestripShrinkBigImagesTo320x240", S_OK, "", CComVariant(true)},
        {u"FramestripNowIsUpperLeft", S_OK, "", CComVariant(false)},
        {u"UseFramestrip", S_OK, "", CComVariant(false)},
        {u"VideoWindowTitle", S_OK, "", CComVariant(u"Video")},
        {u"When", E_FAIL, "Playback not initialized yet!", {}},
        {u"PlayedFraction", E_FAIL, "Non-seeking source", {}},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(platform::Utf16ToUtf8(a.property));
        const CallResult r = Get(player_, a.property);
        EXPECT_EQ(r.hr, a.hr);
        EXPECT_EQ(r.error, a.error);
        // Values are compared only on success. A failure instead must name the player's versioned
        // ProgID as the exception source.
        if (SUCCEEDED(a.hr)) {
            EXPECT_TRUE(r.value == a.value);
        } else {
            EXPECT_EQ(r.source, "Orvix.SonitrakNetlisten.1");
        }
    }

    struct Failure {
        std::function<CallResult()> call;
        HRESULT hr;
        const char* error;
    };
    // Each row is a call a page could make with bad input. Paused=true on a player with no graph
    // is refused with E_FAIL and no text.
    const Failure failures[] = {
        {[&] { return Put(player_, u"ChannelID", I4(-1)); }, E_INVALIDARG, "Illegal Channel ID (negative number)!"},
        {[&] { return Put(player_, u"PlayedFraction", CComVariant(1.5)); }, E_INVALIDARG, "Fraction must be between 0 and 1"},
        {[&] { return Put(player_, u"PlayedFraction", CComVariant(-0.1)); }, E_INVALIDARG, "Fraction must be between 0 and 1"},
        {[&] { return Put(player_, u"PlayedFraction", CComVariant(std::nan(""))); }, E_INVALIDARG, "Fraction must be between 0 and 1"},
        {[&] { return Call(player_, u"SetBstrPlaySource", {Bytes(std::string(32, '\0'))}); }, E_INVALIDARG, "No audio too short"},
        {[&] { return Call(player_, u"SetPlaySource", {CComVariant(u""), I4(7), Date(46000), I4(10), CComVariant(u"")}); },
         E_INVALIDARG, "Invalid server"},
        {[&] { return Call(player_, u"SetPlaySource", {CComVariant(u"h"), I4(0), Date(46000), I4(10), CComVariant(u"")}); },
         E_INVALIDARG, "Invalid station"},
        {[&] { return Put(player_, u"Paused", CComVariant(true)); }, E_FAIL, ""},
    };
    // SCOPED_TRACE(i) tags any mismatch with the row index, since the lambdas have no names to
    // print.
    for (size_t i = 0; i < std::size(failures); ++i) {
        SCOPED_TRACE(i);
        const CallResult r = failures[i].call();
        EXPECT_EQ(r.hr, failures[i].hr);
        EXPECT_EQ(r.error, failures[i].error);
    }
    // The failed plays left what they stored; 32 bytes are no whole frame.
    EXPECT_TRUE(Get(player_, u"duration").value == I4(10));
    // Zero is accepted as a channel; only a negative number is refused.
    EXPECT_EQ(Put(player_, u"ChannelID", I4(0)).hr, S_OK);
    EXPECT_TRUE(Get(player_, u"ChannelID").value == I4(0));
    EXPECT_TRUE(Get(player_, u"Server").value == CComVariant(u"h"));
}

// IObjectSafety must report only the untrusted-caller option as supported. Options asked for on
// the custom interface must be what IDispatch then reports as enabled.
TEST_F(NetlistenPlayerTest, AnswersScriptSafetyOnlyForUntrustedCallers) {
    player_ = NewPlayer();
    CComPtr<IObjectSafety> safety;
    ASSERT_EQ(player_.QueryInterface(&safety), S_OK);
    DWORD supported = 9, enabled = 9;
    // A null `supported` pointer is refused before anything is written.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    // 1 is INTERFACESAFE_FOR_UNTRUSTED_CALLER, the only option offered. None is enabled until a
    // caller asks.
    EXPECT_EQ(supported, 1u);
    EXPECT_EQ(enabled, 0u);
    // An interface the object does not expose gets E_NOINTERFACE and has its supported mask zeroed
    // from the 9 it was seeded with.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IReferenceClock, &supported, &enabled), E_NOINTERFACE);
    EXPECT_EQ(supported, 0u);
    // A mask of 3 also asks for untrusted data, which is not offered, so the request fails.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 3, 3), E_FAIL);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IReferenceClock, 1, 1), E_NOINTERFACE);
    // Enabling on ISonitrakNetlisten is what the IDispatch query at 231 reads back as enabled, and
    // clearing it at 233 reads back as 0.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_ISonitrakNetlisten, 1, 1), S_OK);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(enabled, 1u);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_ISonitrakNetlisten, 1, 0), S_OK);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(enabled, 0u);
    CComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(player_.QueryInterface(&errors), S_OK);
    // Rich error info is declared for the custom interface only, so IDispatch gets S_FALSE.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ISonitrakNetlisten), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

// Plays encoded audio from a byte array on the null device. It checks the samples against libgsm's
// decode, the end position and the server state the memory source clears.
TEST_F(NetlistenPlayerTest, MemoryPlaybackPlaysTheDecodedAudioAndPausesAtTheEnd) {
    // Runs the system clock faster so the playback finishes well inside WaitUntil's limit.
    platform::dshow::SetSystemClockRateForTesting(50.0);
    player_ = NewPlayer();
    const std::string audio = Sweep(551);
    ASSERT_EQ(Call(player_, u"SetArrayPlaySource", {Array(audio)}).hr, S_OK);
    // The duration reported for these 551 frames is in whole seconds as the player counts them.
    EXPECT_TRUE(Get(player_, u"duration").value == I4(9));
    const std::vector<int16_t> expected = media::testing::DecodeGsm(audio);
    std::vector<int16_t> played;
    // TakePcm empties the collected buffer on each poll, so the samples accumulate in `played`
    // across polls. Waiting also for Paused confirms the player stopped itself at the end.
    ASSERT_TRUE(WaitUntil([&] {
        auto more = TakePcm();
        played.insert(played.end(), more.begin(), more.end());
        return played.size() >= expected.size() && Get(player_, u"Paused").value == CComVariant(true);
    })) << played.size() << " of " << expected.size() << " samples";
    EXPECT_EQ(played, expected);
    // Played to the end: exactly all of it.
    const CallResult fraction = Get(player_, u"PlayedFraction");
    EXPECT_EQ(fraction.hr, S_OK) << fraction.error;
    // Compared exactly, not approximately: a play that reached its end must report the full
    // fraction.
    EXPECT_EQ(fraction.value.dblVal, 1.0);
    // Memory playback forgets the server source.
    EXPECT_EQ(Get(player_, u"ChannelID").error, "Channel ID not set yet!");
    EXPECT_EQ(Get(player_, u"When").error, "Playback not initialized yet!");
    // Seeking to the start runs the graph again.
    EXPECT_EQ(Put(player_, u"PlayedFraction", CComVariant(0.0)).hr, S_OK);
    EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(false));
}

// Going to the start in the middle of a play (the import playback dialog's Ctrl+Home) plays the
// audio as the first play did: decoded on the history of where it was, its first frames were a
// burst clipped at full scale.
TEST_F(NetlistenPlayerTest, ASeekToTheStartPlaysTheAudioAsTheFirstPlayDid) {
    // Same faster clock as the other memory plays.
    platform::dshow::SetSystemClockRateForTesting(50.0);
    player_ = NewPlayer();
    const std::string audio = Sweep(551);
    const std::vector<int16_t> expected = media::testing::DecodeGsm(audio);
    ASSERT_EQ(Call(player_, u"SetArrayPlaySource", {Array(audio)}).hr, S_OK);
    // A second of it heard and let go: the whole of it can then be heard only after the seek.
    size_t heard = 0;
    // Accumulates taken samples until one second's worth has played, then leaves the play running.
    // The seek below therefore lands mid-play, with decoder history from where it was.
    ASSERT_TRUE(WaitUntil([&] { return (heard += TakePcm().size()) >= Gsm8820MonoFormat::kSamplesPerSec; }));

    ASSERT_EQ(Put(player_, u"PlayedFraction", CComVariant(0.0)).hr, S_OK);
    std::vector<int16_t> played;
    ASSERT_TRUE(WaitUntil([&] {
        auto more = TakePcm();
        played.insert(played.end(), more.begin(), more.end());
        return played.size() >= expected.size() && Get(player_, u"Paused").value == CComVariant(true);
    })) << played.size() << " samples after the seek";
    // HoldsRun looks for the fresh decode as an unbroken run anywhere in what was heard after the
    // seek, tolerating a tail of the pre-seek stream in front.
    EXPECT_TRUE(media::testing::HoldsRun(played, expected)) << "the audio from its start was not played as decoded afresh";
    // libgsm's samples are 13 bits shifted up by 3: full scale is 32760 and -32768.
    constexpr int kFullScale = 32760;
    // Any sample at or beyond full scale counts as clipped; none may appear after the seek.
    EXPECT_EQ(std::count_if(played.begin(), played.end(), [](int16_t s) { return std::abs(s) >= kFullScale; }), 0)
        << "samples clipped at full scale";
}

// Sets Server, ChannelID and then When to play from five seconds into the peer's recording. It
// then puts an encrypted token and checks the peer streamed from the token's time on its token
// port.
TEST_F(NetlistenPlayerTest, ServerPlaybackPlaysThePeersAudioFromWhenAndFromAToken) {
    platform::dshow::SetSystemClockRateForTesting(20.0);
    StartPeer();
    player_ = NewPlayer();
    const std::string recording = recorder::ToneSweepAudio(60);
    // What the null device heard holds libgsm's decode of the recording from that time (a stream
    // switched to may follow the tail of the one before).
    const auto expectFrom = [&](LONGLONG time, size_t samples) {
        SCOPED_TRACE((time - kPeerStart) / kSecond);
        // The frame index at `time` selects the recording's bytes; 200 frames are decoded but only
        // the first `samples` are required.
        const size_t frame = static_cast<size_t>(recorder::FrameAt(kPeerStart, time));
        const std::vector<int16_t> whole = media::testing::DecodeGsm(recording.substr(frame * 33, 200 * 33));
        const std::vector<int16_t> expected(whole.begin(), whole.begin() + static_cast<long>(samples));
        std::vector<int16_t> played;
        EXPECT_TRUE(WaitUntil([&] {
            auto more = TakePcm();
            played.insert(played.end(), more.begin(), more.end());
            // std::search wants the expected samples as a contiguous run anywhere in what was
            // heard, since a stream switched to may be preceded by other audio.
            return std::search(played.begin(), played.end(), expected.begin(), expected.end()) != played.end();
        })) << played.size() << " samples heard";
    };

    // Server and ChannelID only store; putting When is what starts the play.
    ASSERT_EQ(Put(player_, u"Server", PeerHost()).hr, S_OK);
    ASSERT_EQ(Put(player_, u"ChannelID", I4(7)).hr, S_OK);
    CallResult r = Put(player_, u"When", Date(DateOf(kPeerStart + 5 * kSecond)));
    ASSERT_EQ(r.hr, S_OK) << r.error;
    // 360 is the duration the player reports once a server play starts without an explicit length.
    EXPECT_TRUE(Get(player_, u"duration").value == I4(360));
    // 160 samples per GSM frame, so 16000 samples is the first 100 frames from the five-second
    // mark.
    expectFrom(kPeerStart + 5 * kSecond, 160 * 100);

    // A token for the injected now: the peer streams from the time sealed in it, on the port
    // that takes tokens.
    const LONGLONG now = kPeerStart + 20 * kSecond;
    // The injected clock returns UTC ticks for `now` converted from local time, since the zone
    // conversion reads the clock as well.
    const FILETIME utcNow = platform::TicksToFileTime(nfutil::LocalToUtc(now));  // the zone reads the clock too
    // The token's sealed time is judged against this clock. It is injected only around the put and
    // reset at 329 before any assertion can leave the test early with it still set.
    platform::SetClockForTesting([utcNow] { return utcNow; });
    const std::string token = peer_->Token(7, now);
    r = Put(player_, u"EncryptedWhen", CComVariant(platform::Utf8ToUtf16(token).c_str()));
    platform::ResetClockForTesting();
    ASSERT_EQ(r.hr, S_OK) << r.error;
    EXPECT_TRUE(WaitUntil([&] { return StreamsByToken(*peer_, now); }));
    // Discards the earlier stream's sound so TakeSoundWithin can only succeed on audio from the
    // token play.
    TakePcm();
    EXPECT_TRUE(TakeSoundWithin());
}

// With a ManualClock as the graph's reference clock, When advances only by the time the clock is
// moved while playing. It stays put over a pause and carries on from the same point after resume.
TEST_F(NetlistenPlayerTest, PauseAndResumeKeepWhenContinuous) {
    StartPeer();
    player_ = NewPlayer();
    ManualClock clock;
    CComPtr<INetlistenTesting> testing;
    ASSERT_EQ(player_.QueryInterface(&testing), S_OK);
    // The clock is installed before the play so the graph built by SetPlaySource runs on it.
    ASSERT_EQ(testing->SetReferenceClock(&clock), S_OK);
    const DATE start = DateOf(kPeerStart + 5 * kSecond);
    ASSERT_EQ(Call(player_, u"SetPlaySource", {PeerHost(), I4(7), Date(start), I4(60), CComVariant(u"")}).hr,
              S_OK);
    const auto when = [&] {
        const CallResult r = Get(player_, u"When");
        EXPECT_EQ(r.hr, S_OK) << r.error;
        // DATE counts days, so the difference times 86400 is seconds. llround absorbs floating
        // error, so 10 s reads back as exactly 10.
        return std::llround((r.value.date - start) * 86400);  // seconds after the start
    };
    EXPECT_EQ(when(), 0);
    clock.Advance(10 * kSecond);
    EXPECT_EQ(when(), 10);
    // Five seconds of clock movement while paused must not show in When.
    ASSERT_EQ(Put(player_, u"Paused", CComVariant(true)).hr, S_OK);
    clock.Advance(5 * kSecond);
    EXPECT_EQ(when(), 10);
    // Resuming must not jump When by the paused interval; it continues from 10 and reaches 13
    // three seconds later.
    ASSERT_EQ(Put(player_, u"Paused", CComVariant(false)).hr, S_OK);
    EXPECT_EQ(when(), 10);
    clock.Advance(3 * kSecond);
    EXPECT_EQ(when(), 13);
    // The graph's filters hold the clock until the player is gone.
    testing.Release();
    ReleaseWithin(player_);
}

// Memory, then server, then memory again on one object. Each switch must rebuild the graph, and
// the server state must appear and vanish with the server source.
TEST_F(NetlistenPlayerTest, MemoryThenServerThenMemoryRebuildsTheGraph) {
    platform::dshow::SetSystemClockRateForTesting(50.0);
    StartPeer();
    player_ = NewPlayer();
    ASSERT_EQ(Call(player_, u"SetBstrPlaySource", {Bytes(Sweep(100))}).hr, S_OK);
    EXPECT_EQ(Get(player_, u"When").error, "Playback not initialized yet!");
    ASSERT_EQ(Call(player_, u"SetPlaySource", {PeerHost(), I4(42), Date(DateOf(kPeerStart)), I4(30), CComVariant(u"")}).hr,
              S_OK);
    EXPECT_EQ(Get(player_, u"When").hr, S_OK);
    EXPECT_TRUE(Get(player_, u"ChannelID").value == I4(42));
    const std::string audio = Sweep(200);
    ASSERT_EQ(Call(player_, u"SetBstrPlaySource", {Bytes(audio)}).hr, S_OK);
    EXPECT_EQ(Get(player_, u"When").error, "Playback not initialized yet!");
    // The last memory play pauses by itself at its end; only then is all of its sound collected.
    ASSERT_TRUE(WaitUntil([&] { return Get(player_, u"Paused").value == CComVariant(true); }));
    // The last play's sound ends what the null device heard.
    const std::vector<int16_t> expected = media::testing::DecodeGsm(audio);
    const std::vector<int16_t> played = TakePcm();
    ASSERT_GE(played.size(), expected.size());
    // Only the tail is compared: earlier plays' sound comes first in the buffer, and the final
    // play's decode must be exactly its last samples.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.end() - static_cast<long>(expected.size())));
}

}  // namespace
}  // namespace netlistentest

namespace netlistentest {
namespace {

// Calls the custom interface directly with nulls and malformed arrays a script engine could pass.
// Each must get an HRESULT or text rather than a crash.
TEST_F(NetlistenPlayerTest, BadScriptInputGivesTheTextsAndNoCrash) {
    player_ = NewPlayer();
    CComPtr<ISonitrakNetlisten> direct;
    ASSERT_EQ(player_.QueryInterface(&direct), S_OK);

    // NULL strings.
    EXPECT_EQ(direct->SetBstrPlaySource(nullptr), E_INVALIDARG);
    // A null server is accepted but stored as unset, so the getter still reports it as not set.
    EXPECT_EQ(direct->put_Server(nullptr), S_OK);
    EXPECT_EQ(Get(player_, u"Server").error, "Server not set yet!");
    EXPECT_EQ(direct->put_VideoWindowTitle(nullptr), S_OK);
    // A null title reads back as an empty string.
    EXPECT_TRUE(Get(player_, u"VideoWindowTitle").value == CComVariant(u""));
    EXPECT_EQ(direct->SetPlaySource(nullptr, 7, 46000, 10, nullptr), E_INVALIDARG);
    CComBSTR stations;
    // GetStationsFromRecorder fails with E_FAIL for a null server.
    EXPECT_EQ(direct->GetStationsFromRecorder(nullptr, &stations), E_FAIL);
    LONG port = -1;
    // TestSockets with a null server still succeeds; 4011 is the port the test requires back.
    EXPECT_EQ(direct->TestSockets(nullptr, VARIANT_FALSE, &port), S_OK);
    EXPECT_EQ(port, 4011);

    // Arrays that are not one dimension of bytes, and a NULL one.
    SAFEARRAYBOUND bounds[2] = {{40, 0}, {2, 0}};
    // A two-dimensional byte array is refused even though its element type is right.
    SAFEARRAY* twoDimensions = SafeArrayCreate(VT_UI1, 2, bounds);
    EXPECT_EQ(direct->SetArrayPlaySource(twoDimensions), E_INVALIDARG);
    SafeArrayDestroy(twoDimensions);
    // A one-dimensional array of longs is refused for its element type, by both the memory and the
    // encrypted-array calls.
    SAFEARRAY* longs = SafeArrayCreateVector(VT_I4, 0, 40);
    EXPECT_EQ(direct->SetArrayPlaySource(longs), E_INVALIDARG);
    EXPECT_EQ(direct->SetPlaySourceEncryptedArray(CComBSTR(u"h"), 7, 46000, 10, longs), E_INVALIDARG);
    SafeArrayDestroy(longs);
    EXPECT_EQ(direct->SetArrayPlaySource(nullptr), E_INVALIDARG);
    // A null byte pointer is refused with E_POINTER whatever the length, negative included.
    EXPECT_EQ(direct->SetPlaySourceEncryptedBytes(CComBSTR(u"h"), 7, 46000, 10, nullptr, 5), E_POINTER);
    EXPECT_EQ(direct->SetPlaySourceEncryptedBytes(CComBSTR(u"h"), 7, 46000, 10, nullptr, -1), E_POINTER);

    // A date without a calendar reading.
    const CallResult nan = Call(player_, u"SetPlaySource",
                                {CComVariant(u"h"), I4(7), Date(std::nan("")), I4(10), CComVariant(u"")});
    // A NaN date has no calendar reading. It is refused with the fetch-failure text, where the
    // dashes stand in the time's place.
    EXPECT_EQ(nan.hr, E_INVALIDARG);
    EXPECT_EQ(nan.error,
              "Could not retrieve audio from h for station 7 at ---------  --------.  This is most likely an "
              "intermittent network issue.");

    // Odd byte counts play their whole frames: 34 bytes are one frame, no whole second.
    EXPECT_EQ(Call(player_, u"SetBstrPlaySource", {Bytes(Sweep(1) + "x")}).hr, S_OK);
    // The trailing byte after one whole frame is dropped and the play is accepted. One frame
    // rounds down to 0 seconds.
    EXPECT_TRUE(Get(player_, u"duration").value == I4(0));
}

}  // namespace
}  // namespace netlistentest

namespace netlistentest {
namespace {

// A script's request bytes reach the recorder only as far as the array it hands over holds them.
TEST_F(NetlistenPlayerTest, ScriptRequestBytesAreBoundedByTheArrayTheyComeIn) {
    // Each refused row offers fewer bytes than the length it claims, and none may produce a
    // request at the peer. The accepted call sends exactly `length` bytes of a longer array.
    StartPeer();
    player_ = NewPlayer();
    const LONGLONG time = kPeerStart + 5 * kSecond;
    const std::string token = peer_->Token(7, time);
    // A single byte passed by reference: only one byte exists behind the pointer, whatever the
    // length says.
    BYTE one = 0x41;
    CComVariant byReference;
    byReference.vt = VT_UI1 | VT_BYREF;
    byReference.pbVal = &one;
    // Counts token requests the peer read on its token port. The number shows whether any refused
    // row reached the recorder.
    const auto tokenRequests = [&] {
        int n = 0;
        for (const auto& line : peer_->Log()) n += line.port == 4010 && line.what.starts_with("request ");
        return n;
    };
    struct Row {
        const char* what;
        CComVariant bytes;
        LONG length;
    };
    // Each row pairs a byte source with a length it cannot satisfy. The fourth row has an empty
    // variant with a positive length.
    const Row refused[] = {
        {"one byte by reference, a longer length", byReference, 64},
        {"an array shorter than the length", Array(token), static_cast<LONG>(token.size()) + 64},
        {"a negative length", Array(token), -1},
        {"no array, a length", CComVariant(), 8},
    };
    // Each row is only required to fail; the texts are not pinned.
    for (const Row& row : refused) {
        SCOPED_TRACE(row.what);
        const CallResult r = Call(player_, u"SetPlaySourceEncryptedBytes",
                                  {PeerHost(), I4(7), Date(DateOf(time)), I4(10), row.bytes, I4(row.length)});
        EXPECT_TRUE(FAILED(r.hr)) << r.error;
    }
    // A request the peer read is in its log before it closes the connection, so before a fetch
    // could fail on the token.
    EXPECT_EQ(tokenRequests(), 0) << "bytes from past the caller's buffer reached the recorder";
    // The array's first `length` bytes go, and nothing of what the rows above named.
    const CallResult played = Call(player_, u"SetPlaySourceEncryptedBytes",
                                   {PeerHost(), I4(7), Date(DateOf(time)), I4(10), Array(token + "tail"),
                                    I4(static_cast<LONG>(token.size()))});
    // The token followed by "tail" with the token's length: only the token is sent, so the peer
    // can still parse it and stream from `time`.
    ASSERT_EQ(played.hr, S_OK) << played.error;
    EXPECT_TRUE(WaitUntil([&] { return StreamsByToken(*peer_, time); }));
    // Exactly one request reached the peer in the whole test: the accepted call's, none from the
    // refused rows.
    EXPECT_EQ(tokenRequests(), 1);
}

// A storyboard whose last release waits until the test lets it go, as the real one waits for its
// thread (a fetch from a silent server, a message box).
class SlowToLetGoStoryboard final : public IFramestrip {
public:
    // Answers IUnknown, IDispatch and IFramestrip with the same pointer and takes a reference for
    // the caller. The out pointer is cleared first so a refused query leaves null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IFramestrip) return E_NOINTERFACE;
        *ppv = static_cast<IFramestrip*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // Reaching zero does not delete the object. It signals Releasing and then blocks the releasing
    // thread for up to 20 s until LetGo, so the test can observe the player during a slow release.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            releasing_.set_value();
            letGo_.wait_for(std::chrono::seconds(20));
        }
        return left;
    }
    // IDispatch is only stubbed; the player is expected to call IFramestrip methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP SetSource(BSTR, BSTR) override { return S_OK; }
    STDMETHODIMP Display(LONGLONG) override { return S_OK; }
    STDMETHODIMP SetMemorySource(BSTR) override { return S_OK; }
    // The getters answer fixed values and refuse null out pointers with E_POINTER.
    STDMETHODIMP get_NowIsUpperLeft(VARIANT_BOOL* pVal) override { return pVal ? (*pVal = VARIANT_FALSE, S_OK) : E_POINTER; }
    STDMETHODIMP put_NowIsUpperLeft(VARIANT_BOOL) override { return S_OK; }
    STDMETHODIMP get_ShrinkBigImagesTo320x240(VARIANT_BOOL* pVal) override {
        return pVal ? (*pVal = VARIANT_TRUE, S_OK) : E_POINTER;
    }
    STDMETHODIMP put_ShrinkBigImagesTo320x240(VARIANT_BOOL) override { return S_OK; }

    // get_future may be taken only once, so Releasing is meant to be called once per object.
    std::future<void> Releasing() { return releasing_.get_future(); }
    void LetGo() { letGoPromise_.set_value(); }

private:
    // Starts at 1 for the creator's reference.
    std::atomic<ULONG> refs_{1};
    std::promise<void> releasing_;
    std::promise<void> letGoPromise_;
    // Declared after letGoPromise_, so that promise already exists when this initializer takes its
    // future. The shared form lets Release wait on it by const reference.
    std::shared_future<void> letGo_ = letGoPromise_.get_future().share();
};

// While turning the framestrip off blocks in the storyboard's last release, another thread's
// getter must still answer within five seconds.
TEST_F(NetlistenPlayerTest, ThePlayerAnswersWhileItLetsTheStoryboardGo) {
    player_ = NewPlayer();
    CComPtr<INetlistenTesting> testing;
    ASSERT_EQ(player_.QueryInterface(&testing), S_OK);
    // Heap-allocated because its lifetime must outlast the player's release of it; the test
    // deletes it only after LetGo and the setter's return.
    auto* storyboard = new SlowToLetGoStoryboard;  // deleted below, once its release is done
    std::future<void> releasing = storyboard->Releasing();
    ASSERT_EQ(testing->SetStoryboard(storyboard), S_OK);
    // Counting on SetStoryboard to have taken its own reference, this drops the creator's one,
    // leaving the player's as the last.
    storyboard->Release();  // the player holds the only reference
    EXPECT_TRUE(Get(player_, u"UseFramestrip").value == CComVariant(true));

    // Runs on its own thread because the put blocks inside Release until LetGo.
    auto off = std::async(std::launch::async, [&] { return Put(player_, u"UseFramestrip", CComVariant(false)).hr; });
    // Ready here means the player's release has begun and is now parked in the storyboard.
    ASSERT_EQ(releasing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto answer = std::async(std::launch::async, [&] { return Get(player_, u"duration").hr; });
    // The five-second bound on the getter is under the storyboard's 20-second wait, so a getter
    // queued behind the release would be caught.
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "a getter waited for the storyboard's release";
    // Unblocks the release before get() so neither future waits out its limit.
    storyboard->LetGo();
    EXPECT_EQ(off.get(), S_OK);
    EXPECT_EQ(answer.get(), S_OK);
    delete storyboard;
}

// A render failure must leave no graph behind. Paused=false then has nothing to run, and the next
// play builds a new graph on a working backend.
TEST_F(NetlistenPlayerTest, AGraphThatCannotRenderIsNotKeptAndTheNextPlayBuildsAgain) {
    platform::dshow::SetSystemClockRateForTesting(50.0);
    player_ = NewPlayer();
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Absent);
    const CallResult failed = Call(player_, u"SetBstrPlaySource", {Bytes(Sweep(100))});
    // The null backend is restored before any assertion, so a failed check cannot leave later
    // plays and TearDown without audio.
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
    EXPECT_TRUE(FAILED(failed.hr));
    EXPECT_EQ(failed.error, "Could not render graph!  No audio device?");
    // E_FAIL here shows no graph was kept from the failed build.
    EXPECT_EQ(Put(player_, u"Paused", CComVariant(false)).hr, E_FAIL);  // no graph
    const std::string audio = Sweep(100);
    ASSERT_EQ(Call(player_, u"SetBstrPlaySource", {Bytes(audio)}).hr, S_OK);
    std::vector<int16_t> played;
    const std::vector<int16_t> expected = media::testing::DecodeGsm(audio);
    EXPECT_TRUE(WaitUntil([&] {
        auto more = TakePcm();
        played.insert(played.end(), more.begin(), more.end());
        return played.size() >= expected.size();
    }));
    EXPECT_EQ(played, expected);
}

TEST_F(NetlistenPlayerTest, ServerPlaybackWithoutTheSocketFactoryFailsWithItsText) {
    StartPeer();
    // Removing the factory's registration makes the player's creation of the socket factory fail
    // for this test.
    ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, kSocketFactoryProgId), ERROR_SUCCESS);
    player_ = NewPlayer();
    const CallResult r =
        Call(player_, u"SetPlaySource", {PeerHost(), I4(7), Date(DateOf(kPeerStart)), I4(30), CComVariant(u"")});
    // The failure surfaces as E_FAIL with a description containing "factory error".
    EXPECT_EQ(r.hr, E_FAIL);
    EXPECT_NE(r.error.find("factory error"), std::string::npos) << r.error;
    // No graph was left running by the refused play.
    EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(true));  // nothing runs
}

// A new Server value stops the play unless it equals the stored name ignoring letter case. A new
// ChannelID stops it as well.
TEST_F(NetlistenPlayerTest, ServerNameInOtherLetterCaseKeepsPlayingAnotherStops) {
    StartPeer();
    player_ = NewPlayer();
    ASSERT_EQ(Call(player_, u"SetPlaySource", {PeerHost(), I4(7), Date(DateOf(kPeerStart)), I4(30), CComVariant(u"")}).hr,
              S_OK);
    EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(false));
    // "PEER" differs from PeerHost's value beyond case, so the play stops and "PEER" becomes the
    // stored name.
    ASSERT_EQ(Put(player_, u"Server", CComVariant(u"PEER")).hr, S_OK);  // a different name: stops
    EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(true));
    ASSERT_EQ(Put(player_, u"Paused", CComVariant(false)).hr, S_OK);
    // Compared against the stored "PEER", "peer" differs only in case, so the resumed play keeps
    // running.
    ASSERT_EQ(Put(player_, u"Server", CComVariant(u"peer")).hr, S_OK);  // same name, other case
    EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(false));
    ASSERT_EQ(Put(player_, u"ChannelID", I4(42)).hr, S_OK);  // another station: stops
    EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(true));
}

}  // namespace
}  // namespace netlistentest

namespace netlistentest {
namespace {

// The player on the product's own sound output (SDL), as a machine with and without one has it.
class NetlistenSoundOutputTest : public NetlistenTest {
protected:
    // A file in the per-test scratch directory that SDL's disk output writes raw samples to.
    std::filesystem::path Output() const { return scratch_.path() / "sound" / "heard.raw"; }
    void UseDiskOutput() {
        std::filesystem::create_directories(Output().parent_path());
        // The choice is kept in output_ for the rest of the test, and the directory is created
        // first for SDL to write into.
        output_.emplace(media::testing::UseSdlDiskOutput(Output()));
    }
    // Waits until SDL's file holds what libgsm decodes of the frames.
    bool Heard(const std::string& frames) {
        const std::vector<int16_t> expected = media::testing::DecodeGsm(frames);
        // Rereads the whole file on each poll, so it passes once the decoded run appears anywhere
        // in what SDL has written.
        return WaitUntil([&] { return media::testing::HoldsRun(media::testing::ReadPcm(Output()), expected); });
    }
    CallResult PlayFromPeer(int seconds) {
        return Call(player_, u"SetPlaySource",
                    {PeerHost(), I4(7), Date(DateOf(kPeerStart + 5 * kSecond)), I4(seconds), CComVariant(u"")});
    }
    // libgsm's decode of the peer's recording from 5 s on, for `frames` frames.
    static std::string PeerFrames(int frames) {
        // The frame index at five seconds after the peer's start; the bytes are cut from there, 33
        // per frame.
        const size_t first = static_cast<size_t>(recorder::FrameAt(kPeerStart, kPeerStart + 5 * kSecond));
        return recorder::ToneSweepAudio(60).substr(first * 33, static_cast<size_t>(frames) * 33);
    }

    // One way to play, for tables of them.
    struct Play {
        const char* what;
        std::function<CallResult()> play;
    };

    testsupport::TempDir scratch_;
    std::optional<media::testing::SoundOutputChoice> output_;
};

TEST_F(NetlistenSoundOutputTest, MemoryAndServerPlaysWriteTheDecodedRecordingToTheSoundOutput) {
    // A slower rate than the null-device tests, so SDL's disk output keeps up with the play.
    platform::dshow::SetSystemClockRateForTesting(4.0);
    StartPeer();
    UseDiskOutput();
    player_ = NewPlayer();
    const std::string audio = Sweep(110);  // two seconds
    ASSERT_EQ(Call(player_, u"SetArrayPlaySource", {Array(audio)}).hr, S_OK);
    EXPECT_TRUE(Heard(audio)) << media::testing::ReadPcm(Output()).size() << " samples written";

    const CallResult server = PlayFromPeer(2);
    ASSERT_EQ(server.hr, S_OK) << server.error;
    // 100 frames from the five-second mark are checked against a two-second server play.
    EXPECT_TRUE(Heard(PeerFrames(100))) << media::testing::ReadPcm(Output()).size() << " samples written";
}

TEST_F(NetlistenSoundOutputTest, WithoutASoundOutputEveryPlayFailsWithTheRenderText) {
    StartPeer();
    // Held in noOutput so no sound output is available for the whole test.
    const auto noOutput = media::testing::UseNoSoundOutput();
    player_ = NewPlayer();
    const char* const kText = "Could not render graph!  No audio device?";

    CComPtr<ISonitrakNetlisten> direct;
    ASSERT_EQ(player_.QueryInterface(&direct), S_OK);
    SAFEARRAY* array = ByteArray(Sweep(100));
    // A direct call returns the HRESULT only; the description is read from the thread's error info
    // at 666, the same text a script sees.
    EXPECT_EQ(direct->SetArrayPlaySource(array), VFW_E_NO_AUDIO_HARDWARE);
    SafeArrayDestroy(array);
    EXPECT_EQ(sockettest::TakeErrorInfo().description, kText);

    // Memory, server and a When put each build a graph and must all fail with the same HRESULT and
    // text, leaving the player paused.
    const Play plays[] = {
        {"memory", [&] { return Call(player_, u"SetBstrPlaySource", {Bytes(Sweep(100))}); }},
        {"server", [&] { return PlayFromPeer(10); }},
        {"When", [&] { return Put(player_, u"When", Date(DateOf(kPeerStart + 5 * kSecond))); }},
    };
    for (const auto& play : plays) {
        SCOPED_TRACE(play.what);
        const CallResult r = play.play();
        EXPECT_EQ(r.hr, VFW_E_NO_AUDIO_HARDWARE);
        EXPECT_EQ(r.error, kText);
        EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(true));
    }
}

TEST_F(NetlistenSoundOutputTest, AnOutputGoneSinceTheGraphWasBuiltFailsThePlay) {
    StartPeer();
    UseDiskOutput();
    player_ = NewPlayer();
    const Play plays[] = {
        {"memory", [&] { return Call(player_, u"SetBstrPlaySource", {Bytes(Sweep(20))}); }},
        {"server", [&] { return PlayFromPeer(1); }},
    };
    // Each row plays once with the disk output present, which builds a graph. It then plays again
    // with the output gone, and that run must fail.
    for (const auto& play : plays) {
        SCOPED_TRACE(play.what);
        ASSERT_EQ(play.play().hr, S_OK);  // builds the graph on the output
        // Held in `gone` for the rest of this row, so the second play meets a graph built on an
        // output that no longer exists.
        const auto gone = media::testing::UseNoSoundOutput();
        const CallResult r = play.play();
        EXPECT_EQ(r.hr, VFW_E_NO_AUDIO_HARDWARE);
        // The run step's text, not the render one: the graph was already built and fails only when
        // started.
        EXPECT_EQ(r.error, "Could not run graph!  No audio device?");
        EXPECT_TRUE(Get(player_, u"Paused").value == CComVariant(true));
    }
}

}  // namespace
}  // namespace netlistentest
