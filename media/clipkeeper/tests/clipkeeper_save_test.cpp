// Saves through Clipkeeper's script interface against the recorder peer.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>

#include "clipkeeper_fixture.h"
#include "mediatest/gsm_material.h"
#include "recorder_peer/recording.h"
#include "utf.h"
#include "wavfile.h"
#include "wineventlog.h"
#include "winreg.h"

namespace clipkeepertest {
namespace {

using streamtaptest::kSecond;
using streamtaptest::kStart;

// What a save that ran out of time fails with.
constexpr HRESULT kSaveTimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// Every single save starts five kSecond steps past kStart. It runs for kSeconds, so SaveAs asks by
// default for the span from kFrom to kFrom + 4 × kSecond.
constexpr LONGLONG kFrom = kStart + 5 * kSecond;
constexpr int kSeconds = 4;

// Parses the wave header of a file held in memory. ReadWaveLayout pulls bytes through the
// callback, passing an offset, a buffer and a count. A failed parse is only flagged by EXPECT, and
// the layout is still returned, so later checks run against it.
platform::dshow::WaveLayout LayoutOf(const std::string& file) {
    platform::dshow::WaveLayout layout;
    const HRESULT hr = platform::dshow::ReadWaveLayout(file.size(), [&](uint64_t at, void* b, size_t n) {
        // Copies only what the file still holds. For a 100-byte file, a read of 16 at offset 90
        // gets 10 bytes and a read at 120 gets 0, which ends the read instead of running past the
        // string.
        const size_t k = at < file.size() ? std::min<size_t>(n, file.size() - static_cast<size_t>(at)) : 0;
        std::memcpy(b, file.data() + at, k);
        return k;
    }, &layout);
    EXPECT_EQ(hr, S_OK);
    return layout;
}

// Keeps just the data chunk, from dataOffset for dataBytes. Comparing this against the peer's raw
// audio ignores any difference in the header.
std::string Sound(const std::string& file) {
    const auto layout = LayoutOf(file);
    return file.substr(static_cast<size_t>(layout.dataOffset), static_cast<size_t>(layout.dataBytes));
}

// The stills written for the name (x_0001.jpg, ...), in order.
std::vector<std::string> Stills(const std::filesystem::path& folder, const std::string& base) {
    std::vector<std::string> stills;
    // Numbering starts at 1 and stops at the first missing file, so a gap hides every still after
    // it.
    for (int i = 1;; ++i) {
        char name[64];
        // For example, base "day" and i = 3 give "day_0003.jpg".
        std::snprintf(name, sizeof name, "%s_%04d.jpg", base.c_str(), i);
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return stills;
        std::stringstream all;
        all << in.rdbuf();
        stills.push_back(all.str());
    }
}

// Every still is byte for byte one the peer made, in recording order without gaps.
void ExpectPeerStills(const std::vector<std::string>& stills, size_t count) {
    // ASSERT in this void helper returns from the helper only, and the calling test goes on with
    // the failure recorded.
    ASSERT_EQ(stills.size(), count);
    int previous = -1;
    for (const auto& jpeg : stills) {
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        ASSERT_TRUE(recorder::DecodeJpeg(jpeg, &rgb, &width, &height));
        // The index read back from the decoded pixels is used to rebuild that JPEG, and the bytes
        // must match exactly. Indexes must also rise by one from still to still, so a dropped or
        // repeated still fails.
        const int index = recorder::StillIndex(rgb, width, height);
        EXPECT_EQ(jpeg, recorder::MakeStill(index, width, height));
        if (previous >= 0) {
            EXPECT_EQ(index, previous + 1);
        }
        previous = index;
    }
}

// Probes one stream kind, "v" or "a", and returns its codec name and sample rate as one compact
// line without a section prefix. For example, audio gives "codec_name=pcm_s16le|sample_rate=8820".
std::string Probe(const std::string& file, const char* stream) {
    return Shell(std::string("ffprobe -v quiet -select_streams ") + stream +
                                 " -show_entries stream=codec_name,sample_rate -of compact=p=0 '" + file + "'");
}

class ClipkeeperSave : public ClipkeeperTest {
protected:
    // Passes the host, channel 7, the start and end dates, and a name placed in the test folder by
    // Path. The tests pick the output kind by extension: wav, jpg, avi or asf.
    CallResult SaveAs(const std::string& name, int seconds = kSeconds) {
        return Call(u"SaveAs", {Arg::Text(Host().m_str), Arg::Long(7), Arg::Date(DateOf(kFrom)),
                                Arg::Date(DateOf(kFrom + seconds * kSecond)), Arg::Text(Path(name))});
    }
    // The slack of a save's time bound, in the user's Clipkeeper key.
    static void SetSaveWaitSeconds(DWORD seconds) {
        // Creates or opens the key for writing under the current user and stores a DWORD. An
        // ASSERT failure here returns from this helper only.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Northfold\\Clipkeeper", 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, u"SaveWaitSeconds", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds),
                                 sizeof seconds),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

// The saved WAV must keep the GSM 6.10 format tag. Its data chunk must equal the peer's bytes for
// the same span, so the audio reaches the file without being transcoded.
TEST_F(ClipkeeperSave, WavHoldsThePeersFramesInGsmLayout) {
    StartPeer();
    const CallResult r = SaveAs("clip.WAV");
    ASSERT_EQ(r.hr, S_OK) << r.description;
    const std::string file = Read("clip.WAV");
    EXPECT_EQ(LayoutOf(file).Wave().wFormatTag, WAVE_FORMAT_GSM610);
    EXPECT_EQ(Sound(file), PeerAudio(kFrom, kSeconds));
}

TEST_F(ClipkeeperSave, TokenPlaylistSavesEachSegmentBetweenOneBeginAndEndRecord) {
    StartPeer();
    const LONGLONG starts[] = {kStart + 2 * kSecond, kStart + 20 * kSecond};
    const std::string tokens = peer_->Token(42, starts[0]) + peer_->Token(42, starts[1]);
    // The count is taken before the call, so only records this save adds are examined.
    const size_t earlier = platform::ReadEventLog().size();  // the log is the test program's
    // The tokens are two sealed requests joined byte after byte, one per segment, with durations
    // of 2 and 3 seconds.
    const CallResult r = Call(u"SaveEncryptedArrayPlaylistAs",
                              {Arg::Text(Host().m_str), Arg::Long(0), Arg::Dates({DateOf(starts[0]), DateOf(starts[1])}),
                               Arg::Longs({2, 3}), Arg::Text(Path("list.wav")), Arg::Bytes(tokens)});
    ASSERT_EQ(r.hr, S_OK) << r.description;
    EXPECT_EQ(Sound(Read("list.wav")), PeerAudio(starts[0], 2) + PeerAudio(starts[1], 3));

    std::vector<platform::EventLogRecord> records;
    const auto log = platform::ReadEventLog();
    // Only records whose first string mentions the saver are kept. There must be exactly two: one
    // begin and one finish.
    for (auto record = log.begin() + static_cast<long>(earlier); record != log.end(); ++record)
        if (!record->strings.empty() && record->strings[0].find("Clipkeeper") != std::string::npos) records.push_back(*record);
    ASSERT_EQ(records.size(), 2u);
    // The capture group holds the 36-character invocation id. The pattern also requires the
    // server, channel 0, the file name, and the durations 2 and 3 on their own lines.
    const std::regex begin("Clipkeeper begin invocation ([0-9a-f-]{36}) server " + peer_->address() +
                           "  channel 0  file .*list\\.wav  Times and Durations:\r\n.+    2\r\n.+    3");
    std::smatch id;
    ASSERT_TRUE(std::regex_match(records[0].strings[0], id, begin)) << records[0].strings[0];
    EXPECT_EQ(records[0].type, EVENTLOG_INFORMATION_TYPE);
    EXPECT_EQ(records[0].source, "SonitrakClipkeeper.cpp line 330");
    // rfind at position 0 is a prefix test: the finish record must carry the same id as the begin
    // record.
    EXPECT_EQ(records[1].strings[0].rfind("Clipkeeper finished invocation " + id[1].str() + " server ", 0), 0u);
    EXPECT_EQ(records[1].source, "SonitrakClipkeeper.cpp line 429");
}

// A strict peer: the next segment's connection opens only once the last one is closed, and
// every chunk asked is read.
TEST_F(ClipkeeperSave, APlaylistSaveHoldsOneConnectionAtATime) {
    // After the save, WaitAllClosed confirms every connection was closed. StrictBreaches lists
    // anything the strict peer saw break its rules, and the list must be empty.
    StartPeer({"--strict"});
    const LONGLONG starts[] = {kStart + 2 * kSecond, kStart + 20 * kSecond};
    const CallResult r = Call(u"SaveArrayPlaylistAs",
                              {Arg::Text(Host().m_str), Arg::Long(7), Arg::Dates({DateOf(starts[0]), DateOf(starts[1])}),
                               Arg::Longs({2, 3}), Arg::Text(Path("list.wav"))});
    ASSERT_EQ(r.hr, S_OK) << r.description;
    EXPECT_EQ(Sound(Read("list.wav")), PeerAudio(starts[0], 2) + PeerAudio(starts[1], 3));
    EXPECT_TRUE(peer_->WaitAllClosed());
    EXPECT_EQ(peer_->StrictBreaches(), std::vector<std::string>{});
}

TEST_F(ClipkeeperSave, RequestBytesAreTheBstrsStorageOddLengthsIncluded) {
    StartPeer();
    const std::string token = peer_->Token(42, kFrom);
    // Three requests are tried, and only the unaltered token may succeed.
    for (const std::string& bytes : {token, token + "x", std::string("abcde")}) {
        CComVariant request;
        request.vt = VT_BSTR;
        // SysAllocStringByteLen keeps the exact byte count, so odd lengths such as token + "x" or
        // the 5-byte "abcde" reach the saver intact. CComVariant frees the string when it goes out
        // of scope.
        request.bstrVal = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
        const CallResult r = Call(u"EncryptedSaveAs", {Arg::Text(Host().m_str), Arg{request}, Arg::Date(DateOf(kFrom)),
                                                        Arg::Long(kSeconds), Arg::Text(Path("token.wav"))});
        if (bytes == token) {
            ASSERT_EQ(r.hr, S_OK) << r.description;
            EXPECT_EQ(Sound(Read("token.wav")), PeerAudio(kFrom, kSeconds));
        } else {
            // The peer refuses a token it did not seal: the save fails, with the sound it lacks.
            EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << bytes.size();
            EXPECT_NE(r.description.find("Could not retrieve audio from"), std::string::npos) << r.description;
        }
    }
}

TEST_F(ClipkeeperSave, JpgStillsAreThePeersJpegsUnchanged) {
    StartPeer();
    const CallResult r = SaveAs("stills.jpg");
    ASSERT_EQ(r.hr, S_OK) << r.description;
    // One still is written per second, so 4 seconds give stills_0001.jpg to stills_0004.jpg.
    ExpectPeerStills(Stills(dir_.path(), "stills"), kSeconds);
}

TEST_F(ClipkeeperSave, AviAndAsfHoldMjpegVideoAndDecodedAudio) {
    StartPeer();
    for (const char* name : {"clip.avi", "clip.asf"}) {
        const CallResult r = SaveAs(name);
        ASSERT_EQ(r.hr, S_OK) << name << ": " << r.description;
        const std::string path = (dir_.path() / name).string();
        EXPECT_EQ(Probe(path, "v"), "codec_name=mjpeg") << name;
        // Both containers must carry MJPEG video and 16-bit PCM audio at 8820.
        EXPECT_EQ(Probe(path, "a"), "codec_name=pcm_s16le|sample_rate=8820") << name;
    }
}

TEST_F(ClipkeeperSave, AllWritesWavAviAndStillsFromOneFetch) {
    StartPeer();
    // Given "day.avi", this one call must write day.wav, day.avi and day_0001.jpg onward.
    const CallResult r = Call(u"EncryptedBytesSaveVideoAndStillsAs",
                              {Arg::Text(Host().m_str), Arg::Bytes(""), Arg::Long(0), Arg::Long(7),
                               Arg::Date(DateOf(kFrom)), Arg::Long(kSeconds), Arg::Text(Path("day.avi"))});
    ASSERT_EQ(r.hr, S_OK) << r.description;
    EXPECT_EQ(Sound(Read("day.wav")), PeerAudio(kFrom, kSeconds));
    EXPECT_EQ(Probe((dir_.path() / "day.avi").string(), "a"), "codec_name=pcm_s16le|sample_rate=8820");
    ExpectPeerStills(Stills(dir_.path(), "day"), kSeconds);
    // Exactly one connection is counted for each of 4011 and 4009, so all three outputs come from
    // a single fetch per connection.
    EXPECT_EQ(Connections(4011), 1u);
    EXPECT_EQ(Connections(4009), 1u);
}

TEST_F(ClipkeeperSave, ConvertToPcmGivesLibgsmsDecodeAsSoxReadsIt) {
    StartPeer();
    ASSERT_EQ(SaveAs("a.wav").hr, S_OK);
    // The converted file is written beside the source, as a_pcm.wav.
    const CallResult r = Call(u"ConvertToPCM", {Arg::Text(Path("a.wav"))});
    ASSERT_EQ(r.hr, S_OK) << r.description;
    // sox dumps the samples as raw signed 16-bit values, and od prints them as decimal shorts.
    // These are compared with the test's own GSM decode of the peer's audio.
    const std::string pcm = Shell("sox '" + (dir_.path() / "a_pcm.wav").string() + "' -t raw -e signed -b 16 - | od -An -v -td2");
    const auto expected = media::testing::DecodeGsm(PeerAudio(kFrom, kSeconds));
    std::istringstream in(pcm);
    std::vector<int16_t> read;
    // Each value is read as an int and then narrowed to int16_t.
    for (int v; in >> v;) read.push_back(static_cast<int16_t>(v));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(Shell("soxi -r '" + (dir_.path() / "a_pcm.wav").string() + "'"), "8820");
}

TEST_F(ClipkeeperSave, ACutStreamFailsTheSave) {
    // The peer closes its connection partway through the audio. The save must surface a dispatch
    // exception with a failing scode and a message naming the server and channel 7.
    StartPeer({"--close-after-audio", "2000"});
    const CallResult r = SaveAs("cut.wav");
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(FAILED(r.scode));
    EXPECT_NE(r.description.find("Could not retrieve audio from " + peer_->address() + " for channel 7 at "),
              std::string::npos)
        << r.description;
}

// Each of these once held its caller for ever; a slack of one second bounds them all in seconds.
TEST_F(ClipkeeperSave, AnAsfSaveIntoAFolderThatCannotBeWrittenFailsWithTheFilesError) {
    StartPeer();
    SetSaveWaitSeconds(1);
    // Creating a plain file named "plain" makes "plain/clip.asf" a path whose folder cannot exist.
    // The expected error is therefore path-not-found, and the message carries the path in UTF-8.
    std::ofstream(dir_.path() / "plain") << "a file, not a folder";
    const CallResult r = SaveAs("plain/clip.asf");
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.scode, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(r.description, "Could not write " + platform::Utf16ToUtf8(Path("plain/clip.asf")) +
                                 ": check that its folder exists and can be written.");
}

TEST_F(ClipkeeperSave, AStillsSaveWhoseVideoIsCutFails) {
    StartPeer({"--cut-block"});
    SetSaveWaitSeconds(1);
    const CallResult r = SaveAs("cut.jpg");
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(FAILED(r.scode));
    // The save must fail for the cut itself, not by running out its one-second bound.
    EXPECT_NE(r.scode, kSaveTimedOut);
}

TEST_F(ClipkeeperSave, ASaveWhoseServerFallsSilentFailsWhenItsBoundRunsOut) {
    StartPeer({"--stall-after", "0"});
    SetSaveWaitSeconds(1);  // one second of slack and twice the one second saved
    const CallResult r = SaveAs("silent.wav", 1);
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.scode, kSaveTimedOut);
    // The 3 in the message is the bound worked out from the slack and the span: 1 + 2 × 1.
    EXPECT_EQ(r.description, "Saving " + platform::Utf16ToUtf8(Path("silent.wav")) +
                                 " did not finish within 3 seconds: the server stopped sending.  Try again later.");
    EXPECT_TRUE(peer_->WaitAllClosed());  // the tear-down let the connection go
}

TEST_F(ClipkeeperSave, WithoutTheWavWriterWavAndConversionFailWhileStillsAndVideoWork) {
    StartPeer();
    // Unregisters the WAV writer for this test only.
    ASSERT_TRUE(RegisterModule("libnfwavdest.so", false));
    struct Reregister {
        // The destructor re-registers the module with the one-argument call. Because it runs even
        // when an ASSERT leaves the test early, later tests find the writer in place.
        ~Reregister() { RegisterModule("libnfwavdest.so"); }
    } reregister;
    CallResult r = SaveAs("a.wav");
    // A save and a conversion report the missing writer with different messages. The save also
    // returns the class-not-registered scode.
    EXPECT_EQ(r.description, "Could not create WAV Dest Filter");
    EXPECT_EQ(r.scode, REGDB_E_CLASSNOTREG);
    r = Call(u"ConvertToPCM", {Arg::Text(Path("a.wav"))});
    EXPECT_EQ(r.description, "Could not create Northfold Wav Dest Filter; NFWavDest.dll not present or not registered");
    EXPECT_EQ(SaveAs("a.jpg").hr, S_OK);
    EXPECT_EQ(Stills(dir_.path(), "a").size(), static_cast<size_t>(kSeconds));
    EXPECT_EQ(SaveAs("a.avi").hr, S_OK);
    EXPECT_EQ(Probe((dir_.path() / "a.avi").string(), "v"), "codec_name=mjpeg");
}

}  // namespace
}  // namespace clipkeepertest
