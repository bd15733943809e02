// The import playback dialog's 20 label/value pairs in the music or spot layout.
#include "logdesk/dialogs/ImportPlayback.h"
#include "utf.h"

namespace {

// A null _bstr_t converts to a null pointer, which is shown as an empty string.
std::u16string Text(const _bstr_t& text) {
    const char16_t* chars = text;
    return chars ? chars : u"";
}
// Integers are shown in decimal, converted through UTF-8.
std::u16string Text(int value) { return platform::Utf8ToUtf16(std::to_string(value)); }
// Dates use COleDateTime's default formatting.
std::u16string Text(const COleDateTime& date) { return date.Format(); }

}  // namespace

// pair is 1-based: pair 1 uses IDC_IMPORT_FIRST_LABEL and IDC_IMPORT_FIRST_VALUE, and pair 20 uses
// those ids plus 19. The text is set before the controls are shown.
void CImportPlayback::ShowPair(int pair, const char16_t* label, const std::u16string& value) {
    HWND labelControl = ::GetDlgItem(m_hWnd, IDC_IMPORT_FIRST_LABEL + pair - 1);
    HWND valueControl = ::GetDlgItem(m_hWnd, IDC_IMPORT_FIRST_VALUE + pair - 1);
    ::SetWindowTextW(labelControl, label);
    ::SetWindowTextW(valueControl, value.c_str());
    ::ShowWindow(labelControl, SW_SHOW);
    ::ShowWindow(valueControl, SW_SHOW);
}

// Uses the same 1-based index as ShowPair. Hidden pairs keep their old text but are left out of
// copies to the clipboard.
void CImportPlayback::HidePair(int pair) {
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_IMPORT_FIRST_LABEL + pair - 1), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_IMPORT_FIRST_VALUE + pair - 1), SW_HIDE);
}

// Programming-titled items get the music layout; any other segment type gets the spot layout. Both
// layouts show or hide every one of the 20 pairs, so after a retitle from spot to song no pair
// from the old layout stays visible. ShowFields is called again after each edit.
void CImportPlayback::ShowFields() {
    const logdesk::ImportInfo& r = m_info;
    if (r.segment_type_id == logdesk::kSegmentProgrammingTitled) {
        ShowPair(1, u"artistName", Text(r.song_artistName));
        ShowPair(2, u"titleName", Text(r.song_titleName));
        ShowPair(3, u"songID", Text(r.song_songID));
        ShowPair(4, u"titler", Text(r.titler));
        HidePair(5);
        HidePair(6);
        ShowPair(7, u"sonitrak_id", Text(r.sonitrak_id));
        ShowPair(8, u"date_created", Text(r.song_creation_date));
        ShowPair(9, u"source_type", Text(r.source_type));
        HidePair(10);
        ShowPair(11, u"HL_Song_Artist", Text(r.song_HL_Artist));
        ShowPair(12, u"HL_Song_Title", Text(r.song_HL_Title));
        ShowPair(13, u"HL_song_id", Text(r.song_HL_song_id));
        ShowPair(14, u"LastUpdatedBy", Text(r.song_LastUpdatedBy));
        ShowPair(15, u"HL_ATMID_Artist", Text(r.song_HL_ExactArtist));
        ShowPair(16, u"HL_ATMID_Title", Text(r.song_HL_ExactTitle));
        ShowPair(17, u"AudioTrackMapID", Text(r.song_AudioTrackMapID));
        ShowPair(18, u"HL_LastUpdated", Text(r.song_HL_LastUpdated));
        ShowPair(19, u"CreatedBy", Text(r.song_CreatedBy));
        HidePair(20);
        return;
    }
    ShowPair(1, u"accountName", Text(r.spot_accountName));
    ShowPair(2, u"parentName", Text(r.spot_parentName));
    ShowPair(3, u"className", Text(r.spot_className));
    ShowPair(4, u"accountID", Text(r.spot_accountID));
    ShowPair(5, u"titler", Text(r.titler));
    HidePair(6);
    ShowPair(7, u"sonitrak_id", Text(r.sonitrak_id));
    ShowPair(8, u"date_created", Text(r.spot_date_created));
    ShowPair(9, u"source_type", Text(r.source_type));
    ShowPair(10, u"creative_phrase", Text(r.spot_creative_phrase));
    ShowPair(11, u"net_advertiser_name", Text(r.spot_net_advertiser_name));
    HidePair(12);
    HidePair(13);
    HidePair(14);
    ShowPair(15, u"company_name", Text(r.spot_company_name));
    HidePair(16);
    ShowPair(17, u"net_isci_code", Text(r.spot_net_isci_code));
    ShowPair(18, u"date_created", Text(r.spot_date_created));
    ShowPair(19, u"company_name", Text(r.spot_company_name));
    ShowPair(20, u"net_spot_title", Text(r.spot_net_spot_title));
}
