#pragma once
// How the service's requests and data sets carry the workstation's values: texts, times and the
// session endpoint.
#include <string>

#include "comdef.h"
#include "logdesk/model/DomainValues.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/session/ServiceSession.h"
#include "oledatetime.h"
#include "utf.h"

namespace logdesk::backend {

inline std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }
inline std::u16string Wide(const _bstr_t& text) {
    const char16_t* wide = text;
    return wide ? wide : u"";
}
inline _bstr_t Bstr(const std::string& text) { return _bstr_t(Wide(text).c_str()); }

// The session values as a request's narrow texts.
inline char* Narrow(const _bstr_t& text) { return static_cast<char*>(text); }

// A time as the service's requests carry it: "%m/%d/%Y %H:%M:%S"; "" for a null time and
// "Invalid DateTime" for an invalid one.
inline std::string ServiceTime(const COleDateTime& time) { return platform::Utf16ToUtf8(time.Format("%m/%d/%Y %H:%M:%S")); }
inline std::string ServiceTime(DATE time) { return ServiceTime(COleDateTime(time)); }

// The session endpoint as the stubs take it, and as the failure texts quote it.
inline const char* Endpoint() { return static_cast<const char*>(g_bstrEndpoint); }
inline std::string EndpointText() {
    const char* endpoint = Endpoint();
    return endpoint ? endpoint : "";
}

// The name the workstation gives itself in requests; the stubs take it as a narrow text they do
// not change.
inline char* ApplicationName() { return const_cast<char*>("LogdeskSoap"); }

// Column readers of a data-set row: a missing column leaves the field as it was.
inline void ReadInt(const service::DataSetRow& row, const char* column, int& field) {
    if (row.Find(column)) field = static_cast<int>(row.Long(column));
}
inline void ReadInt(const service::DataSetRow& row, const char* column, SegmentType& field) {
    if (row.Find(column)) field = SegmentTypeOf(row.Long(column));
}
inline void ReadText(const service::DataSetRow& row, const char* column, _bstr_t& field) {
    if (row.Find(column)) field = Bstr(row.Text(column).value_or(std::string()));
}

}  // namespace logdesk::backend
