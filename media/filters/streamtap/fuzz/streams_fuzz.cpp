// A storage server's audio stream and a video server's stills as Streamtap's pins read them off
// their connections, played through a graph to renderers that take anything: the pins must keep
// to the bytes that came and to their samples, and the graph must end (completion or an abort)
// whatever the servers sent. The input is the audio server's bytes (length in its first two
// bytes) followed by the video server's.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "atlbase.h"
#include "fuzz_support.h"
#include "media/recording_servers.h"
#include "media/streamtap.h"
#include "scripted_socket.h"
#include "streams.h"

namespace {

constexpr LONGLONG kFrom = 133000000000000000LL;  // what the seeds' start times answer
constexpr LONGLONG kDuration = 20000000;           // two seconds
constexpr long kEndWaitMs = 5000;

// Takes every sample and reads each of its bytes, so a sample longer than its buffer is seen.
class TouchingRenderer final : public CBaseRenderer {
public:
    explicit TouchingRenderer(HRESULT* phr) : CBaseRenderer(GUID_NULL, "Touching renderer", nullptr, phr) {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    HRESULT DoRenderSample(IMediaSample* sample) override {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const long length = sample->GetActualDataLength();
        if (length < 0 || length > sample->GetSize()) std::abort();
        unsigned sum = 0;
        for (long i = 0; i < length; ++i) sum += data[i];
        touched_ += sum & 0;
        return S_OK;
    }

private:
    unsigned touched_ = 0;
};

bool Ready() {
    static const bool ready = fuzzing::ScriptedSockets() && fuzzing::LoadAndRegisterModule("libstreamtap.so");
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Ready() || size < 2) return 0;
    const size_t audioBytes = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    fuzzing::SetSocketScript(data + 2, audioBytes, kStorageStationPort);
    fuzzing::SetSocketScript(data + 2 + audioBytes, size - 2 - audioBytes, kVideoServerPort);

    CComPtr<IBaseFilter> filter;
    CComPtr<IStreamtap> tap;
    CComPtr<IGraphBuilder> graph;
    if (FAILED(filter.CoCreateInstance(CLSID_Streamtap)) || FAILED(filter.QueryInterface(&tap)) ||
        FAILED(graph.CoCreateInstance(CLSID_FilterGraph)))
        return 0;
    tap->SetEnableVideo(TRUE);
    CComBSTR host(u"storage.invalid");
    if (FAILED(tap->SetPlaySource(host, 42, kFrom, kDuration, nullptr))) return 0;
    graph->AddFilter(filter, u"Streamtap");
    CComPtr<IMediaFilter> timing;
    graph.QueryInterface(&timing);
    timing->SetSyncSource(nullptr);  // as fast as the pins read

    std::vector<CComPtr<IBaseFilter>> renderers;
    CComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    for (CComPtr<IPin> out; pins && pins->Next(1, &out, nullptr) == S_OK; out.Release()) {
        HRESULT hr = S_OK;
        auto* renderer = new TouchingRenderer(&hr);
        CComPtr<IBaseFilter> added;
        renderer->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&added));
        graph->AddFilter(added, u"Renderer");
        CComPtr<IPin> in;
        added->FindPin(u"In", &in);
        graph->ConnectDirect(out, in, nullptr);
        renderers.push_back(added);
    }
    CComPtr<IMediaControl> control;
    CComPtr<IMediaEventEx> events;
    graph.QueryInterface(&control);
    graph.QueryInterface(&events);
    if (SUCCEEDED(control->Run())) {
        long code = 0;
        // The scripted connections end with their bytes: a graph still running then never would.
        if (events->WaitForCompletion(kEndWaitMs, &code) == E_ABORT) std::abort();
    }
    control->Stop();
    return 0;
}
