// BuildSaveGraph: the graph of one save, chosen by the output name's extension, around Streamtap.
#include "capture.h"
#include "clipkeeper_object.h"
#include "media/voxdecoder.h"
#include "name_rules.h"
#include "pin_helpers.h"
#include "stillrenderer/stillrenderer.h"
#include "wavdest/wavdest.h"

namespace clipkeeper {

namespace {

// The first failing step's text and code; later steps do nothing once one failed.
class Steps {
public:
    // Failures go through a member-function pointer to the owner's reporter. The code the reporter
    // returns, not the step's own code, becomes the result.
    explicit Steps(CSonitrakClipkeeper* owner, HRESULT (CSonitrakClipkeeper::*report)(const std::string&, HRESULT))
        : owner_(owner), report_(report) {}
    // Runs `step` while everything succeeded; a failure is reported with `text`.
    template <class F>
    Steps& Do(const char* text, F step) {
        // Once one step has failed, every later step is skipped, so no lambda runs on objects an
        // earlier step left null.
        if (FAILED(result_)) return *this;
        const HRESULT hr = step();
        if (FAILED(hr)) result_ = (owner_->*report_)(text, hr);
        return *this;
    }
    // S_OK when every step ran and succeeded; otherwise what the reporter returned for the first
    // failure.
    HRESULT result() const { return result_; }

private:
    CSonitrakClipkeeper* owner_;
    HRESULT (CSonitrakClipkeeper::*report_)(const std::string&, HRESULT);
    // Starts at S_OK, so a chain with no steps reports success.
    HRESULT result_ = S_OK;
};

// Turns a lookup that succeeded but gave no object into E_FAIL, and passes a failing code through
// unchanged. A FindPin that returns S_OK with a null pin therefore still stops the chain.
HRESULT Found(const void* p, HRESULT hr) { return FAILED(hr) ? hr : (p ? S_OK : E_FAIL); }

}  // namespace

HRESULT CSonitrakClipkeeper::BuildSaveGraph(const std::u16string& fileName) {
    // Any graph from an earlier build is torn down before the new one is made.
    TearDownGraph();
    CComPtr<IStreamtap> tap;
    // The source is created first; if that fails, the call returns before graph_ is created.
    HRESULT hr = tap.CoCreateInstance(CLSID_Streamtap, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) return ReportError("Could not create Northfold audio source filter!  Missing Streamtap.ax?", hr);
    hr = graph_.CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER);
    if (FAILED(hr)) return ReportError("Could not create Filter Graph!", hr);

    CComPtr<IGraphBuilder> graph;
    graph_.QueryInterface(&graph);
    CComPtr<IBaseFilter> source;
    tap.QueryInterface(&source);
    // Kept in streamtap_ so the branch builders can switch its video output on.
    streamtap_ = tap;
    // The source joins the graph before any branch runs, with no name of its own.
    graph_->AddFilter(source, nullptr);

    // The extension alone picks the branch. ".asf" and ".avi" share one builder that differs only
    // in the muxer subtype, and any other extension is reported as an illegal name without
    // building anything.
    const std::u16string extension = Extension(fileName);
    HRESULT result;
    if (extension == u".all")
        result = BuildAllBranch(graph, source, fileName);
    else if (extension == u".jpg")
        result = BuildStillsBranch(graph, source, fileName);
    else if (extension == u".asf" || extension == u".avi")
        result = BuildVideoBranch(graph, source, fileName, extension == u".asf");
    else if (extension == u".wav")
        result = BuildWavBranch(graph, source, fileName);
    else
        result = ReportError("Illegal file name; must end in .all, .asf, .avi, .jpg or .wav", E_INVALIDARG);

    // Without a clock the graph runs as fast as its filters allow.
    if (FAILED(graph_.QueryInterface(&mediaFilter_))) {
        // A missing interface is reported even after a branch failed, but the result keeps the
        // branch's earlier code. It is replaced only when everything before it succeeded.
        const HRESULT missing = ReportError("No media filter in graph?", E_FAIL);
        if (SUCCEEDED(result)) result = missing;
    } else {
        mediaFilter_->SetSyncSource(nullptr);
    }
    if (FAILED(graph_.QueryInterface(&control_))) {
        const HRESULT missing = ReportError("No media control in graph?", E_FAIL);
        if (SUCCEEDED(result)) result = missing;
    }
    // On any failure, including a missing interface, the graph is torn down before the code is
    // returned.
    if (FAILED(result)) TearDownGraph();
    return result;
}

// Chains the source's audio pin to WAV Dest and then to the File Writer. Each filter is added to
// the graph before ConnectDirect joins its pins, and the writer's mode is set before its file
// name.
HRESULT CSonitrakClipkeeper::BuildWavBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName) {
    CComPtr<IPin> audio, destIn, destOut, writerIn;
    CComPtr<IBaseFilter> dest, writer;
    CComPtr<IFileSinkFilter2> sink;
    Steps steps(this, &CSonitrakClipkeeper::ReportError);
    steps.Do("Could not find output pin on NF Audio Source Filter failed", [&] { return GetFilterPins(source, &audio, nullptr); })
        .Do("Could not create WAV Dest Filter", [&] { return dest.CoCreateInstance(CLSID_NFWavDest, nullptr, CLSCTX_INPROC_SERVER); })
        .Do("Could not find WavDest pins", [&] { return GetFilterPins(dest, &destIn, &destOut); })
        .Do("Could not add WAV Dest Filter to graph", [&] { return graph->AddFilter(dest, u"WAV Dest"); })
        .Do("Could not create File Writer Filter", [&] {
            // The writer must also expose IFileSinkFilter2, because the later steps set the
            // overwrite mode and file name through sink.
            const HRESULT hr = writer.CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER);
            return FAILED(hr) ? hr : writer.QueryInterface(&sink);
        })
        .Do("File Writer Filter missing input pin", [&] { return GetFilterPins(writer, &writerIn, nullptr); })
        .Do("Could not add File Writer Filter to graph", [&] { return graph->AddFilter(writer, u"File Writer"); })
        .Do("Could not connect NF Audio Source Filter to WAV Dest Filter",
            [&] { return graph->ConnectDirect(audio, destIn, nullptr); })
        .Do("Could not connect WAV Dest Filter to File Writer Filter",
            [&] { return graph->ConnectDirect(destOut, writerIn, nullptr); })
        .Do("Overwrite mode unavailable on file sink?", [&] { return sink->SetMode(AM_FILE_OVERWRITE); })
        .Do("Error setting file name", [&] {
            // outputFile_ records the name before SetFileName runs, so it holds the name even when
            // that call fails.
            outputFile_ = fileName;
            return sink->SetFileName(fileName.c_str(), nullptr);
        });
    return steps.result();
}

// Sends the source's video pin, found by the id "2", straight into the still renderer, which is
// given the file name before it is added to the graph.
HRESULT CSonitrakClipkeeper::BuildStillsBranch(IGraphBuilder* graph, IBaseFilter* source,
                                               const std::u16string& fileName) {
    CComPtr<IBaseFilter> renderer;
    CComPtr<IStillRenderer> stills;
    CComPtr<IPin> video, rendererIn;
    // Video is switched on ahead of the steps, so it stays on even when a later step fails.
    streamtap_->SetEnableVideo(TRUE);
    Steps steps(this, &CSonitrakClipkeeper::ReportError);
    steps.Do("Could not create NF Still Renderer filter", [&] {
             const HRESULT hr = stills.CoCreateInstance(CLSID_NFStillRenderer, nullptr, CLSCTX_INPROC_SERVER);
             // The renderer is needed both as IStillRenderer, for the file name, and as
             // IBaseFilter, for the graph.
             return FAILED(hr) ? hr : stills.QueryInterface(&renderer);
         })
        .Do("Could not set file name on NF Still Renderer", [&] { return stills->SetFileName(fileName.c_str()); })
        .Do("Could not add NF Still Renderer filter to graph", [&] { return graph->AddFilter(renderer, u"Still Renderer"); })
        .Do("Could not find Capture pin on NF source filter", [&] { return Found(video.p, source->FindPin(u"2", &video)); })
        .Do("Failed to render still capture graph", [&] { return FindUnconnectedPin(renderer, PINDIR_INPUT, &rendererIn); })
        .Do("Could not connect NF Video Source filter to NF Still Renderer filter",
            [&] { return graph->ConnectDirect(video, rendererIn, nullptr); });
    return steps.result();
}

// CaptureGraphBuilder2 creates the muxer and file writer for the chosen subtype and connects the
// source's capture-category output to the muxer. The audio is then added by hand, through the GSM
// decoder DMO, into a free muxer input.
HRESULT CSonitrakClipkeeper::BuildVideoBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName,
                                              bool asf) {
    CComPtr<ICaptureGraphBuilder2> builder;
    CComPtr<IBaseFilter> mux, decoder;
    CComPtr<IPin> audio, decoderIn, decoderOut, muxIn;
    streamtap_->SetEnableVideo(TRUE);
    Steps steps(this, &CSonitrakClipkeeper::ReportError);
    // mux receives the multiplexer that SetOutputFileName created. Its free input is sought only
    // after RenderStream has connected the video, so the pin returned is not one the video took.
    steps.Do("Could not create CaptureGraphBuilder2",
             [&] { return builder.CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER); })
        .Do("CaptureGraphBuilder2::SetFiltergraph failed", [&] { return builder->SetFiltergraph(graph); })
        .Do("CaptureGraphBuilder2::SetOutputFileName failed", [&] {
            return builder->SetOutputFileName(asf ? &MEDIASUBTYPE_Asf : &MEDIASUBTYPE_Avi, fileName.c_str(), &mux, nullptr);
        })
        .Do("CaptureGraphBuilder2::RenderStream failed",
            [&] { return builder->RenderStream(&PIN_CATEGORY_CAPTURE, nullptr, source, nullptr, mux); })
        .Do("Could not find output pin on NF Audio Source Filter failed", [&] { return GetFilterPins(source, &audio, nullptr); })
        .Do("Could not create NF GSM Decoder",
            [&] { return CreateDmoWrapperFilter(CLSID_Voxdecoder, DMOCATEGORY_AUDIO_DECODER, &decoder); })
        .Do("Could not find pins on NF GSM Decoder", [&] { return GetFilterPins(decoder, &decoderIn, &decoderOut); })
        .Do("Could not find unconnected input pin on AVI Mux filter", [&] { return FindUnconnectedPin(mux, PINDIR_INPUT, &muxIn); })
        .Do("Could not add GSM Decoder Filter to graph", [&] { return graph->AddFilter(decoder, u"GSM Decoder"); })
        .Do("Could not connect NF Audio Source Filter to NF GSM Decoder Filter",
            [&] { return graph->ConnectDirect(audio, decoderIn, nullptr); })
        .Do("Could not connect NF GSM Decoder Filter to AVI Mux Filter",
            [&] { return graph->ConnectDirect(decoderOut, muxIn, nullptr); });
    return steps.result();
}

// Writes three files from one save. The audio goes through a tee to WAV Dest and a file writer,
// and through the GSM decoder into an AVI muxer. The video goes through a second tee to the still
// renderer and into the same muxer.
HRESULT CSonitrakClipkeeper::BuildAllBranch(IGraphBuilder* graph, IBaseFilter* source, const std::u16string& fileName) {
    // Strips the last four characters, the ".all" that routed here. For example,
    // "c:/clips/day.all" gives "c:/clips/day.wav", "c:/clips/day.jpg" and "c:/clips/day.avi".
    const std::u16string base = fileName.substr(0, fileName.size() - 4);
    const std::u16string wavName = base + u".wav", stillsName = base + u".jpg", aviName = base + u".avi";
    CComPtr<IBaseFilter> renderer, writer, audioTee, dest, videoTee, decoder, mux;
    CComPtr<IStillRenderer> stills;
    CComPtr<IFileSinkFilter2> sink;
    CComPtr<ICaptureGraphBuilder2> builder;
    CComPtr<IPin> audio, video, audioTeeIn, audioTeeOut, writerIn, destIn, destOut, rendererIn, videoTeeIn, videoTeeOut,
        decoderIn, decoderOut, audioTeeNext, videoTeeNext, muxIn;
    streamtap_->SetEnableVideo(TRUE);
    // Shared in-process creation for the filters that need only IBaseFilter.
    auto inProc = [](CComPtr<IBaseFilter>& f, REFCLSID clsid) { return f.CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER); };
    Steps steps(this, &CSonitrakClipkeeper::ReportError);
    // Audio is pin "1" and video pin "2" of the source, and each goes into its tee's input. The
    // tee output that GetFilterPins finds first feeds the file branch, and FindUnconnectedPin
    // later takes a second output for the muxer.
    steps.Do("Could not create NF Still Renderer filter", [&] {
             const HRESULT hr = stills.CoCreateInstance(CLSID_NFStillRenderer, nullptr, CLSCTX_INPROC_SERVER);
             return FAILED(hr) ? hr : stills.QueryInterface(&renderer);
         })
        .Do("Could not create File Writer Filter", [&] {
            const HRESULT hr = inProc(writer, CLSID_FileWriter);
            return FAILED(hr) ? hr : writer.QueryInterface(&sink);
        })
        .Do("Could not find Audio pin on NF source filter", [&] { return Found(audio.p, source->FindPin(u"1", &audio)); })
        .Do("Could not find Capture pin on NF source filter", [&] { return Found(video.p, source->FindPin(u"2", &video)); })
        .Do("Could not create audio T filter", [&] { return inProc(audioTee, CLSID_InfTee); })
        .Do("Could not add audio T filter to graph", [&] { return graph->AddFilter(audioTee, u"Audio T"); })
        .Do("Could not find audio T pins", [&] { return GetFilterPins(audioTee, &audioTeeIn, &audioTeeOut); })
        .Do("Could not connect NF audio out pin to audio T in pin", [&] { return graph->ConnectDirect(audio, audioTeeIn, nullptr); })
        .Do("Could not add File Writer Filter to graph", [&] { return graph->AddFilter(writer, u"File Writer"); })
        .Do("File Writer Filter missing input pin", [&] { return GetFilterPins(writer, &writerIn, nullptr); })
        .Do("Could not create WAV Dest Filter", [&] { return inProc(dest, CLSID_NFWavDest); })
        .Do("Could not add WAV Dest Filter to graph", [&] { return graph->AddFilter(dest, u"WAV Dest"); })
        .Do("Could not find WavDest pins", [&] { return GetFilterPins(dest, &destIn, &destOut); })
        .Do("Could not connect NF Audio Source Filter to WAV Dest Filter",
            [&] { return graph->ConnectDirect(audioTeeOut, destIn, nullptr); })
        .Do("Could not connect WAV Dest Filter to File Writer Filter",
            [&] { return graph->ConnectDirect(destOut, writerIn, nullptr); })
        .Do("Overwrite mode unavailable on file sink?", [&] { return sink->SetMode(AM_FILE_OVERWRITE); })
        .Do("Error setting file name", [&] {
            // Of the three names, only the WAV name is recorded in outputFile_.
            outputFile_ = wavName;
            return sink->SetFileName(wavName.c_str(), nullptr);
        })
        .Do("Could not set file name on NF Still Renderer", [&] { return stills->SetFileName(stillsName.c_str()); })
        .Do("Could not add NF Still Renderer filter to graph", [&] { return graph->AddFilter(renderer, u"Still Renderer"); })
        .Do("Failed to render still capture graph", [&] { return FindUnconnectedPin(renderer, PINDIR_INPUT, &rendererIn); })
        .Do("Could not create video T filter", [&] { return inProc(videoTee, CLSID_InfTee); })
        .Do("Could not add video T filter to graph", [&] { return graph->AddFilter(videoTee, u"Video T"); })
        .Do("Could not find video T pins", [&] { return GetFilterPins(videoTee, &videoTeeIn, &videoTeeOut); })
        .Do("Could not connect NF video out pin to video T in pin", [&] { return graph->ConnectDirect(video, videoTeeIn, nullptr); })
        .Do("Could not connect NF Video Source filter to NF Still Renderer filter",
            [&] { return graph->ConnectDirect(videoTeeOut, rendererIn, nullptr); })
        .Do("Could not create NF GSM Decoder",
            [&] { return CreateDmoWrapperFilter(CLSID_Voxdecoder, DMOCATEGORY_AUDIO_DECODER, &decoder); })
        .Do("Could not add GSM Decoder Filter to graph", [&] { return graph->AddFilter(decoder, u"GSM Decoder"); })
        .Do("Could not find pins on NF GSM Decoder", [&] { return GetFilterPins(decoder, &decoderIn, &decoderOut); })
        .Do("Failed to get 2nd output pin from audio T", [&] { return FindUnconnectedPin(audioTee, PINDIR_OUTPUT, &audioTeeNext); })
        .Do("Could not connect NF Audio Source Filter to NF GSM Decoder Filter",
            [&] { return graph->ConnectDirect(audioTeeNext, decoderIn, nullptr); })
        .Do("Could not create CaptureGraphBuilder2",
            [&] { return builder.CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER); })
        .Do("CaptureGraphBuilder2::SetFiltergraph failed", [&] { return builder->SetFiltergraph(graph); })
        .Do("CaptureGraphBuilder2::SetOutputFileName failed",
            [&] { return builder->SetOutputFileName(&MEDIASUBTYPE_Avi, aviName.c_str(), &mux, nullptr); })
        .Do("Failed to get 2nd output pin from video T", [&] { return FindUnconnectedPin(videoTee, PINDIR_OUTPUT, &videoTeeNext); })
        .Do("CaptureGraphBuilder2::RenderStream failed",
            [&] { return builder->RenderStream(nullptr, nullptr, videoTeeNext, nullptr, mux); })
        .Do("Could not find unconnected input pin on AVI Mux filter", [&] { return FindUnconnectedPin(mux, PINDIR_INPUT, &muxIn); })
        .Do("Could not connect NF GSM Decoder Filter to AVI Mux Filter",
            [&] { return graph->ConnectDirect(decoderOut, muxIn, nullptr); });
    // S_OK only when all the steps ran. The muxer gets video from the video tee's second output
    // through RenderStream, and audio from the decoder, which is connected last.
    return steps.result();
}

}  // namespace clipkeeper
