#pragma once
// How a pick-list object reports a failed member (CPickListObjectBase's guards use these): the thread's error information with the
// class's ProgID as source and ISonitrakPickList as interface, and the HRESULT to return. The
// service members' three forms: a COM error gives "<plain>. Error: 0x<hr> \n <system message> \n
// <description>" with its HRESULT; a thrown text gives that text with E_FAIL; anything else (a
// service fault among others) the plain "Database lookup failure" or "Database access failure"
// with E_FAIL. The text has no fixed length: a long description is kept whole.
#include <string>

#include "comdef.h"

namespace picklists {

enum class FailureKind { Lookup, Access };

struct Failure {
    std::u16string text;
    HRESULT hr = E_FAIL;
};

const char16_t* PlainFailureText(FailureKind kind);

// The report of the exception being handled; call only inside a catch block.
Failure CurrentFailure(FailureKind kind);

// Sets the error information and returns hr.
HRESULT ReportFailure(const CLSID& clsid, const std::u16string& text, HRESULT hr);

}  // namespace picklists
