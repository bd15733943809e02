// One hour of recorded audio from the recorder peer on loopback through Streamtap, Voxdecoder
// (found by the graph) and the null audio device without a clock, against libgsm decoding the
// same frames in a plain loop, in the same run, the two in turn for several rounds. Prints each
// round's throughput ratio, their median and the chunk round trips per second (one 4-byte request
// per 1848-byte sample). --rounds=N sets the number of rounds.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "atlbase.h"
#include "bench_support.h"
#include "dshow_platform.h"
#include "media/streamtap.h"
#include "recorder_peer/recorder_process.h"
#include "recorder_peer/recording.h"
#include "streams.h"

extern "C" {
#include <gsm.h>
}

namespace {


constexpr int kHourSeconds = 3600;
constexpr LONGLONG kStart = 133000000000000000LL;

recorder::RecorderProcess* g_peer = nullptr;
double g_roundTrips = 0;

const std::string& HourOfGsm() {
    static const std::string frames = recorder::ToneSweepAudio(kHourSeconds);
    return frames;
}

void BM_LibgsmPlainLoop(benchmark::State& state) {
    const std::string& frames = HourOfGsm();
    std::vector<gsm_signal> pcm(160);
    for (auto _ : state) {
        gsm decoder = gsm_create();
        long long sum = 0;
        for (size_t at = 0; at + 33 <= frames.size(); at += 33) {
            gsm_decode(decoder, reinterpret_cast<gsm_byte*>(const_cast<char*>(frames.data() + at)), pcm.data());
            sum += pcm[0];
        }
        gsm_destroy(decoder);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frames.size()));
}

void BM_StreamtapPlayback(benchmark::State& state) {
    std::atomic<size_t> played{0};
    platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
    platform::dshow::SetNullAudioSink([&](const WAVEFORMATEX&, const BYTE*, size_t length) { played += length; });
    const CComBSTR host(g_peer->address().c_str());
    const size_t frames = HourOfGsm().size() / 33;
    for (auto _ : state) {
        state.PauseTiming();
        played = 0;
        CComPtr<IBaseFilter> source;
        CComPtr<IStreamtap> tap;
        CComPtr<IGraphBuilder> graph;
        CComPtr<IMediaControl> control;
        CComPtr<IMediaEventEx> events;
        CComPtr<IMediaFilter> mediaFilter;
        CComPtr<IPin> pin;
        if (source.CoCreateInstance(CLSID_Streamtap) != S_OK || source.QueryInterface(&tap) != S_OK ||
            graph.CoCreateInstance(CLSID_FilterGraph) != S_OK || graph->AddFilter(source, u"Streamtap") != S_OK ||
            source->FindPin(u"1", &pin) != S_OK || graph->Render(pin) != S_OK) {
            state.SkipWithError("the graph could not be built (modules registered?)");
            break;
        }
        graph.QueryInterface(&control);
        graph.QueryInterface(&events);
        graph.QueryInterface(&mediaFilter);
        mediaFilter->SetSyncSource(nullptr);  // no clock pacing
        state.ResumeTiming();
        // The set call opens the connection: part of the measured fetch.
        if (tap->SetPlaySource(host, 7, kStart, static_cast<LONGLONG>(kHourSeconds) * 10000000, nullptr) != S_OK) {
            state.SkipWithError("the peer did not serve the hour");
            break;
        }
        control->Run();
        long code = 0;
        events->WaitForCompletion(-1, &code);
        state.PauseTiming();
        control->Stop();
        if (code != EC_COMPLETE || played != frames * 320) {
            state.SkipWithError("the graph did not play the whole hour");
            break;
        }
        state.ResumeTiming();
    }
    platform::dshow::SetNullAudioSink(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frames * 33));
    g_roundTrips = static_cast<double>((frames * 33 + 1847) / 1848);
}

BENCHMARK(BM_LibgsmPlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamtapPlayback)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rounds of the two sides when --rounds=N does not say: enough for a median that one slow
// spell of a busy machine does not move.
constexpr int kDefaultRounds = 7;
constexpr std::string_view kRoundsOption = "--rounds=";

// Takes --rounds=N out of the arguments (benchmark refuses options it does not know).
int TakeRounds(int& argc, char** argv) {
    int rounds = kDefaultRounds;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, kRoundsOption.size()) == kRoundsOption) {
            rounds = std::max(1, std::atoi(argv[i] + kRoundsOption.size()));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return rounds;
}

}  // namespace

int main(int argc, char** argv) {
    if (!mediabench::RegisterModulesInPrivateRoot(argv[0], "sonitrak-streamtap-bench", {"libsockets.so", "libstreamtap.so", "libvoxdecoder.so"})) return 1;
    recorder::RecorderProcess peer({"--start", std::to_string(kStart), "--length", std::to_string(kHourSeconds),
                                    "--still-every", "60"});
    if (!peer.started()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], peer.failure().c_str());
        return 1;
    }
    g_peer = &peer;
    const int rounds = TakeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const benchsupport::InterleavedRatio result =
        benchsupport::RunInterleaved(rounds, "Libgsm", "BM_LibgsmPlainLoop", "Streamtap", "BM_StreamtapPlayback");
    benchmark::Shutdown();
    if (result.ratios.empty()) return 1;
    std::printf("\nthroughput / libgsm by round:");
    for (double ratio : result.ratios) std::printf(" %.2f", ratio);
    const double streamtapSeconds = benchsupport::MedianOf(result.subjectSeconds);
    std::printf("\none hour from the peer, median of %zu interleaved rounds: libgsm loop %.1f ms, Streamtap graph "
                "%.1f ms; throughput / libgsm = %.2f (goal >= 0.70); %.0f chunk round trips per second\n",
                result.ratios.size(), benchsupport::MedianOf(result.baselineSeconds) * 1000, streamtapSeconds * 1000,
                benchsupport::MedianOf(result.ratios), g_roundTrips / streamtapSeconds);
    return 0;
}
