// ConvertToPCM: lets graph building take a saved WAV file to NFWavDest in PCM mode, whose output
// the conversion then connects to the File Writer itself.
#include <filesystem>

#include "capture.h"
#include "clipkeeper_object.h"
#include "name_rules.h"
#include "pin_helpers.h"
#include "save_wait.h"
#include "utf.h"
#include "wavdest/wavdest.h"
#include "winfile.h"

namespace clipkeeper {

namespace {

// GSM 06.10 at 8820 samples a second: the fewest bytes a second of the sounds the WAV reader takes.
constexpr uintmax_t kFewestBytesPerSecond = 1819;

// The longest a file of this size can play, in whole seconds (0 when its size is unknown).
int64_t LongestSoundSeconds(const std::u16string& fileName) {
    // file_size with an error_code reports a missing or unreadable file through the code instead
    // of throwing. The +1 counts a partial second, so 18190 bytes give 18190 / 1819 + 1 = 11
    // seconds.
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(platform::PosixPath(fileName), error);
    if (error) return 0;
    return static_cast<int64_t>(bytes / kFewestBytesPerSecond + 1);
}

// The first filter, in enumeration order, with no unconnected input and an unconnected output;
// its first unconnected output.
HRESULT FindSourceOutput(IFilterGraph* graph, IPin** output, bool* enumerated) {
    *enumerated = false;
    CComPtr<IEnumFilters> filters;
    if (FAILED(graph->EnumFilters(&filters)) || !filters) return E_FAIL;
    *enumerated = true;
    // Release at the end of each pass empties f so that Next can fill it again.
    for (CComPtr<IBaseFilter> f; filters->Next(1, &f, nullptr) == S_OK; f.Release()) {
        CComPtr<IPin> in;
        // After RenderFile the File Writer still has a free input, so it is skipped. The filter
        // that ends the rendered chain has only its output free, and that output is the pin
        // returned.
        if (SUCCEEDED(FindUnconnectedPin(f, PINDIR_INPUT, &in))) continue;
        if (SUCCEEDED(FindUnconnectedPin(f, PINDIR_OUTPUT, output))) return S_OK;
    }
    return VFW_E_NOT_FOUND;
}

}  // namespace

// The steps run in order and each reports its own failure. Once hr fails, every later step is
// skipped down to the final tear-down.
HRESULT CSonitrakClipkeeper::ConvertFile(const std::u16string& fileName) {
    TearDownGraph();
    const std::u16string output = PcmName(fileName);
    HRESULT hr = graph_.CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) return ReportError("Could not create Filter Graph!", hr);
    CComPtr<IBaseFilter> writer;
    // A missing File Writer is reported and the conversion goes on. The null writer then makes the
    // add step below fail with E_POINTER.
    if (FAILED(hr = writer.CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER)))
        ReportError("Could not create File Writer Filter", hr);
    CComPtr<IWavDestMode> mode;
    hr = mode.CoCreateInstance(CLSID_NFWavDest, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) {
        hr = ReportError("Could not create Northfold Wav Dest Filter; NFWavDest.dll not present or not registered", hr);
        TearDownGraph();
        return hr;
    }
    CComPtr<IGraphBuilder> graph;
    graph_.QueryInterface(&graph);
    CComPtr<IFileSinkFilter2> sink;
    if (writer) writer.QueryInterface(&sink);
    mode->SetMode(1);
    CComPtr<IBaseFilter> dest;
    mode.QueryInterface(&dest);

    CComPtr<IPin> writerIn, sourceOut;
    hr = graph->AddFilter(dest, u"WAV Dest");
    if (FAILED(hr)) hr = ReportError("Could not add WAV Dest Filter to graph", hr);
    if (SUCCEEDED(hr) && FAILED(hr = writer ? graph->AddFilter(writer, u"File Writer") : E_POINTER))
        hr = ReportError("Could not add File Writer Filter to graph", hr);
    // RenderFile builds a chain from the saved file and can end it at the WAV Dest already in the
    // graph, leaving that filter's output unconnected.
    if (SUCCEEDED(hr) && FAILED(hr = graph->RenderFile(fileName.c_str(), nullptr)))
        hr = ReportError("Could not render file " + platform::Utf16ToUtf8(fileName), hr);
    if (SUCCEEDED(hr) && FAILED(hr = sink ? sink->SetMode(AM_FILE_OVERWRITE) : E_NOINTERFACE))
        hr = ReportError("Overwrite mode unavailable on file sink?", hr);
    if (SUCCEEDED(hr)) {
        // Set before naming the sink, so every tear-down from here on waits for the writer to
        // release the output.
        outputFile_ = output;
        if (FAILED(hr = sink->SetFileName(output.c_str(), nullptr))) hr = ReportError("Error setting file name", hr);
    }
    if (SUCCEEDED(hr) && FAILED(hr = GetFilterPins(writer, &writerIn, nullptr)))
        hr = ReportError("File Writer Filter missing input pin", hr);
    if (SUCCEEDED(hr)) {
        bool enumerated = false;
        // Its result is not used. enumerated tells an enumeration failure apart, and a null
        // sourceOut means no free output was found.
        FindSourceOutput(graph_, &sourceOut, &enumerated);
        if (!enumerated) {
            hr = ReportError("Source missing output pin", E_FAIL);
        } else if (FAILED(hr = sourceOut ? graph->Connect(sourceOut, writerIn) : VFW_E_NOT_FOUND)) {
            hr = ReportError("Could not connect Source Output to Filter Writer Input", hr);
        }
    }
    if (SUCCEEDED(hr)) {
        if (FAILED(graph_.QueryInterface(&mediaFilter_))) {
            hr = ReportError("No media filter in graph?", E_FAIL);
        } else {
            // A null sync source runs the graph without a reference clock, so it converts as fast
            // as data flows rather than in real time.
            mediaFilter_->SetSyncSource(nullptr);
            if (FAILED(graph_.QueryInterface(&control_))) hr = ReportError("No media control in graph?", E_FAIL);
        }
    }
    if (SUCCEEDED(hr)) {
        hr = control_->Run();
        if (FAILED(hr)) {
            hr = ReportError("Graph refused to run", hr);
        } else {
            // The wait is bounded by the longest the input could play, judged from its size.
            const HRESULT ended = WaitForCompletion(SaveWaitBound(LongestSoundSeconds(fileName)));
            if (FAILED(ended)) hr = ReportError("Could not convert " + platform::Utf16ToUtf8(fileName), ended);
        }
    }
    TearDownGraph();
    return hr;
}

}  // namespace clipkeeper
