/*
 * Shared base for the pick-list COM objects: it routes IDispatch calls through one member table
 * for ISonitrakPickList, holds the web-service credentials and host settings, and turns failures
 * into recorded and reported error info. Each credential accessor wraps its body in GuardAccessor
 * under the member's name. Flags are kept as LONG and read back as VARIANT_BOOL; the members a
 * plug-in does not offer return E_NOTIMPL.
 */
#include "picklists/common/PickListObject.h"

#include "picklist/picklist_dispatch.h"

namespace picklists {
namespace {

// A null out pointer gives E_POINTER; otherwise the caller gets a newly allocated copy of the
// BSTR, which it must free.
HRESULT CopyTo(BSTR* out, const _bstr_t& text) {
    if (!out) return E_POINTER;
    *out = text.copy();
    return S_OK;
}

// One table serves every derived object, so name lookup and Invoke both go by the
// ISonitrakPickList member list.
constexpr platform::DispatchTable kTable{picklist_dispatch::kPickListMembers,
                                         std::size(picklist_dispatch::kPickListMembers)};

}  // namespace

HRESULT CPickListObjectBase::FlagTo(VARIANT_BOOL* out, LONG stored) {
    if (!out) return E_POINTER;
    *out = static_cast<VARIANT_BOOL>(stored & 0xFFFF);
    return S_OK;
}

HRESULT CPickListObjectBase::InterfaceSupportsErrorInfo(REFIID riid) {
    // Error info is claimed for the shared interface and for the object's own interface; any other
    // IID gets S_FALSE.
    return riid == IID_ISonitrakPickList || riid == *m_identity.ownInterface ? S_OK : S_FALSE;
}

HRESULT CPickListObjectBase::GetTypeInfoCount(UINT* pctinfo) { return platform::DispatchGetTypeInfoCount(pctinfo); }

HRESULT CPickListObjectBase::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
    return platform::DispatchGetTypeInfo(iTInfo, ppTInfo);
}

HRESULT CPickListObjectBase::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    return platform::DispatchGetIDsOfNames(kTable, riid, rgszNames, cNames, rgDispId);
}

HRESULT CPickListObjectBase::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    // The object is passed as ISonitrakPickList*, the interface whose members kTable lists.
    return platform::DispatchInvoke(kTable, static_cast<ISonitrakPickList*>(this), dispIdMember, riid, wFlags,
                                    pDispParams, pVarResult, pExcepInfo, puArgErr);
}

HRESULT CPickListObjectBase::CreateMarshaler() {
    // The free-threaded marshaler is aggregated under the controlling unknown, so it answers
    // IMarshal on behalf of the outer object.
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

void CPickListObjectBase::KeepHost(BSTR userName, LONG ownerWindow) {
    m_ownerWindow = ownerWindow;
    // The true argument makes _bstr_t copy the BSTR, so the caller keeps ownership of userName.
    m_userName = _bstr_t(userName, true);
}

std::u16string CPickListObjectBase::OwnText(const char16_t* member) const {
    // A member of put_wsSite gives "<class name>::put_wsSite() error".
    return std::u16string(m_identity.className) + u"::" + member + u"() error";
}

HRESULT CPickListObjectBase::Report(const std::u16string& text, HRESULT hr) const {
    return ReportFailure(*m_identity.clsid, text, hr);
}

void CPickListObjectBase::Record(const std::u16string& text) const {
    // Recording is optional: without a record callback the failure is only reported.
    if (!m_identity.record) return;
    try {
        m_identity.record(text);
    } catch (...) {
        // A record that cannot be written must not turn a reported failure into an escaped one.
    }
}

HRESULT CPickListObjectBase::OwnFailure(const char16_t* member) const {
    // Building the text can throw on allocation, in which case a bare E_FAIL is returned with no
    // error info set.
    try {
        const std::u16string text = OwnText(member);
        Record(text);
        return Report(text, E_FAIL);
    } catch (...) {
        return E_FAIL;
    }
}

// Credentials ----------------------------------------------------------------------------------

HRESULT CPickListObjectBase::get_wsSite(BSTR* site) {
    return GuardAccessor(u"get_wsSite", [&] { return CopyTo(site, m_site); });
}

HRESULT CPickListObjectBase::put_wsSite(BSTR site) {
    return GuardAccessor(u"put_wsSite", [&] {
        const _bstr_t value(site, true);
        // The service gets the site joined with the object's service path, and m_site takes the
        // bare value only after SetSite returns, so a throwing SetSite leaves the old site in
        // place.
        Service().SetSite(value + _bstr_t(m_identity.servicePath));
        m_site = value;
        return S_OK;
    });
}

HRESULT CPickListObjectBase::get_wsUserName(BSTR* userName) {
    return GuardAccessor(u"get_wsUserName", [&] { return CopyTo(userName, m_serviceUser); });
}

HRESULT CPickListObjectBase::put_wsUserName(BSTR userName) {
    return GuardAccessor(u"put_wsUserName", [&] {
        // Stored before it is passed on, unlike put_wsSite: if SetUserName throws, the new name is
        // kept here anyway.
        m_serviceUser = _bstr_t(userName, true);
        Service().SetUserName(m_serviceUser);
        return S_OK;
    });
}

HRESULT CPickListObjectBase::get_wsPassword(BSTR* password) {
    return GuardAccessor(u"get_wsPassword", [&] { return CopyTo(password, m_servicePassword); });
}

HRESULT CPickListObjectBase::put_wsPassword(BSTR password) {
    return GuardAccessor(u"put_wsPassword", [&] {
        m_servicePassword = _bstr_t(password, true);
        Service().SetPassword(m_servicePassword);
        return S_OK;
    });
}

// Switches ------------------------------------------------------------------------------------

HRESULT CPickListObjectBase::get_EnableTitleCreation(VARIANT_BOOL* value) { return FlagTo(value, m_enableTitleCreation); }
HRESULT CPickListObjectBase::put_EnableTitleCreation(VARIANT_BOOL value) {
    // Stored as given; FlagTo masks it to 16 bits when it is read back.
    m_enableTitleCreation = value;
    return S_OK;
}

HRESULT CPickListObjectBase::get_EnableGoBack(VARIANT_BOOL* value) { return FlagTo(value, m_enableGoBack); }
HRESULT CPickListObjectBase::put_EnableGoBack(VARIANT_BOOL value) {
    m_enableGoBack = value;
    return S_OK;
}

HRESULT CPickListObjectBase::get_EnableTitling(VARIANT_BOOL* value) { return FlagTo(value, m_enableTitling); }
HRESULT CPickListObjectBase::get_EnableChange(VARIANT_BOOL* value) { return FlagTo(value, m_enableChange); }

// Returns success without writing the out value, so the caller's variable keeps whatever it held.
HRESULT CPickListObjectBase::get_PlaybackRegionDescription(LONG*) { return S_OK; }
HRESULT CPickListObjectBase::get_BroadcastTime(DATE*) { return S_OK; }
HRESULT CPickListObjectBase::get_ElementTime(DATE*) { return S_OK; }

// Members one plug-in does not offer ----------------------------------------------------------

HRESULT CPickListObjectBase::ChangeElementField(LONG, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::get_EnableClassCreation(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::put_EnableClassCreation(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::get_EnableSkipForSession(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::put_EnableSkipForSession(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::SelectElementWithFormat(LONG, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::EditElementWithFormat(LONG, LONG, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::PromptEditElementWithFormat(LONG, LONG, BSTR, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::get_EnablePlayback(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::put_EnablePlayback(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::get_IsDR(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::put_IsDR(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::get_AudioTrackMapID(LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::put_AudioTrackMapID(LONG) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::get_PromptForDR(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::put_PromptForDR(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::SelectElementInMarket(LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::EditElementInMarket(LONG, LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::CreateElementForUnknownInMarket(VARIANT_BOOL, LONG, LONG*, VARIANT_BOOL*, LONG*) {
    return E_NOTIMPL;
}
HRESULT CPickListObjectBase::PromptEditElementInMarket(LONG, BSTR, LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::EditElementInMarkets(LONG, BSTR, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CPickListObjectBase::PromptEditElementInMarkets(LONG, BSTR, BSTR, LONG*, LONG*) { return E_NOTIMPL; }

}  // namespace picklists
