// A media type with its format block, and content, handed to Bufferfeed as a host would pass
// what it received: the type is checked, timed and sought in. The first byte sizes the content,
// the next 72 are the type's fixed fields, the rest is the format block.
#include <cstring>

#include "atlbase.h"
#include "fuzz_support.h"
#include "media/bufferfeed.h"
#include "streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0 &&
                               fuzzing::LoadAndRegisterModule("libbufferfeed.so");
    constexpr size_t kFixed = 1 + 3 * sizeof(GUID) + 8;
    if (!loaded || size < kFixed) return 0;
    CComPtr<IBaseFilter> filter;
    CComPtr<IBufferfeed> feed;
    if (FAILED(filter.CoCreateInstance(CLSID_Bufferfeed)) || FAILED(filter.QueryInterface(&feed))) return 0;

    AM_MEDIA_TYPE type{};
    std::memcpy(&type.majortype, data + 1, sizeof(GUID));
    std::memcpy(&type.subtype, data + 1 + sizeof(GUID), sizeof(GUID));
    std::memcpy(&type.formattype, data + 1 + 2 * sizeof(GUID), sizeof(GUID));
    std::memcpy(&type.lSampleSize, data + 1 + 3 * sizeof(GUID), 4);
    type.bFixedSizeSamples = data[kFixed - 4] & 1;
    type.bTemporalCompression = data[kFixed - 3] & 1;
    std::vector<BYTE> format(data + kFixed, data + size);
    type.cbFormat = static_cast<ULONG>(format.size());
    type.pbFormat = format.empty() ? nullptr : format.data();
    const std::string content(size_t{data[0]} * 37, '\xd5');
    BSTR bytes = SysAllocStringByteLen(content.data(), static_cast<UINT>(content.size()));
    feed->SetMediaData(&type, bytes);
    SysFreeString(bytes);

    AM_MEDIA_TYPE* held = nullptr;
    if (SUCCEEDED(feed->GetMediaType(&held)) && held) DeleteMediaType(held);
    CComPtr<IPin> pin;
    if (SUCCEEDED(filter->FindPin(u"1", &pin))) {
        CComPtr<IMediaSeeking> seeking;
        if (SUCCEEDED(pin.QueryInterface(&seeking))) {
            LONGLONG duration = 0;
            seeking->GetDuration(&duration);
            for (LONGLONG start : {LONGLONG{0}, duration / 2, duration, LONGLONG{-1}, LONGLONG{INT64_MAX}}) {
                seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
            }
        }
    }
    return 0;
}
