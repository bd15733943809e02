/*
 * Builds the spot pick-list object and loads its settings from the service. FinalConstruct sets up
 * the marshaler, the service proxy, the resource captions and the spot-search host. InitParameter
 * then reads the table column sizes and the configuration variables, each with up to three tries.
 * From them it sets the edit limits, the captions and the duplicate-name switch, then rebuilds
 * both market maps. The property puts store their switch and, where a spot dialog is open, pass
 * the new value to it.
 */
#include "VexaInterface.h"

#include <cstring>
#include <map>

#include "SpotSearchHost.h"
#include "VexaInterfaceRecords.h"
#include "picklist/service_names.h"
#include "picklists/common/ModuleText.h"
#include "picklists/common/ResultReaders.h"
#include "resource.h"

namespace spotchooser {
namespace {

// Hands the base its class and interface ids, class name, service path and error recorder.
const picklists::PickListIdentity kIdentity{&CLSID_SpotsInterfaceSoap, &IID_IVexaInterface, u"CVexaInterface",
                                            kSpotsServicePath, &RecordError};

}  // namespace

CVexaInterface::CVexaInterface() : CPickListObject(kIdentity) {}

HRESULT CVexaInterface::FinalConstruct() {
    // The marshaler comes first. A proxy constructor that throws a _com_error returns that
    // HRESULT, and a bad_alloc gives E_OUTOFMEMORY.
    HRESULT hr = CreateMarshaler();
    if (FAILED(hr)) return hr;
    try {
        m_service = std::make_unique<WebServiceProxy>();
    } catch (const _com_error& error) {
        return error.Error();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The resource captions are fallbacks that InitParameter may replace with configured names.
    m_accountCaption = picklists::ModuleText(IDS_ACCOUNT_CAPTION);
    m_parentCaption = picklists::ModuleText(IDS_PARENT_CAPTION);
    m_classCaption = picklists::ModuleText(IDS_CLASS_CAPTION);
    m_spotSearchHost = ReadSpotSearchHost();
    return S_OK;
}

void CVexaInterface::FinalRelease() {
    // The proxy is dropped before the marshaler is released.
    m_service.reset();
    ReleaseMarshaler();
}

bool CVexaInterface::LoadListWithRetries(const std::function<void()>& load) {
    // Any exception counts as a failed attempt and is swallowed. After three failures the caller
    // gets false and skips what depended on that list.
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
    KeepHost(userName, ownerWindow);

    struct Size {
        _bstr_t dataType;
        LONG length = 0;
    };
    std::map<_bstr_t, Size> sizes;
    const bool sizesRead = LoadListWithRetries([&] {
        // Clearing at the start of each attempt drops whatever a failed attempt had stored.
        sizes.clear();
        for (const XmlNodePtr& row : picklists::RowsByName(m_service->GetSpotTitleTableSizes())) {
            _bstr_t name, type, length;
            // A row missing any of the three columns is skipped.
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
            // A row needs a description to count, although only the name and value are kept.
            if (!picklists::NamedColumn(row, _bstr_t(u"name"), name) ||
                !picklists::NamedColumn(row, _bstr_t(u"value"), value) ||
                !picklists::NamedColumn(row, _bstr_t(u"description"), description))
                continue;
            variables[name] = value;
        }
    });
    // Failing to read either list is reported on return, but the limits and captions still take
    // whatever the other list gave.
    const bool failed = !sizesRead || !variablesRead;

    try {
        auto limit = [&](LONG& current, const char16_t* column, const char16_t* variable) {
            if (sizesRead) {
                const auto it = sizes.find(_bstr_t(column));
                // The table size may only lower the limit, and only when it is at least 1; an
                // account limit of 36 and a column size of 30 give 30.
                if (it != sizes.end() && it->second.length >= 1 && it->second.length < current) current = it->second.length;
            }
            if (variablesRead) {
                const auto it = variables.find(_bstr_t(variable));
                // A configured positive leading integer then replaces the limit outright, even
                // raising it: "50" gives 50 whatever the table said.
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
                // An empty value keeps the resource caption.
                if (it != variables.end() && it->second.length() > 0) current = it->second;
            };
            caption(m_accountCaption, u"account_field_name");
            caption(m_parentCaption, u"parent_field_name");
            caption(m_classCaption, u"class_field_name");
            const auto duplicates = variables.find(_bstr_t(u"enable_duplicate_accountnames"));
            // Any non-zero leading integer turns duplicates on; nothing here turns them off again.
            if (duplicates != variables.end() && duplicates->second.length() > 0 &&
                picklists::LeadingInteger(duplicates->second) != 0)
                m_duplicateAccountNamesAllowed = true;
        }
        m_marketsById.clear();
        m_marketsByName.clear();
        // The market list has no retry. Both maps are rebuilt together, and when names repeat, the
        // later row's id wins in m_marketsByName.
        for (const XmlNodePtr& row : picklists::RowsByPosition(m_service->get_all_markets())) {
            const LONG id = picklists::ColumnAsLong(row, 0);
            const _bstr_t name = picklists::ColumnText(row, 1);
            m_marketsById[id] = name;
            m_marketsByName[name] = id;
        }
    } catch (...) {
        RecordError(u"CVexaInterface::InitParameter() GetConfigurationVariable class_field_name");
    }
    return failed ? Report(picklists::PlainFailureText(FailureKind::Lookup), E_FAIL) : S_OK;
}

// Properties ------------------------------------------------------------------------------

HRESULT CVexaInterface::get_EnableClassCreation(VARIANT_BOOL* value) { return FlagTo(value, m_enableClassCreation); }
HRESULT CVexaInterface::put_EnableClassCreation(VARIANT_BOOL value) {
    m_enableClassCreation = value;
    return S_OK;
}

HRESULT CVexaInterface::get_EnablePlayback(VARIANT_BOOL* value) { return FlagTo(value, m_enablePlayback); }
HRESULT CVexaInterface::put_EnablePlayback(VARIANT_BOOL value) {
    m_enablePlayback = value;
    return S_OK;
}

HRESULT CVexaInterface::put_EnableTitling(VARIANT_BOOL value) {
    return GuardAccessor(u"put_EnableTitling", [&] {
        // An open pick-list dialog is told only of a real change. Otherwise an open
        // unknown-element dialog is told, even when the value is unchanged. The new value is
        // stored last, after the comparison.
        if (m_openPickListDialog && m_enableTitling != value)
            m_openPickListDialog->SetTitlingSwitch(value != 0, m_enableChange != 0);
        else if (m_openUnknownDialog)
            m_openUnknownDialog->SetTitlingSwitch(value != 0, m_enableChange != 0);
        m_enableTitling = value;
        return S_OK;
    });
}

HRESULT CVexaInterface::put_EnableChange(VARIANT_BOOL value) {
    // The dialog keeps the current titling switch and takes the new change value.
    return PutSwitch(u"put_EnableChange", m_enableChange, value, [&](OpenSpotDialog& dialog, LONG change) {
        dialog.SetTitlingSwitch(m_enableTitling != 0, change != 0);
    });
}

HRESULT CVexaInterface::get_IsDR(VARIANT_BOOL* value) { return FlagTo(value, m_isDR); }
HRESULT CVexaInterface::put_IsDR(VARIANT_BOOL value) {
    return PutSwitch(u"put_IsDR", m_isDR, value, [](OpenSpotDialog& dialog, LONG isDR) { dialog.SetIsDR(isDR != 0); });
}

HRESULT CVexaInterface::get_PromptForDR(VARIANT_BOOL* value) { return FlagTo(value, m_promptForDR); }
HRESULT CVexaInterface::put_PromptForDR(VARIANT_BOOL value) {
    return PutSwitch(u"put_PromptForDR", m_promptForDR, value,
                     [](OpenSpotDialog& dialog, LONG prompt) { dialog.SetPromptForDR(prompt != 0); });
}

// The host's playback position: shown by the open dialog, kept nowhere.
HRESULT CVexaInterface::put_PlaybackRegionDescription(LONG value) {
    // With no open dialog the value is dropped and S_OK is still returned.
    return GuardAccessor(u"put_PlaybackRegionDescription", [&] {
        if (OpenSpotDialog* dialog = OpenDialog()) dialog->SetPlaybackRegionDescription(value);
        return S_OK;
    });
}

}  // namespace spotchooser
