#pragma once
// ATL-shaped string and variant holders, and AtlReportError.
//
// CComBSTR owns one BSTR (m_str). Nothing here throws: a failed allocation leaves a NULL string
// and the HRESULT-returning members say E_OUTOFMEMORY. Byte strings (AppendBytes,
// ArrayToBSTR) keep every byte, odd lengths included. Comparisons treat NULL as "".

#include "oleauto.h"

class PLATFORM_API CComBSTR {
public:
    BSTR m_str = nullptr;

    CComBSTR() noexcept = default;
    // nSize zeroed characters.
    explicit CComBSTR(int nSize);
    CComBSTR(int nSize, LPCOLESTR sz);
    CComBSTR(LPCOLESTR pSrc);
    CComBSTR(LPCSTR pSrc);
    CComBSTR(const CComBSTR& src);
    CComBSTR(CComBSTR&& src) noexcept;
    ~CComBSTR();

    CComBSTR& operator=(const CComBSTR& src);
    CComBSTR& operator=(CComBSTR&& src) noexcept;
    CComBSTR& operator=(LPCOLESTR pSrc);
    CComBSTR& operator=(LPCSTR pSrc);

    operator BSTR() const noexcept { return m_str; }
    // For out-parameters: the string should be empty first, as what it holds is overwritten.
    BSTR* operator&() noexcept { return &m_str; }
    bool operator!() const noexcept { return m_str == nullptr; }

    unsigned int Length() const noexcept;
    unsigned int ByteLength() const noexcept;
    BSTR Copy() const;
    HRESULT CopyTo(BSTR* pbstr) const;
    HRESULT CopyTo(VARIANT* pvarDest) const;
    void Attach(BSTR src) noexcept;
    BSTR Detach() noexcept;
    void Empty() noexcept;
    HRESULT AssignBSTR(const BSTR bstrSrc);

    HRESULT Append(const CComBSTR& bstrSrc);
    HRESULT Append(LPCOLESTR lpsz);
    HRESULT Append(LPCOLESTR lpsz, int nLen);
    HRESULT Append(LPCSTR lpsz);
    HRESULT Append(char16_t ch);
    HRESULT Append(char ch);
    HRESULT AppendBSTR(BSTR p);
    // Appends raw bytes to the byte string.
    HRESULT AppendBytes(const char* lpsz, int nLen);
    CComBSTR& operator+=(const CComBSTR& bstrSrc);
    CComBSTR& operator+=(LPCOLESTR pszSrc);

    bool operator==(const CComBSTR& other) const noexcept;
    bool operator!=(const CComBSTR& other) const noexcept { return !(*this == other); }
    bool operator==(LPCOLESTR other) const;
    bool operator!=(LPCOLESTR other) const { return !(*this == other); }
    bool operator<(const CComBSTR& other) const noexcept;

    // The bytes of a VT_UI1 array become this byte string, and back.
    HRESULT ArrayToBSTR(const SAFEARRAY* pSrc);
    HRESULT BSTRToArray(LPSAFEARRAY* ppArray) const;

private:
    HRESULT AppendRaw(const void* bytes, UINT byteCount);
};

class PLATFORM_API CComVariant : public VARIANT {
public:
    CComVariant() noexcept;
    CComVariant(const VARIANT& varSrc);
    CComVariant(const CComVariant& varSrc);
    CComVariant(CComVariant&& varSrc) noexcept;
    CComVariant(LPCOLESTR lpszSrc);
    CComVariant(LPCSTR lpszSrc);
    CComVariant(const CComBSTR& bstrSrc);
    CComVariant(bool bSrc) noexcept;
    // vtSrc may be VT_I4, VT_INT or VT_ERROR.
    CComVariant(LONG nSrc, VARTYPE vtSrc = VT_I4) noexcept;
    CComVariant(BYTE nSrc) noexcept;
    CComVariant(char cSrc) noexcept;
    // vtSrc may be VT_I2 or VT_BOOL.
    CComVariant(short nSrc, VARTYPE vtSrc = VT_I2) noexcept;
    CComVariant(USHORT nSrc) noexcept;
    // vtSrc may be VT_UI4 or VT_UINT.
    CComVariant(ULONG nSrc, VARTYPE vtSrc = VT_UI4) noexcept;
    CComVariant(LONGLONG nSrc) noexcept;
    CComVariant(ULONGLONG nSrc) noexcept;
    CComVariant(float fltSrc) noexcept;
    // vtSrc may be VT_R8 or VT_DATE.
    CComVariant(double dblSrc, VARTYPE vtSrc = VT_R8) noexcept;
    CComVariant(IDispatch* pSrc) noexcept;
    CComVariant(IUnknown* pSrc) noexcept;
    // A copy of the array.
    CComVariant(const SAFEARRAY* pSrc);
    ~CComVariant();

    CComVariant& operator=(const VARIANT& varSrc);
    CComVariant& operator=(const CComVariant& varSrc);
    CComVariant& operator=(CComVariant&& varSrc) noexcept;
    CComVariant& operator=(LPCOLESTR lpszSrc);
    CComVariant& operator=(LPCSTR lpszSrc);
    CComVariant& operator=(bool bSrc);
    CComVariant& operator=(LONG nSrc);
    CComVariant& operator=(double dblSrc);

    bool operator==(const VARIANT& varSrc) const noexcept;
    bool operator!=(const VARIANT& varSrc) const noexcept { return !(*this == varSrc); }

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT* pSrc);
    HRESULT CopyTo(BSTR* pstrDest) const;
    // Takes pSrc's contents and leaves it VT_EMPTY.
    HRESULT Attach(VARIANT* pSrc);
    // Moves the contents into pDest (cleared first) and leaves this VT_EMPTY.
    HRESULT Detach(VARIANT* pDest);
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = nullptr);
};

// Sets the thread's error information (source: the class's ProgID, or its "{CLSID}" text when it
// has none; description; GUID: iid) and returns hRes, or DISP_E_EXCEPTION when hRes is 0.
PLATFORM_API HRESULT AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid = GUID_NULL,
                                    HRESULT hRes = 0);
PLATFORM_API HRESULT AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid = GUID_NULL,
                                    HRESULT hRes = 0);
