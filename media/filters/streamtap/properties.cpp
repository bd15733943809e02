/*
 * Keeps the page's own copy of the filter's server, station, start time, length and video switch,
 * and moves it between the filter and the dialog. OnConnect takes an IStreamtap reference and
 * reads the values from the filter, and OnActivate puts them in the controls. OnDeactivate and
 * OnApplyChanges read the controls back, so edits survive leaving the page. Applying pushes the
 * values back to the filter, which starts a fetch with them.
 */
#include "properties.h"

#include <cstdio>
#include <new>
#include <string>

#include "utf.h"
#include "wintime.h"

namespace {

constexpr LONGLONG kUnitsPerSecond = 10000000;

// The picker shows the FILETIME's own wall-clock reading, without a zone conversion.
std::u16string PickerText(LONGLONG fileTime) {
    // Split into low and high halves; the shift is done unsigned so a negative value splits bit
    // for bit.
    FILETIME ft{static_cast<DWORD>(fileTime), static_cast<DWORD>(static_cast<ULONGLONG>(fileTime) >> 32)};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", st.wMonth, st.wDay, st.wYear, st.wHour, st.wMinute,
                  st.wSecond);
    return platform::Utf8ToUtf16(text);
}

// Empty when the text is not a picker reading.
bool PickerTime(const std::u16string& text, LONGLONG* fileTime) {
    unsigned month, day, year, hour, minute, second;
    char tail;
    // Exactly six fields with nothing after them: any character past the seconds fills tail,
    // sscanf returns seven and the text is refused.
    if (std::sscanf(platform::Utf16ToUtf8(text).c_str(), "%u/%u/%u %u:%u:%u%c", &month, &day, &year, &hour, &minute,
                    &second, &tail) != 6)
        return false;
    // Day of week is left 0, which the conversion ignores. An impossible date such as month 13
    // makes it fail, leaving the caller's value untouched.
    SYSTEMTIME st{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day), static_cast<WORD>(hour),
                  static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return false;
    *fileTime = static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return true;
}

// An up-down's position: its buddy's number held to the range (the low end for no number).
long SpinValue(const std::u16string& text, long low, long high) {
    const std::string narrow = platform::Utf16ToUtf8(text);
    char* end = nullptr;
    // No digits give the low end, and an overflowing number comes back from strtol at the long
    // limit and is clamped, so "abc" gives 1 for the station and "12000" gives 9999.
    const long value = std::strtol(narrow.c_str(), &end, 10);
    if (end == narrow.c_str()) return low;
    return std::clamp(value, low, high);
}

}  // namespace

CStreamtapProperties::CStreamtapProperties(LPUNKNOWN pUnk)
    : CBasePropertyPage("Streamtap page", pUnk, kDialogId, kTitleId, u"Streamtap") {}

CStreamtapProperties::~CStreamtapProperties() {
    if (tap_) tap_->Release();
}

CUnknown* WINAPI CStreamtapProperties::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* page = new (std::nothrow) CStreamtapProperties(pUnk);
    if (!page && phr) *phr = E_OUTOFMEMORY;
    return page;
}

HRESULT CStreamtapProperties::OnConnect(IUnknown* pUnknown) {
    IStreamtap* tap = nullptr;
    // The reference QueryInterface adds is owned by tap_ until OnDisconnect or the destructor
    // releases it.
    if (!pUnknown || FAILED(pUnknown->QueryInterface(IID_IStreamtap, reinterpret_cast<void**>(&tap))) || !tap)
        return E_NOINTERFACE;
    if (tap_) tap_->Release();
    tap_ = tap;
    // Frees any earlier string so the out parameter does not overwrite and leak it.
    server_.Empty();
    tap_->GetServer(&server_);
    tap_->GetStationID(&station_);
    tap_->GetFrom(&from_);
    tap_->GetDuration(&duration_);
    tap_->GetEnableVideo(&enableVideo_);
    return S_OK;
}

HRESULT CStreamtapProperties::OnDisconnect() {
    if (!tap_) return E_UNEXPECTED;
    tap_->Release();
    tap_ = nullptr;
    return S_OK;
}

void CStreamtapProperties::ShowValues() {
    SetItem(kServer, server_ ? std::u16string(server_.m_str, server_.Length()) : std::u16string());
    // The up-downs hold 16-bit positions.
    SetItem(kStation, platform::Utf8ToUtf16(std::to_string(static_cast<int16_t>(station_))));
    SetItem(kStartTime, PickerText(from_));
    // Duration is shown in whole seconds: 600000000 units are 60.
    SetItem(kDuration, platform::Utf8ToUtf16(std::to_string(static_cast<int16_t>(duration_ / kUnitsPerSecond))));
    CheckItem(kEnableVideo, enableVideo_);
}

void CStreamtapProperties::ReadControls() {
    const std::u16string server = ItemText(kServer);
    server_ = CComBSTR(static_cast<int>(server.size()), server.c_str());
    station_ = SpinValue(ItemText(kStation), 1, 9999);
    LONGLONG from = 0;
    if (PickerTime(ItemText(kStartTime), &from)) from_ = from;
    // Seconds go back to 100-ns units, held between one second and a day: 60 gives 600000000.
    duration_ = SpinValue(ItemText(kDuration), 1, 86400) * kUnitsPerSecond;
    enableVideo_ = ItemChecked(kEnableVideo);
}

HRESULT CStreamtapProperties::OnActivate() {
    ShowValues();
    return S_OK;
}

HRESULT CStreamtapProperties::OnDeactivate() {
    ReadControls();
    return S_OK;
}

HRESULT CStreamtapProperties::OnApplyChanges() {
    if (!tap_) return E_UNEXPECTED;
    ReadControls();
    // The switch goes first so that the fetch SetPlaySource starts also covers a video pin just
    // enabled here.
    tap_->SetEnableVideo(enableVideo_);
    return tap_->SetPlaySource(server_, station_, from_, duration_, nullptr);
}

INT_PTR CStreamtapProperties::OnReceiveMessage(UINT msg, WPARAM, LPARAM) {
    // Any command from a control while the page is shown marks it dirty, even one that changes
    // nothing.
    if (msg == WM_COMMAND && IsActive()) SetDirty();
    return 0;
}
