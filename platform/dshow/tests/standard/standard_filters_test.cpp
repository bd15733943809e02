// The standard filters the save graphs use: the capture graph builder with the AVI mux and File
// Writer or the ASF writer (files read back by ffprobe), and the Infinite Pin Tee.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../graph/test_filters.h"
#include "amvideo.h"
#include "capture.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_root.h"
#include "testsupport/unordered_thread.h"
#include "utf.h"
#include "winfile.h"
#include "winlasterror.h"

namespace {

using namespace dshowtest;

// Stills at the given times (sixtieths of a second), each a small JPEG-shaped byte run, on a
// pin that says it is a capture pin.
class StillStream final : public CSourceStream, public IKsPropertySet {
public:
    // The pin's name is "Capture", and it reports the capture category through IKsPropertySet,
    // which is how RenderStream with PIN_CATEGORY_CAPTURE finds it. The times are in sixtieths of
    // a second and are used in the order given.
    StillStream(HRESULT* phr, CSource* filter, std::vector<int> sixtieths)
        : CSourceStream("still stream", phr, filter, u"Capture"), times_(std::move(sixtieths)) {}

    // IKsPropertySet's IUnknown methods forward to the pin's own, so the extra interface shares
    // the pin's reference count and its interface lookup.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { return CSourceStream::QueryInterface(riid, ppv); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CSourceStream::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CSourceStream::Release(); }
    // This adds IKsPropertySet to what the pin answers. Every other interface goes to the base
    // stream.
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
        return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
    }
    STDMETHODIMP Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
    // It answers only the pin-category query, and only when the caller's buffer holds a whole
    // GUID. It then writes PIN_CATEGORY_CAPTURE and its size, and any other set, id or short
    // buffer gets E_FAIL.
    STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD length, DWORD* returned) override {
        if (set != AMPROPSETID_Pin || id != AMPROPERTY_PIN_CATEGORY || length < sizeof(GUID)) return E_FAIL;
        *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
        *returned = sizeof(GUID);
        return S_OK;
    }
    // It reports get-only support for any set and id, which matches Set returning E_NOTIMPL.
    STDMETHODIMP QuerySupported(REFGUID, DWORD, DWORD* support) override {
        *support = KSPROPERTY_SUPPORT_GET;
        return S_OK;
    }

    // One video type is offered: 320x240 at 24 bits, so biSizeImage is 320 * 240 * 3 = 230400.
    // AvgTimePerFrame is 166666 units of 100 ns, about a sixtieth of a second, so frame periods
    // line up with the sixtieths the stills are timed in.
    HRESULT GetMediaType(CMediaType* mt) override {
        mt->InitMediaType();
        mt->SetType(&MEDIATYPE_Video);
        mt->SetSubtype(&MEDIASUBTYPE_MJPG);
        mt->SetFormatType(&FORMAT_VideoInfo);
        VIDEOINFOHEADER vih{};
        vih.AvgTimePerFrame = 166666;
        vih.bmiHeader = {40, 320, 240, 1, 24, 0x47504A4D, 230400, 0, 0, 0, 0};
        mt->SetFormat(reinterpret_cast<const BYTE*>(&vih), sizeof vih);
        return S_OK;
    }
    using CSourceStream::GetMediaType;
    // Two 4096-byte buffers are requested, far more than the 10-byte stills need. The properties
    // actually granted are not checked.
    HRESULT DecideBufferSize(IMemAllocator* alloc, ALLOCATOR_PROPERTIES*) override {
        ALLOCATOR_PROPERTIES want{2, 4096, 1, 0}, actual{};
        return alloc->SetProperties(&want, &actual);
    }
    // Each call emits the next still. Once every time has been used, S_FALSE ends the stream.
    HRESULT FillBuffer(IMediaSample* sample) override {
        if (next_ >= times_.size()) return S_FALSE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const BYTE jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xD9};
        std::memcpy(data, jpeg, sizeof jpeg);
        sample->SetActualDataLength(sizeof jpeg);
        // Sixtieths become 100 ns units, rounded up by adding 59 before dividing. For example, 31
        // gives (310000000 + 59) / 60 = 5166667 and ends at (320000000 + 59) / 60 = 5333334. An
        // exact value such as 30 gives 5000000.
        REFERENCE_TIME start = (times_[next_] * UNITS + 59) / 60, end = ((times_[next_] + 1) * UNITS + 59) / 60;
        sample->SetTime(&start, &end);
        // Every still is marked as a sync point, so each one stands alone as a key frame.
        sample->SetSyncPoint(TRUE);
        ++next_;
        return S_OK;
    }

private:
    std::vector<int> times_;
    size_t next_ = 0;
};

class StillSource final : public CSource {
public:
    StillSource(HRESULT* phr, std::vector<int> sixtieths) : CSource("still source", nullptr, GUID_NULL, phr) {
        new StillStream(phr, this, std::move(sixtieths));
    }
};

// This runs a shell command and returns all of its standard output. When popen fails the result is
// empty, and the exit status is never looked at.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// One stream's entries as ffprobe reads them ("key=value|key=value").
std::string Stream(const std::filesystem::path& file, const char* which, const char* entries) {
    // With compact and p=0, the output is just "key=value|key=value" for the selected stream.
    // Trailing newlines are then trimmed, so the comparisons need no "\n".
    std::string out = Shell(std::string("ffprobe -v quiet -select_streams ") + which + " -show_entries stream=" + entries +
                            " -of compact=p=0 '" + file.string() + "'");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The bytes of the file's audio packets.
long AudioBytes(const std::filesystem::path& file) {
    // The leading "0" lets empty output parse as 0 instead of throwing. For example, awk's
    // "4800\n" becomes "04800", which stol reads as 4800 because it stops at the newline.
    return std::stol("0" + Shell("ffprobe -v quiet -select_streams a -show_entries packet=size -of csv=p=0 '" + file.string() +
                                 "' | awk '{s += $1} END {print s}'"));
}

class SaveGraph : public testing::Test {
protected:
    // Each test gets a new graph, a capture graph builder bound to it, and both sources added
    // under fixed names. Build and Save rely on these members.
    void SetUp() override {
        ASSERT_EQ(graph_.CoCreateInstance(CLSID_FilterGraph), S_OK);
        graph_.QueryInterface(&control_);
        graph_.QueryInterface(&events_);
        graph_.QueryInterface(&mediaFilter_);
        ASSERT_EQ(builder_.CoCreateInstance(CLSID_CaptureGraphBuilder2), S_OK);
        ASSERT_EQ(builder_->SetFiltergraph(graph_), S_OK);
        HRESULT hr = S_OK;
        // AsFilter returns a held reference, and Detach then Attach moves it into the member
        // without a second AddRef. The default plan gives three 1600-byte samples with first bytes
        // 1, 2 and 3.
        audio_.Attach(AsFilter(new TestSource(&hr, SourcePlan{})).Detach());  // 3 x 0.1 s, 8000 Hz
        stills_.Attach(AsFilter(new StillSource(&hr, {0, 30, 31, 90})).Detach());
        ASSERT_EQ(graph_->AddFilter(audio_, u"Audio"), S_OK);
        ASSERT_EQ(graph_->AddFilter(stills_, u"Stills"), S_OK);
    }
    // Stop is called only when the control interface was obtained, so it also works after a
    // partial SetUp.
    void TearDown() override {
        if (control_) control_->Stop();
    }
    // Renders the stills by category and the audio from its pin into the multiplexer, runs the
    // graph without a clock to its end and stops it.
    void Save(const GUID& subtype, const std::filesystem::path& file) {
        Build(subtype, file);
        ASSERT_EQ(control_->Run(), S_OK);
        long code = 0;
        ASSERT_EQ(events_->WaitForCompletion(10000, &code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        ASSERT_EQ(control_->Stop(), S_OK);
    }
    // SetOutputFileName adds the multiplexer and its sink for the subtype, and the stills and the
    // audio are then routed into it. The audio pin is looked up by id "1", not by its name.
    // Dropping the clock lets samples flow as fast as they are produced.
    void Build(const GUID& subtype, const std::filesystem::path& file) {
        CComPtr<IBaseFilter> mux;
        CComPtr<IFileSinkFilter> sink;
        ASSERT_EQ(builder_->SetOutputFileName(&subtype, platform::Utf8ToUtf16(file.string()).c_str(), &mux, &sink), S_OK);
        ASSERT_TRUE(mux && sink);
        ASSERT_EQ(builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, stills_, nullptr, mux), S_OK);
        CComPtr<IPin> audioPin;
        ASSERT_EQ(audio_->FindPin(u"1", &audioPin), S_OK);
        ASSERT_EQ(builder_->RenderStream(nullptr, nullptr, audioPin, nullptr, mux), S_OK);
        ASSERT_EQ(mediaFilter_->SetSyncSource(nullptr), S_OK);
    }

    testsupport::TempDir dir_;
    CComPtr<IGraphBuilder> graph_;
    CComPtr<IMediaControl> control_;
    CComPtr<IMediaEventEx> events_;
    CComPtr<IMediaFilter> mediaFilter_;
    CComPtr<ICaptureGraphBuilder2> builder_;
    CComPtr<IBaseFilter> audio_, stills_;
};

TEST_F(SaveGraph, AviHoldsTheStillsAtTheirTimesBesideThePcmAudio) {
    const auto file = dir_.path() / "clip.avi";
    {
        std::ofstream old(file);
        // A 200000-byte file is put there first, so the size check at the end shows that the save
        // truncated it and did not append.
        old << std::string(200000, 'x');  // overwritten, not left behind
    }
    Save(MEDIASUBTYPE_Avi, file);
    EXPECT_EQ(Stream(file, "v", "codec_name,width,height"), "codec_name=mjpeg|width=320|height=240");
    EXPECT_EQ(Stream(file, "a", "codec_name,sample_rate,channels,bits_per_sample"),
              "codec_name=pcm_s16le|sample_rate=8000|channels=1|bits_per_sample=16");
    // Three samples of 1600 bytes each make 4800 bytes, which is 0.3 s at 16000 bytes per second.
    EXPECT_EQ(AudioBytes(file), 4800);  // 0.3 s
    // Non-empty video chunks at 0, 30, 31 and 90 sixtieths: the gaps stay gaps.
    const std::string pts = Shell("ffprobe -v quiet -select_streams v -show_entries packet=pts,size -of csv=p=0 '" +
                                file.string() + "' | grep -v ',0$' | cut -d, -f1 | tr '\\n' ' '");
    // Zero-size packets are filtered out by the grep, so only the real stills remain. Their
    // timestamps are the sixtieths given in SetUp.
    EXPECT_EQ(pts, "0 30 31 90 ");
    EXPECT_LT(std::filesystem::file_size(file), 200000u);
}

TEST_F(SaveGraph, AsfWriterWritesItsOwnFile) {
    const auto file = dir_.path() / "clip.asf";
    Save(MEDIASUBTYPE_Asf, file);
    EXPECT_EQ(Stream(file, "v", "codec_name,width,height"), "codec_name=mjpeg|width=320|height=240");
    EXPECT_EQ(Stream(file, "a", "codec_name,sample_rate,channels"), "codec_name=pcm_s16le|sample_rate=8000|channels=1");
}

TEST_F(SaveGraph, AFileThatCannotGrowToItsIndexAbortsInsteadOfCompleting) {
    constexpr uint64_t kRoomBytes = 2048;  // less than the headers, the data and the index need
    constexpr HRESULT kTooLarge = HRESULT_FROM_WIN32(223);  // ERROR_FILE_TOO_LARGE
    // For each writer the fixture is rebuilt. TearDown stops the graph, every reference is
    // released with the graph last, and SetUp then builds a new graph and builder so the second
    // writer does not meet the first one's filters.
    for (const auto& [subtype, name] : {std::pair{MEDIASUBTYPE_Avi, "full.avi"}, std::pair{MEDIASUBTYPE_Asf, "full.asf"}}) {
        SCOPED_TRACE(name);
        TearDown();
        audio_.Release();
        stills_.Release();
        builder_.Release();
        mediaFilter_.Release();
        events_.Release();
        control_.Release();
        graph_.Release();
        SetUp();
        Build(subtype, dir_.path() / name);
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        {
            // The size limit holds only inside this block, so Stop and the checks after it run
            // without it. GetEvent takes the first event the graph sends.
            testsupport::FileSizeLimit full(kRoomBytes);
            ASSERT_TRUE(full.set());
            ASSERT_EQ(control_->Run(), S_OK);
            ASSERT_EQ(events_->GetEvent(&code, &p1, &p2, 10000), S_OK);
        }
        EXPECT_EQ(code, EC_ERRORABORT);
        // With EC_ERRORABORT, the first parameter carries the failing HRESULT.
        EXPECT_EQ(static_cast<HRESULT>(p1), kTooLarge);
        control_->Stop();
    }
}

// Pausing opens the output file. A second open that offers full sharing still fails while the
// writer holds it. After Stop, an open that shares only reading succeeds, which shows no handle
// with write access is left.
TEST_F(SaveGraph, TheFileIsHeldUnsharedUntilStop) {
    const auto file = dir_.path() / "held.avi";
    CComPtr<IBaseFilter> mux;
    // No sink interface is asked for here, so nullptr is passed for it.
    ASSERT_EQ(builder_->SetOutputFileName(&MEDIASUBTYPE_Avi, platform::Utf8ToUtf16(file.string()).c_str(), &mux, nullptr), S_OK);
    CComPtr<IPin> audioPin;
    audio_->FindPin(u"1", &audioPin);
    ASSERT_EQ(builder_->RenderStream(nullptr, nullptr, audioPin, nullptr, mux), S_OK);
    ASSERT_EQ(control_->Pause(), S_OK);
    const std::u16string name = platform::Utf8ToUtf16(file.string());
    HANDLE other = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_EQ(control_->Stop(), S_OK);
    other = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
}

// A builder with no graph set refuses with E_UNEXPECTED. A PCM subtype names no writer and is
// refused with E_INVALIDARG.
TEST_F(SaveGraph, BuilderRefusesWhatItCannotBuild) {
    CComPtr<ICaptureGraphBuilder2> fresh;
    ASSERT_EQ(fresh.CoCreateInstance(CLSID_CaptureGraphBuilder2), S_OK);
    CComPtr<IBaseFilter> mux;
    EXPECT_EQ(fresh->SetOutputFileName(&MEDIASUBTYPE_Avi, u"x.avi", &mux, nullptr), E_UNEXPECTED);  // no graph yet
    EXPECT_EQ(builder_->SetOutputFileName(&MEDIASUBTYPE_PCM, u"x.wav", &mux, nullptr), E_INVALIDARG);
    ASSERT_EQ(builder_->SetOutputFileName(&MEDIASUBTYPE_Avi, (dir_.path() / "x.avi").u16string().c_str(), &mux, nullptr), S_OK);
    // The audio source has no capture pin.
    EXPECT_EQ(builder_->RenderStream(&PIN_CATEGORY_CAPTURE, nullptr, audio_, nullptr, mux), E_FAIL);
}

// The tee starts with one input and one output pin. Each output that gets connected adds a new
// free output, so the count goes 2, 3, 4 across the connections below.
TEST(InfiniteTee, GrowsAnOutputPerConnectionAndFeedsEveryOne) {
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(graph.CoCreateInstance(CLSID_FilterGraph), S_OK);
    HRESULT hr = S_OK;
    CComPtr<IBaseFilter> source(AsFilter(new TestSource(&hr, SourcePlan{})));
    auto* first = new TestRenderer(&hr);
    auto* second = new TestRenderer(&hr);
    CComPtr<IBaseFilter> r1(AsFilter(first)), r2(AsFilter(second)), tee;
    ASSERT_EQ(tee.CoCreateInstance(CLSID_InfTee), S_OK);
    for (auto& [f, name] : {std::pair{source.p, u"S"}, {r1.p, u"R1"}, {r2.p, u"R2"}, {tee.p, u"T"}})
        ASSERT_EQ(graph->AddFilter(f, name), S_OK);
    auto pin = [](IBaseFilter* f, const char16_t* id) {
        CComPtr<IPin> p;
        f->FindPin(id, &p);
        return p;
    };
    // This counts the tee's pins by enumerating them and releasing each one as it is counted.
    auto pinCount = [&] {
        CComPtr<IEnumPins> e;
        tee->EnumPins(&e);
        IPin* p = nullptr;
        int n = 0;
        while (e->Next(1, &p, nullptr) == S_OK) {
            ++n;
            p->Release();
        }
        return n;
    };
    EXPECT_EQ(pinCount(), 2);
    // An output cannot connect before the input: it carries the input's type.
    EXPECT_NE(graph->ConnectDirect(pin(tee, u"Output1"), pin(r1, u"In"), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(pin(source, u"1"), pin(tee, u"Input"), nullptr), S_OK);
    ASSERT_EQ(graph->ConnectDirect(pin(tee, u"Output1"), pin(r1, u"In"), nullptr), S_OK);
    EXPECT_EQ(pinCount(), 3);
    ASSERT_EQ(graph->ConnectDirect(pin(tee, u"Output2"), pin(r2, u"In"), nullptr), S_OK);
    EXPECT_EQ(pinCount(), 4);

    CComPtr<IMediaFilter> mf;
    graph.QueryInterface(&mf);
    // Without a clock, the renderers take samples as soon as they arrive.
    mf->SetSyncSource(nullptr);
    CComPtr<IMediaControl> control;
    CComPtr<IMediaEventEx> events;
    graph.QueryInterface(&control);
    graph.QueryInterface(&events);
    ASSERT_EQ(control->Run(), S_OK);
    long code = 0;
    ASSERT_EQ(events->WaitForCompletion(10000, &code), S_OK);
    control->Stop();
    for (TestRenderer* r : {first, second}) {
        std::lock_guard lock(r->mutex);
        ASSERT_EQ(r->rendered.size(), 3u);
        // TestStream fills sample n with the byte n + 1, so each renderer must see 1, 2 and 3 in
        // order.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r->rendered[i].firstByte, i + 1);
    }
}

TEST(FileWriter, AModeSetOnAnotherThreadIsTheOneReadBack) {
    CComPtr<IFileSinkFilter2> sink;
    ASSERT_EQ(sink.CoCreateInstance(CLSID_FileWriter), S_OK);
    // The mode is set on a thread of its own: it and this one meet only in the filter.
    testsupport::UnorderedThread host([&] { sink->SetMode(AM_FILE_OVERWRITE); });
    // The value is read back while the setting thread is still held, and only then released.
    // setInTime is checked afterwards, so LetGo runs even when the call was late.
    const bool setInTime = host.WaitCalled();
    DWORD mode = 0;
    const HRESULT got = sink->GetMode(&mode);
    host.LetGo();
    EXPECT_TRUE(setInTime);
    EXPECT_EQ(got, S_OK);
    EXPECT_EQ(mode, DWORD(AM_FILE_OVERWRITE));
}

}  // namespace
