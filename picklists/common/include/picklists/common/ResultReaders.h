#pragma once
// The ways the plug-ins read a service's result element. A data-set result holds the schema
// as child 0 and the diffgram as child 1, whose first child holds the rows ("Table"), each
// row's children its columns in order. Missing nodes raise _com_error(E_POINTER) where the
// reading says so.
#include <vector>

#include "picklists/common/WebServiceProxyBase.h"

namespace picklists {

// Text of the first column of the first row.
_bstr_t FirstValue(IXMLDOMNode* result);
// The same, converted to a 32-bit integer (the conversion's error for a non-number).
LONG FirstValueAsLong(IXMLDOMNode* result);
// The text of the element that holds the rows (all of its text run together).
_bstr_t DataSetText(IXMLDOMNode* result);

// The rows in order. A missing data-set element gives none; a missing child 1 gives none or
// raises E_POINTER, as the caller asks.
std::vector<XmlNodePtr> RowsByPosition(IXMLDOMNode* result, bool missingDataRaises = false);
// Whether the result has the element that holds the rows.
bool HasRowsElement(IXMLDOMNode* result);
// Column text by index (E_POINTER when the row has no such column).
_bstr_t ColumnText(IXMLDOMNode* row, long index);
LONG ColumnAsLong(IXMLDOMNode* row, long index);

// All descendant elements named "Table", in document order.
std::vector<XmlNodePtr> RowsByName(IXMLDOMNode* result);
// The text of the row's first child element of that name; false when there is none.
bool NamedColumn(IXMLDOMNode* row, const _bstr_t& name, _bstr_t& text);

// The text of the reply's first element of that name anywhere ("//name"); false (and value
// untouched) when there is none.
bool NamedValue(IXMLDOMNode* anyNode, const _bstr_t& name, _bstr_t& value);
// A flag read that way: true unless its text is exactly "false".
bool NamedFlag(IXMLDOMNode* anyNode, const _bstr_t& name, BYTE& value);

// Leading white space, an optional sign, digits; 0 when there are none.
LONG LeadingInteger(const _bstr_t& text);
// Text to a 32-bit integer by the automation conversion; raises its error.
LONG ToLong(const _bstr_t& text);

}  // namespace picklists
