#pragma once
// The shape most of the workstation's service queries take: the call on the session endpoint,
// thrown as an error when it fails, and the rows of the data set it answers with.
//
// How a typed call fails; each call's header says which form it takes.
// - Passed on (CallOrThrow): std::runtime_error whose text is the thrown form (words, "; gsoap
//   error N", the endpoint). The caller's own guard words it, shows it or gives up the work.
// - Shown at once (CallOrShow): ShownCallError whose text is the shown form. The caller shows it
//   in an error box where the call was made and goes on (the window's ShowingFailure).
// - The runtime's code: the call answers the gSOAP code, 0 when it went through, where its
//   member has that form; its caller words a failure in its own way.
// - A bool with out-values, where its member has that form: false for an answer without the
//   row asked for; a failed call still throws as one of the first two.
// The last two are declared [[nodiscard]]: a caller that drops the answer would take a failed
// write, or out-values never filled, for a good one.
#include <stdexcept>
#include <string>
#include <vector>

#include "logdesk/backend/RowProgress.h"
#include "logdesk/backend/Values.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"

namespace logdesk::backend {

// Sends `request` through the generated stub `call`; a failure throws with `failure` as its words.
template <class Request, class Response>
void CallOrThrow(int (*call)(struct soap*, const char*, const char*, Request*, Response&), Request& request,
                 Response& response, const char* failure) {
    const int result = call(g_pSoap, Endpoint(), nullptr, &request, response);
    if (result != 0) ThrowServiceCallError(failure, result);
}

// A failure the caller shows at once rather than passing on: its text is the shown form
// (words, the runtime's code and the endpoint on lines of their own).
class ShownCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sends `request` as CallOrThrow does; a failure throws ShownCallError with `failure` as its words.
template <class Request, class Response>
void CallOrShow(int (*call)(struct soap*, const char*, const char*, Request*, Response&), Request& request,
                Response& response, const char* failure) {
    const int result = call(g_pSoap, Endpoint(), nullptr, &request, response);
    if (result != 0) throw ShownCallError(ServiceCallShownText(failure, result, EndpointText()));
}

// The rows of a data-set result; none when the answer carried no set.
template <class Result>
std::vector<service::DataSetRow> RowsOf(const Result* result) {
    return service::ReadDataSetRows(result ? result->__any : nullptr);
}

// The first column of the first row as a number; `none` when the answer has no such value.
inline long FirstNumber(const std::vector<service::DataSetRow>& rows, long none) {
    if (rows.empty() || rows[0].columns.empty()) return none;
    return service::DecimalLong(rows[0].columns[0].value.value_or(std::string()));
}

// Each data-set row read into a record by `read`, `progress` counting them.
template <class Read>
auto ReadCounted(const std::vector<service::DataSetRow>& dataRows, RowProgress& progress, Read&& read) {
    progress.SetProgressRange(static_cast<int>(dataRows.size()));
    progress.ResetProgress();
    std::vector<decltype(read(dataRows.front()))> records;
    records.reserve(dataRows.size());
    for (const auto& dataRow : dataRows) {
        records.push_back(read(dataRow));
        progress.StepProgress();
    }
    return records;
}

}  // namespace logdesk::backend
