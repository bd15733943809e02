// CComBSTR: owns one BSTR; byte-exact copies and appends.
#include <cstring>
#include <memory>
#include <string>

#include "atlcomcli.h"
#include "utf.h"

namespace {

// Copies by the stored byte count rather than up to the first NUL, so embedded NULs and odd byte
// lengths survive; null stays null rather than becoming an empty string.
BSTR ExactCopy(BSTR source) {
    return source ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source)) : nullptr;
}

// A conversion exception becomes nullptr, so callers treat a conversion failure the same way as a
// failed allocation.
BSTR FromUtf8(LPCSTR text) {
    if (!text) return nullptr;
    try {
        const std::u16string wide = platform::Utf8ToUtf16(text);
        return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

CComBSTR::CComBSTR(int nSize) {
    // SysAllocStringLen with no source gives nSize zero-filled units; a negative size allocates
    // nothing.
    if (nSize >= 0) m_str = SysAllocStringLen(nullptr, static_cast<UINT>(nSize));
}

CComBSTR::CComBSTR(int nSize, LPCOLESTR sz) {
    if (nSize < 0) return;
    // A zero size with a non-null sz still makes an empty but non-null BSTR.
    if (nSize == 0 && !sz) return;  // as ATL: nothing asked for, nothing made
    m_str = SysAllocStringLen(sz, static_cast<UINT>(nSize));
}

CComBSTR::CComBSTR(LPCOLESTR pSrc) : m_str(SysAllocString(pSrc)) {}

CComBSTR::CComBSTR(LPCSTR pSrc) : m_str(FromUtf8(pSrc)) {}

CComBSTR::CComBSTR(const CComBSTR& src) : m_str(ExactCopy(src.m_str)) {}

CComBSTR::CComBSTR(CComBSTR&& src) noexcept : m_str(src.m_str) { src.m_str = nullptr; }

CComBSTR::~CComBSTR() { SysFreeString(m_str); }

CComBSTR& CComBSTR::operator=(const CComBSTR& src) {
    // Pointer equality skips self-assignment; if AssignBSTR fails, the old string is kept and the
    // error is dropped.
    if (m_str != src.m_str) AssignBSTR(src.m_str);
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& src) noexcept {
    if (this != std::addressof(src)) {
        SysFreeString(m_str);
        m_str = src.m_str;
        src.m_str = nullptr;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCOLESTR pSrc) {
    // The new string is allocated before the old one is freed, so a pSrc that points into the
    // middle of m_str is still read intact.
    if (pSrc != m_str) {
        BSTR fresh = SysAllocString(pSrc);
        SysFreeString(m_str);
        m_str = fresh;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCSTR pSrc) {
    // Converts first and frees afterwards; a null or unconvertible pSrc leaves m_str null.
    BSTR fresh = FromUtf8(pSrc);
    SysFreeString(m_str);
    m_str = fresh;
    return *this;
}

unsigned int CComBSTR::Length() const noexcept { return SysStringLen(m_str); }

unsigned int CComBSTR::ByteLength() const noexcept { return SysStringByteLen(m_str); }

BSTR CComBSTR::Copy() const { return ExactCopy(m_str); }

HRESULT CComBSTR::CopyTo(BSTR* pbstr) const {
    if (!pbstr) return E_POINTER;
    *pbstr = ExactCopy(m_str);
    // A null m_str yields a null copy and S_OK; only a non-null source with a null copy counts as
    // out of memory.
    return (m_str && !*pbstr) ? E_OUTOFMEMORY : S_OK;
}

HRESULT CComBSTR::CopyTo(VARIANT* pvarDest) const {
    if (!pvarDest) return E_POINTER;
    BSTR copy = ExactCopy(m_str);
    if (m_str && !copy) return E_OUTOFMEMORY;
    // Only vt and bstrVal are written; the destination's previous contents are not cleared here.
    pvarDest->vt = VT_BSTR;
    pvarDest->bstrVal = copy;
    return S_OK;
}

void CComBSTR::Attach(BSTR src) noexcept {
    // Takes ownership of src; attaching the string already held is skipped so that it is not
    // freed.
    if (m_str != src) {
        SysFreeString(m_str);
        m_str = src;
    }
}

BSTR CComBSTR::Detach() noexcept {
    BSTR result = m_str;
    m_str = nullptr;
    return result;
}

void CComBSTR::Empty() noexcept {
    SysFreeString(m_str);
    m_str = nullptr;
}

HRESULT CComBSTR::AssignBSTR(const BSTR bstrSrc) {
    // The copy is made before m_str is released, so on failure the current string is kept and
    // E_OUTOFMEMORY is returned.
    BSTR fresh = ExactCopy(bstrSrc);
    if (bstrSrc && !fresh) return E_OUTOFMEMORY;
    SysFreeString(m_str);
    m_str = fresh;
    return S_OK;
}

HRESULT CComBSTR::AppendRaw(const void* bytes, UINT byteCount) {
    const UINT current = SysStringByteLen(m_str);
    // The limit is the same 0x7FFFFFF0 cap as the BSTR allocator, and writing the check as a
    // subtraction avoids unsigned wraparound; for example, 10 held bytes plus 6 appended gives one
    // 16-byte string.
    if (byteCount > 0x7FFFFFF0u - current) return E_OUTOFMEMORY;
    BSTR joined = SysAllocStringByteLen(nullptr, current + byteCount);
    if (!joined) return E_OUTOFMEMORY;
    auto* out = reinterpret_cast<char*>(joined);
    if (current) std::memcpy(out, m_str, current);
    if (byteCount) std::memcpy(out + current, bytes, byteCount);
    // The old string is freed only after both copies, so bytes may point into m_str itself.
    SysFreeString(m_str);
    m_str = joined;
    return S_OK;
}

HRESULT CComBSTR::Append(const CComBSTR& bstrSrc) { return AppendBSTR(bstrSrc.m_str); }

HRESULT CComBSTR::Append(LPCOLESTR lpsz) { return Append(lpsz, static_cast<int>(platform::WideLength(lpsz))); }

HRESULT CComBSTR::Append(LPCOLESTR lpsz, int nLen) {
    // Cases: null with length 0 gives S_OK, null with a positive length gives E_INVALIDARG, and
    // non-null with length zero or below appends nothing and gives S_OK.
    if (!lpsz || nLen <= 0) return (lpsz || nLen == 0) ? S_OK : E_INVALIDARG;
    return AppendRaw(lpsz, static_cast<UINT>(nLen) * 2);
}

HRESULT CComBSTR::Append(LPCSTR lpsz) {
    if (!lpsz) return S_OK;
    try {
        const std::u16string wide = platform::Utf8ToUtf16(lpsz);
        // A UTF-8 conversion exception is reported as E_OUTOFMEMORY.
        return AppendRaw(wide.data(), static_cast<UINT>(wide.size() * 2));
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CComBSTR::Append(char16_t ch) { return AppendRaw(&ch, 2); }

// The byte is treated as a one-character UTF-8 string.
HRESULT CComBSTR::Append(char ch) {
    const char text[2] = {ch, '\0'};
    return Append(static_cast<LPCSTR>(text));
}

HRESULT CComBSTR::AppendBSTR(BSTR p) { return p ? AppendRaw(p, SysStringByteLen(p)) : S_OK; }

// Raw bytes can leave an odd byte length; Length() then rounds down, so 3 bytes give a Length of
// 1.
HRESULT CComBSTR::AppendBytes(const char* lpsz, int nLen) {
    if (nLen < 0) return E_INVALIDARG;
    if (nLen == 0) return S_OK;
    if (!lpsz) return E_INVALIDARG;
    return AppendRaw(lpsz, static_cast<UINT>(nLen));
}

CComBSTR& CComBSTR::operator+=(const CComBSTR& bstrSrc) {
    AppendBSTR(bstrSrc.m_str);
    return *this;
}

CComBSTR& CComBSTR::operator+=(LPCOLESTR pszSrc) {
    Append(pszSrc);
    return *this;
}

bool CComBSTR::operator==(const CComBSTR& other) const noexcept {
    return VarBstrCmp(m_str, other.m_str, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

bool CComBSTR::operator==(LPCOLESTR other) const {
    // Compares Length() units against other up to its first NUL, with null on either side treated
    // as empty, so a string with an embedded NUL never matches.
    const std::u16string_view mine(m_str ? m_str : u"", Length());
    return mine == std::u16string_view(other ? other : u"");
}

bool CComBSTR::operator<(const CComBSTR& other) const noexcept {
    return VarBstrCmp(m_str, other.m_str, LOCALE_USER_DEFAULT, 0) == VARCMP_LT;
}

HRESULT CComBSTR::ArrayToBSTR(const SAFEARRAY* pSrc) {
    if (!pSrc) return E_INVALIDARG;
    auto* array = const_cast<SAFEARRAY*>(pSrc);
    VARTYPE vt = VT_EMPTY;
    // Only arrays of VT_UI1 are accepted, and the byte count is taken from the first dimension's
    // cElements.
    if (FAILED(SafeArrayGetVartype(array, &vt)) || vt != VT_UI1) return E_INVALIDARG;
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) return hr;
    BSTR fresh = SysAllocStringByteLen(static_cast<LPCSTR>(data), array->rgsabound[0].cElements);
    SafeArrayUnaccessData(array);
    if (!fresh) return E_OUTOFMEMORY;
    // The old string is replaced only after the new one exists.
    SysFreeString(m_str);
    m_str = fresh;
    return S_OK;
}

HRESULT CComBSTR::BSTRToArray(LPSAFEARRAY* ppArray) const {
    if (!ppArray) return E_POINTER;
    *ppArray = nullptr;
    const UINT bytes = ByteLength();
    // A null m_str has byte length 0, so the result is an empty zero-based byte vector rather than
    // an error.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, bytes);
    if (!array) return E_OUTOFMEMORY;
    if (bytes) std::memcpy(array->pvData, m_str, bytes);
    *ppArray = array;
    return S_OK;
}
