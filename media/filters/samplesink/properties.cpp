/*
 * Property page for the sink. OnConnect queries the chosen object for ISamplesink, keeps that
 * reference and fills the dialog items from its getters. OnApplyChanges writes the two check boxes
 * back, and OnDisconnect or the destructor releases the reference. Any command while the page is
 * active marks it dirty. Text turns printf-style output into the UTF-16 that the item setters
 * take.
 */
#include "properties.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "utf.h"

namespace {

std::u16string Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::u16string Text(const char* format, ...) {
    // 64 bytes holds every number formatted here; vsnprintf truncates anything longer rather than
    // overrunning the buffer.
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return platform::Utf8ToUtf16(buffer);
}

}  // namespace

CSamplesinkProperties::CSamplesinkProperties(LPUNKNOWN pUnk)
    : CBasePropertyPage("Samplesink page", pUnk, kDialogId, kTitleId, u"Samplesink") {}

CSamplesinkProperties::~CSamplesinkProperties() {
    if (sink_) sink_->Release();
}

CUnknown* WINAPI CSamplesinkProperties::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* page = new (std::nothrow) CSamplesinkProperties(pUnk);
    if (!page && phr) *phr = E_OUTOFMEMORY;
    return page;
}

HRESULT CSamplesinkProperties::OnConnect(IUnknown* pUnknown) {
    ISamplesink* sink = nullptr;
    // A success that returns no pointer is refused like a failed query.
    if (FAILED(pUnknown->QueryInterface(IID_ISamplesink, reinterpret_cast<void**>(&sink))) || !sink)
        return E_NOINTERFACE;
    // A repeat connect releases the earlier sink before keeping the new one.
    if (sink_) sink_->Release();
    sink_ = sink;

    long channels = 0, height = 0, width = 0, pixelBits = 0;
    LONGLONG dropped = 0;
    BOOL allow = FALSE, decompressed = FALSE;
    GUID subtype{};
    double frameSeconds = 0;
    sink_->GetChannels(&channels);
    sink_->GetDropped(&dropped);
    sink_->GetAllowDroppedFrames(&allow);
    sink_->GetDecompressedFrames(&decompressed);
    sink_->GetVideoFormatAndFrameTime(&subtype, &frameSeconds, &height, &width, &pixelBits);
    // For video the frequency item shows the frame time in seconds. For audio (channels above
    // zero) it shows the sample rate, and the pixel-bits item shows the bits per sample.
    double frequency = frameSeconds;
    if (channels > 0) {
        long bits = 0, rate = 0;
        sink_->GetBitsPerSample(&bits);
        sink_->GetFrequency(&rate);
        pixelBits = bits;
        frequency = rate;
    }
    CheckItem(kAllowDropped, allow);
    CheckItem(kDecompressed, decompressed);
    SetItem(kChannels, Text("%d", static_cast<int>(channels)));
    // Whole values print as integers and others with five decimals: 8820 gives "8820", and a 0.04
    // s frame time gives "0.04000".
    SetItem(kFrequency, frequency == std::floor(frequency) ? Text("%d", static_cast<int>(frequency))
                                                           : Text("%3.5f", frequency));
    SetItem(kWidth, Text("%d", static_cast<int>(width)));
    SetItem(kHeight, Text("%d", static_cast<int>(height)));
    SetItem(kPixelBits, Text("%d", static_cast<int>(pixelBits)));
    SetItem(kDropped, Text("%lld", static_cast<long long>(dropped)));
    return S_OK;
}

HRESULT CSamplesinkProperties::OnDisconnect() {
    // Only a held sink can be disconnected, so a second disconnect returns E_UNEXPECTED.
    if (!sink_) return E_UNEXPECTED;
    sink_->Release();
    sink_ = nullptr;
    return S_OK;
}

HRESULT CSamplesinkProperties::OnApplyChanges() {
    if (!sink_) return E_UNEXPECTED;
    sink_->SetAllowDroppedFrames(ItemChecked(kAllowDropped));
    sink_->SetDecompressedFrames(ItemChecked(kDecompressed));
    return S_OK;
}

INT_PTR CSamplesinkProperties::OnReceiveMessage(UINT msg, WPARAM, LPARAM) {
    // Before activation, commands leave the page clean.
    if (msg == WM_COMMAND && IsActive()) SetDirty();
    return 0;
}
