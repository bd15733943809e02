/*
 * Reads values from the XML node a SOAP call returns, where child 1 of the result has a first
 * child holding the rows, and each row's children are its columns. Rows can be reached by position
 * through that element, or by name through the ".//Table" query. Every failing COM call and most
 * missing nodes raise a _com_error (E_POINTER for absent nodes). A few readers instead report
 * absence through their return value. Text becomes numbers either strictly through
 * VariantChangeType (ToLong) or leniently through strtol (LeadingInteger).
 */
#include "picklists/common/ResultReaders.h"

#include <cstdlib>
#include <string>

namespace picklists {
namespace {

void Check(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
}

// A null node or a missing child list gives an empty pointer rather than an error; the list is
// released before Check can raise.
XmlNodePtr ChildAt(IXMLDOMNode* node, long index) {
    if (!node) return nullptr;
    IXMLDOMNodeList* children = nullptr;
    Check(node->get_childNodes(&children));
    if (!children) return nullptr;
    IXMLDOMNode* child = nullptr;
    const HRESULT hr = children->get_item(index, &child);
    children->Release();
    Check(hr);
    // The pointer takes over the reference get_item handed out; a child left null yields an empty
    // pointer.
    return XmlNodePtr(child, false);
}

XmlNodePtr FirstChild(IXMLDOMNode* node) {
    if (!node) return nullptr;
    IXMLDOMNode* child = nullptr;
    Check(node->get_firstChild(&child));
    return XmlNodePtr(child, false);
}

// A null node raises E_POINTER, and the returned string takes ownership of the BSTR.
_bstr_t TextOf(IXMLDOMNode* node) {
    if (!node) _com_issue_error(E_POINTER);
    BSTR text = nullptr;
    Check(node->get_text(&text));
    return _bstr_t(text, false);
}

// Child 1 of the result, then its first child: the element holding the rows.
XmlNodePtr RowsElement(IXMLDOMNode* result, bool missingDataRaises) {
    // Index 1 is the second child, counted from zero.
    const XmlNodePtr data = ChildAt(result, 1);
    if (!data) {
        if (missingDataRaises) _com_issue_error(E_POINTER);
        return nullptr;
    }
    return FirstChild(data);
}

}  // namespace

// First column of the first row; a missing result, rows element or row raises E_POINTER, and so
// does a missing column, through TextOf.
_bstr_t FirstValue(IXMLDOMNode* result) {
    if (!result) _com_issue_error(E_POINTER);
    const XmlNodePtr rows = RowsElement(result, true);
    if (!rows) _com_issue_error(E_POINTER);
    const XmlNodePtr row = FirstChild(rows);
    if (!row) _com_issue_error(E_POINTER);
    const XmlNodePtr column = FirstChild(row);
    return TextOf(column);
}

LONG FirstValueAsLong(IXMLDOMNode* result) { return ToLong(FirstValue(result)); }

// The DOM text of the rows element, which joins the text of every row and column below it.
_bstr_t DataSetText(IXMLDOMNode* result) {
    if (!result) _com_issue_error(E_POINTER);
    const XmlNodePtr rows = RowsElement(result, true);
    return TextOf(rows);
}

// Missing data gives false instead of raising, but a failing COM call still raises.
bool HasRowsElement(IXMLDOMNode* result) { return result && RowsElement(result, false); }

// With missingDataRaises false, a result lacking the data child yields an empty vector.
std::vector<XmlNodePtr> RowsByPosition(IXMLDOMNode* result, bool missingDataRaises) {
    std::vector<XmlNodePtr> rows;
    if (!result) _com_issue_error(E_POINTER);
    const XmlNodePtr holder = RowsElement(result, missingDataRaises);
    if (!holder) return rows;
    IXMLDOMNodeList* children = nullptr;
    Check(holder->get_childNodes(&children));
    if (!children) return rows;
    long count = 0;
    HRESULT hr = children->get_length(&count);
    // A negative length reserves nothing and the loop below does not run.
    rows.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    // The loop stops at the first failing get_item, and Check then raises after the list is
    // released, so partial rows never reach the caller.
    for (long i = 0; SUCCEEDED(hr) && i < count; ++i) {
        IXMLDOMNode* row = nullptr;
        hr = children->get_item(i, &row);
        // Items that come back null are skipped, so the vector can be shorter than the list
        // length.
        if (SUCCEEDED(hr) && row) rows.emplace_back(row, false);
    }
    children->Release();
    Check(hr);
    return rows;
}

_bstr_t ColumnText(IXMLDOMNode* row, long index) {
    const XmlNodePtr column = ChildAt(row, index);
    if (!column) _com_issue_error(E_POINTER);
    return TextOf(column);
}

LONG ColumnAsLong(IXMLDOMNode* row, long index) { return ToLong(ColumnText(row, index)); }

// Finds every descendant element named Table, in document order, whatever its depth below the
// result.
std::vector<XmlNodePtr> RowsByName(IXMLDOMNode* result) {
    std::vector<XmlNodePtr> rows;
    if (!result) _com_issue_error(E_POINTER);
    IXMLDOMNodeList* list = nullptr;
    Check(result->selectNodes(_bstr_t(u".//Table"), &list));
    if (!list) return rows;
    long count = 0;
    HRESULT hr = list->get_length(&count);
    for (long i = 0; SUCCEEDED(hr) && i < count; ++i) {
        IXMLDOMNode* row = nullptr;
        hr = list->get_item(i, &row);
        if (SUCCEEDED(hr) && row) rows.emplace_back(row, false);
    }
    list->Release();
    Check(hr);
    return rows;
}

// name is an XPath relative to the row; false means no match, while a null row raises.
bool NamedColumn(IXMLDOMNode* row, const _bstr_t& name, _bstr_t& text) {
    if (!row) _com_issue_error(E_POINTER);
    IXMLDOMNode* column = nullptr;
    Check(row->selectSingleNode(name, &column));
    if (!column) return false;
    XmlNodePtr owned(column, false);
    text = TextOf(owned);
    return true;
}

bool NamedValue(IXMLDOMNode* anyNode, const _bstr_t& name, _bstr_t& value) {
    if (!anyNode) _com_issue_error(E_POINTER);
    IXMLDOMNode* node = nullptr;
    // The "//" prefix makes the query start at the document root, so any node of the document
    // finds the same match.
    Check(anyNode->selectSingleNode(_bstr_t(u"//") + name, &node));
    if (!node) return false;
    XmlNodePtr owned(node, false);
    value = TextOf(owned);
    return true;
}

bool NamedFlag(IXMLDOMNode* anyNode, const _bstr_t& name, BYTE& value) {
    _bstr_t text;
    if (!NamedValue(anyNode, name, text)) return false;
    // Only the exact text "false" gives 0; "False", "0" or an empty text all give 1.
    value = text == _bstr_t(u"false") ? 0 : 1;
    return true;
}

// strtol reads the leading decimal digits, so "42 items" gives 42, "abc" gives 0, and a null
// string gives 0.
LONG LeadingInteger(const _bstr_t& text) {
    const char* narrow = static_cast<const char*>(text);
    if (!narrow) return 0;
    return static_cast<LONG>(std::strtol(narrow, nullptr, 10));
}

// Strict conversion: "12" gives 12, while text that is not a number or does not fit in a LONG
// raises through Check.
LONG ToLong(const _bstr_t& text) {
    VARIANT source;
    source.vt = VT_BSTR;
    // The VARIANT only borrows the string's BSTR and is never cleared, so the _bstr_t keeps
    // ownership.
    source.bstrVal = static_cast<BSTR>(static_cast<char16_t*>(text));
    VARIANT converted;
    VariantInit(&converted);
    Check(VariantChangeType(&converted, &source, 0, VT_I4));
    return converted.lVal;
}

}  // namespace picklists
