// One hour of GSM audio: the media graph against libgsm's own decoder loop, in the same run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "atlbase.h"
#include "bench_support.h"
#include "dmo.h"
#include "dshow_platform.h"
#include "mediatest/gsm_material.h"
#include "media/bufferfeed.h"
#include "media/gsm8820monoformat.h"
#include "streams.h"

extern "C" {
#include <gsm.h>
}

namespace {


// 3600 seconds times 8820, divided by 160 per frame, gives 198,450.
constexpr int kHourFrames = 3600 * 8820 / 160;  // 198450 frames

// Built once. kHourFrames / 60 is 3307 after integer division, so the minute is repeated 60 times
// instead of encoding the whole hour.
const std::string& HourOfGsm() {
    static const std::string frames = [] {
        // One minute of sweep, repeated: the encoder's cost stays out of the run.
        const std::string minute = media::testing::EncodeGsm(media::testing::ToneSweep(kHourFrames / 60));
        std::string hour;
        hour.reserve(minute.size() * 60);
        for (int i = 0; i < 60; ++i) hour += minute;
        return hour;
    }();
    return frames;
}

// main passes these to the reporter and prints the summary only when both are above zero.
double g_libgsmSeconds = 0;
double g_graphSeconds = 0;

void BM_LibgsmPlainLoop(benchmark::State& state) {
    const std::string& frames = HourOfGsm();
    // gsm_decode writes 160 samples per frame.
    std::vector<gsm_signal> pcm(160);
    for (auto _ : state) {
        // A fresh decoder in each iteration keeps one hour's decoder state from carrying into the
        // next.
        gsm decoder = gsm_create();
        long long sum = 0;
        // Steps through 33-byte frames. A trailing piece shorter than 33 bytes is skipped by the
        // bound.
        for (size_t at = 0; at + 33 <= frames.size(); at += 33) {
            // gsm_decode's input parameter is not const, hence the cast.
            gsm_decode(decoder, reinterpret_cast<gsm_byte*>(const_cast<char*>(frames.data() + at)), pcm.data());
            // Summing one sample per frame keeps the decoding from being optimized away.
            sum += pcm[0];
        }
        gsm_destroy(decoder);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frames.size()));
}

void BM_GraphPlayback(benchmark::State& state) {
    const std::string& frames = HourOfGsm();
    std::atomic<size_t> played{0};
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
    // The null backend hands each rendered buffer to this sink, which adds its length to played.
    platform::dshow::SetNullAudioSink([&](const WAVEFORMATEX&, const BYTE*, size_t length) { played += length; });
    AM_MEDIA_TYPE type{};
    Gsm8820MonoFormat::Fill(&type, TRUE, TRUE, 0);
    CComBSTR data;
    // The hour is copied into a BSTR once, outside the loop, and data owns it.
    data.Attach(SysAllocStringByteLen(frames.data(), static_cast<UINT>(frames.size())));
    for (auto _ : state) {
        // Building the graph is kept out of the timing; only the run from Run to completion is
        // measured.
        state.PauseTiming();
        played = 0;
        CComPtr<IBaseFilter> source;
        CComPtr<IBufferfeed> feed;
        CComPtr<IGraphBuilder> graph;
        CComPtr<IMediaControl> control;
        CComPtr<IMediaEventEx> events;
        CComPtr<IMediaFilter> mediaFilter;
        CComPtr<IPin> pin;
        // Each step runs only if the one before returned S_OK. Any failure stops the benchmark
        // with an error.
        if (source.CoCreateInstance(CLSID_Bufferfeed) != S_OK || source.QueryInterface(&feed) != S_OK ||
            feed->SetMediaData(&type, data) != S_OK || graph.CoCreateInstance(CLSID_FilterGraph) != S_OK ||
            graph->AddFilter(source, u"Bufferfeed") != S_OK || source->FindPin(u"1", &pin) != S_OK ||
            graph->Render(pin) != S_OK) {
            state.SkipWithError("the graph could not be built (modules registered?)");
            break;
        }
        graph.QueryInterface(&control);
        graph.QueryInterface(&events);
        graph.QueryInterface(&mediaFilter);
        mediaFilter->SetSyncSource(nullptr);  // no clock pacing
        state.ResumeTiming();
        control->Run();
        long code = 0;
        // -1 waits without limit.
        events->WaitForCompletion(-1, &code);
        state.PauseTiming();
        control->Stop();
        // Each frame must yield 320 bytes, that is, 160 samples of two bytes each, and the event
        // must be EC_COMPLETE. Stop happens while timing is paused.
        if (code != EC_COMPLETE || played != frames.size() / 33 * 320) {
            state.SkipWithError("the graph did not play the whole hour");
            break;
        }
        state.ResumeTiming();
    }
    // Frees the format block that Fill allocated.
    MoFreeMediaType(&type);
    // Clears the sink, since its lambda refers to this function's local played.
    platform::dshow::SetNullAudioSink(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frames.size()));
}

BENCHMARK(BM_LibgsmPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GraphPlayback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Graph construction depends on these two modules being registered in the private root.
    if (!mediabench::RegisterModulesInPrivateRoot(argv[0], "sonitrak-media-bench", {"libbufferfeed.so", "libvoxdecoder.so"})) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    mediabench::RatioReporter reporter("Libgsm", g_libgsmSeconds, "Graph", g_graphSeconds);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_libgsmSeconds > 0 && g_graphSeconds > 0) {
        // libgsm seconds over graph seconds is the graph's throughput relative to libgsm. For
        // example, 500 ms against 1000 ms gives 0.50.
        const double ratio = g_libgsmSeconds / g_graphSeconds;
        std::printf("\none hour of GSM: libgsm loop %.1f ms, graph %.1f ms; graph throughput / libgsm = %.2f (goal >= 0.50)\n",
                    g_libgsmSeconds * 1000, g_graphSeconds * 1000, ratio);
    }
    return 0;
}
