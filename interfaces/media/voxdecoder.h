#pragma once
// Voxdecoder: the GSM 06.10 decoder media object (one input, one output stream).
#include "wintypes.h"

DEFINE_GUID_TEXT(CLSID_Voxdecoder, "9C7AA7C8-D8B1-4518-A2F0-BAD785ADD659");
inline constexpr DWORD kVoxdecoderMerit = 0x800003;
