#pragma once
// What the COM objects of both pick-list plug-ins share: the COM plumbing (error information,
// the free-threaded marshaler, IDispatch answered from the Chooserdefs table), the service
// credentials, the switches that are only stored, the host's window and user, the failure
// reports in the plug-ins' forms, and E_NOTIMPL for every member a plug-in does not offer.
// A plug-in's class derives from CPickListObject<its second dispatch interface, its open-dialog
// interface> and implements its data and dialog members.
//
// Members a plug-in does not override answer E_NOTIMPL, touch nothing and set no error
// information.
#include <string>

#include "atlbase.h"
#include "atlcom.h"
#include "picklist/picklist.h"
#include "picklists/common/ErrorReport.h"
#include "picklists/common/WebServiceProxyBase.h"

namespace picklists {

// Who an object is in its failure reports and where its service is.
struct PickListIdentity {
    const CLSID* clsid;                // the source of the error information
    const IID* ownInterface;           // the second interface that also supports error information
    const char16_t* className;         // names a member in "<class>::<member>() error"
    const char16_t* servicePath;       // added to wsSite for the service's address
    void (*record)(const std::u16string& text) = nullptr;  // writes a failure's record; null: none
};

class ATL_NO_VTABLE CPickListObjectBase : public CComObjectRootEx<CComMultiThreadModel>,
                                          public ISupportErrorInfo,
                                          public ISonitrakPickList {
public:
    explicit CPickListObjectBase(const PickListIdentity& identity) : m_identity(identity) {}

    // ISupportErrorInfo
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override;

    // IDispatch
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // The service's address and credentials, kept here and handed to the service client.
    STDMETHOD(get_wsSite)(BSTR* site) override;
    STDMETHOD(put_wsSite)(BSTR site) override;
    STDMETHOD(get_wsUserName)(BSTR* userName) override;
    STDMETHOD(put_wsUserName)(BSTR userName) override;
    STDMETHOD(get_wsPassword)(BSTR* password) override;
    STDMETHOD(put_wsPassword)(BSTR password) override;

    // Switches the dialogs read when they open.
    STDMETHOD(get_EnableTitleCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableTitleCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableGoBack)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableGoBack)(VARIANT_BOOL value) override;
    // The puts of these two reach an open dialog: the plug-ins' own.
    STDMETHOD(get_EnableTitling)(VARIANT_BOOL* value) override;
    STDMETHOD(get_EnableChange)(VARIANT_BOOL* value) override;

    // The host's playback values are shown by an open dialog and kept nowhere: their gets answer
    // S_OK and write nothing.
    STDMETHOD(get_PlaybackRegionDescription)(LONG* value) override;
    STDMETHOD(get_BroadcastTime)(DATE* value) override;
    STDMETHOD(get_ElementTime)(DATE* value) override;

    // Offered by one plug-in only.
    STDMETHOD(ChangeElementField)(LONG elementId, BSTR fieldName, BSTR value) override;
    STDMETHOD(get_EnableClassCreation)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableClassCreation)(VARIANT_BOOL value) override;
    STDMETHOD(get_EnableSkipForSession)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnableSkipForSession)(VARIANT_BOOL value) override;
    STDMETHOD(SelectElementWithFormat)(LONG formatId, LONG* action, LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(EditElementWithFormat)(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                     LONG* newElementId) override;
    STDMETHOD(PromptEditElementWithFormat)(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                           LONG* newFormatId, LONG* newElementId) override;
    STDMETHOD(get_EnablePlayback)(VARIANT_BOOL* value) override;
    STDMETHOD(put_EnablePlayback)(VARIANT_BOOL value) override;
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

protected:
    using FailureKind = picklists::FailureKind;

    // The plug-in's class answers these (DECLARE_GET_CONTROLLING_UNKNOWN gives the first).
    virtual IUnknown* GetControllingUnknown() = 0;
    virtual WebServiceProxyBase& Service() = 0;

    // A stored switch as the automation boolean its get hands out.
    static HRESULT FlagTo(VARIANT_BOOL* out, LONG stored);

    HRESULT CreateMarshaler();
    void ReleaseMarshaler() { m_pUnkMarshaler.Release(); }

    // InitParameter's first step: who the host's user is and which window owns the dialogs.
    void KeepHost(BSTR userName, LONG ownerWindow);
    HWND OwnerWindow() const { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(m_ownerWindow)); }
    const _bstr_t& Site() const { return m_site; }

    // The error information (with the class as source) for text and hr; returns hr.
    HRESULT Report(const std::u16string& text, HRESULT hr) const;
    // Writes a record where the plug-in keeps them.
    void Record(const std::u16string& text) const;
    // A member's own failure: "<class>::<member>() error", recorded, E_FAIL.
    HRESULT OwnFailure(const char16_t* member) const;

    // Runs a service member's body; whatever escapes it is recorded as the member's own failure
    // and reported in the service form (see ErrorReport.h).
    template <class Body>
    HRESULT Guard(const char16_t* member, FailureKind kind, Body&& body) {
        try {
            return body();
        } catch (...) {
            const Failure failure = CurrentFailure(kind);
            Record(OwnText(member));
            return Report(failure.text, failure.hr);
        }
    }

    // Runs an accessor's body; whatever escapes it is the accessor's own failure.
    template <class Body>
    HRESULT GuardAccessor(const char16_t* member, Body&& body) {
        try {
            return body();
        } catch (...) {
            return OwnFailure(member);
        }
    }

    _bstr_t m_userName;
    LONG m_ownerWindow = 0;
    LONG m_enableTitleCreation = 1;
    LONG m_enableTitling = 1;
    LONG m_enableGoBack = 0;
    LONG m_enableChange = 1;

private:
    std::u16string OwnText(const char16_t* member) const;

    const PickListIdentity m_identity;
    _bstr_t m_site;
    _bstr_t m_serviceUser;
    _bstr_t m_servicePassword;
};

// Adds the plug-in's second dispatch interface (answered from the same table) and the dialog a
// dialog member has open, which the forwarding puts reach.
template <class SecondInterface, class OpenDialogInterface>
class ATL_NO_VTABLE CPickListObject : public CPickListObjectBase, public SecondInterface {
public:
    using CPickListObjectBase::CPickListObjectBase;

    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override { return CPickListObjectBase::GetTypeInfoCount(pctinfo); }
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override {
        return CPickListObjectBase::GetTypeInfo(iTInfo, lcid, ppTInfo);
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override {
        return CPickListObjectBase::GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId);
    }
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        return CPickListObjectBase::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo,
                                           puArgErr);
    }

    STDMETHOD(put_BroadcastTime)(DATE value) override {
        return GuardAccessor(u"put_BroadcastTime", [&] {
            if (OpenDialogInterface* dialog = OpenDialog()) dialog->SetBroadcastTime(value);
            return S_OK;
        });
    }
    STDMETHOD(put_ElementTime)(DATE value) override {
        return GuardAccessor(u"put_ElementTime", [&] {
            if (OpenDialogInterface* dialog = OpenDialog()) dialog->SetElementTime(value);
            return S_OK;
        });
    }

    // The dialogs register themselves here while a dialog member runs them modally.
    void SetOpenPickListDialog(OpenDialogInterface* dialog) { m_openPickListDialog = dialog; }
    void SetOpenUnknownDialog(OpenDialogInterface* dialog) { m_openUnknownDialog = dialog; }

protected:
    // A switch's put: a change reaches the open dialog (tell(dialog, new value)) before it is
    // stored, so a dialog that fails leaves the stored value.
    template <class Tell>
    HRESULT PutSwitch(const char16_t* member, LONG& stored, VARIANT_BOOL value, Tell&& tell) {
        return GuardAccessor(member, [&] {
            const LONG wanted = value;
            if (wanted != stored) {
                if (OpenDialogInterface* dialog = OpenDialog()) tell(*dialog, wanted);
            }
            stored = wanted;
            return S_OK;
        });
    }

    OpenDialogInterface* OpenDialog() const { return m_openPickListDialog ? m_openPickListDialog : m_openUnknownDialog; }

    // Registers a dialog as the open one and forgets it on every way out of a member, failures
    // included.
    class OpenDialogScope {
    public:
        OpenDialogScope(CPickListObject& object, OpenDialogInterface* dialog, bool unknown)
            : m_slot(unknown ? object.m_openUnknownDialog : object.m_openPickListDialog) {
            m_slot = dialog;
        }
        ~OpenDialogScope() { m_slot = nullptr; }
        OpenDialogScope(const OpenDialogScope&) = delete;
        OpenDialogScope& operator=(const OpenDialogScope&) = delete;

    private:
        OpenDialogInterface*& m_slot;
    };

    OpenDialogInterface* m_openPickListDialog = nullptr;
    OpenDialogInterface* m_openUnknownDialog = nullptr;
};

}  // namespace picklists
