// Any bytes as the result element of a music service reply, read by the song object's rules: the
// rows holder, the rows, columns by name (the search's and the multiple-songs' five) and the
// song ids as numbers. Failures are COM errors, never a crash or a read past the document.
#include "SongReading.h"
#include "fuzz_support.h"
#include "msxml2.h"
#include "objbase.h"
#include "picklists/common/ResultReaders.h"
#include "xml_dom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    (void)init;
    IXMLDOMDocument* document = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&document))))
        return 0;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    platform::LoadXmlFromBytes(document, data, size, &loaded);
    IXMLDOMElement* root = nullptr;
    if (loaded == VARIANT_TRUE && SUCCEEDED(document->get_documentElement(&root)) && root) {
        try {
            if (songchooser::HasRows(root)) {
                static constexpr std::array<const char16_t*, 5> names = {u"songid", u"artist", u"title", u"hlArtist",
                                                                         u"hlTitle"};
                std::array<_bstr_t, 5> values;
                std::array<bool, 5> found;
                for (const XmlNodePtr& row : songchooser::SongRows(root)) {
                    songchooser::ReadByName(row, names, values, found);
                    if (found[0]) picklists::ToLong(values[0]);
                }
            }
        } catch (const _com_error&) {
        }
        root->Release();
    }
    document->Release();
    return 0;
}
