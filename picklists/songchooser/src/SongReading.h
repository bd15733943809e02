#pragma once
// How the song object reads the music service's data-set replies: a missing result element or
// data-set child raises E_POINTER; a missing rows holder gives no rows; columns by position or
// by element name (case-sensitive; a missing name leaves the value as it was).
#include <array>
#include <string>
#include <vector>

#include "picklists/common/WebServiceProxyBase.h"

namespace songchooser {

// The rows, or none when the reply has no rows holder.
std::vector<XmlNodePtr> SongRows(IXMLDOMNode* result);
// Whether the reply has the rows holder (E_POINTER for a missing result or data set).
bool HasRows(IXMLDOMNode* result);

// The row's columns whose element names are among names, into values at the same index; a value
// whose column is missing stays as it was (found[i] false).
template <size_t N>
void ReadByName(IXMLDOMNode* row, const std::array<const char16_t*, N>& names, std::array<_bstr_t, N>& values,
                std::array<bool, N>& found);

}  // namespace songchooser

#include "SongReadingImpl.h"
