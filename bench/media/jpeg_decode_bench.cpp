// The JPEG decoder object's Decode of the recorder peer's stills into 32-bit pixels, against
// libjpeg-turbo decoding the same stills into a plain buffer in the same run.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "jpegdecoder/jpeg_decoder.h"
#include "recorder_peer/recording.h"

#define XMD_H  // the platform declares INT32 itself
extern "C" {
#include <jpeglib.h>
}

namespace {

// The pixel size of one still. A benchmark's argument, 0 or 1, indexes kSizes.
struct Sizes {
    int width, height;
};
constexpr Sizes kSizes[] = {{320, 240}, {640, 480}};
// Seconds per still, indexed by size. Reporter fills them and main reads them; a zero means that
// run gave no result.
double g_plainSeconds[2] = {0, 0};
double g_objectSeconds[2] = {0, 0};

void BM_LibjpegPlainBuffer(benchmark::State& state) {
    const Sizes size = kSizes[state.range(0)];
    // Both benchmarks build the still from the same seed and size, so both decode the same bytes.
    const std::string still = recorder::MakeStill(1234, size.width, size.height);
    // Four bytes per pixel, allocated once. For example, 640x480 needs 1,228,800 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(size.width) * size.height * 4);
    for (auto _ : state) {
        // The decompressor is set up and torn down in every iteration, so its setup cost is
        // measured, just as it is inside Decode.
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(still.data()), still.size());
        jpeg_read_header(&cinfo, TRUE);
        // libjpeg-turbo's BGRX output writes four bytes per pixel, with the fourth unused, to
        // match the 32-bit buffer.
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Scanline 10 of a 640-wide still starts at byte 10 * 640 * 4 = 25,600.
            JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * size.width * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    // One item per iteration, so items per second is stills per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_JpegDecoderObject(benchmark::State& state) {
    const Sizes size = kSizes[state.range(0)];
    const std::string still = recorder::MakeStill(1234, size.width, size.height);
    CComPtr<IJpegDecoder> decoder;
    // This fails unless main has registered the decoder module first.
    if (decoder.CoCreateInstance(CLSID_JpegDecoder) != S_OK) {
        state.SkipWithError("the JPEG decoder is not registered");
        return;
    }
    CComBSTR bytes;
    // The JPEG bytes are copied into a BSTR once, outside the loop, and the CComBSTR takes
    // ownership of it.
    bytes.Attach(SysAllocStringByteLen(still.data(), static_cast<UINT>(still.size())));
    for (auto _ : state) {
        LONG width = 0, height = 0;
        CComBSTR pixels;
        // A failed call or a wrong width stops the run with an error. The height is not checked.
        if (decoder->Decode(bytes, 0, VARIANT_TRUE, &width, &height, &pixels) != S_OK || width != size.width) {
            state.SkipWithError("the still did not decode");
            break;
        }
        benchmark::DoNotOptimize(pixels.m_str);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LibjpegPlainBuffer)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_JpegDecoderObject)->Arg(0)->Arg(1)->UseRealTime();

// Keeps each run's seconds per still by its size.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Error runs and aggregate rows, such as means over repetitions, are skipped.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            const int size = name.find("/1") != std::string::npos ? 1 : 0;
            // No Unit is set, so the adjusted time is in nanoseconds per iteration. For example,
            // 2,500,000 ns gives 0.0025 s, which is 400 stills per second.
            const double seconds = run.GetAdjustedRealTime() / 1e9;
            if (name.find("Libjpeg") != std::string::npos) g_plainSeconds[size] = seconds;
            if (name.find("Object") != std::string::npos) g_objectSeconds[size] = seconds;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Registration must finish before any benchmark runs; if it fails, the program exits with 1.
    if (!mediabench::RegisterModulesInPrivateRoot(argv[0], "sonitrak-jpeg-bench", {"libjpegdecoder.so"})) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int i = 0; i < 2; ++i) {
        // A size with no result, from an error or a filter, prints nothing.
        if (g_plainSeconds[i] <= 0 || g_objectSeconds[i] <= 0) continue;
        // Plain seconds over object seconds is the object's throughput relative to libjpeg-turbo.
        // For example, 0.002 s against 0.004 s gives 0.50.
        std::printf("%dx%d stills: libjpeg-turbo %.0f/s, IJpegDecoder::Decode %.0f/s; throughput / libjpeg-turbo = "
                    "%.2f (goal >= 0.50)\n",
                    kSizes[i].width, kSizes[i].height, 1 / g_plainSeconds[i], 1 / g_objectSeconds[i],
                    g_plainSeconds[i] / g_objectSeconds[i]);
    }
    return 0;
}
