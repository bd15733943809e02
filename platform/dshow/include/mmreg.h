#pragma once
// Wave format structures and tags.
#include "wintypes.h"

#define WAVE_FORMAT_PCM 0x0001
#define WAVE_FORMAT_GSM610 0x0031

#pragma pack(push, 1)
// 18 bytes, as the platform lays it out; cbSize extra bytes may follow in a format block.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
using PWAVEFORMATEX = WAVEFORMATEX*;
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;
