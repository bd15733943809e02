// The dialog members. The spot pick-list and unknown-element dialogs come with their own work;
// until then each member answers E_NOTIMPL and leaves its out-parameters as they were. The
// dialogs register with SetOpenSpotDialog / SetOpenUnknownDialog while they run, which is how
// the forwarding property puts reach them.
#include "VexaInterface.h"

namespace spotchooser {

HRESULT CVexaInterface::SelectElement(LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::EditElement(LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::CreateElementForUnknown(VARIANT_BOOL, LONG*, VARIANT_BOOL*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::EditElementFields(LONG, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::PromptEditElement(LONG, BSTR, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::SelectElementInMarket(LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::EditElementInMarket(LONG, LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::CreateElementForUnknownInMarket(VARIANT_BOOL, LONG, LONG*, VARIANT_BOOL*, LONG*) {
    return E_NOTIMPL;
}
HRESULT CVexaInterface::PromptEditElementInMarket(LONG, BSTR, LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::EditElementInMarkets(LONG, BSTR, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::PromptEditElementInMarkets(LONG, BSTR, BSTR, LONG*, LONG*) { return E_NOTIMPL; }

}  // namespace spotchooser
