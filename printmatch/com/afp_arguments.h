#pragma once
// Fingerprints as callers hand them over (byte pointers, BSTR byte strings, byte safe arrays)
// and the arrays handed back (task-allocator blocks, safe arrays of longs).
#include <cstdint>
#include <vector>

#include "oaidl.h"

namespace printmatch {

// A byte safe array locked for the length of a call. Only one-dimensional arrays of 1-byte
// elements are fingerprints; anything else is refused rather than read.
class ArrayBytes {
public:
    explicit ArrayBytes(SAFEARRAY* array);
    ~ArrayBytes();
    ArrayBytes(const ArrayBytes&) = delete;
    ArrayBytes& operator=(const ArrayBytes&) = delete;

    // S_OK, E_POINTER for a null array, E_INVALIDARG for another kind of array.
    HRESULT status() const { return status_; }
    BYTE* data() const { return data_; }
    int64_t size() const { return size_; }

private:
    SAFEARRAY* array_;
    bool locked_ = false;
    HRESULT status_ = S_OK;
    BYTE* data_ = nullptr;
    int64_t size_ = 0;
};

// The raw bytes a BSTR carries (NULL for a null BSTR).
inline BYTE* BstrBytes(BSTR text) { return reinterpret_cast<BYTE*>(text); }

// A task-allocator block of 32-bit values; nullptr when the allocation fails.
LONG* TaskArrayOf(const std::vector<int32_t>& values);

// A VT_ARRAY | VT_I4 VARIANT holding the values (VT_EMPTY for none); E_OUTOFMEMORY on failure.
HRESULT VariantArrayOf(const LONG* values, LONG count, VARIANT* out);

}  // namespace printmatch
