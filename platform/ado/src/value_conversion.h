#pragma once
// VARIANT values to and from the values bound to and read from ODBC.

#include "adodb.h"
#include "odbc_session.h"

namespace platform::ado {

// How a parameter of an ADO type is bound; adEmpty and adVariant follow the value's own type.
odbc::Kind KindForParameter(LONG adoType, const VARIANT& value);
// Converts value for binding as kind; false when it cannot be converted. VT_EMPTY and VT_NULL
// give a NULL.
bool ToOdbcValue(const VARIANT& value, odbc::Kind kind, LONG adoType, odbc::Value& out);
// A read value as a VARIANT; wide asks for VT_I8 even when the number fits 32 bits.
HRESULT ToVariant(const odbc::Value& value, bool wide, VARIANT* out);

// ADO's DataTypeEnum for an ODBC SQL type.
DataTypeEnum AdoTypeOfSqlType(int sqlType);

}  // namespace platform::ado
