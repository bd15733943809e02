// One-dimensional safe arrays. The descriptor and the element type share one block (the type
// in front, as FADF_HAVEVARTYPE describes); the data is a separate zeroed block so Redim can
// move it. A locked array (AccessData, Lock) cannot be destroyed or resized.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "oleauto.h"

namespace {

// The header block: vt sits directly before the descriptor, so a SAFEARRAY* handed to callers can
// be mapped back to its block by subtracting the descriptor's offset.
struct ArrayBlock {
    VARTYPE vt;
    SAFEARRAY descriptor;
};

// Yields the real block only for descriptors allocated by Create, where vt precedes the
// descriptor.
ArrayBlock* BlockOf(SAFEARRAY* psa) {
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<unsigned char*>(psa) - offsetof(ArrayBlock, descriptor));
}

// A size of 0 marks an element type this file does not store, such as VT_UNKNOWN or VT_DISPATCH,
// and makes Create fail.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

// The element-kind flags steer ReleaseElements, element access and copying. Of the types
// ElementSize accepts, only BSTR and VARIANT elements own memory.
USHORT FeaturesFor(VARTYPE vt) {
    USHORT features = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR) features |= FADF_BSTR;
    if (vt == VT_VARIANT) features |= FADF_VARIANT;
    return features;
}

// Frees the owned contents of elements [first, first + count).
void ReleaseElements(SAFEARRAY* psa, ULONG first, ULONG count) {
    // A null data pointer means there is nothing to free.
    auto* data = static_cast<unsigned char*>(psa->pvData);
    if (!data) return;
    if (psa->fFeatures & FADF_BSTR) {
        auto* strings = reinterpret_cast<BSTR*>(data);
        // Each freed slot is nulled so a later destroy or Redim cannot free it again. A successful
        // VariantClear likewise leaves its VARIANT zeroed.
        for (ULONG i = first; i < first + count; ++i) {
            SysFreeString(strings[i]);
            strings[i] = nullptr;
        }
    } else if (psa->fFeatures & FADF_VARIANT) {
        auto* variants = reinterpret_cast<VARIANT*>(data);
        for (ULONG i = first; i < first + count; ++i) VariantClear(&variants[i]);
    }
}

// The block is zero-filled, so BSTR slots start null and VARIANT slots start as VT_EMPTY. A
// zero-element array still gets one byte, so a null result can only mean allocation failure.
void* AllocateData(ULONG cElements, ULONG cbElements) {
    const std::size_t bytes = static_cast<std::size_t>(cElements) * cbElements;
    return std::calloc(bytes ? bytes : 1, 1);
}

// For example, with 8-byte elements 268435455 elements pass and 268435456 fail, because 0x7FFFFFFF
// / 8 is 268435455.
bool TooLarge(ULONG cElements, ULONG cbElements) {
    // Keeps the byte size of the data within 31 bits, far beyond any array the system builds.
    return cbElements && cElements > 0x7FFFFFFFu / cbElements;
}

// Allocates the header block and the data block separately, and frees the header if the data
// allocation fails. It returns the embedded descriptor, not the block. Every array it returns is
// one-dimensional, unlocked, carries its vt, and is not fixed-size.
SAFEARRAY* Create(VARTYPE vt, LONG lLbound, ULONG cElements) {
    const ULONG size = ElementSize(vt);
    if (!size || TooLarge(cElements, size)) return nullptr;
    auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
    if (!block) return nullptr;
    void* data = AllocateData(cElements, size);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    block->vt = vt;
    SAFEARRAY& sa = block->descriptor;
    sa.cDims = 1;
    sa.fFeatures = FeaturesFor(vt);
    sa.cbElements = size;
    sa.cLocks = 0;
    sa.pvData = data;
    sa.rgsabound[0].cElements = cElements;
    sa.rgsabound[0].lLbound = lLbound;
    return &sa;
}

// Only the first index and bound are read. The offset is taken in 64 bits so an index far below
// lLbound cannot wrap. For example, with lLbound 1 and 3 elements, indices 1 to 3 are accepted,
// and index 0 gives offset -1 and DISP_E_BADINDEX.
HRESULT ElementAddress(SAFEARRAY* psa, const LONG* rgIndices, void** address) {
    if (!psa || !rgIndices) return E_INVALIDARG;
    const SAFEARRAYBOUND& bound = psa->rgsabound[0];
    const long long offset = static_cast<long long>(rgIndices[0]) - bound.lLbound;
    if (offset < 0 || offset >= static_cast<long long>(bound.cElements)) return DISP_E_BADINDEX;
    *address = static_cast<unsigned char*>(psa->pvData) + static_cast<std::size_t>(offset) * psa->cbElements;
    return S_OK;
}

// Copies by byte length, so embedded nulls and an odd trailing byte are kept. Every caller here
// checks for a null source first.
BSTR CopyBstr(BSTR source) {
    return SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
}

}  // namespace

extern "C" {

// Any cDims other than 1 returns null, as do unsupported element types and failed allocations.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
    if (cDims != 1 || !rgsabound) return nullptr;
    return Create(vt, rgsabound[0].lLbound, rgsabound[0].cElements);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    return Create(vt, lLbound, cElements);
}

// A null array succeeds, and a locked array is refused and left intact. Element contents are
// released before the data block is freed, and the header block is freed last through BlockOf.
HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    ReleaseElements(psa, 0, psa->rgsabound[0].cElements);
    std::free(psa->pvData);
    std::free(BlockOf(psa));
    return S_OK;
}

// Counts nested locks. The all-ones check stops the 32-bit count from wrapping to zero, which
// would let Destroy or Redim proceed while a lock is still held.
HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0xFFFFFFFFu) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

// Unlocking an unlocked array is refused rather than wrapping the count.
HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// Each successful call takes a lock that SafeArrayUnaccessData must release. While that lock is
// held the returned pointer stays valid, because Redim and Destroy refuse locked arrays.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

// Computed in 64 bits and then narrowed: lLbound 5 with 3 elements gives 7, and an empty array
// with lLbound 0 gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim != 1) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& bound = psa->rgsabound[0];
    *plUbound = static_cast<LONG>(static_cast<long long>(bound.lLbound) + bound.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim != 1) return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[0].lLbound;
    return S_OK;
}

// The element type lives in front of the descriptor only when FADF_HAVEVARTYPE says so; a
// descriptor built by a caller on its own carries at most the element-kind flags.
static HRESULT ElementType(SAFEARRAY* psa, VARTYPE* pvt) {
    // The flags are tested in this order, so a descriptor carrying several kind flags reports the
    // first one that matches.
    if (psa->fFeatures & FADF_HAVEVARTYPE) *pvt = BlockOf(psa)->vt;
    else if (psa->fFeatures & FADF_BSTR) *pvt = VT_BSTR;
    else if (psa->fFeatures & FADF_UNKNOWN) *pvt = VT_UNKNOWN;
    else if (psa->fFeatures & FADF_DISPATCH) *pvt = VT_DISPATCH;
    else if (psa->fFeatures & FADF_VARIANT) *pvt = VT_VARIANT;
    else return E_INVALIDARG;
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt) return E_INVALIDARG;
    return ElementType(psa, pvt);
}

// Stores a copy and never takes ownership of pv. A BSTR is duplicated, with null storing null, and
// the old string is freed only after the copy succeeds. A VARIANT goes through VariantCopy, which
// clears the old element. Other types copy cbElements raw bytes.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    void* element = nullptr;
    HRESULT hr = ElementAddress(psa, rgIndices, &element);
    if (FAILED(hr)) return hr;
    if (psa->fFeatures & FADF_BSTR) {
        BSTR copy = nullptr;
        if (pv) {
            copy = CopyBstr(static_cast<BSTR>(pv));
            if (!copy) return E_OUTOFMEMORY;
        }
        auto* slot = static_cast<BSTR*>(element);
        SysFreeString(*slot);
        *slot = copy;
    } else if (psa->fFeatures & FADF_VARIANT) {
        if (!pv) return E_INVALIDARG;
        hr = VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(pv));
        if (FAILED(hr)) return hr;
    } else {
        if (!pv) return E_INVALIDARG;
        std::memcpy(element, pv, psa->cbElements);
    }
    return S_OK;
}

// The caller receives its own copy: either a new BSTR, or a deep VariantCopy into a freshly
// initialised VARIANT. Whatever *pv held before is overwritten without being freed, so it must not
// hold an owned value.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    if (!pv) return E_INVALIDARG;
    void* element = nullptr;
    const HRESULT hr = ElementAddress(psa, rgIndices, &element);
    if (FAILED(hr)) return hr;
    if (psa->fFeatures & FADF_BSTR) {
        const BSTR source = *static_cast<BSTR*>(element);
        BSTR copy = nullptr;
        if (source) {
            copy = CopyBstr(source);
            if (!copy) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(pv) = copy;
        return S_OK;
    }
    if (psa->fFeatures & FADF_VARIANT) {
        auto* out = static_cast<VARIANT*>(pv);
        VariantInit(out);
        return VariantCopy(out, static_cast<const VARIANT*>(element));
    }
    std::memcpy(pv, element, psa->cbElements);
    return S_OK;
}

// *ppsaOut is nulled first so it is defined on every failure, and a null source gives a null copy
// with S_OK. The copy is rebuilt through Create from the source's element type, so it carries only
// FeaturesFor's flags, not others such as FADF_FIXEDSIZE.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    VARTYPE vt = VT_EMPTY;
    if (FAILED(ElementType(psa, &vt))) return E_INVALIDARG;
    SAFEARRAY* copy = Create(vt, psa->rgsabound[0].lLbound, psa->rgsabound[0].cElements);
    if (!copy) return E_OUTOFMEMORY;
    const ULONG count = psa->rgsabound[0].cElements;
    if (vt == VT_BSTR) {
        auto* from = static_cast<BSTR*>(psa->pvData);
        auto* to = static_cast<BSTR*>(copy->pvData);
        for (ULONG i = 0; i < count; ++i) {
            // Null source strings stay null in the zero-filled copy.
            if (!from[i]) continue;
            to[i] = CopyBstr(from[i]);
            if (!to[i]) {
                // Destroying the partial copy frees the strings already duplicated.
                SafeArrayDestroy(copy);
                return E_OUTOFMEMORY;
            }
        }
    } else if (vt == VT_VARIANT) {
        auto* from = static_cast<VARIANT*>(psa->pvData);
        auto* to = static_cast<VARIANT*>(copy->pvData);
        for (ULONG i = 0; i < count; ++i) {
            const HRESULT hr = VariantCopy(&to[i], &from[i]);
            if (FAILED(hr)) {
                SafeArrayDestroy(copy);
                return hr;
            }
        }
    } else {
        std::memcpy(copy->pvData, psa->pvData, static_cast<std::size_t>(count) * psa->cbElements);
    }
    *ppsaOut = copy;
    return S_OK;
}

// Allocates the new block before touching the old one, so an allocation failure leaves the array
// unchanged. Elements beyond the new count are released, the kept prefix moves by raw bytes
// together with its ownership, and new slots start zeroed. The whole bound is replaced, so lLbound
// can change too. For example, shrinking 5 elements to 2 releases elements 2 to 4 and moves 2.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew) return E_INVALIDARG;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    if (psa->fFeatures & FADF_FIXEDSIZE) return E_INVALIDARG;
    const ULONG oldCount = psa->rgsabound[0].cElements;
    const ULONG newCount = psaboundNew->cElements;
    if (TooLarge(newCount, psa->cbElements)) return E_OUTOFMEMORY;
    void* data = AllocateData(newCount, psa->cbElements);
    if (!data) return E_OUTOFMEMORY;
    if (newCount < oldCount) ReleaseElements(psa, newCount, oldCount - newCount);
    const ULONG kept = newCount < oldCount ? newCount : oldCount;
    std::memcpy(data, psa->pvData, static_cast<std::size_t>(kept) * psa->cbElements);
    std::free(psa->pvData);
    psa->pvData = data;
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
}

}  // extern "C"
