/*
 * Implements an ADO Recordset that walks an odbc::ResultSet already fetched in full, with Fields
 * and Field objects that read through it. The recordset keeps the rows, an open flag and a current
 * position behind one mutex. Field and Fields hold a raw pointer plus a reference on the
 * recordset, and call back into ColumnIndex, ColumnAt and ValueAt. Values become VARIANTs only
 * when read, through ToVariant. Close drops the rows but keeps the column list, so field names and
 * types stay readable afterwards while values fail with adErrObjectClosed.
 */
#include <mutex>

#include "connection_object.h"
#include "utf.h"
#include "value_conversion.h"

namespace platform::ado {
namespace {

constexpr char16_t kSource[] = u"ADODB.Recordset";

// The column name is UTF-8 and is widened first. Lengths are then compared in UTF-16 units, and
// only ASCII letters fold case.
bool SameName(const std::string& column, const std::u16string& name) {
    const std::u16string wide = platform::Utf8ToUtf16(column);
    if (wide.size() != name.size()) return false;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char16_t x = wide[i], y = name[i];
        if (x < 128) x = static_cast<char16_t>(std::tolower(x));
        if (y < 128) y = static_cast<char16_t>(std::tolower(y));
        if (x != y) return false;
    }
    return true;
}

class RecordsetObject;

class FieldObject final : public ComObject<Field> {
public:
    FieldObject(RecordsetObject* recordset, std::size_t column);
    ~FieldObject() override;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_Type(DataTypeEnum* type) override;
    HRESULT STDMETHODCALLTYPE get_Value(VARIANT* value) override;

private:
    // Kept alive by the reference taken in the constructor and released in the destructor.
    RecordsetObject* recordset_;
    std::size_t column_;
};

class FieldsObject final : public ComObject<Fields> {
public:
    explicit FieldsObject(RecordsetObject* recordset);
    ~FieldsObject() override;
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, Field** item) override;

private:
    RecordsetObject* recordset_;
};

class RecordsetObject final : public ComObject<_Recordset> {
public:
    RecordsetObject(odbc::ResultSet rows, bool open) : rows_(std::move(rows)), open_(open) {}

    // -1 when no column has that index or name.
    LONG ColumnIndex(const VARIANT& index) {
        LONG number = -1;
        std::u16string name;
        if (!ReadIndex(index, number, name)) return -1;
        // Only a BSTR index searches by name, and the first match wins. Any other index is a
        // zero-based column number, so 3 on a three-column set gives -1. Columns are read without
        // the lock because Close clears only the rows.
        if (index.vt == VT_BSTR) {
            for (std::size_t i = 0; i < rows_.columns.size(); ++i)
                if (SameName(rows_.columns[i].name, name)) return static_cast<LONG>(i);
            return -1;
        }
        return number >= 0 && static_cast<std::size_t>(number) < rows_.columns.size() ? number : -1;
    }
    std::size_t ColumnCount() const { return rows_.columns.size(); }
    const odbc::Column& ColumnAt(std::size_t column) const { return rows_.columns[column]; }
    // column must already be in range. Callers pass it from ColumnIndex or from a Field built from
    // it.
    HRESULT ValueAt(std::size_t column, VARIANT* value) {
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        if (position_ >= rows_.rows.size()) return ReportAdoError(adErrNoCurrentRecord, kSource, __uuidof(_Recordset));
        // SQL_BIGINT columns always come back as VT_I8: 5 in a BIGINT column is VT_I8, while 5 in
        // an INTEGER column is VT_I4.
        return ToVariant(rows_.rows[position_][column], rows_.columns[column].sqlType == -5 /* SQL_BIGINT */, value);
    }
    bool IsOpen() {
        std::lock_guard guard(mutex_);
        return open_;
    }

    HRESULT STDMETHODCALLTYPE get_State(LONG* state) override {
        if (!state) return E_POINTER;
        *state = IsOpen() ? adStateOpen : adStateClosed;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BOF(VARIANT_BOOL* bof) override {
        if (!bof) return E_POINTER;
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        *bof = rows_.rows.empty() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_EOF(VARIANT_BOOL* eof) override {
        if (!eof) return E_POINTER;
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        *eof = position_ >= rows_.rows.size() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_RecordCount(LONG* count) override {
        if (!count) return E_POINTER;
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        *count = static_cast<LONG>(rows_.rows.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Fields(Fields** fields) override {
        if (!fields) return E_POINTER;
        *fields = NewObject<FieldsObject, Fields>(this);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Collect(VARIANT index, VARIANT* value) override {
        return Guarded(kSource, __uuidof(_Recordset), [&]() -> HRESULT {
            if (!value) return E_POINTER;
            // Initialised before the lookup so the out VARIANT is valid on every error path.
            VariantInit(value);
            const LONG column = ColumnIndex(index);
            if (column < 0) return ReportAdoError(adErrItemNotFound, kSource, __uuidof(_Recordset));
            return ValueAt(static_cast<std::size_t>(column), value);
        });
    }
    HRESULT STDMETHODCALLTYPE raw_MoveFirst() override {
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        position_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE raw_MoveNext() override {
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        // The position may reach EOF but never pass it. A MoveNext at EOF reports no current
        // record.
        if (position_ >= rows_.rows.size()) return ReportAdoError(adErrNoCurrentRecord, kSource, __uuidof(_Recordset));
        ++position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE raw_Close() override {
        std::lock_guard guard(mutex_);
        if (!open_) return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Recordset));
        open_ = false;
        // Rows are freed while columns stay, which ColumnIndex and ColumnAt rely on.
        rows_.rows.clear();
        return S_OK;
    }

private:
    std::mutex mutex_;
    odbc::ResultSet rows_;
    bool open_;
    std::size_t position_ = 0;
};

FieldObject::FieldObject(RecordsetObject* recordset, std::size_t column) : recordset_(recordset), column_(column) {
    recordset_->AddRef();
}
FieldObject::~FieldObject() { recordset_->Release(); }
HRESULT FieldObject::get_Name(BSTR* name) {
    return SetText(name, platform::Utf8ToUtf16(recordset_->ColumnAt(column_).name));
}
HRESULT FieldObject::get_Type(DataTypeEnum* type) {
    if (!type) return E_POINTER;
    *type = AdoTypeOfSqlType(recordset_->ColumnAt(column_).sqlType);
    return S_OK;
}
HRESULT FieldObject::get_Value(VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    return recordset_->ValueAt(column_, value);
}

FieldsObject::FieldsObject(RecordsetObject* recordset) : recordset_(recordset) { recordset_->AddRef(); }
FieldsObject::~FieldsObject() { recordset_->Release(); }
HRESULT FieldsObject::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(recordset_->ColumnCount());
    return S_OK;
}
HRESULT FieldsObject::get_Item(VARIANT index, Field** item) {
    return Guarded(u"ADODB.Fields", __uuidof(Fields), [&]() -> HRESULT {
        if (!item) return E_POINTER;
        *item = nullptr;
        const LONG column = recordset_->ColumnIndex(index);
        if (column < 0) return ReportAdoError(adErrItemNotFound, u"ADODB.Fields", __uuidof(Fields));
        *item = NewObject<FieldObject, Field>(recordset_, static_cast<std::size_t>(column));
        return S_OK;
    });
}

}  // namespace

_Recordset* NewRecordset(odbc::ResultSet rows, bool open) {
    return NewObject<RecordsetObject, _Recordset>(std::move(rows), open);
}

HRESULT CreateRecordsetObject(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Aggregation is refused.
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
        // A recordset created this way starts empty and closed.
        _Recordset* recordset = NewRecordset(odbc::ResultSet{}, false);
        const HRESULT hr = recordset->QueryInterface(iid, object);
        // Drops the reference the new object came with, so only the QueryInterface result keeps it
        // alive, and a failed query frees it.
        recordset->Release();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::ado
