/*
 * Reads the shape of the service's replies: HasRows looks for a rows holder under the reply's
 * second child, and SongRows passes row reading to the shared position reader.
 */
#include "SongReading.h"

#include "picklists/common/ResultReaders.h"

namespace songchooser {

bool HasRows(IXMLDOMNode* result) {
    if (!result) _com_issue_error(E_POINTER);
    IXMLDOMNodeList* children = nullptr;
    HRESULT hr = result->get_childNodes(&children);
    if (FAILED(hr)) _com_issue_error(hr);
    IXMLDOMNode* data = nullptr;
    hr = children ? children->get_item(1, &data) : E_POINTER;
    if (children) children->Release();
    if (FAILED(hr)) _com_issue_error(hr);
    if (!data) _com_issue_error(E_POINTER);
    IXMLDOMNode* holder = nullptr;
    hr = data->get_firstChild(&holder);
    data->Release();
    if (FAILED(hr)) _com_issue_error(hr);
    // Only the holder's presence matters, so it is released at once.
    if (holder) holder->Release();
    return holder != nullptr;
}

std::vector<XmlNodePtr> SongRows(IXMLDOMNode* result) { return picklists::RowsByPosition(result, true); }

}  // namespace songchooser
