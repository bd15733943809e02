/*
 * Fetches each administrative parameter from the service by name, fills in its missing values, and
 * answers typed reads by name and station. AdminParameterSet walks the catalogue in order and
 * builds one AdminParameter per row. Each constructor makes one service call through
 * LoadAdminParameterValues, then Load fills every processing configuration in use from a fallback
 * parameter or the default, or throws. Per-station values are keyed by processing configuration
 * id, so a station reads its configuration's value. Refusals throw a heap-allocated
 * AdminParameterError, and the set's getters show an error box before rethrowing.
 */
#include "logdesk/session/AdminParameters.h"

#include <set>
#include <vector>

#include "comdef.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ErrorBox.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "oleauto.h"
#include "utf.h"

namespace logdesk {
namespace {

// Single parameters hold one value for every station; PerStation ones hold a value per processing
// configuration id.
enum class Kind { Single, PerStation };

// A row with a fallback takes its missing values from the named parameter. That parameter must
// stand earlier in the catalogue, because the set's constructor looks it up with at(), which
// throws std::out_of_range otherwise.
struct CatalogueRow {
    const char16_t* name;
    Kind kind;
    const char16_t* defaultText;  // null: none
    const char16_t* fallback;     // null: none
};

// The catalogue in building order.
constexpr CatalogueRow kCatalogue[] = {
    {u"AutoMultiStidReview", Kind::PerStation, u"0", nullptr},
    {u"discovery_deadman_seconds", Kind::Single, nullptr, nullptr},
    {u"display_market_with_station", Kind::Single, u"1", nullptr},
    {u"ForceMultimodeForReviewMusic", Kind::Single, u"0", nullptr},
    {u"max_prog_duration", Kind::PerStation, nullptr, nullptr},
    {u"max_spot_duration", Kind::PerStation, nullptr, nullptr},
    {u"min_days_audio_retention", Kind::PerStation, nullptr, nullptr},
    {u"min_prog_duration", Kind::PerStation, nullptr, nullptr},
    {u"min_spot_duration", Kind::PerStation, nullptr, nullptr},
    {u"min_split_duration", Kind::PerStation, nullptr, u"min_spot_duration"},
    {u"playback_endpoint_seconds", Kind::PerStation, nullptr, nullptr},
    {u"playback_startpoint_seconds", Kind::PerStation, nullptr, nullptr},
    {u"prog_progid", Kind::Single, nullptr, nullptr},
    {u"ReCrossCheckOnSplit", Kind::PerStation, u"1", nullptr},
    {u"spot_progid", Kind::Single, nullptr, nullptr},
    {u"titling_hear_endpoint", Kind::Single, u"1", nullptr},
    {u"UnverifyMusicInCleanupTitles", Kind::Single, u"1", nullptr},
    {u"UnverifySpotInCleanupTitles", Kind::Single, u"1", nullptr},
    {u"use_database_earliest_audio", Kind::PerStation, u"0", nullptr},
    {u"DayViewSkipMinUnknownSeconds", Kind::Single, nullptr, nullptr},
    {u"DIS_SplitAirplay", Kind::Single, nullptr, nullptr},
    {u"DIS_SplitAirplay_MinSpot", Kind::Single, nullptr, nullptr},
    {u"min_reviewed_verify_verifier", Kind::Single, nullptr, nullptr},
    {u"number_verify_verified", Kind::Single, nullptr, nullptr},
};

// A _bstr_t holding no string converts to a null pointer; both helpers turn that into empty text,
// so the result can be concatenated or used as a key.
std::string Narrow(const _bstr_t& text) {
    const char* narrow = text;
    return narrow ? narrow : "";
}

std::u16string Wide(const _bstr_t& text) {
    const char16_t* wide = text;
    return wide ? wide : u"";
}

// Thrown when a single-valued parameter has no service row, no usable fallback and no default.
[[noreturn]] void NoSingleValue(const _bstr_t& name) {
    ThrowAdminParameterError("No administrative_parameters (single-id) value found for parameter name " +
                              Narrow(name) + "\r\n");
}

// The id in the message is a processing configuration id, not a station id.
[[noreturn]] void NoStationValue(const _bstr_t& name, int id) {
    ThrowAdminParameterError("No administrative_parameters value found for parameter name " + Narrow(name) +
                              ", id " + std::to_string(id) + "\r\n");
}

// The processing configurations in use: stations in ascending id order, each id once, in the
// order of first appearance.
std::vector<int> ConfigurationsInUse(const StationMap* stations) {
    std::vector<int> ids;
    if (!stations) return ids;
    // The set only filters out duplicates; ids keeps first-appearance order. Stations 1 and 2
    // under configuration 7 and station 3 under 9 give {7, 9}. A null map gives no ids, so a
    // per-station parameter then needs no value at all.
    std::set<int> seen;
    for (const auto& [stationId, station] : *stations)
        if (seen.insert(station.processing_config_id).second) ids.push_back(station.processing_config_id);
    return ids;
}

// Failure throws _com_error through _com_issue_error. Surrounding spaces are accepted (" 12 "
// gives 12), while empty or non-numeric text fails.
int TextToInt(const _bstr_t& text) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = text.copy();
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT hr = VariantChangeType(&converted, &source, 0, VT_I4);
    // The source copy is freed before the failure check, so a throw does not leak it.
    VariantClear(&source);
    if (FAILED(hr)) _com_issue_error(hr);
    const int value = converted.lVal;
    VariantClear(&converted);
    return value;
}

}  // namespace

// The description is kept as UTF-16 in the MFC exception, with help id and code both 0.
AdminParameterError::AdminParameterError(const std::string& description)
    : COleDispatchException(platform::Utf8ToUtf16(description).c_str(), 0, 0) {}

std::string AdminParameterError::Text() const { return platform::Utf16ToUtf8(m_strDescription.GetString()); }

// Thrown by pointer in the MFC manner: whoever catches it owns the object and must call Delete().
void ThrowAdminParameterError(const std::string& description) { throw new AdminParameterError(description); }

void LoadAdminParameterValues(const _bstr_t& name, std::map<int, _bstr_t>& values) {
    // Cleared first, so a failed call leaves the map empty rather than holding an earlier load.
    values.clear();
    _ns1__load_admin_id_value request;
    logdesk::SetCredentials(request);
    request.parameter_name_parm = name;
    _ns1__load_admin_id_valueResponse response;
    const char* endpoint = g_bstrEndpoint;
    const int result = soap_call___ns1__load_admin_id_value(g_pSoap, endpoint, nullptr, &request, response);
    if (result != 0) ThrowServiceCallError("Could not retrieve administrative parameter", result);
    const char* rows = response.load_admin_id_valueResult ? response.load_admin_id_valueResult->__any : nullptr;
    // Rows land in a std::map keyed by id, so a later row with the same id replaces an earlier
    // one. A parameter_value without text stores empty text, and UTF-8 text is converted to
    // UTF-16.
    for (const service::DataSetRow& row : service::ReadDataSetRows(rows)) {
        // A row without an id names no configuration; it is passed over.
        if (!row.Find("id")) continue;
        const int id = static_cast<int>(row.Long("id"));
        const std::string value = row.Text("parameter_value").value_or(std::string());
        values[id] = _bstr_t(platform::Utf8ToUtf16(value).c_str());
    }
}

// The service call happens during construction. It can throw the runtime_error of a failed call or
// an AdminParameterError from Load.
AdminParameter::AdminParameter(const _bstr_t& name, bool singleValued, bool hasDefault, const _bstr_t& defaultText,
                               const StationMap* stations)
    : name_(name), singleValued_(singleValued), hasDefault_(hasDefault ? 1 : 0), default_(defaultText),
      stations_(stations) {
    Load(nullptr);
}

// Load checks the fallback before hasDefault_, so on this path the default is never consulted.
AdminParameter::AdminParameter(const _bstr_t& name, bool singleValued, const AdminParameter& fallback,
                               const StationMap* stations)
    : name_(name), singleValued_(singleValued), stations_(stations) {
    Load(&fallback);
}

// A single-valued parameter takes the value of the smallest returned id; otherwise it uses a
// single-valued fallback's value, and otherwise the default. A per-station fallback is refused. A
// per-station parameter fills only the configurations in use that the service left out, from the
// fallback or the default, and keeps unused ids. Example: rows {9: "8"} with fallback {7: "3", 9:
// "4"} end as {7: "3", 9: "8"}.
void AdminParameter::Load(const AdminParameter* fallback) {
    LoadAdminParameterValues(name_, values_);
    const std::vector<int> inUse = ConfigurationsInUse(stations_);
    if (singleValued_) {
        if (!values_.empty()) {
            value_ = values_.begin()->second;  // the smallest id, whatever it is
        } else if (fallback) {
            if (!fallback->singleValued_) NoSingleValue(name_);
            value_ = fallback->value_;
        } else if (hasDefault_) {
            value_ = default_;
        } else {
            NoSingleValue(name_);
        }
        return;
    }
    for (const int id : inUse) {
        if (values_.count(id)) continue;
        if (fallback) {
            if (fallback->singleValued_) {
                values_[id] = fallback->value_;
            } else {
                const auto it = fallback->values_.find(id);
                // The refusal names this parameter, not the fallback.
                if (it == fallback->values_.end()) NoStationValue(name_, id);
                values_[id] = it->second;
            }
        } else if (hasDefault_) {
            values_[id] = default_;
        } else {
            NoStationValue(name_, id);
        }
    }
}

// Maps the station to its processing configuration, then that configuration to its value. A null
// map, an unknown station or a configuration without a value gives empty text.
_bstr_t AdminParameter::GetStationValue(int stationId) const {
    if (singleValued_) ThrowAdminParameterError("Admin param " + Narrow(name_) + " is single-valued.");
    if (!stations_) return _bstr_t(u"");
    const auto station = stations_->find(stationId);
    if (station == stations_->end()) return _bstr_t(u"");
    const auto value = values_.find(station->second.processing_config_id);
    return value == values_.end() ? _bstr_t(u"") : value->second;
}

_bstr_t AdminParameter::GetValue() const {
    if (!singleValued_) ThrowAdminParameterError("Admin param " + Narrow(name_) + " is multi-valued.");
    return value_;
}

// One service call per catalogue row; the first failure propagates and no set is built.
AdminParameterSet::AdminParameterSet(const StationMap* stations) : stations_(stations) {
    for (const CatalogueRow& row : kCatalogue) {
        const bool single = row.kind == Kind::Single;
        if (row.fallback) {
            const AdminParameter& fallback = parameters_.at(row.fallback);
            parameters_.emplace(row.name, AdminParameter(row.name, single, fallback, stations_));
        } else {
            // A row without default text gets hasDefault false and an empty _bstr_t.
            parameters_.emplace(row.name, AdminParameter(row.name, single, row.defaultText != nullptr,
                                                         row.defaultText ? _bstr_t(row.defaultText) : _bstr_t(),
                                                         stations_));
        }
    }
}

const AdminParameter& AdminParameterSet::Parameter(const _bstr_t& name) const {
    const auto it = parameters_.find(Wide(name));
    if (it == parameters_.end())
        ThrowAdminParameterError("No administrative parameter named " + Narrow(name) + ".");
    return it->second;
}

_bstr_t AdminParameterSet::GetStationValue(const _bstr_t& name, int stationId) const {
    // Any failure, such as an unknown name or the wrong kind, is shown with name and station. The
    // same exception object is then rethrown to the caller.
    try {
        return Parameter(name).GetStationValue(stationId);
    } catch (...) {
        const std::string text = "Error getting admin value " + Narrow(name) + " for station id " +
                                 std::to_string(stationId) + "\r\n";
        ShowErrorBox(platform::Utf8ToUtf16(text).c_str());
        throw;
    }
}

_bstr_t AdminParameterSet::GetValue(const _bstr_t& name) const {
    try {
        return Parameter(name).GetValue();
    } catch (...) {
        const std::string text = "Error getting admin value " + Narrow(name) + "\r\n";
        ShowErrorBox(platform::Utf8ToUtf16(text).c_str());
        throw;
    }
}

int AdminParameterSet::GetStationInt(const _bstr_t& name, int stationId) const {
    // Conversion runs outside GetStationValue's try block. Non-numeric text, including the empty
    // text of an unknown station, therefore throws _com_error without an error box.
    return TextToInt(GetStationValue(name, stationId));
}

// Any non-zero number is true: "1" and "-1" are true, "0" is false.
bool AdminParameterSet::GetStationBool(const _bstr_t& name, int stationId) const {
    return GetStationInt(name, stationId) != 0;
}

int AdminParameterSet::GetInt(const _bstr_t& name) const { return TextToInt(GetValue(name)); }

bool AdminParameterSet::GetBool(const _bstr_t& name) const { return GetInt(name) != 0; }

}  // namespace logdesk
