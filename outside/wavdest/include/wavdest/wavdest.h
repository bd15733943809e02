#pragma once
// NFWavDest: the WAV writer filter. Its input pin (first) takes audio, its output pin (second)
// gives a RIFF WAVE byte stream for the File Writer: the header at offset 0, the sound behind it,
// the header written again with the final sizes when the stream ends. Each sample carries its
// byte offset as its start time, as the File Writer expects.
#include "unknwn.h"

DEFINE_GUID_TEXT(CLSID_NFWavDest, "6EA570CA-31A6-49AF-9B3C-C880F503E64B");

// Mode 0 (the default) writes the input's own format: 16-bit or 8-bit PCM, or GSM 06.10 as the
// recorders deliver it (tag 0x31, 33-byte frames of 160 samples, a "fact" chunk with the sample
// count). Mode 1 takes 16-bit PCM only, so graph building puts a decoder in front.
struct IWavDestMode : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetMode(long mode) = 0;  // 0 or 1, else E_INVALIDARG
    virtual HRESULT STDMETHODCALLTYPE GetMode(long* mode) = 0;
};
PLATFORM_INTERFACE_ID(IWavDestMode, "10D8D112-71B8-43FE-B9C1-E89F29A84137");
