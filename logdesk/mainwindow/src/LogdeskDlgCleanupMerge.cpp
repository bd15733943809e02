// The cleanup-titles panel's edits: merging the marked titles, the keys and right click of the
// result list, creating, deleting and reviewing one title.
#include "CleanupOperation.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/dialogs/ImportPlaybackOpener.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

using logdesk::cleanup::Beep;
using logdesk::cleanup::kPartialTitle;
using logdesk::CleanupValueAt;

namespace {

// Wraps the characters of a CStringW in a _bstr_t, the string type the titling calls below take.
_bstr_t BstrOf(const CStringW& text) { return _bstr_t(text.GetString()); }

}  // namespace

// The kept title id decides the refresh: after a merge the result list is searched again, the kept
// title is selected in it, and the list is sorted again by the column it was sorted by before.
void CLogdeskDlg::OnMergeTitlesButton() {
    logdesk::cleanup::RunOperation(this, m_busy, u"Error", u"Unhandled Exception", u"Error", [&] {
        const int kept = MergeTitles();
        // MergeTitles gives -1 when the marked titles are refused or its dialog is cancelled; a
        // kept id of 0 is treated the same way, so nothing is searched or selected.
        if (kept <= 0) return;
        RunCleanupSearch();
        SelectCleanupTitle(kept);
        SortCleanupList(m_cleanup.SortColumn());
    });
}

// Chooses the merge kind, asks the panel for the marked titles, lets the user pick the kept title
// in a dialog, then moves or renames every other marked title. Returns the kept title id, or -1 on
// refusal or cancel.
int CLogdeskDlg::MergeTitles() {
    const bool spots = m_cleanup.Spots();
    // Spot panels always use a song merge and never read the radio buttons; on music panels the
    // artist button wins over the title button, and song merge is used when neither is checked.
    int kind = logdesk::kSongMerge;
    if (!spots)
        kind = IsDlgButtonChecked(IDC_ARTIST_MERGE) == BST_CHECKED  ? logdesk::kArtistMerge
               : IsDlgButtonChecked(IDC_TITLE_MERGE) == BST_CHECKED ? logdesk::kTitleMerge
                                                                    : logdesk::kSongMerge;
    m_cleanup.SetMergeKind(kind);
    const bool artistMerge = kind == logdesk::kArtistMerge;
    const bool titleMerge = kind == logdesk::kTitleMerge;

    std::vector<MergeChoice> chosen;
    CStringW refusal;
    const char16_t* refusalCaption = nullptr;
    // A refusal fills refusal and refusalCaption instead of chosen; the function returns at once,
    // so the marks stay and the merge kind is not reset below.
    if (!m_cleanup.MarkedForMerge(kind, chosen, refusal, refusalCaption)) {
        MessageBox(refusal.GetString(), refusalCaption, MB_OK | MB_ICONERROR);
        return -1;
    }

    // kept keeps -1 unless a dialog returns IDOK, and that -1 is what the caller sees after a
    // cancel.
    int kept = -1;
    int other = 0;
    bool deleteTitles = false;
    CStringW artist, title;
    bool accepted = false;
    if (spots) {
        CMergeSpotTitlesDlg dialog(this, chosen);
        if (dialog.DoModal() == IDOK) {
            accepted = true;
            // A delete choice of 0 means the titles that are merged away are deleted.
            deleteTitles = dialog.m_deleteChoice == 0;
            kept = dialog.m_master.titleId;
        }
    } else {
        CMergeMusicTitlesDlg dialog(this, artistMerge, titleMerge, chosen);
        if (dialog.DoModal() == IDOK) {
            accepted = true;
            deleteTitles = dialog.m_deleteChoice == 0;
            // The music dialog keeps two ids. The wanted artist and title are fields 0 and 1 of
            // m_keptNF.
            kept = dialog.m_keptNF.titleId;
            other = dialog.m_keptHL.titleId;
            artist = CleanupValueAt(dialog.m_keptNF, 0);
            title = CleanupValueAt(dialog.m_keptNF, 1);
        }
    }

    if (!accepted) {
        // A cancel only clears the marks; the music panel's merge kind is still reset below.
        ClearCleanupMarks();
    } else {
        CWaitCursor wait;
        // Each step reports its own failure; the steps after it still run.
        if (!spots && kept != other) ChangeMusicTitle(artistMerge, kept, other, deleteTitles);
        // The segment type is read once, before the loop, and the same value is used for every
        // entry.
        const logdesk::SegmentType segmentType = m_cleanup.SegmentType();
        // The kept title is skipped. For an artist or title merge, an entry whose field already
        // equals the wanted text is skipped too. For example, in an artist merge with wanted
        // artist "X", an entry whose field 0 is already "X" is left unchanged.
        for (const MergeChoice& entry : chosen) {
            if (entry.titleId == kept) continue;
            if (artistMerge || titleMerge) {
                const std::size_t field = artistMerge ? 0 : 1;
                const CStringW& wanted = artistMerge ? artist : title;
                if (CleanupValueAt(entry, field) == wanted) continue;
                static const CStringW noName;
                // An entry with fewer names than the field index gets the empty noName as the
                // field's name.
                const CStringW& name = field < entry.names.size() ? entry.names[field] : noName;
                m_titling.Current().ChangeElementField(entry.titleId, BstrOf(name), BstrOf(wanted));
                // The unverify call always passes kSegmentProgrammingPartlyTitled here, whatever
                // the panel's own segment type is.
                UnverifyTitle(entry.titleId, logdesk::kSegmentProgrammingPartlyTitled);
            } else {
                // A song merge moves each other title onto kept. The newspaper flag is true only
                // when the panel's segment type is kSegmentSpotTitled.
                ChangeTitleForStid(entry.titleId, segmentType, m_cleanup.SecondSegmentType(), kept, segmentType == logdesk::kSegmentSpotTitled,
                                   deleteTitles);
            }
        }
    }
    // Music panels go back to song merge, and the radio buttons are set to match, after every
    // accepted or cancelled merge.
    if (!spots) {
        m_cleanup.SetMergeKind(logdesk::kSongMerge);
        logdesk::cleanup::CheckMergeKind(*this, m_cleanup.MergeKind());
    }
    return kept;
}

// Keys other than Return, Space, Insert and Delete return before RunOperation, so they never touch
// m_busy.
void CLogdeskDlg::OnLvnKeydownListCleanuptitles(NMHDR* header, LRESULT* result) {
    *result = 0;
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
    if (key != VK_RETURN && key != VK_SPACE && key != VK_INSERT && key != VK_DELETE) return;
    logdesk::cleanup::RunOperation(this, m_busy, u"Cleanup Titles Operation", u"Unknown error", u"Error", [&] {
        switch (key) {
        case VK_RETURN: ReviewCleanupTitle(); break;
        case VK_SPACE: ToggleCleanupMark(); break;
        case VK_INSERT: {
            // Insert creates a title and then searches again only when the search edits hold text.
            // With empty edits the existing list is neither searched nor sorted, and the selection
            // is only attempted on it.
            const int titleId = CreateCleanupTitle();
            // With nothing to search for, the new title is not looked for.
            const bool search = !CleanupEditsEmpty();
            if (search) {
                RunCleanupSearch();
                // SortAscending returns a reference; it is set to true so the sort after it runs
                // ascending on the current column.
                m_cleanup.SortAscending() = true;
            }
            SelectCleanupTitle(titleId);
            if (search) SortCleanupList(m_cleanup.SortColumn());
            break;
        }
        case VK_DELETE: {
            // DeleteCleanupTitle returns the row that was selected, or -1 when none was. That same
            // row index is selected again after the new search, so whichever item now sits in that
            // row gets the selection, including after a cancelled delete.
            const int row = DeleteCleanupTitle();
            RunCleanupSearch();
            m_cleanup.SortAscending() = true;
            SortCleanupList(m_cleanup.SortColumn());
            // When the last row was deleted, row equals the new item count and nothing is
            // selected.
            if (row >= 0 && row < m_cleanupList.GetItemCount()) {
                m_cleanupList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                m_cleanupList.EnsureVisible(row, FALSE);
            }
            break;
        }
        default: break;
        }
    });
}

// A right click reviews the title that is already selected; the click's own position is not used.
void CLogdeskDlg::OnNMRclickListCleanuptitles(NMHDR*, LRESULT* result) {
    *result = 0;
    logdesk::cleanup::RunOperation(this, m_busy, u"Reviewing Title", u"Unknown error", u"Error",
                                   [&] { ReviewCleanupTitle(); });
}

// The id returned by SelectElement is used as the new title's id; the action it writes back is
// ignored.
int CLogdeskDlg::CreateCleanupTitle() {
    LONG action = 0;
    return m_titling.Current().SelectElement(action);
}

// With nothing selected it beeps and returns -1. The entry is copied before any change, so the
// message texts and the id stay valid afterwards.
int CLogdeskDlg::DeleteCleanupTitle() {
    int row = -1;
    std::size_t index = 0;
    if (!m_cleanup.Selected(row, index)) {
        Beep();
        return -1;
    }
    const MergeChoice entry = m_cleanup.Entries()[index];
    const CStringW data = logdesk::CleanupPanel::TitleData(entry);
    CStringW question;
    question.Format(u"The selected item has the following title data:\r\n%sAre you sure that you wish to delete this title?",
                    data.GetString());
    // Cancel is the default button. Any answer other than OK returns the row and deletes nothing.
    if (MessageBox(question.GetString(), nullptr, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDOK) return row;

    const logdesk::SegmentType segmentType = m_cleanup.SegmentType();
    // A count that could not be read (-1) keeps the title.
    const int count = GetNumStidsForTitle(entry.titleId, segmentType, m_cleanup.SecondSegmentType());
    // Any nonzero count blocks the delete, including the -1 that a failed count read gives.
    // Spot-titled titles are also blocked when they have newspaper spots.
    const bool inUse = count != 0 || (segmentType == logdesk::kSegmentSpotTitled && GetNumNewspaperSpots(entry.titleId) > 0);
    if (inUse) {
        CStringW refusal;
        refusal.Format(u"The selected item has the following title data:\r\n%sThis title cannot be deleted since it is "
                       u"currently in use.",
                       data.GetString());
        MessageBox(refusal.GetString(), nullptr, MB_OK | MB_ICONINFORMATION);
    } else {
        m_titling.Current().DeleteAndRecord(entry.titleId, 0);
    }
    return row;
}

void CLogdeskDlg::ShowCleanupRecord(int stid, logdesk::SegmentType segmentType, int titleId, const MergeChoice& entry) {
    // The record box shows the title's fields as the panel holds them, not as the plug-in reads them now.
    const auto texts = [](const std::vector<CStringW>& from) {
        // Each field becomes a FieldTexts element built from the text's characters and its length.
        logdesk::FieldTexts to;
        to.reserve(from.size());
        for (const CStringW& text : from) to.emplace_back(text.GetString(), static_cast<std::size_t>(text.GetLength()));
        return to;
    };
    // The station and times always come from m_currentAirplay, so that record must already hold
    // the item to show.
    const logdesk::AirplayRow& current = m_currentAirplay;
    ShowCurrentAirplayWithFields(current.station_id, stid, segmentType, titleId, texts(entry.names), texts(entry.values),
                                 current.start, current.end);
}

// Reads the title's fields again from the titling object and stores their values in the panel's
// row; the captions that are read are dropped.
void CLogdeskDlg::StoreCleanupFields(int row, std::size_t index) {
    logdesk::FieldTexts values, captions;
    GetElementFields(m_titling.Current().Get(), m_cleanup.Entries()[index].titleId, values, captions);
    m_cleanup.StoreFields(row, index, values);
}

// Shows the given field values first. Without a playback object it stops there; otherwise it plays
// the current airplay.
void CLogdeskDlg::PlayCurrentForCleanup(int stid, int titleId, const std::vector<CStringW>& values,
                                        const std::vector<CStringW>& names) {
    MergeChoice shown;
    shown.values = values;
    shown.names = names;
    ShowCleanupRecord(stid, m_currentAirplay.segment_type_id, titleId, shown);
    if (!m_playback) return;
    const int station = m_currentAirplay.station_id;
    // The day window opens one hour (1/24 of a day) before the item. For example, an item starting
    // at 10:30 gives a window starting at 09:30.
    const COleDateTime dayStart = m_currentAirplay.start - COleDateTimeSpan(1.0 / 24.0);
    // useEarliest is false when there are no parameters; a station with no retention entry passes
    // 0.
    const bool useEarliest = m_parameters && m_parameters->GetStationBool(u"use_database_earliest_audio", station);
    const auto retention = m_audioRetention.find(station);
    m_playback->SetDayWindow(dayStart, station, useEarliest, retention == m_audioRetention.end() ? 0 : retention->second);
    m_playback->PlayItem(m_currentAirplay.start, m_currentAirplay.end, station, false);
}

// Reviews the selected title. It loads the title's longest airplay, plays it or hands it to the
// import dialog, then lets the user edit the title's fields and stores the result in the panel.
void CLogdeskDlg::ReviewCleanupTitle() {
    CWaitCursor wait;
    int row = -1;
    std::size_t index = 0;
    if (!m_cleanup.Selected(row, index)) {
        Beep();
        return;
    }
    // A title that the panel does not count as complete is refused with a warning before anything
    // is loaded.
    if (!m_cleanup.Complete(m_cleanup.Entries()[index])) {
        MessageBox(kPartialTitle, u"", MB_OK | MB_ICONWARNING);
        return;
    }
    const int titleId = m_cleanup.Entries()[index].titleId;
    const logdesk::SegmentType segmentType = m_cleanup.SegmentType();
    const CStringW noAudio = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
    // Asks whether to edit the fields without audio; No is the default answer.
    const auto editWithoutAudio = [&] {
        return MessageBox(noAudio.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
    };

    // When found is true, the code reads the loaded item from m_currentAirplay.
    const bool found = LoadTitleLongestAirplay(titleId, segmentType);
    if (found) {
        const int stid = m_currentAirplay.sonitrak_id;
        // An item with a nonzero stid but station 0 takes the import path and returns from there;
        // it never reaches the field edit below.
        if (stid != 0 && m_currentAirplay.station_id == 0) {
            // The title's longest item is an imported one: it is heard and edited in its own dialog.
            logdesk::ImportInfo info;
            // When the import info cannot be read, it returns silently.
            if (!GetImportInfo(stid, info)) return;
            ShowCleanupRecord(stid, m_currentAirplay.segment_type_id, m_currentAirplay.title_id, m_cleanup.Entries()[index]);
            logdesk::ImportPlaybackRequest request;
            request.stid = stid;
            request.info = info;
            request.showPickList = m_rights.EnableImportEdit;
            request.userId = m_rights.user_id;
            request.applicationName = u"LogdeskSoap";
            request.recordRetitle = false;
            request.titleStringsMode = true;
            request.parent = this;
            // Without an opener set, the record is shown but nothing else happens.
            if (!openImportPlayback) return;
            const logdesk::ImportPlaybackResult answer = openImportPlayback(request);
            // The fields are stored again and the title is unverified only when the import dialog
            // ends with IDOK and reports a change.
            if (answer.end == IDOK && answer.changed) {
                StoreCleanupFields(row, index);
                ShowCleanupRecord(stid, segmentType, titleId, m_cleanup.Entries()[index]);
                UnverifyTitle(titleId, m_cleanup.SecondSegmentType());
            }
            return;
        }
        // A CException from playback asks whether to edit without audio. Any other exception shows
        // a message and then goes on to the edit anyway.
        try {
            PlayCurrentForCleanup(stid, titleId, m_cleanup.Entries()[index].values, m_cleanup.Entries()[index].names);
        } catch (CException* e) {
            e->Delete();
            if (!editWithoutAudio()) return;
        } catch (...) {
            MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
        }
    } else {
        // With no airplay found, the user is asked first; the record then shows whatever
        // m_currentAirplay holds.
        if (!editWithoutAudio()) return;
        ShowCleanupRecord(m_currentAirplay.sonitrak_id, m_currentAirplay.segment_type_id, m_currentAirplay.title_id,
                          m_cleanup.Entries()[index]);
    }

    m_titling.Pair().SetMode(true, false);
    // action starts as PickListSkip, so an exception swallowed inside EditElementFields counts as
    // a skip. Playback is stopped either way before that check.
    LONG action = PickListSkip;
    logdesk::SwallowExceptions([&] { action = m_titling.Current().EditElementFields(titleId); });
    StopPlayback();
    if (action == PickListSkip) return;
    StoreCleanupFields(row, index);
    // After an edit, the record shows the panel's segment type when an airplay was found, and the
    // current airplay's own type when none was.
    if (found)
        ShowCleanupRecord(m_currentAirplay.sonitrak_id, segmentType, titleId, m_cleanup.Entries()[index]);
    else
        ShowCleanupRecord(m_currentAirplay.sonitrak_id, m_currentAirplay.segment_type_id, m_currentAirplay.title_id,
                          m_cleanup.Entries()[index]);
}
