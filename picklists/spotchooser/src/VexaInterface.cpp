#include "VexaInterface.h"

#include <cstring>
#include <map>

#include "SpotSearchHost.h"
#include "VexaInterfaceGuard.h"
#include "picklist/service_names.h"
#include "picklists/common/ResultReaders.h"
#include "resource.h"
#include "winprocess.h"
#include "winuser.h"

namespace spotchooser {
namespace {

HINSTANCE ThisModuleInstance() {
    static const char anchor = 0;
    return reinterpret_cast<HINSTANCE>(platform::ModuleFromAddress(&anchor));
}

_bstr_t LoadCaption(UINT id) {
    char16_t buffer[256];
    const int length = LoadStringW(ThisModuleInstance(), id, buffer, 256);
    return length > 0 ? _bstr_t(buffer) : _bstr_t();
}

VARIANT_BOOL FlagOut(LONG stored) { return static_cast<VARIANT_BOOL>(stored & 0xFFFF); }

}  // namespace

HRESULT CVexaInterface::FinalConstruct() {
    HRESULT hr = CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
    if (FAILED(hr)) return hr;
    try {
        m_service = std::make_unique<WebServiceProxy>();
    } catch (const _com_error& error) {
        return error.Error();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_accountCaption = LoadCaption(IDS_ACCOUNT_CAPTION);
    m_parentCaption = LoadCaption(IDS_PARENT_CAPTION);
    m_classCaption = LoadCaption(IDS_CLASS_CAPTION);
    m_spotSearchHost = ReadSpotSearchHost();
    return S_OK;
}

void CVexaInterface::FinalRelease() {
    m_service.reset();
    m_pUnkMarshaler.Release();
}

HRESULT CVexaInterface::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_ISonitrakPickList || riid == IID_IVexaInterface ? S_OK : S_FALSE;
}

HRESULT CVexaInterface::GetTypeInfoCount(UINT* pctinfo) { return platform::DispatchGetTypeInfoCount(pctinfo); }

HRESULT CVexaInterface::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
    return platform::DispatchGetTypeInfo(iTInfo, ppTInfo);
}

HRESULT CVexaInterface::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    return platform::DispatchGetIDsOfNames({picklist_dispatch::kPickListMembers, std::size(picklist_dispatch::kPickListMembers)},
                                           riid, rgszNames, cNames, rgDispId);
}

HRESULT CVexaInterface::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                               VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    return platform::DispatchInvoke({picklist_dispatch::kPickListMembers, std::size(picklist_dispatch::kPickListMembers)},
                                    static_cast<ISonitrakPickList*>(this), dispIdMember, riid, wFlags, pDispParams,
                                    pVarResult, pExcepInfo, puArgErr);
}

HRESULT CVexaInterface::ReportText(const std::u16string& text, HRESULT hr) {
    return AtlReportError(CLSID_SpotsInterfaceSoap, text.c_str(), IID_ISonitrakPickList, hr);
}

HRESULT CVexaInterface::AccessorFailed(const char16_t* accessor) {
    const std::u16string text = std::u16string(u"CVexaInterface::") + accessor + u"() error";
    RecordError(text);
    return ReportText(text, E_FAIL);
}

bool CVexaInterface::LoadListWithRetries(const std::function<void()>& load) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            load();
            return true;
        } catch (...) {
        }
    }
    return false;
}

HRESULT CVexaInterface::InitParameter(BSTR userName, LONG ownerWindow) {
    m_ownerWindow = ownerWindow;
    m_userName = _bstr_t(userName, true);

    struct Size {
        _bstr_t dataType;
        LONG length = 0;
    };
    std::map<_bstr_t, Size> sizes;
    const bool sizesRead = LoadListWithRetries([&] {
        sizes.clear();
        for (const XmlNodePtr& row : picklists::RowsByName(m_service->GetSpotTitleTableSizes())) {
            _bstr_t name, type, length;
            if (!picklists::NamedColumn(row, _bstr_t(u"column_name"), name) ||
                !picklists::NamedColumn(row, _bstr_t(u"data_type"), type) ||
                !picklists::NamedColumn(row, _bstr_t(u"character_maximum_length"), length))
                continue;
            sizes[name] = Size{type, picklists::ToLong(length)};
        }
    });
    std::map<_bstr_t, _bstr_t> variables;
    const bool variablesRead = LoadListWithRetries([&] {
        variables.clear();
        for (const XmlNodePtr& row : picklists::RowsByName(m_service->GetAllConfigurationVariables())) {
            _bstr_t name, value, description;
            if (!picklists::NamedColumn(row, _bstr_t(u"name"), name) ||
                !picklists::NamedColumn(row, _bstr_t(u"value"), value) ||
                !picklists::NamedColumn(row, _bstr_t(u"description"), description))
                continue;
            variables[name] = value;
        }
    });
    const bool failed = !sizesRead || !variablesRead;

    try {
        auto limit = [&](LONG& current, const char16_t* column, const char16_t* variable) {
            if (sizesRead) {
                const auto it = sizes.find(_bstr_t(column));
                if (it != sizes.end() && it->second.length >= 1 && it->second.length < current) current = it->second.length;
            }
            if (variablesRead) {
                const auto it = variables.find(_bstr_t(variable));
                if (it != variables.end() && it->second.length() > 0 && picklists::LeadingInteger(it->second) > 0)
                    current = picklists::LeadingInteger(it->second);
            }
        };
        limit(m_accountLimit, u"accountname", u"accountname_field_length_limit");
        limit(m_parentLimit, u"parentname", u"parentname_field_length_limit");
        limit(m_classLimit, u"corpclassdesc", u"classname_field_length_limit");
        if (variablesRead) {
            auto caption = [&](_bstr_t& current, const char16_t* variable) {
                const auto it = variables.find(_bstr_t(variable));
                if (it != variables.end() && it->second.length() > 0) current = it->second;
            };
            caption(m_accountCaption, u"account_field_name");
            caption(m_parentCaption, u"parent_field_name");
            caption(m_classCaption, u"class_field_name");
            const auto duplicates = variables.find(_bstr_t(u"enable_duplicate_accountnames"));
            if (duplicates != variables.end() && duplicates->second.length() > 0 &&
                picklists::LeadingInteger(duplicates->second) != 0)
                m_duplicateAccountNamesAllowed = true;
        }
        m_marketsById.clear();
        m_marketsByName.clear();
        for (const XmlNodePtr& row : picklists::RowsByPosition(m_service->get_all_markets())) {
            const LONG id = picklists::ColumnAsLong(row, 0);
            const _bstr_t name = picklists::ColumnText(row, 1);
            m_marketsById[id] = name;
            m_marketsByName[name] = id;
        }
    } catch (...) {
        RecordError(u"CVexaInterface::InitParameter() GetConfigurationVariable class_field_name");
    }
    return failed ? ReportText(u"Database lookup failure", E_FAIL) : S_OK;
}

// Properties ------------------------------------------------------------------------------

HRESULT CVexaInterface::get_wsSite(BSTR* site) {
    return GuardAccessor(u"get_wsSite", [&] {
        if (!site) return E_POINTER;
        *site = m_site.copy();
        return S_OK;
    });
}

HRESULT CVexaInterface::put_wsSite(BSTR site) {
    return GuardAccessor(u"put_wsSite", [&] {
        const _bstr_t value(site, true);
        m_service->SetSite(value + _bstr_t(kSpotsServicePath));
        m_site = value;
        m_spotSearchSite.assign(site ? site : u"", SysStringLen(site));
        return S_OK;
    });
}

HRESULT CVexaInterface::get_wsUserName(BSTR* userName) {
    return GuardAccessor(u"get_wsUserName", [&] {
        if (!userName) return E_POINTER;
        *userName = m_user.copy();
        return S_OK;
    });
}

HRESULT CVexaInterface::put_wsUserName(BSTR userName) {
    return GuardAccessor(u"put_wsUserName", [&] {
        m_user = _bstr_t(userName, true);
        m_service->SetUserName(m_user);
        return S_OK;
    });
}

HRESULT CVexaInterface::get_wsPassword(BSTR* password) {
    return GuardAccessor(u"get_wsPassword", [&] {
        if (!password) return E_POINTER;
        *password = m_password.copy();
        return S_OK;
    });
}

HRESULT CVexaInterface::put_wsPassword(BSTR password) {
    return GuardAccessor(u"put_wsPassword", [&] {
        m_password = _bstr_t(password, true);
        m_service->SetPassword(m_password);
        return S_OK;
    });
}

#define SPOT_STORED_FLAG(Name, member)                                             \
    HRESULT CVexaInterface::get_##Name(VARIANT_BOOL* value) {                     \
        if (!value) return E_POINTER;                                             \
        *value = FlagOut(member);                                                 \
        return S_OK;                                                              \
    }                                                                             \
    HRESULT CVexaInterface::put_##Name(VARIANT_BOOL value) {                      \
        member = value;                                                           \
        return S_OK;                                                              \
    }

SPOT_STORED_FLAG(EnableTitleCreation, m_enableTitleCreation)
SPOT_STORED_FLAG(EnableClassCreation, m_enableClassCreation)
SPOT_STORED_FLAG(EnablePlayback, m_enablePlayback)
SPOT_STORED_FLAG(EnableGoBack, m_enableGoBack)

HRESULT CVexaInterface::get_EnableTitling(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = FlagOut(m_enableTitling);
    return S_OK;
}

HRESULT CVexaInterface::put_EnableTitling(VARIANT_BOOL value) {
    return GuardAccessor(u"put_EnableTitling", [&] {
        if (m_openSpotDialog && m_enableTitling != value)
            m_openSpotDialog->SetTitlingSwitch(value != 0, m_enableChange != 0);
        else if (m_openUnknownDialog)
            m_openUnknownDialog->SetTitlingSwitch(value != 0, m_enableChange != 0);
        m_enableTitling = value;
        return S_OK;
    });
}

HRESULT CVexaInterface::get_EnableChange(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = FlagOut(m_enableChange);
    return S_OK;
}

HRESULT CVexaInterface::put_EnableChange(VARIANT_BOOL value) {
    return GuardAccessor(u"put_EnableChange", [&] {
        if (m_enableChange != value) {
            if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetTitlingSwitch(m_enableTitling != 0, value != 0);
        }
        m_enableChange = value;
        return S_OK;
    });
}

HRESULT CVexaInterface::get_IsDR(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = FlagOut(m_isDR);
    return S_OK;
}

HRESULT CVexaInterface::put_IsDR(VARIANT_BOOL value) {
    return GuardAccessor(u"put_IsDR", [&] {
        if (m_isDR != value) {
            if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetIsDR(value != 0);
        }
        m_isDR = value;
        return S_OK;
    });
}

HRESULT CVexaInterface::get_PromptForDR(VARIANT_BOOL* value) {
    if (!value) return E_POINTER;
    *value = FlagOut(m_promptForDR);
    return S_OK;
}

HRESULT CVexaInterface::put_PromptForDR(VARIANT_BOOL value) {
    return GuardAccessor(u"put_PromptForDR", [&] {
        if (m_promptForDR != value) {
            if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetPromptForDR(value != 0);
        }
        m_promptForDR = value;
        return S_OK;
    });
}

// The host's playback position: shown by the open dialog, kept nowhere.
HRESULT CVexaInterface::get_PlaybackRegionDescription(LONG*) { return S_OK; }
HRESULT CVexaInterface::put_PlaybackRegionDescription(LONG value) {
    return GuardAccessor(u"put_PlaybackRegionDescription", [&] {
        if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetPlaybackRegionDescription(value);
        return S_OK;
    });
}
HRESULT CVexaInterface::get_BroadcastTime(DATE*) { return S_OK; }
HRESULT CVexaInterface::put_BroadcastTime(DATE value) {
    return GuardAccessor(u"put_BroadcastTime", [&] {
        if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetBroadcastTime(value);
        return S_OK;
    });
}
HRESULT CVexaInterface::get_ElementTime(DATE*) { return S_OK; }
HRESULT CVexaInterface::put_ElementTime(DATE value) {
    return GuardAccessor(u"put_ElementTime", [&] {
        if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetElementTime(value);
        return S_OK;
    });
}

// Members the spot plug-in does not implement: E_NOTIMPL, parameters untouched.
HRESULT CVexaInterface::get_EnableSkipForSession(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CVexaInterface::put_EnableSkipForSession(VARIANT_BOOL) { return E_NOTIMPL; }
HRESULT CVexaInterface::get_AudioTrackMapID(LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::put_AudioTrackMapID(LONG) { return E_NOTIMPL; }
HRESULT CVexaInterface::ChangeElementField(LONG, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CVexaInterface::SelectElementWithFormat(LONG, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::EditElementWithFormat(LONG, LONG, LONG*, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CVexaInterface::PromptEditElementWithFormat(LONG, LONG, BSTR, LONG*, LONG*, LONG*) { return E_NOTIMPL; }

}  // namespace spotchooser
