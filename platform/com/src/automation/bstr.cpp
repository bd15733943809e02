// BSTR allocation: [4-byte byte count][data][NUL NUL]. The data is padded to a whole UTF-16 unit
// so that reading the string as UTF-16 always meets a NUL unit after the data.
#include <cstdlib>
#include <cstring>

#include "oleauto.h"
#include "utf.h"

namespace {

// Keeps the byte count, the padding and the terminator inside 32 bits.
constexpr UINT kMaxByteLength = 0x7FFFFFF0u;

BSTR AllocateBytes(const void* data, UINT byteLength) {
    if (byteLength > kMaxByteLength) return nullptr;
    const std::size_t padded = (static_cast<std::size_t>(byteLength) + 1) & ~std::size_t{1};
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(UINT) + padded + sizeof(OLECHAR)));
    if (!block) return nullptr;
    std::memcpy(block, &byteLength, sizeof(UINT));
    unsigned char* text = block + sizeof(UINT);
    if (data)
        std::memcpy(text, data, byteLength);
    else
        std::memset(text, 0, byteLength);
    std::memset(text + byteLength, 0, padded - byteLength + sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(text);
}

unsigned char* BlockOf(BSTR bstr) { return reinterpret_cast<unsigned char*>(bstr) - sizeof(UINT); }

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz) return nullptr;
    const std::size_t units = platform::WideLength(psz);
    if (units > kMaxByteLength / 2) return nullptr;
    return AllocateBytes(psz, static_cast<UINT>(units * 2));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    if (ui > kMaxByteLength / 2) return nullptr;
    return AllocateBytes(strIn, ui * 2);
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocateBytes(psz, len); }

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
    if (!pbstr || len > kMaxByteLength / 2) return FALSE;
    BSTR fresh = nullptr;
    if (psz) {
        // psz may point into *pbstr: copy before the old string goes.
        fresh = AllocateBytes(psz, len * 2);
    } else {
        // Keep what fits of the old contents; the rest is zero.
        fresh = AllocateBytes(nullptr, len * 2);
        if (fresh && *pbstr) {
            const UINT keep = SysStringByteLen(*pbstr) < len * 2 ? SysStringByteLen(*pbstr) : len * 2;
            std::memcpy(fresh, *pbstr, keep);
        }
    }
    if (!fresh) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr) return FALSE;
    if (!psz) return SysReAllocStringLen(pbstr, u"", 0);
    const std::size_t units = platform::WideLength(psz);
    if (units > kMaxByteLength / 2) return FALSE;
    return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(units));
}

void SysFreeString(BSTR bstrString) {
    if (bstrString) std::free(BlockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    UINT length;
    std::memcpy(&length, BlockOf(bstr), sizeof(UINT));
    return length;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / 2; }

}  // extern "C"
