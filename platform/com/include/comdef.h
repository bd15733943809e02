#pragma once
// The COM error object that compiler-support code throws, and the functions that throw it.
//
//   try {
//       ...
//   } catch (const _com_error& e) {
//       show(e.Error(), e.ErrorMessage(), e.Description());
//   }
//
// Description() and Source() come from the error information the failing object set (empty
// without); ErrorMessage() is the system's text for the HRESULT, or "Unknown error 0x%08lX".

#include <string>

#include "comutil.h"
#include "oaidl.h"

class PLATFORM_API _com_error {
public:
    // Takes perrinfo as given: with fAddRef false the error takes over the caller's reference.
    explicit _com_error(HRESULT hr, IErrorInfo* perrinfo = nullptr, bool fAddRef = false) noexcept;
    _com_error(const _com_error& other) noexcept;
    _com_error& operator=(const _com_error& other) noexcept;
    virtual ~_com_error();

    HRESULT Error() const noexcept { return hresult_; }
    // The error information with a new reference the caller releases; NULL without.
    IErrorInfo* ErrorInfo() const noexcept;
    // The dispatch exception code of an HRESULT in 0x80040200..0x8004FFFF, else 0.
    WORD WCode() const noexcept;

    _bstr_t Description() const;
    _bstr_t Source() const;
    _bstr_t HelpFile() const;
    DWORD HelpContext() const;
    ::GUID GUID() const;
    // Kept with the error; valid while the error lives.
    const char16_t* ErrorMessage() const;

    static HRESULT WCodeToHRESULT(WORD wCode) noexcept;
    static WORD HRESULTToWCode(HRESULT hr) noexcept;

private:
    HRESULT hresult_;
    IErrorInfo* errorInfo_;
    mutable std::u16string message_;
};

// Throws _com_error(hr) without error information.
[[noreturn]] PLATFORM_API void _com_issue_error(HRESULT hr);
// Throws _com_error(hr) with the thread's error information when punk says (through
// ISupportErrorInfo) that it sets error information for riid; as generated wrappers do.
[[noreturn]] PLATFORM_API void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid);
// Throws _com_error(hr, perrinfo), taking over the caller's reference.
[[noreturn]] PLATFORM_API void _com_raise_error(HRESULT hr, IErrorInfo* perrinfo = nullptr);

#if __has_include("comip.h")
#include "comip.h"
#endif
