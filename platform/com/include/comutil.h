#pragma once
// Compiler-support string and variant classes: _bstr_t and _variant_t. Failures throw
// _com_error (comdef.h) through _com_issue_error.
//
// _bstr_t shares one reference-counted representation between copies; modifying operators
// (+=, Assign, GetAddress) give the string a fresh representation, so other copies keep their
// text. The narrow (UTF-8) form is made on first use and kept until the text changes. A NULL
// BSTR and "" compare equal; length() counts UTF-16 units.
//
// Choice: LONG is a 32-bit int on this platform and LONGLONG is the 64-bit long, so _variant_t
// takes int/LONG as VT_I4, ULONG as VT_UI4, LONGLONG/long as VT_I8 and ULONGLONG as VT_UI8.

#include <atomic>
#include <cstddef>

#include "oleauto.h"

[[noreturn]] PLATFORM_API void _com_issue_error(HRESULT hr);

class PLATFORM_API _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& other) noexcept;
    _bstr_t(_bstr_t&& other) noexcept;
    _bstr_t(const char* text);
    _bstr_t(const char16_t* text);
    // fCopy false takes ownership of bstr.
    _bstr_t(BSTR bstr, bool fCopy);
    ~_bstr_t();

    _bstr_t& operator=(const _bstr_t& other) noexcept;
    _bstr_t& operator=(_bstr_t&& other) noexcept;
    _bstr_t& operator=(const char* text);
    _bstr_t& operator=(const char16_t* text);

    _bstr_t& operator+=(const _bstr_t& other);
    _bstr_t operator+(const _bstr_t& other) const;
    friend PLATFORM_API _bstr_t operator+(const char* left, const _bstr_t& right);
    friend PLATFORM_API _bstr_t operator+(const char16_t* left, const _bstr_t& right);

    operator const char16_t*() const noexcept;
    operator char16_t*() const noexcept;
    // UTF-8, kept with the string; NULL for a NULL string.
    operator const char*() const;
    operator char*() const;

    bool operator!() const noexcept;
    bool operator==(const _bstr_t& other) const noexcept;
    bool operator!=(const _bstr_t& other) const noexcept;
    bool operator<(const _bstr_t& other) const noexcept;
    bool operator>(const _bstr_t& other) const noexcept;
    bool operator<=(const _bstr_t& other) const noexcept;
    bool operator>=(const _bstr_t& other) const noexcept;
    bool operator==(const char16_t* other) const;
    bool operator!=(const char16_t* other) const;
    bool operator==(const char* other) const;
    bool operator!=(const char* other) const;

    // A new BSTR the caller owns (fCopy), or the string itself.
    BSTR copy(bool fCopy = true) const;
    unsigned int length() const noexcept;
    void Assign(BSTR bstr);
    // The string itself, shared with every copy.
    BSTR& GetBSTR();
    // Drops the current text and gives the address of a fresh NULL BSTR to fill.
    BSTR* GetAddress();
    void Attach(BSTR bstr);
    BSTR Detach() noexcept;

private:
    struct Data;
    void Release() noexcept;
    int Compare(const _bstr_t& other) const noexcept;

    Data* data_ = nullptr;
};

class PLATFORM_API _variant_t : public VARIANT {
public:
    _variant_t() noexcept;
    _variant_t(const VARIANT& source);
    _variant_t(const VARIANT* source);
    _variant_t(const _variant_t& source);
    _variant_t(_variant_t&& source) noexcept;
    // fCopy false takes the contents of source and leaves it VT_EMPTY.
    _variant_t(VARIANT& source, bool fCopy);
    // vt may be VT_I2 or VT_BOOL.
    _variant_t(short value, VARTYPE vt = VT_I2);
    // vt may be VT_I4, VT_ERROR, VT_BOOL or VT_INT.
    _variant_t(LONG value, VARTYPE vt = VT_I4);
    _variant_t(float value);
    // vt may be VT_R8 or VT_DATE.
    _variant_t(double value, VARTYPE vt = VT_R8);
    _variant_t(const _bstr_t& value);
    _variant_t(const char16_t* value);
    _variant_t(const char* value);
    _variant_t(IDispatch* value, bool fAddRef = true) noexcept;
    _variant_t(IUnknown* value, bool fAddRef = true) noexcept;
    _variant_t(bool value) noexcept;
    _variant_t(BYTE value) noexcept;
    _variant_t(char value) noexcept;
    _variant_t(USHORT value) noexcept;
    _variant_t(ULONG value) noexcept;
    _variant_t(LONGLONG value) noexcept;
    _variant_t(long long value) noexcept;
    _variant_t(ULONGLONG value) noexcept;
    _variant_t(unsigned long long value) noexcept;
    ~_variant_t();

    _variant_t& operator=(const VARIANT& source);
    _variant_t& operator=(const _variant_t& source);
    _variant_t& operator=(_variant_t&& source) noexcept;
    _variant_t& operator=(LONG value);
    _variant_t& operator=(double value);
    _variant_t& operator=(bool value);
    _variant_t& operator=(const _bstr_t& value);
    _variant_t& operator=(const char16_t* value);
    _variant_t& operator=(const char* value);

    bool operator==(const VARIANT& other) const noexcept;
    bool operator!=(const VARIANT& other) const noexcept;

    // Extractors convert a copy with VariantChangeType and throw _com_error on failure.
    operator short() const;
    operator LONG() const;
    operator ULONG() const;
    operator LONGLONG() const;
    operator BYTE() const;
    operator bool() const;
    operator float() const;
    operator double() const;
    operator _bstr_t() const;
    operator IDispatch*() const;
    operator IUnknown*() const;

    void Clear();
    // Converts source (this when NULL) to vt and stores the result here.
    void ChangeType(VARTYPE vt, const _variant_t* source = nullptr);
    void Attach(VARIANT& source);
    VARIANT Detach() noexcept;
    VARIANT& GetVARIANT() noexcept { return *this; }
    VARIANT* GetAddress();
    void SetString(const char* text);

private:
    _variant_t Converted(VARTYPE vt) const;
};
