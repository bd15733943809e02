// The members that run the song dialogs: each builds its dialog from the object's state, runs
// it modally under the host's window (registered as the open dialog meanwhile, so the property
// puts reach it), turns its end into an action code and finds or creates the chosen song.
#include "MusicInterface.h"
#include "PickListDlg.h"
#include "PickListUnknownDlg.h"
#include "SongReading.h"
#include "picklists/common/ErrorReport.h"
#include "picklists/common/ResultReaders.h"

namespace songchooser {
namespace {

using picklists::FailureKind;

// Uses the ANSI conversion of _bstr_t; a null text gives an empty string instead of building a
// std::string from a null pointer.
std::string Narrow(const _bstr_t& text) {
    const char* narrow = static_cast<const char*>(text);
    return narrow ? std::string(narrow) : std::string();
}

// Character by character; a null name equals an empty one.
bool SameName(const _bstr_t& a, const _bstr_t& b) {
    // Views the UTF-16 characters over the explicit length, so the comparison is case-sensitive:
    // "abba" and "ABBA" differ.
    const auto view = [](const _bstr_t& t) {
        const auto* text = static_cast<const char16_t*>(t);
        return text ? std::u16string_view(text, t.length()) : std::u16string_view();
    };
    return view(a) == view(b);
}

// Takes column 0 of the first row and ignores any later rows. An empty result throws a _com_error
// carrying E_POINTER, so callers never get a zero id from an empty answer.
LONG FirstId(IXMLDOMNode* result) {
    const auto rows = SongRows(result);
    if (rows.empty()) _com_issue_error(E_POINTER);
    return picklists::ColumnAsLong(rows.front(), 0);
}

// Both names set gives 7, exactly one gives 5, and neither gives 3. For example, artist "X" with
// an empty title gives 5. Callers treat 3 as no song chosen and skip the song lookup.
LONG OkAction(const std::string& artist, const std::string& title) {
    return !artist.empty() && !title.empty() ? 7 : !artist.empty() || !title.empty() ? 5 : 3;
}

}  // namespace

// Shared by all three dialogs. The LONG flags become bool by comparing with zero, so any non-zero
// value enables.
void CMusicInterface::FillDialogSettings(SongDialogInputs& in) const {
    in.lastSongId = m_lastSongId;
    in.layout = m_initialFocus;
    in.artistCaption = Narrow(m_artistCaption);
    in.titleCaption = Narrow(m_titleCaption);
    in.enableTitleCreation = m_enableTitleCreation != 0;
    in.enableTitling = m_enableTitling != 0;
    in.enableChange = m_enableChange != 0;
}

// Asks the service for every match of the name and returns column 0 of the first row whose column
// 1 equals the name exactly. It returns 0 when none matches, and the insert and edit calls receive
// that 0 as the id.
LONG CMusicInterface::NameId(bool artist, const _bstr_t& name) {
    const XmlNodePtr result = artist ? m_proxy.get_all_matches_for_artist(name) : m_proxy.get_all_matches_for_title(name);
    for (const XmlNodePtr& row : SongRows(result))
        if (SameName(picklists::ColumnText(row, 1), name)) return picklists::ColumnAsLong(row, 0);
    return 0;
}

// A song opened without both names goes straight to the service's direct lookup by artist and
// title, and an empty answer there throws. Otherwise the song is searched for, and created if
// absent.
LONG CMusicInterface::ResolveSongId(const _bstr_t& artist, const _bstr_t& title, bool hadBothNames) {
    if (!hadBothNames) return FirstId(m_proxy.get_songID_for_artist_and_title(artist, title));
    // Only the first row matching both names exactly counts. A zero id on that row stops the
    // search and falls through to the insert.
    for (const XmlNodePtr& row : SongRows(m_proxy.get_all_matches_for_artist_and_title(artist, title))) {
        if (!SameName(picklists::ColumnText(row, 1), artist) || !SameName(picklists::ColumnText(row, 2), title)) continue;
        const LONG id = picklists::ColumnAsLong(row, 0);
        if (id != 0) return id;
        break;
    }
    // Existing artist and title records are passed by id so they are reused; a name not yet known
    // passes 0.
    const LONG artistId = NameId(true, artist);
    const LONG titleId = NameId(false, title);
    // The insert answers with the new song's id in its first row.
    return FirstId(m_proxy.insert_artist_and_title(artist, artistId, title, titleId));
}

// Renames song songId in place and passes the ids of already-known names, with 0 for new ones, as
// the insert does.
void CMusicInterface::EditSongNames(LONG songId, const _bstr_t& artist, const _bstr_t& title) {
    const LONG artistId = NameId(true, artist);
    const LONG titleId = NameId(false, title);
    m_proxy.edit_artist_and_title(songId, artist, artistId, title, titleId);
}

void CMusicInterface::SaveSongNote(LONG songId, const _bstr_t& note) { m_proxy.InsertUpdateSongNote(songId, note); }

// Nothing is sent when the layout is unchanged, so a dialog that keeps its layout costs no service
// call.
void CMusicInterface::SavePickListPreference(LONG initialFocus) {
    if (initialFocus == m_initialFocus) return;
    try {
        m_proxy.update_Pick_List_Preferences(m_userName, initialFocus);
    } catch (...) {
        // The preference is a convenience; the next dialog still opens with the new value.
    }
    m_initialFocus = initialFocus;
}

// Common body of the six pick-list entry points. elementId 0 opens with empty names, formatId 0
// hides the format list, and a non-null prompt turns on prompt mode. action and newElementId are
// required; newFormatId may be null.
HRESULT CMusicInterface::RunPickList(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                     LONG* newFormatId, LONG* newElementId) {
    // Cleared before the guarded work, so a failure before a song is resolved leaves 0.
    if (!action || !newElementId) return E_POINTER;
    *newElementId = 0;
    return Guard(u"EditElement", FailureKind::Lookup, [&] {
        _bstr_t artist, title;
        if (elementId != 0) {
            try {
                _bstr_t fields[4];
                // Only the first two of the four fields are used: artist at index 0 and title at
                // index 1.
                ReadSongFields(elementId, 0, fields);
                artist = fields[0];
                title = fields[1];
            } catch (...) {
                // A song that cannot be read opens with what was read: nothing.
            }
        }
        // Makes ResolveSongId search for an exact match before inserting. A song opened with only
        // one name uses the service's direct lookup instead.
        const bool hadBothNames = artist.length() > 0 && title.length() > 0;
        PickListInputs in;
        FillDialogSettings(in);
        in.artist = Narrow(artist);
        in.title = Narrow(title);
        in.enableSkipForSession = m_enableSkipForSession != 0;
        in.formats = &m_formats;
        in.formatId = formatId;
        // The true argument makes _bstr_t copy the caller's BSTR before converting it.
        const bool promptMode = prompt != nullptr;
        if (prompt) in.prompt = Narrow(_bstr_t(prompt, true));
        in.enableGoBack = m_enableGoBack != 0;
        in.promptMode = promptMode;
        in.audioTrackMapId = m_audioTrackMapId;
        RegisterSongDialogResources();
        CPickListDlg dialog(m_proxy, std::move(in));
        OpenDialogScope open(*this, &dialog, false);
        const INT_PTR end = dialog.DoModal(OwnerWindow());
        // Only OK, Cancel and skip-for-session report the format back. Junk, Spot, Go Back and any
        // other end leave *newFormatId untouched.
        const auto writeFormat = [&] {
            if (newFormatId) *newFormatId = dialog.FormatId();
        };
        switch (end) {
        case IDOK: {
            const std::string& chosenArtist = dialog.CurrentArtist();
            const std::string& chosenTitle = dialog.CurrentTitle();
            *action = OkAction(chosenArtist, chosenTitle);
            m_audioTrackMapId = dialog.AudioTrackMapId();
            writeFormat();
            // Action 3 means both names are empty, so no song is looked up and *newElementId stays
            // 0.
            if (*action == 3) {
                m_lastSongId = 0;
                break;
            }
            const LONG id = ResolveSongId(_bstr_t(chosenArtist.c_str()), _bstr_t(chosenTitle.c_str()), hadBothNames);
            *newElementId = id;
            m_lastSongId = id;
            // The note is saved only once the song id is known, and only if it was changed in the
            // notes dialog.
            if (dialog.NoteChanged()) SaveSongNote(id, _bstr_t(dialog.Note().c_str()));
            break;
        }
        case IDCANCEL: *action = -1; m_lastSongId = 0; writeFormat(); break;
        // Junk and Spot also drop the chosen audio track version, which Cancel keeps.
        case IDC_JUNK: *action = 1; m_lastSongId = 0; m_audioTrackMapId = 0; break;
        case IDC_SPOT: *action = 2; m_lastSongId = 0; m_audioTrackMapId = 0; break;
        case IDC_SKIP_FOR_SESSION: *action = -3; m_lastSongId = 0; writeFormat(); break;
        case IDC_GO_BACK: *action = -4; m_lastSongId = 0; break;
        // Any other end, such as closing the window, reports -2.
        default: *action = -2; m_lastSongId = 0; break;
        }
        // Runs whatever the end was, because the layout is read from the dialog in every case.
        SavePickListPreference(dialog.Layout());
        return S_OK;
    });
}

// Select variants pass element 0, so the dialog opens with no names.
HRESULT CMusicInterface::SelectElement(LONG* action, LONG* newElementId) {
    return RunPickList(0, 0, nullptr, action, nullptr, newElementId);
}

HRESULT CMusicInterface::EditElement(LONG elementId, LONG* action, LONG* newElementId) {
    return RunPickList(elementId, 0, nullptr, action, nullptr, newElementId);
}

HRESULT CMusicInterface::SelectElementWithFormat(LONG formatId, LONG* action, LONG* newFormatId, LONG* newElementId) {
    return RunPickList(0, formatId, nullptr, action, newFormatId, newElementId);
}

HRESULT CMusicInterface::EditElementWithFormat(LONG elementId, LONG formatId, LONG* action, LONG* newFormatId,
                                               LONG* newElementId) {
    return RunPickList(elementId, formatId, nullptr, action, newFormatId, newElementId);
}

HRESULT CMusicInterface::PromptEditElement(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) {
    // A null prompt is replaced by an empty string so prompt mode still turns on. The Keep caption
    // then gets nothing appended, because the prompt text is empty.
    static OLECHAR empty[] = {0};
    return RunPickList(elementId, 0, prompt ? prompt : empty, action, nullptr, newElementId);
}

HRESULT CMusicInterface::PromptEditElementWithFormat(LONG elementId, LONG formatId, BSTR prompt, LONG* action,
                                                     LONG* newFormatId, LONG* newElementId) {
    static OLECHAR empty[] = {0};
    return RunPickList(elementId, formatId, prompt ? prompt : empty, action,
                       newFormatId, newElementId);
}

// *action starts at -1, so any end other than OK reports a cancel. Unlike RunPickList, a song that
// cannot be read is not caught here.
HRESULT CMusicInterface::EditElementFields(LONG elementId, LONG* action) {
    if (!action) return E_POINTER;
    *action = -1;
    return Guard(u"EditElementFields", FailureKind::Lookup, [&] {
        _bstr_t fields[4];
        ReadSongFields(elementId, 0, fields);
        PickListInputs in;
        FillDialogSettings(in);
        in.artist = Narrow(fields[0]);
        in.title = Narrow(fields[1]);
        // Field edit makes the dialog enforce the full/partial rule and refuse duplicates, and it
        // stops child versions from loading.
        in.fieldEdit = true;
        in.formats = &m_formats;
        RegisterSongDialogResources();
        CPickListDlg dialog(m_proxy, std::move(in));
        OpenDialogScope open(*this, &dialog, false);
        if (dialog.DoModal(OwnerWindow()) != IDOK) return S_OK;
        const std::string& artist = dialog.CurrentArtist();
        const std::string& title = dialog.CurrentTitle();
        *action = OkAction(artist, title);
        // Renames the existing song instead of resolving or creating one, so the element id stays
        // the same.
        EditSongNames(elementId, _bstr_t(artist.c_str()), _bstr_t(title.c_str()));
        if (dialog.NoteChanged()) SaveSongNote(elementId, _bstr_t(dialog.Note().c_str()));
        return S_OK;
    });
}

HRESULT CMusicInterface::CreateElementForUnknown(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                                 LONG* newElementId) {
    // All outputs are reset before the dialog runs, so an end other than OK reports no element and
    // no fingerprint.
    if (!action || !withFingerprint || !newElementId) return E_POINTER;
    *newElementId = 0;
    *action = 0;
    *withFingerprint = VARIANT_FALSE;
    return Guard(u"CreateElementForUnknown", FailureKind::Lookup, [&] {
        UnknownInputs in;
        FillDialogSettings(in);
        in.option = option != VARIANT_FALSE;
        in.promptOnJunking = m_promptOnJunkingUnknown;
        RegisterSongDialogResources();
        CPickListUnknownDlg dialog(m_proxy, std::move(in));
        OpenDialogScope open(*this, &dialog, true);
        const INT_PTR end = dialog.DoModal(OwnerWindow());
        switch (end) {
        case IDOK: {
            const std::string& artist = dialog.CurrentArtist();
            const std::string& title = dialog.CurrentTitle();
            *action = OkAction(artist, title);
            // A failed look-up leaves the last song as it was.
            if (*action != 3) *newElementId = ResolveSongId(_bstr_t(artist.c_str()), _bstr_t(title.c_str()), false);
            *withFingerprint = dialog.CreateFingerprint() ? VARIANT_TRUE : VARIANT_FALSE;
            // With action 3, *newElementId is still at its reset value 0, so the last song is
            // cleared.
            m_lastSongId = *newElementId;
            break;
        }
        case IDCANCEL: *action = -1; m_lastSongId = 0; break;
        case IDC_JUNK: *action = 1; m_lastSongId = 0; break;
        case IDC_SPOT: *action = 2; m_lastSongId = 0; break;
        default: *action = -2; m_lastSongId = 0; break;
        }
        // Saved on every end, as in RunPickList.
        SavePickListPreference(dialog.Layout());
        return S_OK;
    });
}

}  // namespace songchooser
