// NFWavDest between the WAV file source and the File Writer: what it writes reads back as the
// same sound with patched sizes; which inputs each mode takes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "../src/wavdest_filter.h"
#include "atlbase.h"
#include "capture.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_root.h"
#include "testsupport/unordered_thread.h"
#include "utf.h"
#include "wavfile.h"

namespace {

// Encodes a value lowest byte first, as RIFF fields are stored.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }
// Builds a minimal WAVE with just a fmt and a data chunk. For the 16-byte PCM format this matches
// the filter's own 44-byte header byte for byte.
std::string Riff(const std::string& fmt, const std::string& sound) {
    const std::string body = "fmt " + Le32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
                             Le32(static_cast<uint32_t>(sound.size())) + sound;
    return "RIFF" + Le32(static_cast<uint32_t>(4 + body.size())) + "WAVE" + body;
}
// PCM, mono, 8000 Hz, 16000 bytes per second, 2-byte blocks, 16 bits: the 16-byte format chunk
// with no cbSize.
const std::string kPcm16 = Le16(1) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
// GSM 06.10 (tag 0x31), mono, 33-byte blocks, ending with a zero cbSize, for 20 bytes in all.
const std::string kGsm = Le16(0x31) + Le16(1) + Le32(8820) + Le32(1819) + Le16(33) + Le16(16) + Le16(0);

class WavDestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Releasing the earlier filter, interface and graph lets a test call SetUp again for a
        // fresh filter in a fresh graph.
        mode_.Release();
        dest_.Release();
        graph_.Release();
        HRESULT hr = S_OK;
        // Made through CreateInstance rather than CoCreateInstance, so the test holds the C++
        // object and can call SetSoundLimit on it.
        CUnknown* made = wavdest::CWavDestFilter::CreateInstance(nullptr, &hr);
        ASSERT_EQ(hr, S_OK);
        filter_ = static_cast<wavdest::CWavDestFilter*>(made);
        // The interface returned here holds the reference that keeps filter_ alive.
        ASSERT_EQ(made->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&dest_)), S_OK);
        ASSERT_EQ(dest_.QueryInterface(&mode_), S_OK);
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        ASSERT_EQ(graph_->AddFilter(dest_, u"NFWavDest"), S_OK);
    }
    std::u16string Path(const char* name) { return platform::Utf8ToUtf16((dir_.path() / name).string()); }
    std::u16string Write(const char* name, const std::string& bytes) {
        std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Read(const char* name) {
        std::ifstream in(dir_.path() / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Pins are enumerated in GetPin order, so index 0 is the filter's input and 1 its output.
    CComPtr<IPin> Pin(IBaseFilter* f, int index) {
        CComPtr<IEnumPins> e;
        f->EnumPins(&e);
        e->Skip(static_cast<ULONG>(index));
        CComPtr<IPin> pin;
        e->Next(1, &pin, nullptr);
        return pin;
    }
    // Source file -> NFWavDest -> File Writer into `out`, run to the end.
    void Save(const std::u16string& source, const char* out) {
        Build(source, out);
        CComQIPtr<IMediaControl> control(graph_);
        ASSERT_EQ(control->Run(), S_OK);
        // EC_COMPLETE arrives only after Finish has delivered end of stream, so it means the final
        // header was written.
        long code = 0;
        ASSERT_EQ(CComQIPtr<IMediaEvent>(graph_)->WaitForCompletion(10000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        control->Stop();
    }
    // The same run while no file may grow past `room` bytes: the first event and its code.
    std::pair<long, HRESULT> SaveWithRoom(const std::u16string& source, const char* out, uint64_t room) {
        Build(source, out);
        CComQIPtr<IMediaControl> control(graph_);
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        {
            // The size limit is held until the first event arrives, so every write of the run
            // happens under it.
            testsupport::FileSizeLimit full(room);
            EXPECT_TRUE(full.set());
            EXPECT_EQ(control->Run(), S_OK);
            EXPECT_EQ(CComQIPtr<IMediaEvent>(graph_)->GetEvent(&code, &p1, &p2, 10000), S_OK);
        }
        control->Stop();
        // For EC_ERRORABORT, the first event parameter carries the failing HRESULT.
        return {code, static_cast<HRESULT>(p1)};
    }
    void Build(const std::u16string& source, const char* out) {
        CComPtr<IBaseFilter> file;
        ASSERT_EQ(graph_->AddSourceFilter(source.c_str(), u"src", &file), S_OK);
        CComPtr<IBaseFilter> writer;
        ASSERT_EQ(writer.CoCreateInstance(CLSID_FileWriter), S_OK);
        ASSERT_EQ(graph_->AddFilter(writer, u"writer"), S_OK);
        CComQIPtr<IFileSinkFilter2> sink(writer);
        ASSERT_EQ(sink->SetMode(AM_FILE_OVERWRITE), S_OK);
        ASSERT_EQ(sink->SetFileName(Path(out).c_str(), nullptr), S_OK);
        ASSERT_EQ(graph_->ConnectDirect(Pin(file, 0), Pin(dest_, 0), nullptr), S_OK);
        ASSERT_EQ(graph_->ConnectDirect(Pin(dest_, 1), Pin(writer, 0), nullptr), S_OK);
        // Without a reference clock, samples are not scheduled by their timestamps, which here are
        // byte offsets rather than times.
        CComQIPtr<IMediaFilter>(graph_)->SetSyncSource(nullptr);
    }

    testsupport::TempDir dir_;
    wavdest::CWavDestFilter* filter_ = nullptr;  // dest_ holds it
    CComPtr<IBaseFilter> dest_;
    CComPtr<IWavDestMode> mode_;
    CComPtr<IGraphBuilder> graph_;
};

TEST_F(WavDestTest, WritesTheInputsOwnFormatWithTheSizesOfTheWholeSound) {
    struct Case {
        const char* what;
        std::string fmt;
        std::string sound;
        std::string expected;  // the whole file
    } cases[] = {
        {"16-bit PCM, bigger than one buffer", kPcm16, std::string(150000, 'p'), Riff(kPcm16, std::string(150000, 'p'))},
        {"GSM frames", kGsm, std::string(33 * 200, 'g'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own filter and graph, because the previous one stays connected.
        SetUp();
        Save(Write("in.wav", Riff(c.fmt, c.sound)), "out.wav");
        const std::string out = Read("out.wav");
        if (!c.expected.empty()) {
            EXPECT_EQ(out, c.expected);
        }
        platform::dshow::WaveLayout layout;
        ASSERT_EQ(platform::dshow::ReadWaveLayout(out.size(), [&](uint64_t at, void* b, size_t n) {
            // Reads past the end yield 0 bytes, so the layout reader sees the real file length.
            const size_t k = at < out.size() ? std::min<size_t>(n, out.size() - at) : 0;
            std::memcpy(b, out.data() + at, k);
            return k;
        }, &layout), S_OK);
        // Even sound lengths get no pad, so the data chunk runs exactly to the end of the file.
        EXPECT_EQ(out.substr(static_cast<size_t>(layout.dataOffset)), c.sound);
        // The format tag is the first two bytes of the fmt chunk, little-endian.
        EXPECT_EQ(layout.Wave().wFormatTag, static_cast<WORD>(c.fmt[0] | (c.fmt[1] << 8)));
        EXPECT_EQ(out.size(), layout.dataOffset + c.sound.size());
    }
}

TEST_F(WavDestTest, SoundBeyondItsSizeLimitIsRefusedAndTheGraphAborts) {
    // 100000 lies below the 150000 bytes of sound, so some input sample must cross the limit.
    constexpr uint64_t kLimit = 100000;
    filter_->SetSoundLimit(kLimit);
    Build(Write("in.wav", Riff(kPcm16, std::string(150000, 'p'))), "out.wav");
    CComQIPtr<IMediaControl> control(graph_);
    ASSERT_EQ(control->Run(), S_OK);
    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(CComQIPtr<IMediaEvent>(graph_)->GetEvent(&code, &p1, &p2, 10000), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(static_cast<HRESULT>(p1), VFW_E_BUFFER_OVERFLOW);
    control->Stop();
    // At most the 44-byte header plus the permitted sound can have reached the file.
    EXPECT_LE(Read("out.wav").size(), 44 + kLimit);
}

TEST_F(WavDestTest, AFullDiskAtTheLastByteAbortsInsteadOfCompleting) {
    // GSM frames of 33 bytes leave an odd count: the pad byte is the file's last.
    const std::u16string in = Write("in.wav", Riff(kGsm, std::string(33 * 31, 'g')));
    Save(in, "whole.wav");
    const size_t whole = Read("whole.wav").size();
    SetUp();
    // Room for all but one byte lets every write succeed except the final pad, which Finish
    // reports as an abort.
    const auto [code, hr] = SaveWithRoom(in, "cut.wav", whole - 1);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(223));  // ERROR_FILE_TOO_LARGE
}

TEST_F(WavDestTest, ModeOneTakesOnly16BitPcmAndModesStayFixedWhileConnected) {
    // Only 0 and 1 are valid modes.
    EXPECT_EQ(mode_->SetMode(2), E_INVALIDARG);
    EXPECT_EQ(mode_->SetMode(-1), E_INVALIDARG);
    ASSERT_EQ(mode_->SetMode(1), S_OK);
    // 8-bit mono PCM: taken in mode 0, but not in mode 1.
    const std::string pcm8 = Le16(1) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1) + Le16(8);
    // Each source goes into the same graph. The refused ones leave the input free, so the last
    // one, 16-bit PCM, can connect.
    for (const auto& [fmt, accepted] : {std::pair{kGsm, false}, std::pair{pcm8, false}, std::pair{kPcm16, true}}) {
        CComPtr<IBaseFilter> file;
        ASSERT_EQ(graph_->AddSourceFilter(Write("in.wav", Riff(fmt, std::string(66, 'x'))).c_str(), nullptr, &file), S_OK);
        EXPECT_EQ(SUCCEEDED(graph_->ConnectDirect(Pin(file, 0), Pin(dest_, 0), nullptr)), accepted);
    }
    // Changing the mode while connected is refused and leaves mode 1 in place.
    EXPECT_EQ(mode_->SetMode(0), VFW_E_ALREADY_CONNECTED);
    long mode = -1;
    EXPECT_EQ(mode_->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, 1);
}

TEST_F(WavDestTest, AModeSetOnAnotherThreadDecidesWhatATypeChangeMayBring) {
    // The input's type test also runs on the streaming thread, for a type change. The mode is set
    // on a thread of its own: it and the thread testing types meet only in the filter.
    CComPtr<IPin> in = Pin(dest_, 0);
    // The mode is set from a separate thread before the type test, so the test reads a value that
    // another thread stored.
    testsupport::UnorderedThread host([&] { mode_->SetMode(1); });
    const bool setInTime = host.WaitCalled();
    CMediaType gsm;
    gsm.SetType(&MEDIATYPE_Audio);
    gsm.SetSubtype(&MEDIASUBTYPE_GSM610);
    gsm.SetFormatType(&FORMAT_WaveFormatEx);
    // This GSM type would pass in mode 0, so its rejection can only come from mode 1.
    gsm.SetFormat(reinterpret_cast<const BYTE*>(kGsm.data()), static_cast<ULONG>(kGsm.size()));
    const HRESULT accepted = in->QueryAccept(&gsm);
    host.LetGo();
    EXPECT_TRUE(setInTime);
    // QueryAccept answers S_FALSE when CheckMediaType refuses the type.
    EXPECT_EQ(accepted, S_FALSE);  // mode 1 takes 16-bit PCM only
}

}  // namespace
