/*
 * Declares the spot pick-list COM object. It exposes the common pick-list interface and its
 * spot-specific one through ATL and does its service work through a WebServiceProxy it owns.
 * FinalConstruct must succeed before any member runs, since Service() and every service call
 * dereference m_service. InitParameter then fills the limits, captions, duplicate-name switch and
 * market maps. SetOpenSpotDialog registers a dialog with the base, and while it is open the
 * property puts reach it.
 */
#pragma once
// CVexaInterface (coclass SpotsInterfaceSoap, "Orvix.SonitrakSpotsPickListSoap.1"): the spot
// implementation of the pick-list interface. What both plug-ins' objects share is its base
// (picklists/common PickListObject.h); state and its own properties here (VexaInterface.cpp),
// data members in VexaInterfaceData.cpp, dialog members in VexaInterfaceDialogs.cpp.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "OpenSpotDialog.h"
#include "WebServiceProxy.h"
#include "atlbase.h"
#include "atlcom.h"
#include "picklists/common/PickListObject.h"

namespace spotchooser {

// Supplies the registration script that DECLARE_REGISTRY_SCRIPT uses.
const char* SpotsInterfaceScript();
// Declared only so MakeSpotDialog can return it in a unique_ptr.
class CPickListDlg;

class ATL_NO_VTABLE CVexaInterface : public picklists::CPickListObject<IVexaInterface, OpenSpotDialog>,
                                     public CComCoClass<CVexaInterface, &CLSID_SpotsInterfaceSoap> {
public:
    CVexaInterface();

    // DECLARE_PROTECT_FINAL_CONSTRUCT keeps the object alive if work inside FinalConstruct takes
    // and drops a reference to it.
    DECLARE_REGISTRY_SCRIPT(SpotsInterfaceScript())
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CVexaInterface)
    COM_INTERFACE_ENTRY(ISonitrakPickList)
    COM_INTERFACE_ENTRY(IVexaInterface)
    COM_INTERFACE_ENTRY2(IDispatch, ISonitrakPickList)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct();
    // Drops the proxy and releases the marshaler object to which the COM map aggregates IMarshal
    // queries.
    void FinalRelease();

    void SetOpenSpotDialog(OpenSpotDialog* dialog) { SetOpenPickListDialog(dialog); }
    // Read once in FinalConstruct; empty when the configuration gave no host.
    const std::u16string& SpotSearchHost() const { return m_spotSearchHost; }

    // Reports E_FAIL when either settings list could not be read after its retries, yet it still
    // applies what the other list gave.
    STDMETHOD(InitParameter)(BSTR userName, LONG ownerWindow) override;

    // The members that call the spot service directly (VexaInterfaceData.cpp).
    STDMETHOD(GetElementFieldCount)(LONG reserved, LONG* count) override;
    STDMETHOD(GetElementFieldName)(LONG reserved, LONG fieldIndex, BSTR* name) override;
    STDMETHOD(GetElementFieldValue)(LONG elementId, LONG fieldIndex, BSTR* value) override;
    STDMETHOD(GetAllFieldsOfOneElement)(LONG elementId, LONG* fieldCount, BSTR** names, BSTR** values) override;
    STDMETHOD(GetFieldsOfMultipleElements)(LONG elementCount, LONG* elementIds, LONG* fieldCount, BSTR** names,
                                           BSTR** values) override;
    STDMETHOD(SearchByIDAndData)(BSTR fields, BSTR* rows) override;
    STDMETHOD(Delete)(LONG elementId) override;
    STDMETHOD(DeleteAndRecord)(LONG elementId, LONG replacementId) override;
    STDMETHOD(SetReviewed)(LONG elementId, LONG reviewed) override;
    STDMETHOD(GetUnreviewed)(LONG* count, LONG** elementIds) override;

    // The dialog members (VexaInterfaceDialogs.cpp).
    STDMETHOD(SelectElement)(LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElement)(LONG elementId, LONG* action, LONG* newElementId) override;
    STDMETHOD(SelectElementInMarket)(LONG marketId, LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElementInMarket)(LONG elementId, LONG marketId, LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElementInMarkets)(LONG elementId, BSTR marketIds, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElement)(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElementInMarket)(LONG elementId, BSTR prompt, LONG marketId, LONG* action,
                                         LONG* newElementId) override;
    STDMETHOD(PromptEditElementInMarkets)(LONG elementId, BSTR prompt, BSTR marketIds, LONG* action,
                                          LONG* newElementId) override;
    STDMETHOD(EditElementFields)(LONG elementId, LONG* action) override;
    STDMETHOD(CreateElementForUnknown)(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                       LONG* newElementId) override;
    STDMETHOD(CreateElementForUnknownInMarket)(VARIANT_BOOL option, LONG marketId, LONG* action,
                                               VARIANT_BOOL* withFingerprint, LONG* newElementId) override;

    // The spot plug-in's own properties; the puts of the first five reach an open dialog.
    STDMETHOD(put_EnableTitling)(VARIANT_BOOL value) override;
    STDMETHOD(put_EnableChange)(VARIANT_BOOL value) override;
    STDMETHOD(put_PlaybackRegionDescription)(LONG value) override;
    STDMETHOD(get_IsDR)(VARIANT_BOOL* value) override;
    STDMETHOD(put_IsDR)(VARIANT_BOOL value) override;
    STDMETHOD(get_PromptForDR)(VARIANT_BOOL* value) override;
    STDMETHOD(put_PromptForDR)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableClassCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableClassCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnablePlayback)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnablePlayback)(VARIANT_BOOL value) override;

private:
    // Valid only once FinalConstruct has made the proxy.
    WebServiceProxyBase& Service() override { return *m_service; }
    // "Begin %s", the call, "%d End %s" with its milliseconds.
    template <class Call>
    auto Timed(const char16_t* operation, Call&& call);
    // The element's account, parent and class (one call, with its Begin/End records).
    void LoadElement(LONG elementId, _bstr_t& account, _bstr_t& parent, _bstr_t& klass);
    // Calls load up to three times and returns true on the first call that does not throw.
    bool LoadListWithRetries(const std::function<void()>& load);
    // The dialog members' shared steps (VexaInterfaceDialogs.cpp).
    LONG ResolveAccountId(const _bstr_t& account, const _bstr_t& parent, const _bstr_t& klass, bool elementWasComplete);
    HRESULT RunUnknownDialog(VARIANT_BOOL option, LONG marketId, LONG* action, VARIANT_BOOL* withFingerprint,
                             LONG* newElementId);
    struct SpotDialogRun;
    HRESULT RunSpotDialog(const SpotDialogRun& run, LONG* action, LONG* newElementId);
    std::unique_ptr<CPickListDlg> MakeSpotDialog(const SpotDialogRun& run, const _bstr_t texts[3]);
    void SaveChangedNote(const CPickListDlg& dialog, LONG accountId);
    void KeepRectangle(const RECT& r);
    // The spot-search server is reached at the service's site, as the host gave it.
    std::u16string SearchSite() const;

    // Start as resource texts; a non-empty configured field name replaces them in InitParameter.
    _bstr_t m_accountCaption;
    _bstr_t m_parentCaption;
    _bstr_t m_classCaption;
    std::u16string m_spotSearchHost;
    std::unique_ptr<WebServiceProxy> m_service;
    // Defaults for the account, parent and class edits. InitParameter may lower them from the
    // table's column sizes or replace them with configured limits.
    LONG m_accountLimit = 36;
    LONG m_parentLimit = 36;
    LONG m_classLimit = 40;
    LONG m_enableClassCreation = 0;
    // Playback is on by default. The flag fields hold the VARIANT_BOOL handed to their puts
    // unchanged.
    LONG m_enablePlayback = 1;
    LONG m_isDR = 0;
    // All zeros make an empty rectangle, which MoveToPreviousPlace ignores, so no dialog is moved
    // until a rectangle has been kept.
    LONG m_lastRect[4] = {0, 0, 0, 0};
    LONG m_promptForDR = 0;
    // Set by a non-zero "enable_duplicate_accountnames" in InitParameter and never cleared there.
    bool m_duplicateAccountNamesAllowed = false;
    // Filled together from get_all_markets, so a market can be found by id or by name.
    std::map<LONG, _bstr_t> m_marketsById;
    std::map<_bstr_t, LONG> m_marketsByName;
};

}  // namespace spotchooser
