/*
 * Implements the ADO Parameter object as a set of properties behind one mutex per object, and the
 * Parameters collection as a locked vector of parameter pointers. Each Parameter property is read
 * and written under that object's own mutex. The collection takes its mutex around every lookup or
 * change of its list. Items are found by zero-based position or by a name compared with ASCII-only
 * case folding. Refresh asks the describer installed by SetDescriber for a fresh list and swaps it
 * in whole. Snapshot hands out a copy of the list so callers can walk it without the lock.
 */
#include "parameter_object.h"

#include "errors_object.h"

#include "wintext.h"

namespace platform::ado {
namespace {

constexpr char16_t kParameterSource[] = u"ADODB.Parameter";
constexpr char16_t kParametersSource[] = u"ADODB.Parameters";

// Names must be the same length to match. ASCII letters compare without case and any other
// character must match exactly, so "Id" matches "ID" but "É" does not match "é".
bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x < 128) x = static_cast<char16_t>(std::tolower(x));
        if (y < 128) y = static_cast<char16_t>(std::tolower(y));
        if (x != y) return false;
    }
    return true;
}

// Returns E_POINTER on a null out pointer before taking the lock. The field is copied under the
// lock so the read does not race a concurrent put.
template <class T>
HRESULT Read(std::mutex& mutex, const T& field, T* out) {
    if (!out) return E_POINTER;
    std::lock_guard guard(mutex);
    *out = field;
    return S_OK;
}

template <class T>
HRESULT Write(std::mutex& mutex, T& field, T value) {
    std::lock_guard guard(mutex);
    field = value;
    return S_OK;
}

}  // namespace

HRESULT ParameterObject::get_Name(BSTR* name) {
    std::lock_guard guard(mutex_);
    return SetText(name, name_);
}
HRESULT ParameterObject::put_Name(BSTR name) {
    return Guarded(kParameterSource, __uuidof(_Parameter), [&]() -> HRESULT {
        std::lock_guard guard(mutex_);
        // A null BSTR becomes an empty name. SysStringLen keeps any embedded null characters.
        name_.assign(name ? name : u"", name ? SysStringLen(name) : 0);
        return S_OK;
    });
}
HRESULT ParameterObject::get_Type(DataTypeEnum* type) { return Read(mutex_, type_, type); }
HRESULT ParameterObject::put_Type(DataTypeEnum type) { return Write(mutex_, type_, type); }
HRESULT ParameterObject::get_Direction(ParameterDirectionEnum* direction) { return Read(mutex_, direction_, direction); }
HRESULT ParameterObject::put_Direction(ParameterDirectionEnum direction) { return Write(mutex_, direction_, direction); }
HRESULT ParameterObject::get_Size(LONG* size) { return Read(mutex_, size_, size); }
HRESULT ParameterObject::put_Size(LONG size) { return Write(mutex_, size_, size); }
HRESULT ParameterObject::get_Value(VARIANT* value) {
    if (!value) return E_POINTER;
    // Initialised before locking so that VariantCopy, which clears its destination first, never
    // sees an uninitialised VARIANT.
    VariantInit(value);
    std::lock_guard guard(mutex_);
    return VariantCopy(value, &value_);
}
HRESULT ParameterObject::put_Value(VARIANT value) {
    return Guarded(kParameterSource, __uuidof(_Parameter), [&]() -> HRESULT {
        _variant_t copy;
        // VariantCopyInd follows a by-reference value to what it points at, so the stored value
        // holds its own data rather than the caller's storage. The copy is made before locking, so
        // the lock covers only the assignment.
        const HRESULT hr = VariantCopyInd(&copy, &value);
        if (FAILED(hr)) return hr;
        std::lock_guard guard(mutex_);
        value_ = std::move(copy);
        return S_OK;
    });
}
HRESULT ParameterObject::get_Precision(BYTE* precision) { return Read(mutex_, precision_, precision); }
HRESULT ParameterObject::put_Precision(BYTE precision) { return Write(mutex_, precision_, precision); }
HRESULT ParameterObject::get_NumericScale(BYTE* scale) { return Read(mutex_, scale_, scale); }
HRESULT ParameterObject::put_NumericScale(BYTE scale) { return Write(mutex_, scale_, scale); }
HRESULT ParameterObject::get_Attributes(LONG* attributes) { return Read(mutex_, attributes_, attributes); }
HRESULT ParameterObject::put_Attributes(LONG attributes) { return Write(mutex_, attributes_, attributes); }

void ParametersObject::SetDescriber(Describer describer) {
    std::lock_guard guard(mutex_);
    describer_ = std::move(describer);
}

std::vector<_ParameterPtr> ParametersObject::Snapshot() {
    // Each copied smart pointer holds its own reference, so the items outlive a later Delete or
    // Refresh while the caller uses them.
    std::lock_guard guard(mutex_);
    return items_;
}

HRESULT ParametersObject::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    std::lock_guard guard(mutex_);
    *count = static_cast<LONG>(items_.size());
    return S_OK;
}

// The caller must hold mutex_. The name path runs when ReadIndex yields a name or the index is a
// BSTR, so an empty BSTR matches an item with an empty name, and the first of two same-named items
// wins. Otherwise the number is a zero-based position: with two items, 2 gives -1.
LONG ParametersObject::Find(const VARIANT& index) {
    LONG number = -1;
    std::u16string name;
    if (!ReadIndex(index, number, name)) return -1;
    if (!name.empty() || index.vt == VT_BSTR) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            BSTR itemName = nullptr;
            // Each item's name is read through its interface, which takes that item's own lock
            // while this collection's lock is held.
            items_[i]->get_Name(&itemName);
            const _bstr_t held(itemName, false);
            if (SameName(std::u16string(held.length() ? static_cast<const char16_t*>(held) : u""), name))
                return static_cast<LONG>(i);
        }
        return -1;
    }
    return number >= 0 && static_cast<std::size_t>(number) < items_.size() ? number : -1;
}

HRESULT ParametersObject::get_Item(VARIANT index, _Parameter** item) {
    return Guarded(kParametersSource, __uuidof(Parameters), [&]() -> HRESULT {
        if (!item) return E_POINTER;
        *item = nullptr;
        std::lock_guard guard(mutex_);
        const LONG found = Find(index);
        if (found < 0) return ReportAdoError(adErrItemNotFound, kParametersSource, __uuidof(Parameters));
        *item = items_[static_cast<std::size_t>(found)];
        (*item)->AddRef();
        return S_OK;
    });
}

HRESULT ParametersObject::raw_Append(IUnknown* object) {
    return Guarded(kParametersSource, __uuidof(Parameters), [&]() -> HRESULT {
        // Constructing the smart pointer queries object for _Parameter, so a null or non-parameter
        // object is rejected. The same parameter may be appended more than once.
        _ParameterPtr parameter(object);
        if (!parameter) return ReportAdoError(adErrInvalidArgument, kParametersSource, __uuidof(Parameters));
        std::lock_guard guard(mutex_);
        items_.push_back(parameter);
        return S_OK;
    });
}

HRESULT ParametersObject::raw_Delete(VARIANT index) {
    return Guarded(kParametersSource, __uuidof(Parameters), [&]() -> HRESULT {
        std::lock_guard guard(mutex_);
        const LONG found = Find(index);
        if (found < 0) return ReportAdoError(adErrItemNotFound, kParametersSource, __uuidof(Parameters));
        // Rebuilt rather than erased: _com_ptr_t's move assignment cannot be used by the vector.
        std::vector<_ParameterPtr> kept;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (static_cast<LONG>(i) != found) kept.push_back(items_[i]);
        items_.swap(kept);
        return S_OK;
    });
}

HRESULT ParametersObject::raw_Refresh() {
    return Guarded(kParametersSource, __uuidof(Parameters), [&]() -> HRESULT {
        // The describer is copied under the lock and called without it, so it may run long or use
        // this collection without deadlocking.
        Describer describer;
        {
            std::lock_guard guard(mutex_);
            describer = describer_;
        }
        if (!describer) return ReportAdoError(adErrInvalidConnection, kParametersSource, __uuidof(Parameters));
        std::vector<_ParameterPtr> described;
        const HRESULT hr = describer(described);
        // On failure the current list is left untouched.
        if (FAILED(hr)) return hr;
        std::lock_guard guard(mutex_);
        // The described list replaces every existing item, including ones appended by hand.
        items_ = std::move(described);
        return S_OK;
    });
}

HRESULT CreateParameterObject(IUnknown* outer, REFIID iid, void** object);

}  // namespace platform::ado
