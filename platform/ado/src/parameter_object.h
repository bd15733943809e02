/*
 * Declares the ADO Parameter object, which keeps its properties behind a mutex of its own, and the
 * Parameters collection, which holds parameter interface pointers in the order they were added.
 * Refresh can replace the collection's list wholesale through a Describer callback set from
 * outside. Snapshot gives callers a copy of that list to work from.
 */
#pragma once
// Parameter and the Parameters collection of a command.

#include <functional>
#include <mutex>

#include "com_object.h"

namespace platform::ado {

class ParameterObject final : public ComObject<_Parameter> {
public:
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override;
    HRESULT STDMETHODCALLTYPE get_Type(DataTypeEnum* type) override;
    HRESULT STDMETHODCALLTYPE put_Type(DataTypeEnum type) override;
    HRESULT STDMETHODCALLTYPE get_Direction(ParameterDirectionEnum* direction) override;
    HRESULT STDMETHODCALLTYPE put_Direction(ParameterDirectionEnum direction) override;
    HRESULT STDMETHODCALLTYPE get_Size(LONG* size) override;
    HRESULT STDMETHODCALLTYPE put_Size(LONG size) override;
    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE put_Value(VARIANT value) override;
    HRESULT STDMETHODCALLTYPE get_Precision(BYTE* precision) override;
    HRESULT STDMETHODCALLTYPE put_Precision(BYTE precision) override;
    HRESULT STDMETHODCALLTYPE get_NumericScale(BYTE* scale) override;
    HRESULT STDMETHODCALLTYPE put_NumericScale(BYTE scale) override;
    HRESULT STDMETHODCALLTYPE get_Attributes(LONG* attributes) override;
    HRESULT STDMETHODCALLTYPE put_Attributes(LONG attributes) override;

private:
    std::mutex mutex_;
    std::u16string name_;
    // adEmpty lets KindForParameter pick the ODBC kind from the value's own variant type.
    DataTypeEnum type_ = adEmpty;
    ParameterDirectionEnum direction_ = adParamInput;
    LONG size_ = 0;
    // Holds its own copy, since put_Value dereferences by-reference variants before storing.
    _variant_t value_;
    BYTE precision_ = 0;
    BYTE scale_ = 0;
    LONG attributes_ = 0;
};

class ParametersObject final : public ComObject<Parameters> {
public:
    // Asked by Refresh for the procedure's parameters; cleared when the command goes away.
    using Describer = std::function<HRESULT(std::vector<_ParameterPtr>& parameters)>;
    // Replaces the callback under the lock. An empty Describer makes Refresh fail with
    // adErrInvalidConnection.
    void SetDescriber(Describer describer);
    std::vector<_ParameterPtr> Snapshot();

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, _Parameter** item) override;
    HRESULT STDMETHODCALLTYPE raw_Append(IUnknown* object) override;
    HRESULT STDMETHODCALLTYPE raw_Delete(VARIANT index) override;
    HRESULT STDMETHODCALLTYPE raw_Refresh() override;

private:
    // -1 when absent.
    LONG Find(const VARIANT& index);

    // Guards items_ and describer_. Find reads items_ without locking, so it is only called while
    // this is held.
    std::mutex mutex_;
    std::vector<_ParameterPtr> items_;
    Describer describer_;
};

}  // namespace platform::ado
