// WAV files as a graph source: the layout reader's checks, RenderFile into the audio renderer,
// the rule that keeps a writer waiting in the graph (partial render, no file sink chosen), and
// the audio renderer's output: the machine's by default, refused when it cannot be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "../graph/test_filters.h"
#include "capture.h"
#include "dshow_platform.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "utf.h"
#include "wavfile.h"

namespace {

using namespace dshowtest;

// These write the low byte first (little-endian): Le32(16) gives the bytes 16, 0, 0, 0.
std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }
// An odd-sized body gets one zero pad byte, but the size field keeps the unpadded length. For
// example, "abc" takes 8 + 3 + 1 = 12 bytes.
std::string Chunk(const std::string& tag, const std::string& body) {
    return tag + Le32(static_cast<uint32_t>(body.size())) + body + (body.size() & 1 ? std::string(1, '\0') : "");
}
// This builds the 16-byte format body without a cbSize field. Callers add Le16 themselves when
// they need one.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t bytesPerSec, uint16_t align, uint16_t bits) {
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(bytesPerSec) + Le16(align) + Le16(bits);
}
// The RIFF size counts the 4 bytes of "WAVE" plus every chunk, but not the 8-byte RIFF header.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// Mono 8000 Hz 16-bit audio: 2-byte blocks at 16000 bytes per second.
const std::string kPcmFmt = Fmt(1, 1, 8000, 16000, 2, 16);
// Blocks of 33 bytes, with a zero cbSize appended, which makes the chunk 18 bytes.
const std::string kGsmFmt = Fmt(0x31, 1, 8820, 1819, 33, 16) + Le16(0);

// The string stands in as the file. Reads past its end return 0, and a read that crosses the end
// returns only the bytes that are left.
HRESULT Layout(const std::string& file, platform::dshow::WaveLayout* layout) {
    return platform::dshow::ReadWaveLayout(file.size(), [&](uint64_t at, void* buffer, size_t length) -> size_t {
        if (at >= file.size()) return 0;
        const size_t n = std::min<size_t>(length, file.size() - static_cast<size_t>(at));
        std::memcpy(buffer, file.data() + at, n);
        return n;
    }, layout);
}

// The offsets are the header sizes. For pcm: 12 (RIFF) + 8 + 16 (fmt) + 8 (data header) = 44. For
// gsm, the 18-byte fmt gives 46, and 100 bytes hold only 3 whole 33-byte blocks, so 99. An odd
// LIST chunk adds 8 + 3 + 1 = 12, giving 56.
TEST(WaveLayout, ReadsTheSoundOfGoodFilesAndRefusesBrokenOnes) {
    const std::string sound(100, 's');
    struct Case {
        const char* what;
        std::string file;
        HRESULT result;
        uint64_t offset, bytes;
    } cases[] = {
        {"pcm", Riff(Chunk("fmt ", kPcmFmt) + Chunk("data", sound)), S_OK, 44, 100},
        {"gsm frames, whole frames only", Riff(Chunk("fmt ", kGsmFmt) + Chunk("data", sound)), S_OK, 46, 99},
        {"odd chunk before the sound is skipped with its pad byte",
         Riff(Chunk("fmt ", kPcmFmt) + Chunk("LIST", "abc") + Chunk("data", sound)), S_OK, 56, 100},
        {"not RIFF", "RIFX" + Riff("").substr(4), VFW_E_UNKNOWN_FILE_TYPE, 0, 0},
        {"too short", "RIFF", VFW_E_UNKNOWN_FILE_TYPE, 0, 0},
        {"RIFF longer than the file", Riff(Chunk("fmt ", kPcmFmt) + Chunk("data", sound)).substr(0, 80),
         VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"data longer than RIFF", Riff(Chunk("fmt ", kPcmFmt) + "data" + Le32(1000) + sound), VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"huge chunk size", Riff(Chunk("fmt ", kPcmFmt) + "JUNK" + Le32(0xFFFFFFF0u) + sound), VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"no fmt before data", Riff(Chunk("data", sound) + Chunk("fmt ", kPcmFmt)), VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"no data", Riff(Chunk("fmt ", kPcmFmt)), VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"fmt too short", Riff(Chunk("fmt ", kPcmFmt.substr(0, 14)) + Chunk("data", sound)), VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"cbSize past the chunk", Riff(Chunk("fmt ", Fmt(0x31, 1, 8820, 1819, 33, 16) + Le16(40)) + Chunk("data", sound)),
         VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"two fmt chunks", Riff(Chunk("fmt ", kPcmFmt) + Chunk("fmt ", kPcmFmt) + Chunk("data", sound)),
         VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"block size that does not fit", Riff(Chunk("fmt ", Fmt(1, 2, 8000, 16000, 2, 16)) + Chunk("data", sound)),
         VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"zero rate", Riff(Chunk("fmt ", Fmt(1, 1, 0, 0, 2, 16)) + Chunk("data", sound)), VFW_E_INVALID_FILE_FORMAT, 0, 0},
        {"other codec", Riff(Chunk("fmt ", Fmt(0x55, 1, 8000, 1000, 1, 0)) + Chunk("data", sound)),
         VFW_E_UNSUPPORTED_STREAM, 0, 0},
        {"gsm in 65-byte blocks", Riff(Chunk("fmt ", Fmt(0x31, 1, 8000, 1625, 65, 0) + Le16(0)) + Chunk("data", sound)),
         VFW_E_UNSUPPORTED_STREAM, 0, 0},
    };
    for (const auto& c : cases) {
        platform::dshow::WaveLayout layout;
        EXPECT_EQ(Layout(c.file, &layout), c.result) << c.what;
        if (c.result != S_OK) continue;
        EXPECT_EQ(layout.dataOffset, c.offset) << c.what;
        EXPECT_EQ(layout.dataBytes, c.bytes) << c.what;
        // Even a 16-byte PCM fmt chunk comes back as a full WAVEFORMATEX.
        EXPECT_EQ(layout.format.size(), sizeof(WAVEFORMATEX)) << c.what;
    }
}

// A filter that takes PCM and offers a byte stream nothing in the graph layer renders, as a
// WAV writer does.
class WriterLike final : public CBaseFilter {
public:
    // The pins take the filter's lock through pStateLock, and lock_ is declared before them.
    explicit WriterLike(HRESULT* phr) : CBaseFilter("writer-like", nullptr, &lock_, GUID_NULL, phr), in_(this, phr), out_(this, phr) {}
    int GetPinCount() override { return 2; }
    // Any index other than 0 or 1 gets nullptr.
    CBasePin* GetPin(int n) override { return n == 0 ? static_cast<CBasePin*>(&in_) : n == 1 ? &out_ : nullptr; }

private:
    struct In final : CBaseInputPin {
        In(WriterLike* f, HRESULT* phr) : CBaseInputPin("in", f, f->pStateLock(), phr, u"In") {}
        // Only the PCM subtype is accepted, whatever the major type or format.
        HRESULT CheckMediaType(const CMediaType* mt) override { return mt->subtype == MEDIASUBTYPE_PCM ? S_OK : E_FAIL; }
    };
    struct Out final : CBaseOutputPin {
        Out(WriterLike* f, HRESULT* phr) : CBaseOutputPin("out", f, f->pStateLock(), phr, u"Out") {}
        HRESULT CheckMediaType(const CMediaType* mt) override { return mt->majortype == MEDIATYPE_Stream ? S_OK : E_FAIL; }
        // Exactly one type is offered, a bare stream type. Index 1 and above end the enumeration.
        HRESULT GetMediaType(int i, CMediaType* mt) override {
            if (i > 0) return VFW_S_NO_MORE_ITEMS;
            mt->InitMediaType();
            mt->SetType(&MEDIATYPE_Stream);
            return S_OK;
        }
        HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES*) override {
            ALLOCATOR_PROPERTIES want{1, 1024, 1, 0}, got{};
            return a->SetProperties(&want, &got);
        }
    };
    CCritSec lock_;
    In in_;
    Out out_;
};

// When no pin answers the name, the filter's first enumerated pin is tested instead.
bool Connected(IBaseFilter* filter, const char16_t* pinName) {
    CComPtr<IPin> pin, other;
    if (FAILED(filter->FindPin(pinName, &pin))) {
        CComPtr<IEnumPins> e;
        filter->EnumPins(&e);
        e->Next(1, &pin, nullptr);
    }
    return SUCCEEDED(pin->ConnectedTo(&other));
}

class RenderFileTest : public ::testing::Test {
protected:
    // Played audio goes to the null backend, and each block it receives is appended under the
    // mutex. Tests read played_ under the same lock.
    void SetUp() override {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
        platform::dshow::SetNullAudioSink([this](const WAVEFORMATEX&, const BYTE* data, size_t length) {
            std::lock_guard lock(mutex_);
            played_.append(reinterpret_cast<const char*>(data), length);
        });
    }
    // The sink lambda captures this, so it is cleared before the fixture goes away.
    void TearDown() override { platform::dshow::SetNullAudioSink(nullptr); }
    std::u16string Write(const char* name, const std::string& bytes) {
        const auto path = dir_.path() / name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return platform::Utf8ToUtf16(path.string());
    }
    size_t FilterCount() {
        CComPtr<IEnumFilters> e;
        graph_->EnumFilters(&e);
        size_t n = 0;
        // f is released before each Next, because Next writes into an empty CComPtr.
        for (CComPtr<IBaseFilter> f; e->Next(1, &f, nullptr) == S_OK; f.Release()) ++n;
        return n;
    }

    testsupport::TempDir dir_;
    CComPtr<IGraphBuilder> graph_;
    std::mutex mutex_;
    std::string played_;
};

TEST_F(RenderFileTest, PcmFilePlaysEveryByteThroughTheAudioRenderer) {
    std::string sound;
    // 24000 samples of 2 bytes give 48000 bytes, which is 3 s at 16000 bytes per second. i * 7
    // wraps at 16 bits.
    for (int i = 0; i < 24000; ++i) sound += Le16(static_cast<uint16_t>(i * 7));  // 3 s
    ASSERT_EQ(graph_->RenderFile(Write("tone.wav", Riff(Chunk("fmt ", kPcmFmt) + Chunk("data", sound))).c_str(), nullptr), S_OK);
    CComQIPtr<IMediaFilter> mf(graph_);
    mf->SetSyncSource(nullptr);
    CComQIPtr<IMediaControl> control(graph_);
    CComQIPtr<IMediaEvent> events(graph_);
    ASSERT_EQ(control->Run(), S_OK);
    long code = 0;
    ASSERT_EQ(events->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    control->Stop();
    std::lock_guard lock(mutex_);
    // Every byte must arrive unchanged and in order, with nothing added or left out.
    EXPECT_EQ(played_, sound);
}

TEST_F(RenderFileTest, WriterInTheGraphTakesTheSoundAndItsOutputWaitsBesideTheFileWriter) {
    HRESULT hr = S_OK;
    auto* writer = new WriterLike(&hr);
    CComPtr<IBaseFilter> writerFilter = AsFilter(writer);
    CComPtr<IBaseFilter> fileWriter;
    ASSERT_EQ(fileWriter.CoCreateInstance(CLSID_FileWriter), S_OK);
    ASSERT_EQ(graph_->AddFilter(writerFilter, u"writer"), S_OK);
    ASSERT_EQ(graph_->AddFilter(fileWriter, u"file"), S_OK);
    const std::string file = Riff(Chunk("fmt ", kPcmFmt) + Chunk("data", std::string(3200, 'a')));
    // The writer takes the PCM, but its stream output has no renderer and the file writer is never
    // chosen for it. The render is therefore only partial.
    EXPECT_EQ(graph_->RenderFile(Write("a.wav", file).c_str(), nullptr), VFW_S_PARTIAL_RENDER);
    EXPECT_TRUE(Connected(writerFilter, u"In"));
    EXPECT_FALSE(Connected(writerFilter, u"Out"));
    EXPECT_FALSE(Connected(fileWriter, u"in"));
    // The three filters are the writer, the file writer and the new source.
    EXPECT_EQ(FilterCount(), 3u);  // the source joined; no audio renderer was added
}

TEST_F(RenderFileTest, MissingUnknownAndBrokenFilesFailAndLeaveNoSourceBehind) {
    // The data chunk claims 5000 bytes but only 2 follow.
    const std::string broken = Riff(Chunk("fmt ", kPcmFmt) + "data" + Le32(5000) + "xx");
    struct Case {
        std::u16string name;
        HRESULT result;
    } cases[] = {
        {platform::Utf8ToUtf16((dir_.path() / "none.wav").string()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {Write("text.wav", "just some text, no sound"), VFW_E_UNKNOWN_FILE_TYPE},
        {Write("broken.wav", broken), VFW_E_INVALID_FILE_FORMAT},
    };
    // For each file, RenderFile and AddSourceFilter fail with the same code and hand back no
    // filter.
    for (const auto& c : cases) {
        EXPECT_EQ(graph_->RenderFile(c.name.c_str(), nullptr), c.result);
        CComPtr<IBaseFilter> source;
        EXPECT_EQ(graph_->AddSourceFilter(c.name.c_str(), u"src", &source), c.result);
        EXPECT_EQ(source.p, nullptr);
    }
    EXPECT_EQ(FilterCount(), 0u);
}

TEST(AudioBackend, IsTheMachinesSoundOutputUnlessTheEnvironmentNamesAnother) {
    using platform::dshow::AudioBackend;
    struct Case {
        const char* value;  // nullptr: unset
        AudioBackend backend;
    } cases[] = {
        {nullptr, AudioBackend::Sdl}, {"sdl", AudioBackend::Sdl},   {"", AudioBackend::Sdl},
        {"null", AudioBackend::Null}, {"absent", AudioBackend::Absent},
    };
    // Each lookup follows the variable as it was set just before. Unset and empty both mean SDL.
    for (const auto& c : cases) {
        if (c.value)
            setenv("SONITRAK_AUDIO_BACKEND", c.value, 1);
        else
            unsetenv("SONITRAK_AUDIO_BACKEND");
        EXPECT_EQ(platform::dshow::GetAudioBackend(), c.backend) << (c.value ? c.value : "unset");
    }
}

TEST_F(RenderFileTest, AnOutputThatCannotBeOpenedRefusesTheRenderWithNoAudioHardware) {
    const std::string file = Riff(Chunk("fmt ", kPcmFmt) + Chunk("data", std::string(3200, 'a')));
    struct Case {
        platform::dshow::AudioBackend backend;
        const char* sdlDriver;
    } cases[] = {
        {platform::dshow::AudioBackend::Sdl, "nonexistent"},  // SDL has no such driver
        {platform::dshow::AudioBackend::Absent, nullptr},
    };
    // For both backends, the render is refused before any filter stays in the graph. A direct
    // probe at 8820 Hz gives the same code along with a non-empty reason.
    for (const auto& c : cases) {
        // setenv's last argument 1 replaces any earlier value.
        if (c.sdlDriver) setenv("SDL_AUDIODRIVER", c.sdlDriver, 1);
        platform::dshow::SetAudioBackend(c.backend);
        EXPECT_EQ(graph_->RenderFile(Write("a.wav", file).c_str(), nullptr), VFW_E_NO_AUDIO_HARDWARE);
        EXPECT_EQ(FilterCount(), 0u);
        std::string reason;
        EXPECT_EQ(platform::dshow::ProbeAudioOutput(8820, &reason), VFW_E_NO_AUDIO_HARDWARE);
        EXPECT_FALSE(reason.empty());
    }
}

TEST_F(RenderFileTest, AnOutputGoneBeforeTheStartFailsTheRunAndPlaysOnceItIsBack) {
    // SDL's disk driver writes what it plays to a file: without the file's folder it cannot open.
    const auto folder = dir_.path() / "sound";
    std::filesystem::create_directory(folder);
    const auto output = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Sdl);
    std::string sound;
    for (int i = 0; i < 8000; ++i) sound += Le16(static_cast<uint16_t>(i * 7));  // 1 s
    ASSERT_EQ(graph_->RenderFile(Write("tone.wav", Riff(Chunk("fmt ", kPcmFmt) + Chunk("data", sound))).c_str(), nullptr), S_OK);
    CComQIPtr<IMediaControl> control(graph_);
    // The output opened for the connection is let go by a new choice of output; the next
    // start opens SDL's output anew.
    std::filesystem::remove_all(folder);
    // Choosing the backend again releases the output the connection opened, so Run must reopen it
    // and fails while the folder is gone.
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Sdl);
    EXPECT_EQ(control->Run(), VFW_E_NO_AUDIO_HARDWARE);
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);

    std::filesystem::create_directory(folder);
    // The output is opened again once the folder exists. Without a clock, the run ends as soon as
    // all the data has been sent.
    CComQIPtr<IMediaFilter>(graph_)->SetSyncSource(nullptr);
    ASSERT_EQ(control->Run(), S_OK);
    long code = 0;
    ASSERT_EQ(CComQIPtr<IMediaEvent>(graph_)->WaitForCompletion(10000, &code), S_OK);
    // The end came once all was heard; SDL's driver writes its file through a stdio buffer, which
    // the silence the stopped output goes on writing pushes out.
    control->Stop();
    std::string bytes;
    // The file is re-read after each change in the folder for up to 20 s. find is used rather than
    // equality because silence is written around the sound.
    EXPECT_TRUE(testsupport::WaitForFolderChange(
        folder,
        [&] {
            std::ifstream written(output, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
            return bytes.find(sound) != std::string::npos;
        },
        std::chrono::seconds(20)))
        << "written " << bytes.size() << " bytes";
}

}  // namespace
