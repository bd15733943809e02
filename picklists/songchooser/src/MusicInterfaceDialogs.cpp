// The members that run the song dialogs. Seam: the song dialogs come with their own change;
// until then these answer E_NOTIMPL and touch nothing.
#include "MusicInterface.h"

namespace songchooser {

HRESULT CMusicInterface::SelectElement(LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::EditElement(LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::CreateElementForUnknown(VARIANT_BOOL, LONG*, VARIANT_BOOL*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::EditElementFields(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::SelectElementWithFormat(LONG, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::EditElementWithFormat(LONG, LONG, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::PromptEditElement(LONG, BSTR, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::PromptEditElementWithFormat(LONG, LONG, BSTR, LONG*, LONG*, LONG*) { return E_NOTIMPL; }

}  // namespace songchooser
