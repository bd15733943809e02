#pragma once
// The administrative parameters the workstation loads from the service when the main review
// window opens: 24 parameters, each with one value for the system (single-valued) or one value
// per processing configuration (per-station), completed from a default or a fallback
// parameter, and read by name as text, integer or flag.

#include <map>
#include <stdexcept>
#include <string>

#include "afxexcept.h"
#include "comutil.h"
#include "logdesk/model/StationRecord.h"

namespace logdesk {

// A parameter that cannot be built or read as asked: the framework's OLE dispatch exception
// with error code 0 and the text as its description. Thrown by pointer, as the framework throws
// its exceptions: the catcher reports or inspects it and calls Delete().
class AdminParameterError : public COleDispatchException {
public:
    explicit AdminParameterError(const std::string& description);
    // The description as narrow text.
    std::string Text() const;
    int ErrorCode() const { return m_wCode; }
};
[[noreturn]] void ThrowAdminParameterError(const std::string& description);

// Replaces values with the parameter's rows from the service (id -> value; a later row with the
// same id wins). A failed call throws std::runtime_error with the caller's error text.
void LoadAdminParameterValues(const _bstr_t& name, std::map<int, _bstr_t>& values);

class AdminParameter {
public:
    // With a default text (hasDefault false: none). Loads the values and completes them.
    AdminParameter(const _bstr_t& name, bool singleValued, bool hasDefault, const _bstr_t& defaultText,
                   const StationMap* stations);
    // With a fallback parameter that is already built.
    AdminParameter(const _bstr_t& name, bool singleValued, const AdminParameter& fallback,
                   const StationMap* stations);

    // The value of the station's processing configuration; empty when none. Refused for a
    // single-valued parameter.
    _bstr_t GetStationValue(int stationId) const;
    // The single value. Refused for a per-station parameter.
    _bstr_t GetValue() const;

    const _bstr_t& Name() const { return name_; }
    bool IsSingleValued() const { return singleValued_; }
    const std::map<int, _bstr_t>& Values() const { return values_; }

private:
    void Load(const AdminParameter* fallback);

    _bstr_t name_;
    bool singleValued_ = false;
    _bstr_t value_;
    int hasDefault_ = 0;
    _bstr_t default_;
    const StationMap* stations_ = nullptr;
    std::map<int, _bstr_t> values_;
};

class AdminParameterSet {
public:
    // Loads the whole catalogue (24 service calls, in catalogue order); the first failure is
    // thrown and no set exists. The station list must outlive the set.
    explicit AdminParameterSet(const StationMap* stations);

    // Text getters: a wrong kind is refused; the refusal is shown in the error box
    // ("Error getting admin value ...") and thrown again.
    _bstr_t GetStationValue(const _bstr_t& name, int stationId) const;
    _bstr_t GetValue(const _bstr_t& name) const;
    // Typed getters: the text converted to a 32-bit integer as OLE Automation does; a text that
    // does not convert (the empty text included) throws _com_error with the conversion's code.
    int GetStationInt(const _bstr_t& name, int stationId) const;
    bool GetStationBool(const _bstr_t& name, int stationId) const;
    int GetInt(const _bstr_t& name) const;
    bool GetBool(const _bstr_t& name) const;

    const AdminParameter& Parameter(const _bstr_t& name) const;

private:
    const StationMap* stations_;
    std::map<std::u16string, AdminParameter> parameters_;
};

}  // namespace logdesk
