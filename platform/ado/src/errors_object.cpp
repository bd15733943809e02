/*
 * Backs ADO error reporting along two paths. ErrorsObject holds a mutex-guarded copy of the last
 * diagnostic records and hands out one ErrorObject per record. ReportError and ReportAdoError set
 * the calling thread's COM error info and return the given HRESULT. ReportDiagnostics does both,
 * filling the collection and publishing every message as one description. ReadIndex turns a
 * collection index VARIANT into either a number or a name.
 */
#include "errors_object.h"

#include "utf.h"

namespace platform::ado {
namespace {

// Read-only view of a single diagnostic record, holding its own copy.
class ErrorObject final : public ComObject<Error> {
public:
    explicit ErrorObject(odbc::Diagnostic record) : record_(std::move(record)) {}

    // Number is E_FAIL for every record; the driver's own code is exposed through NativeError.
    HRESULT STDMETHODCALLTYPE get_Number(LONG* number) override {
        if (!number) return E_POINTER;
        *number = static_cast<LONG>(E_FAIL);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Source(BSTR* source) override { return SetText(source, kProviderSource); }
    HRESULT STDMETHODCALLTYPE get_Description(BSTR* description) override {
        return SetText(description, platform::Utf8ToUtf16(record_.message));
    }
    HRESULT STDMETHODCALLTYPE get_SQLState(BSTR* state) override {
        return SetText(state, platform::Utf8ToUtf16(record_.state));
    }
    HRESULT STDMETHODCALLTYPE get_NativeError(LONG* native) override {
        if (!native) return E_POINTER;
        *native = static_cast<LONG>(record_.native);
        return S_OK;
    }

private:
    odbc::Diagnostic record_;
};

}  // namespace

// Allocates with an explicit length, so embedded null characters survive; the caller owns the
// resulting BSTR, and a failed allocation gives E_OUTOFMEMORY.
HRESULT SetText(BSTR* out, const std::u16string& text) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Returns hr unchanged so callers can write "return ReportError(...)". If CreateErrorInfo fails,
// nothing is recorded but hr is still returned.
HRESULT ReportError(HRESULT hr, const char16_t* source, const std::u16string& description, REFIID iid) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(iid);
        create->SetSource(const_cast<LPOLESTR>(source));
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return hr;
}

// Error values not listed in the switch keep the generic "Operation failed." text.
HRESULT ReportAdoError(ErrorValueEnum error, const char16_t* source, REFIID iid) {
    const char16_t* text = u"Operation failed.";
    switch (error) {
        case adErrInvalidArgument:
            text = u"Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";
            break;
        case adErrNoCurrentRecord:
            text = u"Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.";
            break;
        case adErrItemNotFound:
            text = u"Item cannot be found in the collection corresponding to the requested name or ordinal.";
            break;
        case adErrObjectClosed: text = u"Operation is not allowed when the object is closed."; break;
        case adErrObjectOpen: text = u"Operation is not allowed when the object is open."; break;
        case adErrProviderNotFound: text = u"Provider cannot be found. It may not be properly installed."; break;
        case adErrInvalidConnection:
            text = u"The connection cannot be used to perform this operation. It is either closed or invalid in this context.";
            break;
        case adErrInvalidParamInfo: text = u"Parameter object is improperly defined. Inconsistent or incomplete information was provided."; break;
    }
    return ReportError(AdoHResult(error), source, text, iid);
}

void ErrorsObject::Fill(const std::vector<odbc::Diagnostic>& diagnostics) {
    std::lock_guard guard(mutex_);
    // Replaces the earlier records instead of appending to them.
    records_ = diagnostics;
}

void ErrorsObject::Clear() {
    std::lock_guard guard(mutex_);
    records_.clear();
}

HRESULT ErrorsObject::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    std::lock_guard guard(mutex_);
    *count = static_cast<LONG>(records_.size());
    return S_OK;
}

HRESULT ErrorsObject::get_Item(VARIANT index, Error** item) {
    // Guarded reports under the Errors source and IID.
    return Guarded(u"ADODB.Errors", __uuidof(Errors), [&]() -> HRESULT {
        if (!item) return E_POINTER;
        *item = nullptr;
        LONG number = -1;
        std::u16string name;
        std::lock_guard guard(mutex_);
        // Only numbers from 0 to Count-1 are accepted; names, negative numbers and numbers past
        // the end report adErrItemNotFound. The lock stays held while the record is copied into
        // the new Error.
        if (!ReadIndex(index, number, name) || !name.empty() || number < 0 ||
            static_cast<std::size_t>(number) >= records_.size())
            return ReportAdoError(adErrItemNotFound, u"ADODB.Errors", __uuidof(Errors));
        *item = NewObject<ErrorObject, Error>(records_[static_cast<std::size_t>(number)]);
        return S_OK;
    });
}

HRESULT ErrorsObject::raw_Clear() {
    Clear();
    return S_OK;
}

HRESULT ReportDiagnostics(ErrorsObject* errors, const std::vector<odbc::Diagnostic>& diagnostics, REFIID iid) {
    if (errors) errors->Fill(diagnostics);
    std::u16string description;
    // Messages are joined by newlines in record order. An empty list gives an empty description,
    // but the result is still E_FAIL.
    for (const auto& record : diagnostics) {
        if (!description.empty()) description += u"\n";
        description += platform::Utf8ToUtf16(record.message);
    }
    return ReportError(E_FAIL, kProviderSource, description, iid);
}

bool ReadIndex(const VARIANT& index, LONG& number, std::u16string& name) {
    const VARIANT* value = &index;
    // A by-reference VARIANT that points to a VARIANT is followed one level.
    if (value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal) value = value->pvarVal;
    if (value->vt == VT_BSTR) {
        // A null BSTR reads as an empty name; number is left as it was.
        name.assign(value->bstrVal ? value->bstrVal : u"", value->bstrVal ? SysStringLen(value->bstrVal) : 0);
        return true;
    }
    VARIANT converted;
    VariantInit(&converted);
    // Any other type is coerced to a 32-bit integer, e.g. a double 2.0 gives 2; a failed coercion
    // returns false and leaves number unchanged.
    if (FAILED(VariantChangeType(&converted, value, 0, VT_I4))) return false;
    number = converted.lVal;
    return true;
}

}  // namespace platform::ado
