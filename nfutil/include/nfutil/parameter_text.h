#pragma once
// Snapshots of a command's parameters, kept to rebuild the command and to describe it in one
// line of text for the event log, the log file and the call trace.

#include <vector>

#include "adodb.h"
#include "comutil.h"

namespace nfutil {

struct ParameterInfo {
    LONG type = adEmpty;  // DataTypeEnum
    LONG size = 0;
    _variant_t value;
    _bstr_t name;
    LONG direction = adParamUnknown;  // ParameterDirectionEnum
    BYTE precision = 0;
    BYTE numericScale = 0;
    LONG attributes = 0;
};

// One ParameterInfo per item of the command's Parameters collection, in order.
std::vector<ParameterInfo> SnapshotParameters(const _CommandPtr& command);

// The command's description: its text, or for an ODBC call escape ("... call name(...)") the
// procedure's name.
_bstr_t CommandDescription(const _bstr_t& commandText);

// "([VT_I4/adInteger] P(In) = 7, ...)"; empty for no parameters. Values are cut to
// maxValueLength characters; values of parameters whose names say they hold a secret are masked.
_bstr_t ParametersText(const std::vector<ParameterInfo>& parameters, int maxValueLength);

// The longest value text the descriptions show.
inline constexpr int kMaxParameterValueLength = 1500;

// Records the command's text and, for a stored procedure, its parameters in the call trace.
void TraceCommand(const _CommandPtr& command);

}  // namespace nfutil

using nfutil::ParametersText;
using nfutil::TraceCommand;
