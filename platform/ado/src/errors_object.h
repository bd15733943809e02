#pragma once
// A connection's Errors collection: one Error per ODBC diagnostic record of its last failure.

#include <mutex>

#include "com_object.h"

namespace platform::ado {

class ErrorsObject final : public ComObject<Errors> {
public:
    // Replaces the collection with the records; a record's SQLSTATE class decides nothing here.
    void Fill(const std::vector<odbc::Diagnostic>& diagnostics);
    void Clear();

    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_Item(VARIANT index, Error** item) override;
    HRESULT STDMETHODCALLTYPE raw_Clear() override;

private:
    std::mutex mutex_;
    std::vector<odbc::Diagnostic> records_;
};

// Fills errors (may be NULL) and the thread's error information from diagnostics; returns E_FAIL.
HRESULT ReportDiagnostics(ErrorsObject* errors, const std::vector<odbc::Diagnostic>& diagnostics, REFIID iid);

// Reads an index VARIANT: a number (from 0) or a name.
bool ReadIndex(const VARIANT& index, LONG& number, std::u16string& name);

}  // namespace platform::ado
