/*
 * Converts fingerprint arguments between COM forms and plain buffers. ArrayBytes checks a byte
 * safe array, locks it for as long as the object lives and unlocks it in the destructor.
 * TaskArrayOf and VariantArrayOf copy 32-bit results into a task-allocator block or a new VT_I4
 * vector that the caller then owns.
 */
#include "afp_arguments.h"

#include <cstring>

#include "objbase.h"

namespace printmatch {
namespace {

// Where an empty array's bytes are, so that no fingerprint is ever a null pointer by accident.
BYTE kNoBytes[1] = {0};

}  // namespace

ArrayBytes::ArrayBytes(SAFEARRAY* array) : array_(array) {
    if (!array) {
        status_ = E_POINTER;
        return;
    }
    // A fingerprint is a flat byte run, so a two-dimensional array or one with 4-byte elements is
    // refused before any lock is taken.
    if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1) {
        status_ = E_INVALIDARG;
        return;
    }
    // The element type is only asked of arrays that carry one.
    VARTYPE vt = VT_UI1;
    // An array without FADF_HAVEVARTYPE, or one whose type cannot be read, is treated as VT_UI1,
    // so only a stated type other than VT_UI1 or VT_I1 is refused.
    if ((array->fFeatures & FADF_HAVEVARTYPE) && FAILED(SafeArrayGetVartype(array, &vt))) vt = VT_UI1;
    if (vt != VT_UI1 && vt != VT_I1) {
        status_ = E_INVALIDARG;
        return;
    }
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        status_ = E_INVALIDARG;
        return;
    }
    // This is set only after SafeArrayAccessData succeeds, so the destructor unlocks only an array
    // this object locked.
    locked_ = true;
    size_ = array->rgsabound[0].cElements;
    data_ = data ? static_cast<BYTE*>(data) : kNoBytes;
    // An empty array still reports a non-null pointer, so Compare treats it as a zero-length
    // fingerprint rather than a missing one.
    if (size_ == 0) data_ = kNoBytes;
}

ArrayBytes::~ArrayBytes() {
    if (locked_) SafeArrayUnaccessData(array_);
}

LONG* TaskArrayOf(const std::vector<int32_t>& values) {
    // An empty vector still asks for a zero-byte block; the copy is skipped, and the result may be
    // null or a block of nothing.
    auto* block = static_cast<LONG*>(CoTaskMemAlloc(values.size() * sizeof(LONG)));
    if (block && !values.empty()) std::memcpy(block, values.data(), values.size() * sizeof(LONG));
    return block;
}

HRESULT VariantArrayOf(const LONG* values, LONG count, VARIANT* out) {
    VariantInit(out);
    // A null input gives VT_EMPTY and S_OK, not an error.
    if (!values) return S_OK;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count));
    if (!array) return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_OUTOFMEMORY;
    }
    if (count > 0) std::memcpy(data, values, static_cast<size_t>(count) * sizeof(LONG));
    // The lock is released before the array is placed in the VARIANT, so the caller receives it
    // unlocked.
    SafeArrayUnaccessData(array);
    out->vt = VT_ARRAY | VT_I4;
    out->parray = array;
    return S_OK;
}

}  // namespace printmatch
