#pragma once
// One line of text for a COM error, for error boxes and log records.

#include "comdef.h"

namespace nfutil {

// "Source: <source>; Description: <description>" when the error carries error information (a
// text that cannot be read counts as empty), else the system's message text for its HRESULT.
_bstr_t ComErrorText(const _com_error& error);

// The system's message text for a bare HRESULT.
_bstr_t HResultText(HRESULT hr);

}  // namespace nfutil

using nfutil::ComErrorText;
using nfutil::HResultText;
