#pragma once
// Gsm8820MonoFormat: GSM 06.10 full-rate audio as raw 33-byte frames of 160 samples, mono, 8820
// samples per second. Every GSM pin and memory playback of the system carries this type.
#include "dmort.h"
#include "mmreg.h"
#include "uuids.h"

struct Gsm8820MonoFormat {
    static constexpr WORD kFormatTag = WAVE_FORMAT_GSM610;
    static constexpr WORD kChannels = 1;
    static constexpr DWORD kSamplesPerSec = 8820;
    static constexpr DWORD kAvgBytesPerSec = 1819;  // 8820 / 160 * 33 = 1819.125, truncated
    static constexpr WORD kBlockAlign = 33;          // bytes per frame
    static constexpr WORD kBitsPerSample = 16;
    static constexpr DWORD kSamplesPerFrame = 160;

    static constexpr WAVEFORMATEX WaveFormat() {
        return WAVEFORMATEX{kFormatTag, kChannels, kSamplesPerSec, kAvgBytesPerSec, kBlockAlign, kBitsPerSample, 0};
    }

    // Fills *mt (whose old contents are not freed) with the type; the format block is a new
    // CoTaskMem block the caller frees (MoFreeMediaType). The sample fields differ by producer.
    static HRESULT Fill(AM_MEDIA_TYPE* mt, BOOL fixedSizeSamples, BOOL temporalCompression, ULONG sampleSize) {
        if (!mt) return E_POINTER;
        const HRESULT hr = MoInitMediaType(mt, sizeof(WAVEFORMATEX));
        if (FAILED(hr)) return hr;
        mt->majortype = MEDIATYPE_Audio;
        mt->subtype = MEDIASUBTYPE_GSM610;
        mt->formattype = FORMAT_WaveFormatEx;
        mt->bFixedSizeSamples = fixedSizeSamples;
        mt->bTemporalCompression = temporalCompression;
        mt->lSampleSize = sampleSize;
        const WAVEFORMATEX wfx = WaveFormat();
        __builtin_memcpy(mt->pbFormat, &wfx, sizeof(wfx));
        return S_OK;
    }
};
