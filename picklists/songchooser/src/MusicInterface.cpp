#include "MusicInterface.h"

#include "SongReading.h"
#include "picklist/service_names.h"
#include "picklists/common/ErrorReport.h"
#include "picklists/common/ResultReaders.h"
#include "resource.h"
#include "winprocess.h"
#include "winuser.h"

namespace songchooser {
namespace {

HINSTANCE ThisModuleInstance() {
    static const char anchor = 0;
    return reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
}

_bstr_t LoadResourceText(UINT id) {
    char buffer[256];
    const int length = LoadStringA(ThisModuleInstance(), id, buffer, sizeof buffer);
    return length > 0 ? _bstr_t(buffer) : _bstr_t();
}

VARIANT_BOOL FlagOut(LONG stored) { return static_cast<VARIANT_BOOL>(stored & 0xFFFF); }
LONG FlagIn(VARIANT_BOOL value) { return static_cast<LONG>(static_cast<SHORT>(value)); }

template <class T>
HRESULT Store(T* out, T value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

}  // namespace

HRESULT CMusicInterface::FinalConstruct() {
    m_artistCaption = LoadResourceText(IDS_ARTIST_CAPTION);
    m_titleCaption = LoadResourceText(IDS_TITLE_CAPTION);
    m_hlArtistCaption = LoadResourceText(IDS_HITLEDGER_ARTIST_CAPTION);
    m_hlTitleCaption = LoadResourceText(IDS_HITLEDGER_TITLE_CAPTION);
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

void CMusicInterface::FinalRelease() { m_pUnkMarshaler.Release(); }

HRESULT CMusicInterface::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_ISonitrakPickList || riid == IID_IMusicInterface ? S_OK : S_FALSE;
}

HRESULT CMusicInterface::GetTypeInfoCount(UINT* pctinfo) { return platform::DispatchGetTypeInfoCount(pctinfo); }

HRESULT CMusicInterface::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
    return platform::DispatchGetTypeInfo(iTInfo, ppTInfo);
}

HRESULT CMusicInterface::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    return platform::DispatchGetIDsOfNames({picklist_dispatch::kPickListMembers, std::size(picklist_dispatch::kPickListMembers)},
                                           riid, rgszNames, cNames, rgDispId);
}

HRESULT CMusicInterface::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    return platform::DispatchInvoke({picklist_dispatch::kPickListMembers, std::size(picklist_dispatch::kPickListMembers)},
                                    static_cast<ISonitrakPickList*>(this), dispIdMember, riid, wFlags, pDispParams,
                                    pVarResult, pExcepInfo, puArgErr);
}

HRESULT CMusicInterface::OwnFailure(const char* member) {
    const std::string text = std::string("CMusicInterface::") + member + "() error";
    return picklists::ReportFailure(CLSID_MusicInterfaceSoap, std::u16string(_bstr_t(text.c_str())), E_FAIL);
}

// InitParameter ----------------------------------------------------------------------------

_bstr_t CMusicInterface::GetAdminValue(const _bstr_t& name) {
    const XmlNodePtr result = m_proxy.load_admin_id_value(name);
    if (!HasRows(result)) return _bstr_t(u"");
    const auto rows = SongRows(result);
    if (rows.empty()) _com_issue_error(E_POINTER);
    for (const XmlNodePtr& row : rows) picklists::ColumnAsLong(row, 0);
    return picklists::ColumnText(rows.front(), 1);
}

void CMusicInterface::LoadFormats() {
    m_formats.clear();
    try {
        const XmlNodePtr result = m_proxy.get_all_formats();
        if (!HasRows(result)) return;
        for (const XmlNodePtr& row : SongRows(result)) {
            const LONG id = picklists::ColumnAsLong(row, 0);
            m_formats.push_back(FormatEntry{static_cast<const char*>(picklists::ColumnText(row, 1)), id});
        }
    } catch (...) {
        // What was read so far stays; a format list is a convenience, not a condition.
    }
}

void CMusicInterface::LoadCaption(_bstr_t& caption, UINT resource, const char* variable) {
    caption = LoadResourceText(resource);
    try {
        const _bstr_t value = picklists::FirstValue(m_proxy.GetConfigurationVariable(_bstr_t(variable)));
        if (value.length() > 0) caption = value;
    } catch (...) {
    }
}

HRESULT CMusicInterface::InitParameter(BSTR userName, LONG ownerWindow) {
    m_ownerWindow = ownerWindow;
    m_userName = _bstr_t(userName, true);

    bool created = true;
    try {
        m_proxy.CreateSoapObjects();
        m_initialFocus = 1;
    } catch (...) {
        created = false;
    }
    LoadCaption(m_artistCaption, IDS_ARTIST_CAPTION, "artist_field_name");
    LoadCaption(m_titleCaption, IDS_TITLE_CAPTION, "title_field_name");

    // A missing, empty or non-numeric value, or a failed call, leaves the flag false.
    m_promptOnJunkingUnknown = false;
    try {
        const _bstr_t value = GetAdminValue(_bstr_t(u"MPL_PromptOnJunkingUnknown"));
        if (value.length() > 0) m_promptOnJunkingUnknown = picklists::ToLong(value) != 0;
    } catch (...) {
    }
    LoadFormats();
    // Reported last so that nothing the later steps did replaces the error information.
    return created ? S_OK
                   : picklists::ReportFailure(CLSID_MusicInterfaceSoap,
                                              picklists::PlainFailureText(picklists::FailureKind::Lookup), E_FAIL);
}

// Properties ------------------------------------------------------------------------------

HRESULT CMusicInterface::get_wsSite(BSTR* site) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::get_wsSite() error",
                                    [&] { return Store(site, m_site.copy()); });
}

HRESULT CMusicInterface::put_wsSite(BSTR site) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_wsSite() error", [&] {
        const _bstr_t value(site, true);
        m_proxy.SetSite(value + _bstr_t(kMusicServicePath));
        m_site = value;
        return S_OK;
    });
}

HRESULT CMusicInterface::get_wsUserName(BSTR* userName) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::get_wsUserName() error",
                                    [&] { return Store(userName, m_serviceUser.copy()); });
}

HRESULT CMusicInterface::put_wsUserName(BSTR userName) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_wsUserName() error", [&] {
        m_serviceUser = _bstr_t(userName, true);
        m_proxy.SetUserName(m_serviceUser);
        return S_OK;
    });
}

HRESULT CMusicInterface::get_wsPassword(BSTR* password) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::get_wsPassword() error",
                                    [&] { return Store(password, m_servicePassword.copy()); });
}

HRESULT CMusicInterface::put_wsPassword(BSTR password) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_wsPassword() error", [&] {
        m_servicePassword = _bstr_t(password, true);
        m_proxy.SetPassword(m_servicePassword);
        return S_OK;
    });
}

HRESULT CMusicInterface::get_EnableTitleCreation(VARIANT_BOOL* value) { return Store(value, FlagOut(m_enableTitleCreation)); }
HRESULT CMusicInterface::put_EnableTitleCreation(VARIANT_BOOL value) {
    m_enableTitleCreation = FlagIn(value);
    return S_OK;
}

HRESULT CMusicInterface::get_EnableTitling(VARIANT_BOOL* value) { return Store(value, FlagOut(m_enableTitling)); }
HRESULT CMusicInterface::put_EnableTitling(VARIANT_BOOL value) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_EnableTitling() error", [&] {
        const LONG stored = FlagIn(value);
        if (stored != m_enableTitling && OpenDialog()) OpenDialog()->SetTitling(stored, m_enableChange);
        m_enableTitling = stored;
        return S_OK;
    });
}

HRESULT CMusicInterface::get_EnableChange(VARIANT_BOOL* value) { return Store(value, FlagOut(m_enableChange)); }
HRESULT CMusicInterface::put_EnableChange(VARIANT_BOOL value) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_EnableChange() error", [&] {
        const LONG stored = FlagIn(value);
        if (stored != m_enableChange && OpenDialog()) OpenDialog()->SetTitling(m_enableTitling, stored);
        m_enableChange = stored;
        return S_OK;
    });
}

// Gets of the three values an open dialog takes answer S_OK and write nothing; they are not kept.
HRESULT CMusicInterface::get_PlaybackRegionDescription(LONG*) { return S_OK; }
HRESULT CMusicInterface::put_PlaybackRegionDescription(LONG value) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_PlaybackRegionDescription() error",
                                    [&] {
                                        if (OpenDialog()) OpenDialog()->SetPlaybackRegion(value);
                                        return S_OK;
                                    });
}

HRESULT CMusicInterface::get_BroadcastTime(DATE*) { return S_OK; }
HRESULT CMusicInterface::put_BroadcastTime(DATE value) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_BroadcastTime() error", [&] {
        if (OpenDialog()) OpenDialog()->SetBroadcastTime(value);
        return S_OK;
    });
}

HRESULT CMusicInterface::get_ElementTime(DATE*) { return S_OK; }
HRESULT CMusicInterface::put_ElementTime(DATE value) {
    return picklists::GuardAccessor(CLSID_MusicInterfaceSoap, u"CMusicInterface::put_ElementTime() error", [&] {
        if (OpenDialog()) OpenDialog()->SetElementTime(value);
        return S_OK;
    });
}

HRESULT CMusicInterface::get_EnableSkipForSession(VARIANT_BOOL* value) { return Store(value, FlagOut(m_enableSkipForSession)); }
HRESULT CMusicInterface::put_EnableSkipForSession(VARIANT_BOOL value) {
    m_enableSkipForSession = FlagIn(value);
    return S_OK;
}

HRESULT CMusicInterface::get_EnableGoBack(VARIANT_BOOL* value) { return Store(value, FlagOut(m_enableGoBack)); }
HRESULT CMusicInterface::put_EnableGoBack(VARIANT_BOOL value) {
    m_enableGoBack = FlagIn(value);
    return S_OK;
}

HRESULT CMusicInterface::get_AudioTrackMapID(LONG* value) { return Store(value, m_audioTrackMapId); }
HRESULT CMusicInterface::put_AudioTrackMapID(LONG value) {
    m_audioTrackMapId = value;
    return S_OK;
}

// Members the song plug-in does not offer: they touch nothing and set no error information.
HRESULT CMusicInterface::get_EnableClassCreation(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CMusicInterface::put_EnableClassCreation(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CMusicInterface::get_EnablePlayback(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CMusicInterface::put_EnablePlayback(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CMusicInterface::get_IsDR(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CMusicInterface::put_IsDR(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CMusicInterface::get_PromptForDR(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CMusicInterface::put_PromptForDR(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CMusicInterface::SelectElementInMarket(LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::EditElementInMarket(LONG, LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::CreateElementForUnknownInMarket(VARIANT_BOOL, LONG, LONG*, VARIANT_BOOL*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::PromptEditElementInMarket(LONG, BSTR, LONG, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::EditElementInMarkets(LONG, BSTR, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CMusicInterface::PromptEditElementInMarkets(LONG, BSTR, BSTR, LONG*, LONG*) { return E_NOTIMPL; }

}  // namespace songchooser
