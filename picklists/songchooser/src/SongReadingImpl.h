/*
 * Resets found first, then gives each name the text of the first child that matches it; the values
 * of names never matched keep whatever the caller stored in them.
 */
#pragma once
// ReadByName: one walk over the row's children, matching each element name against the list.
#include <cstring>

namespace songchooser {

template <size_t N>
void ReadByName(IXMLDOMNode* row, const std::array<const char16_t*, N>& names, std::array<_bstr_t, N>& values,
                std::array<bool, N>& found) {
    found.fill(false);
    if (!row) _com_issue_error(E_POINTER);
    IXMLDOMNode* child = nullptr;
    HRESULT hr = row->get_firstChild(&child);
    if (FAILED(hr)) _com_issue_error(hr);
    // Takes the node without an extra reference, so each node is released as the walk moves past
    // it.
    XmlNodePtr current(child, false);
    while (current) {
        BSTR name = nullptr;
        hr = current->get_nodeName(&name);
        if (FAILED(hr)) _com_issue_error(hr);
        const _bstr_t nodeName(name, false);
        const char16_t* text = static_cast<const char16_t*>(nodeName);
        for (size_t i = 0; i < N && text; ++i) {
            // The length counts the terminator, so a name matches only as a whole: Title does not
            // match TitleId. A name already found is skipped, so a repeated element keeps its
            // first value.
            if (found[i] || std::char_traits<char16_t>::compare(text, names[i], std::char_traits<char16_t>::length(names[i]) + 1) != 0)
                continue;
            BSTR value = nullptr;
            hr = current->get_text(&value);
            if (FAILED(hr)) _com_issue_error(hr);
            values[i] = _bstr_t(value, false);
            found[i] = true;
            break;
        }
        IXMLDOMNode* next = nullptr;
        hr = current->get_nextSibling(&next);
        if (FAILED(hr)) _com_issue_error(hr);
        current = XmlNodePtr(next, false);
    }
}

}  // namespace songchooser
