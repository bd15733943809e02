// GSM 06.10 frames as a recorder sends them, through the decoder media object: the bytes are
// handed over in pieces of the sizes the first byte picks and every output is taken.
#include <algorithm>
#include <cstring>

#include "atlbase.h"
#include "dmo.h"
#include "fuzz_support.h"
#include "media/gsm8820monoformat.h"
#include "media/voxdecoder.h"

namespace {

// Takes outputs into fresh 4096-byte buffers until ProcessOutput answers anything but S_OK, at
// most 64 times so a decoder that keeps answering S_OK cannot hang the run.
void Drain(IMediaObject* dmo) {
    for (int taken = 0; taken < 64; ++taken) {
        CComPtr<IMediaBuffer> buffer;
        if (FAILED(platform::dshow::CreateMediaBuffer(4096, &buffer))) return;
        DMO_OUTPUT_DATA_BUFFER record{buffer, 0, -1, -1};
        DWORD status = 0;
        if (dmo->ProcessOutput(0, 1, &record, &status) != S_OK) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // COM is started and the decoder module loaded and registered once per process; every later
    // input reuses the result.
    static const bool loaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0 &&
                               fuzzing::LoadAndRegisterModule("libvoxdecoder.so");
    if (!loaded || size == 0) return 0;
    CComPtr<IMediaObject> dmo;
    if (FAILED(dmo.CoCreateInstance(CLSID_Voxdecoder))) return 0;
    DMO_MEDIA_TYPE input{};
    // Input typed as the recorder's GSM format and output as the first type the decoder offers, so
    // the bytes reach decoding instead of stopping at type checks.
    Gsm8820MonoFormat::Fill(reinterpret_cast<AM_MEDIA_TYPE*>(&input), TRUE, TRUE, 0);
    const HRESULT typed = dmo->SetInputType(0, &input, 0);
    MoFreeMediaType(&input);
    DMO_MEDIA_TYPE output{};
    if (FAILED(typed) || FAILED(dmo->GetOutputType(0, 0, &output))) return 0;
    const HRESULT outputTyped = dmo->SetOutputType(0, &output, 0);
    MoFreeMediaType(&output);
    if (FAILED(outputTyped)) return 0;

    // The first byte only picks the piece size, from 1 to 100, and is not fed to the decoder.
    const size_t piece = 1 + data[0] % 100;  // 33 is one frame
    for (size_t at = 1; at < size; at += piece) {
        const DWORD length = static_cast<DWORD>(std::min(piece, size - at));
        CComPtr<IMediaBuffer> buffer;
        if (FAILED(platform::dshow::CreateMediaBuffer(length, &buffer))) break;
        BYTE* bytes = nullptr;
        buffer->GetBufferAndLength(&bytes, nullptr);
        std::memcpy(bytes, data + at, length);
        buffer->SetLength(length);
        dmo->ProcessInput(0, buffer, 0, 0, 0);
        Drain(dmo);
    }
    // A discontinuity at the end, then a last drain, runs the reset path with whatever partial
    // frame is left.
    dmo->Discontinuity(0);
    Drain(dmo);
    return 0;
}
