/*
 * Sets up the song pick-list object and keeps its settings. Construction fills all four field
 * captions from the string table. InitParameter creates the service proxy, then replaces the
 * artist and title captions with configured text, reads the prompt-on-junking flag and loads the
 * format list. Each step after proxy creation catches its own failures and keeps its defaults, so
 * only a failed CreateSoapObjects makes InitParameter return an error. The properties keep plain
 * values in the object; the titling, change and playback-region setters also pass their value to
 * an open dialog.
 */
#include "MusicInterface.h"

#include "SongReading.h"
#include "picklist/service_names.h"
#include "picklists/common/ErrorReport.h"
#include "picklists/common/ModuleText.h"
#include "picklists/common/ResultReaders.h"
#include "resource.h"

namespace songchooser {
namespace {

// Handed to the base: the class and interface ids, the object's name and the music service path.
const picklists::PickListIdentity kIdentity{&CLSID_MusicInterfaceSoap, &IID_IMusicInterface, u"CMusicInterface",
                                            kMusicServicePath};

}  // namespace

CMusicInterface::CMusicInterface() : CPickListObject(kIdentity) {}

// The hlArtist and hlTitle captions are set only here, since LoadCaption later replaces only
// artist and title. The string-table defaults give every field a name even if InitParameter never
// runs.
HRESULT CMusicInterface::FinalConstruct() {
    m_artistCaption = picklists::ModuleText(IDS_ARTIST_CAPTION);
    m_titleCaption = picklists::ModuleText(IDS_TITLE_CAPTION);
    m_hlArtistCaption = picklists::ModuleText(IDS_HITLEDGER_ARTIST_CAPTION);
    m_hlTitleCaption = picklists::ModuleText(IDS_HITLEDGER_TITLE_CAPTION);
    return CreateMarshaler();
}

// InitParameter ----------------------------------------------------------------------------

_bstr_t CMusicInterface::GetAdminValue(const _bstr_t& name) {
    // Rows are read by position. Every row's column 0 goes through ColumnAsLong with its result
    // dropped, so only a failure there can matter. The value is column 1 of the first row.
    const XmlNodePtr result = m_proxy.load_admin_id_value(name);
    if (!HasRows(result)) return _bstr_t(u"");
    const auto rows = SongRows(result);
    // A rows holder that holds no rows is an error, unlike a reply with no holder at all, which
    // gives "".
    if (rows.empty()) _com_issue_error(E_POINTER);
    for (const XmlNodePtr& row : rows) picklists::ColumnAsLong(row, 0);
    return picklists::ColumnText(rows.front(), 1);
}

void CMusicInterface::LoadFormats() {
    // Cleared first so that a repeated InitParameter does not append to an old list.
    m_formats.clear();
    try {
        const XmlNodePtr result = m_proxy.get_all_formats();
        if (!HasRows(result)) return;
        for (const XmlNodePtr& row : SongRows(result)) {
            const LONG id = picklists::ColumnAsLong(row, 0);
            // The name reaches std::string through _bstr_t's char* conversion.
            m_formats.push_back(FormatEntry{static_cast<const char*>(picklists::ColumnText(row, 1)), id});
        }
    } catch (...) {
        // What was read so far stays; a format list is a convenience, not a condition.
    }
}

void CMusicInterface::LoadCaption(_bstr_t& caption, UINT resource, const char* variable) {
    // The string-table text is restored before the lookup, so a missing value, an empty one or a
    // thrown failure leaves the default.
    caption = picklists::ModuleText(resource);
    try {
        const _bstr_t value = picklists::FirstValue(m_proxy.GetConfigurationVariable(_bstr_t(variable)));
        if (value.length() > 0) caption = value;
    } catch (...) {
    }
}

HRESULT CMusicInterface::InitParameter(BSTR userName, LONG ownerWindow) {
    KeepHost(userName, ownerWindow);

    // Only proxy creation decides the returned result, and m_initialFocus goes back to 1 only when
    // creation succeeds.
    bool created = true;
    try {
        m_proxy.CreateSoapObjects();
        m_initialFocus = 1;
    } catch (...) {
        created = false;
    }
    // These steps run even after creation failed; their own catch blocks absorb what follows and
    // leave the defaults.
    LoadCaption(m_artistCaption, IDS_ARTIST_CAPTION, "artist_field_name");
    LoadCaption(m_titleCaption, IDS_TITLE_CAPTION, "title_field_name");

    // A missing, empty or non-numeric value, or a failed call, leaves the flag false.
    m_promptOnJunkingUnknown = false;
    try {
        const _bstr_t value = GetAdminValue(_bstr_t(u"MPL_PromptOnJunkingUnknown"));
        // Any nonzero number turns the flag on; for example "1" or "-1" set it and "0" leaves it
        // off.
        if (value.length() > 0) m_promptOnJunkingUnknown = picklists::ToLong(value) != 0;
    } catch (...) {
    }
    LoadFormats();
    // Reported last so that nothing the later steps did replaces the error information.
    return created ? S_OK : Report(picklists::PlainFailureText(picklists::FailureKind::Lookup), E_FAIL);
}

// Properties ------------------------------------------------------------------------------

HRESULT CMusicInterface::put_EnableTitling(VARIANT_BOOL value) {
    // SetTitling takes both switches at once, so each callback passes the other switch's stored
    // value alongside the new one.
    return PutSwitch(u"put_EnableTitling", m_enableTitling, value,
                     [&](OpenSongDialog& dialog, LONG titling) { dialog.SetTitling(titling, m_enableChange); });
}

HRESULT CMusicInterface::put_EnableChange(VARIANT_BOOL value) {
    return PutSwitch(u"put_EnableChange", m_enableChange, value,
                     [&](OpenSongDialog& dialog, LONG change) { dialog.SetTitling(m_enableTitling, change); });
}

HRESULT CMusicInterface::put_PlaybackRegionDescription(LONG value) {
    return GuardAccessor(u"put_PlaybackRegionDescription", [&] {
        // When no dialog is open the value is dropped; the object keeps no copy of it.
        if (OpenDialog()) OpenDialog()->SetPlaybackRegion(value);
        return S_OK;
    });
}

HRESULT CMusicInterface::get_EnableSkipForSession(VARIANT_BOOL* value) { return FlagTo(value, m_enableSkipForSession); }
HRESULT CMusicInterface::put_EnableSkipForSession(VARIANT_BOOL value) {
    // Stored as given, so VARIANT_TRUE is kept as -1 in the LONG member.
    m_enableSkipForSession = value;
    return S_OK;
}

HRESULT CMusicInterface::get_AudioTrackMapID(LONG* value) {
    if (!value) return E_POINTER;
    *value = m_audioTrackMapId;
    return S_OK;
}
HRESULT CMusicInterface::put_AudioTrackMapID(LONG value) {
    m_audioTrackMapId = value;
    return S_OK;
}

}  // namespace songchooser
