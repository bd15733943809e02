// _com_error and the functions that throw it.
#include "comdef.h"

#include "winmessage.h"

namespace {
// HRESULTs in this range map to wCodes as hr minus kFirstWCode, so 0x80040205 gives 5.
constexpr HRESULT kFirstWCode = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT kLastWCode = static_cast<HRESULT>(0x8004FFFFu);
}  // namespace

// With fAddRef false the object takes over the caller's reference instead of adding one; the
// destructor releases it either way.
_com_error::_com_error(HRESULT hr, IErrorInfo* perrinfo, bool fAddRef) noexcept : hresult_(hr), errorInfo_(perrinfo) {
    if (errorInfo_ && fAddRef) errorInfo_->AddRef();
}

_com_error::_com_error(const _com_error& other) noexcept : hresult_(other.hresult_), errorInfo_(other.errorInfo_) {
    if (errorInfo_) errorInfo_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
    if (this == &other) return *this;
    // The new reference is added before the old one is released, so info shared by both objects
    // stays alive; the cached message is cleared because it was built for the old HRESULT.
    if (other.errorInfo_) other.errorInfo_->AddRef();
    if (errorInfo_) errorInfo_->Release();
    hresult_ = other.hresult_;
    errorInfo_ = other.errorInfo_;
    message_.clear();
    return *this;
}

_com_error::~_com_error() {
    if (errorInfo_) errorInfo_->Release();
}

// Returns an added reference that the caller must release, or null when there is no error
// information.
IErrorInfo* _com_error::ErrorInfo() const noexcept {
    if (errorInfo_) errorInfo_->AddRef();
    return errorInfo_;
}

WORD _com_error::HRESULTToWCode(HRESULT hr) noexcept {
    // Anything outside the range gives 0, so 0x80004005 and 0x80040000 both map to 0.
    return (hr >= kFirstWCode && hr <= kLastWCode) ? static_cast<WORD>(hr - kFirstWCode) : 0;
}

HRESULT _com_error::WCodeToHRESULT(WORD wCode) noexcept {
    // 0xFDFF already gives 0x8004FFFF, so larger codes would pass the range end and are capped at
    // kLastWCode.
    return wCode >= 0xFE00 ? kLastWCode : static_cast<HRESULT>(kFirstWCode + wCode);
}

WORD _com_error::WCode() const noexcept { return HRESULTToWCode(hresult_); }

namespace {
_bstr_t ReadText(IErrorInfo* info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*getter)(BSTR*)) {
    if (!info) return _bstr_t();
    BSTR text = nullptr;
    if (FAILED((info->*getter)(&text))) return _bstr_t();  // unreadable counts as empty
    // Passing false makes the _bstr_t take over the BSTR the getter allocated rather than copy it.
    return _bstr_t(text, false);
}
}  // namespace

_bstr_t _com_error::Description() const { return ReadText(errorInfo_, &IErrorInfo::GetDescription); }

_bstr_t _com_error::Source() const { return ReadText(errorInfo_, &IErrorInfo::GetSource); }

_bstr_t _com_error::HelpFile() const { return ReadText(errorInfo_, &IErrorInfo::GetHelpFile); }

DWORD _com_error::HelpContext() const {
    DWORD context = 0;
    // Both a failed getter and absent error information yield 0.
    if (errorInfo_ && FAILED(errorInfo_->GetHelpContext(&context))) context = 0;
    return context;
}

::GUID _com_error::GUID() const {
    ::GUID guid = GUID_NULL;
    if (errorInfo_ && FAILED(errorInfo_->GetGUID(&guid))) guid = GUID_NULL;
    return guid;
}

const char16_t* _com_error::ErrorMessage() const {
    // The text is looked up on first use and cached; an empty result is looked up again on the
    // next call.
    if (message_.empty()) message_ = platform::SystemMessageText(hresult_);
    return message_.c_str();
}

// The thrown error takes over the caller's reference to perrinfo.
void _com_raise_error(HRESULT hr, IErrorInfo* perrinfo) { throw _com_error(hr, perrinfo, false); }

void _com_issue_error(HRESULT hr) { _com_raise_error(hr, nullptr); }

void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid) {
    IErrorInfo* info = nullptr;
    if (punk) {
        ISupportErrorInfo* support = nullptr;
        if (SUCCEEDED(punk->QueryInterface(__uuidof(ISupportErrorInfo), reinterpret_cast<void**>(&support))) &&
            support) {
            // Information is fetched only when the object reports support for riid; GetErrorInfo
            // empties the thread's slot, and the exception then owns that reference. An empty slot
            // leaves info null.
            if (support->InterfaceSupportsErrorInfo(riid) == S_OK && GetErrorInfo(0, &info) != S_OK) info = nullptr;
            support->Release();
        }
    }
    _com_raise_error(hr, info);
}
