#pragma once
// CVexaInterface (coclass SpotsInterfaceSoap, "Orvix.SonitrakSpotsPickListSoap.1"): the spot
// implementation of the pick-list interface. State and properties here (VexaInterface.cpp),
// data members in VexaInterfaceData.cpp, dialog members in VexaInterfaceDialogs.cpp.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "OpenSpotDialog.h"
#include "WebServiceProxy.h"
#include "atlbase.h"
#include "atlcom.h"
#include "picklist/picklist_dispatch.h"

namespace spotchooser {

extern const char kSpotsInterfaceScript[];
class CPickListDlg;

// What a failed member reports: its "Database lookup failure" or "Database access failure" texts.
enum class FailureKind { Lookup, Access };

class ATL_NO_VTABLE CVexaInterface : public CComObjectRootEx<CComMultiThreadModel>,
                                     public CComCoClass<CVexaInterface, &CLSID_SpotsInterfaceSoap>,
                                     public ISupportErrorInfo,
                                     public ISonitrakPickList,
                                     public IVexaInterface {
public:
    DECLARE_REGISTRY_SCRIPT(kSpotsInterfaceScript)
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
    void FinalRelease();

    // The dialogs register themselves here while a dialog member runs them modally.
    void SetOpenSpotDialog(OpenSpotDialog* dialog) { m_openSpotDialog = dialog; }
    void SetOpenUnknownDialog(OpenSpotDialog* dialog) { m_openUnknownDialog = dialog; }
    const std::u16string& SpotSearchHost() const { return m_spotSearchHost; }

    // ISupportErrorInfo
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // IDispatch (both dispatch interfaces answer from the Chooserdefs table)
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // ISonitrakPickList
    STDMETHOD(InitParameter)(BSTR userName, LONG ownerWindow) override;
    STDMETHOD(SelectElement)(LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElement)(LONG elementId, LONG* action, LONG* newElementId) override;
    STDMETHOD(GetElementFieldCount)(LONG reserved, LONG* count) override;
    STDMETHOD(GetElementFieldName)(LONG reserved, LONG fieldIndex, BSTR* name) override;
    STDMETHOD(GetElementFieldValue)(LONG elementId, LONG fieldIndex, BSTR* value) override;
    STDMETHOD(Delete)(LONG elementId) override;
    STDMETHOD(GetUnreviewed)(LONG* count, LONG** elementIds) override;
    STDMETHOD(SetReviewed)(LONG elementId, LONG reviewed) override;
    STDMETHOD(GetAllFieldsOfOneElement)(LONG elementId, LONG* fieldCount, BSTR** names, BSTR** values) override;
    STDMETHOD(get_wsSite)(BSTR* site) override;
    STDMETHOD(put_wsSite)(BSTR site) override;
    STDMETHOD(get_wsUserName)(BSTR* userName) override;
    STDMETHOD(put_wsUserName)(BSTR userName) override;
    STDMETHOD(get_wsPassword)(BSTR* password) override;
    STDMETHOD(put_wsPassword)(BSTR password) override;
    STDMETHOD(CreateElementForUnknown)(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                       LONG* newElementId) override;
    STDMETHOD(SearchByIDAndData)(BSTR fields, BSTR* rows) override;
    STDMETHOD(EditElementFields)(LONG elementId, LONG* action) override;
    STDMETHOD(GetFieldsOfMultipleElements)(LONG elementCount, LONG* elementIds, LONG* fieldCount, BSTR** names,
                                           BSTR** values) override;
    STDMETHOD(get_EnableTitleCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableTitleCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableTitling)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableTitling)(VARIANT_BOOL value) override;
    STDMETHOD(get_PlaybackRegionDescription)(LONG* value) override;
    STDMETHOD(put_PlaybackRegionDescription)(LONG value) override;
    STDMETHOD(get_BroadcastTime)(DATE* value) override;
    STDMETHOD(put_BroadcastTime)(DATE value) override;
    STDMETHOD(get_ElementTime)(DATE* value) override;
    STDMETHOD(put_ElementTime)(DATE value) override;
    STDMETHOD(DeleteAndRecord)(LONG elementId, LONG replacementId) override;
    STDMETHOD(ChangeElementField)(LONG elementId, BSTR fieldName, BSTR value) override;
    STDMETHOD(get_EnableClassCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableClassCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableSkipForSession)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableSkipForSession)(VARIANT_BOOL value) override;
    STDMETHOD(SelectElementWithFormat)(LONG formatId, LONG* action, LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(EditElementWithFormat)(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                     LONG* newElementId) override;
    STDMETHOD(get_EnableGoBack)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableGoBack)(VARIANT_BOOL value) override;
    STDMETHOD(PromptEditElement)(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElementWithFormat)(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                           LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(get_EnablePlayback)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnablePlayback)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableChange)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableChange)(VARIANT_BOOL value) override;
    STDMETHOD(get_IsDR)(VARIANT_BOOL* value) override;
    STDMETHOD(put_IsDR)(VARIANT_BOOL value) override;
    STDMETHOD(get_AudioTrackMapID)(LONG* value) override;
    STDMETHOD(put_AudioTrackMapID)(LONG value) override;
    STDMETHOD(get_PromptForDR)(VARIANT_BOOL* value) override;
    STDMETHOD(put_PromptForDR)(VARIANT_BOOL value) override;
    STDMETHOD(SelectElementInMarket)(LONG marketId, LONG* action, LONG* newElementId) override;
    STDMETHOD(EditElementInMarket)(LONG elementId, LONG marketId, LONG* action, LONG* newElementId) override;
    STDMETHOD(CreateElementForUnknownInMarket)(VARIANT_BOOL option, LONG marketId, LONG* action,
                                               VARIANT_BOOL* withFingerprint, LONG* newElementId) override;
    STDMETHOD(PromptEditElementInMarket)(LONG elementId, BSTR prompt, LONG marketId, LONG* action,
                                         LONG* newElementId) override;
    STDMETHOD(EditElementInMarkets)(LONG elementId, BSTR marketIds, LONG* action, LONG* newElementId) override;
    STDMETHOD(PromptEditElementInMarkets)(LONG elementId, BSTR prompt, BSTR marketIds, LONG* action,
                                          LONG* newElementId) override;

    CComPtr<IUnknown> m_pUnkMarshaler;

private:
    // Runs a member's body, turning every failure into the member's error info, HRESULT and
    // error record ("CVexaInterface::<member>() error").
    template <class Body>
    HRESULT Guard(const char16_t* member, FailureKind kind, Body&& body);
    HRESULT ReportText(const std::u16string& text, HRESULT hr);
    // An accessor's own failure: "CVexaInterface::<accessor>() error", E_FAIL, with a record.
    HRESULT AccessorFailed(const char16_t* accessor);
    template <class Body>
    HRESULT GuardAccessor(const char16_t* accessor, Body&& body);
    // The element's account, parent and class (one call, with its Begin/End records).
    void LoadElement(LONG elementId, _bstr_t& account, _bstr_t& parent, _bstr_t& klass);
    // "Begin %s", the call, "%d End %s" with its milliseconds.
    template <class Call>
    auto Timed(const char16_t* operation, Call&& call);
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
    HWND OwnerWindow() const { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(m_ownerWindow)); }

    _bstr_t m_accountCaption;
    _bstr_t m_parentCaption;
    _bstr_t m_classCaption;
    _bstr_t m_userName;
    LONG m_ownerWindow = 0;
    std::u16string m_spotSearchHost;
    std::u16string m_spotSearchSite;
    _bstr_t m_site;
    _bstr_t m_user;
    _bstr_t m_password;
    std::unique_ptr<WebServiceProxy> m_service;
    LONG m_accountLimit = 36;
    LONG m_parentLimit = 36;
    LONG m_classLimit = 40;
    LONG m_enableTitleCreation = 1;
    LONG m_enableTitling = 1;
    OpenSpotDialog* m_openSpotDialog = nullptr;
    OpenSpotDialog* m_openUnknownDialog = nullptr;
    LONG m_enableClassCreation = 0;
    LONG m_enableGoBack = 0;
    LONG m_enablePlayback = 1;
    LONG m_enableChange = 1;
    LONG m_isDR = 0;
    LONG m_lastRect[4] = {0, 0, 0, 0};
    LONG m_promptForDR = 0;
    bool m_duplicateAccountNamesAllowed = false;
    std::map<LONG, _bstr_t> m_marketsById;
    std::map<_bstr_t, LONG> m_marketsByName;

    OpenSpotDialog* OpenDialog() const { return m_openSpotDialog ? m_openSpotDialog : m_openUnknownDialog; }
};

}  // namespace spotchooser
