// A WAV file handed to RenderFile: the RIFF layout reader over the file's bytes, which must keep
// every chunk inside what holds it; a layout it accepts must describe sound inside the file.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "wavfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    platform::dshow::WaveLayout layout;
    const HRESULT hr = platform::dshow::ReadWaveLayout(file.size(), [&](uint64_t at, void* buffer, size_t length) -> size_t {
        if (at >= file.size()) return 0;
        const size_t n = std::min<size_t>(length, file.size() - static_cast<size_t>(at));
        std::memcpy(buffer, file.data() + at, n);
        return n;
    }, &layout);
    if (SUCCEEDED(hr)) {
        const WAVEFORMATEX& wfx = layout.Wave();
        if (layout.format.size() != sizeof(WAVEFORMATEX) + wfx.cbSize || layout.dataOffset > file.size() ||
            layout.dataBytes > file.size() - layout.dataOffset || layout.dataBytes % wfx.nBlockAlign != 0)
            std::abort();
    }
    return 0;
}
