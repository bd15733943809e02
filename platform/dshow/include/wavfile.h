#pragma once
// WAV files as a graph source: the RIFF layout reader, the file source filter that RenderFile
// and AddSourceFilter add for a ".wav" name, and the file-source interface it answers.
#include <cstdint>
#include <functional>
#include <vector>

#include "mmreg.h"
#include "strmif.h"

// Choice: the layer's own class for the WAV file source (one filter in place of the platform's
// async reader plus WAVE parser pair).
DEFINE_GUID_TEXT(CLSID_WavFileSource, "5E1D39C2-7A0B-4C8E-9E43-2B6D0A1C7F58");

struct IFileSourceFilter : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0;
};
PLATFORM_INTERFACE_ID(IFileSourceFilter, "56A868A6-0AD4-11CE-B03A-0020AF0BA770");

namespace platform::dshow {

// Where a WAV file's sound lies and what it is.
struct WaveLayout {
    std::vector<BYTE> format;  // a whole WAVEFORMATEX (cbSize set) and its cbSize extra bytes
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;      // whole blocks only
    DWORD samplesPerBlock = 1;   // 160 for GSM frames

    const WAVEFORMATEX& Wave() const { return *reinterpret_cast<const WAVEFORMATEX*>(format.data()); }
};

// Reads up to `length` bytes at `offset`; returns how many it read.
using WaveReadAt = std::function<size_t(uint64_t offset, void* buffer, size_t length)>;

// Reads the RIFF WAVE layout of a file of `fileSize` bytes: every chunk must lie inside the RIFF
// chunk and the RIFF chunk inside the file, "fmt " must come before "data". Accepted: PCM of 8,
// 16, 24 or 32 bits in 1 to 8 channels, and mono GSM 06.10 in 33-byte frames of 160 samples.
// VFW_E_UNKNOWN_FILE_TYPE for a file that is no RIFF WAVE, VFW_E_INVALID_FILE_FORMAT for a
// broken layout, VFW_E_UNSUPPORTED_STREAM for other audio.
PLATFORM_API HRESULT ReadWaveLayout(uint64_t fileSize, const WaveReadAt& read, WaveLayout* layout);

}  // namespace platform::dshow
