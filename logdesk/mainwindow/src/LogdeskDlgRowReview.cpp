// Reviewing a row of the review list: a click, a double or right click and Enter; an import's own
// playback dialog; the pick-list run's result taken into the row; the reviewed state and the DR
// flag kept in step across the rows; untitling a row; Audit and Meta-Audit of a row.
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

using logdesk::window::Wide;

namespace {

// Reviewing a row of the review list. A click and an activation both go through RunRowReview,
// which runs one review at a time under m_busy and disables the list. It snapshots the row's entry
// and airplay into a RowUnderReview and passes it to a body that answers whether the entry counts
// as visited. A body sends an import to ReviewImport and its playback dialog, and a found item to
// ReviewWithPickList; a titled row may instead be flipped directly by SetRowReviewed. Most routes
// then call ApplyDRStep, which spreads the DR flag over a meta title's rows or stores it on the
// lone entry. Untitle, Audit and Meta-Audit act on the selected row outside that frame.
constexpr char16_t kAudioNotFound[] = u"The audio for this item was not found.";

// Passing -1 as a UINT (0xFFFFFFFF) asks MessageBeep for the simple default beep, not the sound of
// a message-box type.
void Beep() { ::MessageBeep(static_cast<UINT>(-1)); }

// The high bit of GetKeyState gives the key's state when the current input message was generated,
// so this is the Ctrl state at the click, not at this instant.
bool ControlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The row a review works on, as it stood when the review began, with its item's airplay loaded.
struct RowUnderReview {
    // Both stay -1 only in a snapshot that ReviewRowHeld did not fill; it fills them before the
    // body runs.
    int row = -1;
    int entryIndex = -1;
    // A copy taken before the body runs, so the body keeps reading the row as it stood even after
    // it rewrites or removes the live entry.
    logdesk::ReviewListEntry entry;
    bool found = false;  // the item's audio was found
    DATE now = 0;        // start and end of the processing
    bool isImport = false;
    // Meaningful only when isImport is true, since GetImportInfo fills it for imports.
    logdesk::ImportInfo info;
};

}  // namespace

// The frame every review of a row shares: one review at a time, the list disabled meanwhile,
// failures shown under `caption`, and the busy mark cleared and the list given back on every path.
// `body` gets the row with its item loaded and answers whether the entry counts as visited.
template <class Body>
void CLogdeskDlg::RunRowReview(int row, const char16_t* caption, Body&& body) {
    // While another review runs (its dialog is open) this only beeps: that review's mark and its
    // list stay as they are.
    const bool ran = logdesk::OneAtATime(m_busy, [&] { ReviewRowHeld(row, caption, body); });
    if (!ran) return;
    // Runs after every completed review, including one whose row was out of range or removed,
    // because ReviewRowHeld disables the list before any check.
    m_reviewList.EnableWindow(TRUE);
    m_reviewList.SetFocus();
}

// The review of the row under the busy mark, the list disabled meanwhile.
template <class Body>
void CLogdeskDlg::ReviewRowHeld(int row, const char16_t* caption, Body&& body) {
    m_reviewList.EnableWindow(FALSE);
    int entryIndex = -1;
    bool visited = false;
    logdesk::window::Guarded(this, caption, u"Unknown error", u"Error", [&] {
        // A stale row leaves entryIndex at -1 and visited false, so nothing is marked.
        if (row < 0 || row >= m_reviewList.GetItemCount()) return;
        // The row's item data is the index into the review entries, not the row number; the two
        // can differ.
        entryIndex = static_cast<int>(m_reviewList.GetItemData(row));
        const logdesk::ReviewListEntry* entry = m_review.Entry(entryIndex);
        // Removed entries keep their index but are never reviewed; resetting the index keeps the
        // visited mark off them.
        if (!entry || entry->removed) {
            entryIndex = -1;
            return;
        }
        RowUnderReview under;
        under.row = row;
        under.entryIndex = entryIndex;
        under.entry = *entry;
        under.found = LoadLongestAirplay(under.entry.stid, under.entry.titleId);
        under.now = COleDateTime::GetCurrentTime().m_dt;
        under.isImport = GetImportInfo(under.entry.stid, under.info);
        // If the body throws, this assignment never happens and visited stays false.
        visited = body(under);
    });
    if (visited) {
        // The entry is looked up again by index after the body, rather than reusing the earlier
        // pointer, and is skipped when the index no longer yields one.
        if (logdesk::ReviewListEntry* entry = m_review.Entry(entryIndex)) entry->visited = true;
    }
}

void CLogdeskDlg::Review(int row) {
    // Only -1 gets this box; another stale row reaches RunRowReview and is dropped silently by its
    // range check.
    if (row == -1) {
        MessageBox(u"No item to be reviewed has been selected!", u"Review Edit Error", MB_OK | MB_ICONERROR);
        return;
    }
    RunRowReview(row, u"Review Edit Error", [&](const RowUnderReview& under) {
        const logdesk::ReviewListEntry& taken = under.entry;
        if (under.isImport) {
            // The fields are read and shown before the playback dialog, and the review's start and
            // end are both the one `now`.
            ReviewImport(row, under.entryIndex, under.info, true, under.now, under.now);
            return true;
        }
        if (!under.found) {
            // In a verify-verifier review a missing audio only informs. Otherwise the default
            // button is No and only an explicit Yes goes on, whereas LoadTitleAirplay goes on for
            // any answer but No.
            if (m_verifyVerifier) {
                MessageBox(kAudioNotFound, nullptr, MB_OK | MB_ICONINFORMATION);
                return true;
            }
            const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
            if (MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return true;
        }
        // playFirst is `found`, so after a Yes with no audio the pick list opens without playing.
        ReviewWithPickList(row, under.entryIndex, taken.titleId, taken.stid, taken.reviewed, under.found);
        // The baseline is the saved airplay's flag. For example, saved 0 with the pick list
        // leaving the current flag at 1 sets 1 on every row of the meta title.
        ApplyDRStep(under.entryIndex, taken.metaTitleId, m_savedAirplay.IsDR);
        return true;
    });
}

void CLogdeskDlg::OnClickReviewing(NMHDR*, LRESULT* result) {
    *result = 0;
    // Read before anything else, so Ctrl pressed at the click decides the route even though the
    // review runs later.
    const bool control = ControlHeld();
    const int row = m_reviewList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        Beep();
        return;
    }
    RunRowReview(row, u"Changing Reviewed Status", [&](const RowUnderReview& under) {
        const logdesk::ReviewListEntry& taken = under.entry;
        const int entryIndex = under.entryIndex;
        const DATE now = under.now;
        if (under.isImport) {
            // An import click toggles: any reviewed state goes back to not reviewed; otherwise the
            // playback dialog opens without reading fields first.
            if (taken.reviewed != logdesk::kNotReviewed) {
                SetRowReviewed(row, entryIndex, logdesk::kNotReviewed, now, now);
                ShowCurrentRecord();
            } else {
                ReviewImport(row, entryIndex, under.info, false, now, now);
            }
            return true;
        }
        bool visited = false;
        // A state other than these three changes nothing and goes straight to the DR step.
        if (taken.reviewed == logdesk::kReviewed || taken.reviewed == logdesk::kReviewedHeard) {
            // A click on a reviewed row takes its review back.
            SetRowReviewed(row, entryIndex, logdesk::kNotReviewed, now, now);
            ShowCurrentRecord();
        } else if (taken.reviewed == logdesk::kNotReviewed) {
            const logdesk::SegmentType type = taken.segmentType;
            // A plain click with audio opens the pick list. A Ctrl-click, or a click with no
            // audio, marks a titled row of the listed types reviewed directly. Any other row is
            // left as it is.
            if (!control && under.found) {
                ReviewWithPickList(row, entryIndex, taken.titleId, taken.stid, logdesk::kNotReviewed, true);
                // Only the pick-list route counts as a visit; a direct mark or an undone review
                // does not.
                visited = true;
            } else if (taken.titleId != 0 && (type == logdesk::kSegmentProgrammingTitled || logdesk::IsJunkType(type) ||
                                              type == logdesk::kSegmentSpotTitled)) {
                SetRowReviewed(row, entryIndex, logdesk::kReviewed, now, now);
                ShowCurrentRecord();
            }
        }
        // Runs even when nothing changed; with an unchanged flag it rewrites only a lone entry's
        // DR value.
        ApplyDRStep(entryIndex, taken.metaTitleId, m_savedAirplay.IsDR);
        return visited;
    });
}

void CLogdeskDlg::OnActivateReviewing(NMHDR*, LRESULT* result) {
    *result = 0;
    // Activation goes through Review, so no selection gives Review's error box, whereas a click
    // with no selection only beeps.
    logdesk::SwallowExceptions([&] { Review(m_reviewList.GetNextItem(-1, LVNI_SELECTED)); });
}

void CLogdeskDlg::ReviewImport(int row, int entryIndex, const logdesk::ImportInfo& info, bool readFieldsFirst, DATE start,
                               DATE end) {
    // Expects entryIndex to name an existing entry: it is dereferenced unchecked, and the copy
    // outlives any change the dialog makes.
    const logdesk::ReviewListEntry entry = *m_review.Entry(entryIndex);
    const bool music = entry.segmentType == logdesk::kSegmentProgrammingTitled;
    // Titled programming uses the music pick list; every other type uses the spot list.
    logdesk::PickList pickList = music ? m_titling.Music() : m_titling.Spot();
    if (readFieldsFirst) {
        if (!music) {
            // When the spot list is empty, _com_issue_error throws a _com_error with E_POINTER
            // before any field is read.
            if (!pickList) _com_issue_error(E_POINTER);
            pickList.PutIsDR(entry.isDR != 0);
        }
        logdesk::FieldTexts values, names;
        GetElementFields(pickList.Get(), m_currentAirplay.title_id, values, names);
        ShowCurrentRecordWithFields(names, values);
    }
    // Taken before the dialog so ApplyDRStep can tell whether the dialog changed the flag.
    const int flagBefore = m_currentAirplay.IsDR;
    // Without a playback opener nothing is written and no DR step runs.
    if (!openImportPlayback) return;
    const logdesk::ImportPlaybackResult result = openImportPlayback(logdesk::ReviewImportRequest(
        entry.stid, info, m_rights.EnableCleanupTitles || m_rights.EnableImportEdit, m_rights.user_id, this));
    // Any end but OK leaves the row, its state and its DR flag untouched.
    if (result.end != IDOK) return;
    m_currentAirplay.IsDR = result.isDR;
    if (result.changed) {
        // An edited import leaves the list; the DR step below then reaches only its meta title's rows.
        m_currentAirplay.title_id = result.titleId;
        std::vector<logdesk::StatusTriple> triples;
        // The triples collected here go to UpdateReviewRow so the other rows they name are updated
        // too.
        m_titlingWrites.SendSetReviewed3(m_currentAirplay.sonitrak_id, logdesk::kNotReviewed, false, triples, start, end);
        logdesk::FieldTexts values, names;
        GetElementFields(pickList.Get(), m_currentAirplay.title_id, values, names);
        ShowCurrentRecordWithFields(names, values);
        UpdateReviewRow(row, entryIndex, true, logdesk::kNotReviewed, m_currentAirplay.title_id, values, triples, {});
    } else {
        // Reviewed-heard is set only with the verify right for the item's segment type; without it
        // the record is only redisplayed.
        if (CheckVerifyRight(m_currentAirplay.segment_type_id)) SetRowReviewed(row, entryIndex, logdesk::kReviewedHeard, start, end);
        ShowCurrentRecord();
    }
    ApplyDRStep(entryIndex, entry.metaTitleId, flagBefore);
}

// Two cases. A row under a meta title changes only when the flag differs from flagBefore, and then
// every row of that meta title changes. A lone entry is always given the current flag, with no
// comparison.
void CLogdeskDlg::ApplyDRStep(int entryIndex, int metaTitleId, int flagBefore) {
    const int flag = m_currentAirplay.IsDR;
    if (metaTitleId != 0) {
        if (flag != flagBefore) {
            SetRowsIsDR(metaTitleId, flag);
            RefreshIsDRColumn(metaTitleId);
        }
        return;
    }
    m_review.SetEntryIsDR(entryIndex, flag);
}

void CLogdeskDlg::ReviewWithPickList(int row, int entryIndex, int titleId, int stid, int reviewed, bool playFirst) {
    const logdesk::ReviewListEntry* entry = m_review.Entry(entryIndex);
    if (!entry) return;
    logdesk::PickListRun run;
    run.titleId = titleId;
    run.stid = stid;
    run.playFirst = playFirst;
    run.junkListMode = m_titling.JunkListMode();
    // New values start equal to the old, so a run that edits nothing writes back the same texts
    // and the same title id.
    run.oldValues = entry->fieldValues;
    run.newValues = run.oldValues;
    run.reviewedState = reviewed;
    run.newTitleId = titleId;
    ShowCurrentRecordWithFields(entry->fieldNames, run.oldValues);
    const int action = DoPickList(run);
    // Whether the row leaves depends on the action, junk-list mode, whether the current item is
    // still the saved one (same sonitrak id), and whether the title or its info changed.
    const bool remove = logdesk::PickListRowLeaves(action, m_titling.JunkListMode(),
                                                   m_currentAirplay.sonitrak_id == m_savedAirplay.sonitrak_id,
                                                   run.newTitleId != titleId || run.titleInfoChanged);
    if (!LastTitleWriteSucceeded()) {
        // The change was not written (its box was shown): the row and its state stay; only the
        // items a split already took away leave.
        MarkRowsRemoved(run.removedStids);
        if (!run.removedStids.empty()) RefreshReviewList();
        return;
    }
    // Looked up again after the run. When the entry is gone the display is skipped, but the row
    // update below still runs.
    if (const logdesk::ReviewListEntry* still = m_review.Entry(entryIndex))
        ShowCurrentAirplayWithFields(m_currentAirplay.station_id, m_currentAirplay.sonitrak_id,
                                     m_currentAirplay.segment_type_id, run.newTitleId, still->fieldNames, run.newValues,
                                     m_currentAirplay.start, m_currentAirplay.end);
    UpdateReviewRow(row, entryIndex, remove, run.reviewedState, run.newTitleId, run.newValues, run.triples,
                    run.removedStids);
}

// The entry's state is set only after the send returns, so a throwing send leaves it as it was.
void CLogdeskDlg::SetRowReviewed(int row, int entryIndex, int state, DATE start, DATE end) {
    logdesk::ReviewListEntry* entry = m_review.Entry(entryIndex);
    if (!entry) return;  // nothing is sent for a row that does not exist
    std::vector<logdesk::StatusTriple> triples;
    m_titlingWrites.SendSetReviewed3(entry->stid, state, true, triples, start, end);
    entry->reviewed = state;
    SetRowsReviewedState(triples, state);
    // Triples name other rows the write touched, so every row is redrawn; otherwise only this row,
    // and only while it is still within the list.
    if (!triples.empty())
        m_review.RedrawRows();
    else if (row >= 0 && row < m_reviewList.GetItemCount())
        m_reviewList.Update(row);
}

void CLogdeskDlg::SetRowsIsDR(int metaTitleId, int flag) { m_review.SetRowsIsDR(metaTitleId, flag); }

void CLogdeskDlg::RefreshIsDRColumn(int metaTitleId) { m_review.RefreshIsDRColumn(metaTitleId); }

void CLogdeskDlg::ShowCurrentRecord() {
    // Passing false shows the record without its field texts; ShowCurrentRecordWithFields is the
    // variant that passes them.
    ShowCurrentAirplay(m_currentAirplay.station_id, m_currentAirplay.sonitrak_id, m_currentAirplay.segment_type_id,
                       m_currentAirplay.title_id, false, m_currentAirplay.start, m_currentAirplay.end);
}

void CLogdeskDlg::ShowCurrentRecordWithFields(const logdesk::FieldTexts& names, const logdesk::FieldTexts& values) {
    ShowCurrentAirplayWithFields(m_currentAirplay.station_id, m_currentAirplay.sonitrak_id, m_currentAirplay.segment_type_id,
                                 m_currentAirplay.title_id, names, values, m_currentAirplay.start, m_currentAirplay.end);
}

void CLogdeskDlg::OnUntitle() {
    // Only the review list untitles; any other view only beeps.
    if (m_viewMode != logdesk::kViewModeReviewList) {
        Beep();
        return;
    }
    try {
        const int row = m_reviewList.GetNextItem(-1, LVNI_SELECTED);
        const int entryIndex = row >= 0 ? static_cast<int>(m_reviewList.GetItemData(row)) : -1;
        const logdesk::ReviewListEntry* entry = m_review.Entry(entryIndex);
        const bool listed = entry && !entry->removed;
        // With no selection, or a removed entry, stid stays 0 and the check below beeps.
        const int stid = listed ? entry->stid : 0;
        const int metaTitleId = listed ? entry->metaTitleId : 0;
        logdesk::ImportInfo info;
        // Sets the window-wide m_isImport as well, which MoveItemSideOnce later reads to refuse
        // moving an import's sides.
        m_isImport = GetImportInfo(stid, info);
        // Imports, rows without a positive stid and rows under a meta title are refused.
        if (m_isImport || stid <= 0 || metaTitleId != 0) {
            Beep();
            return;
        }
        CStringW question;
        question.Format(u"Are you sure you wish to untitle sonitrak_id %d ", stid);
        // The default button is Cancel; only OK goes on.
        if (MessageBox(question.GetString(), nullptr, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDOK) return;
        // The write carries the reviewer from ReviewWriter: the user, the verify-verifier flag and
        // its sequence.
        logdesk::backend::ReCrossCheckSonitrakId(stid, ReviewWriter());
        // The row is removed only after the backend call returns, so a throw leaves it listed.
        m_review.RemoveRow(row, entryIndex);
    } catch (const std::runtime_error& error) {
        MessageBox(Wide(std::string(error.what())).c_str(), u"Error untitling sonitrak_id", MB_OK | MB_ICONERROR);
    } catch (const _com_error& error) {
        MessageBox(Wide(ComErrorText(error)).c_str(), u"Error untitling sonitrak_id", MB_OK | MB_ICONERROR);
    } catch (CException* e) {
        // MFC hands caught CException pointers to the catcher, which must Delete them.
        e->ReportError(MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (...) {
        MessageBox(u"Unhandled Exception", u"Error untitling sonitrak_id", MB_OK | MB_ICONERROR);
    }
}

// Audit of the selected row: its airplay list; a retitle made there reaches the row, and an item
// that is no longer of the reviewed kind leaves the list.
void CLogdeskDlg::AuditReviewRow() {
    const int row = m_reviewList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    const int entryIndex = static_cast<int>(m_reviewList.GetItemData(row));
    logdesk::ReviewListEntry* entry = m_review.Entry(entryIndex);
    if (!entry || entry->removed) return;
    if (entry->stid == 0) {
        MessageBox(u"It is not permitted to bring up the Audit dialog for sonitrak_id 0.", nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int stid = entry->stid;
    // The kind of item the list reviews: the type its pick list was chosen for.
    const logdesk::SegmentType reviewedType = m_titling.Type();
    logdesk::ImportInfo info;
    const bool isImport = GetImportInfo(stid, info);
    // Imports can be audited only with an import or cleanup right, and only while titled
    // programming is reviewed.
    const bool auditableImport = (m_rights.EnableImportEdit || m_rights.EnableCleanupTitles) && reviewedType == logdesk::kSegmentProgrammingTitled;
    if (isImport && !auditableImport) {
        MessageBox(u"It is not permitted to bring up the Audit dialog for imports.", nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CAirPlayListDialog list(AirPlayLinks(), stid, entry->titleId, reviewedType, isImport, false);
    if (list.DoModal() != IDOK) return;
    logdesk::SegmentType segmentType = logdesk::kSegmentNone;
    int titleId = 0, isDR = 0;
    // The type and title are read again from the backend, since a retitle in the dialog changes
    // them.
    GetTitleIdAndType(stid, segmentType, titleId, isDR);
    // Looked up again because the dialog works through links that include m_review.
    entry = m_review.Entry(entryIndex);
    if (!entry || entry->removed) return;
    // A junk review covers recurring junk too.
    const bool stillReviewed = segmentType == reviewedType || (reviewedType == logdesk::kSegmentJunkReview && segmentType == logdesk::kSegmentJunk);
    const int shownRow = m_review.RowOfEntry(entryIndex);
    // The entry is kept but marked removed, and its row is deleted only when it is still shown.
    if (!stillReviewed) {
        m_review.MarkRemoved(entryIndex);
        if (shownRow >= 0) m_reviewList.DeleteItem(shownRow);
        return;
    }
    entry->titleId = titleId;
    // In junk-list mode only the title id is updated, and the field texts stay as they were.
    if (m_titling.JunkListMode()) return;
    // Each field is read again by its position from the current pick list, for the new title.
    for (std::size_t f = 0; f < entry->fieldValues.size(); ++f)
        entry->fieldValues[f] = m_titling.Current().GetElementFieldValue(titleId, static_cast<LONG>(f));
    m_review.RewriteRowFields(shownRow, *entry);
}

// Audit in the cleanup panel: the airplays of the selected title.
void CLogdeskDlg::AuditCleanupRow() {
    int row = -1;
    std::size_t index = 0;
    if (!m_cleanup.Selected(row, index)) return;
    // The cleanup audit opens by title and segment type rather than by item.
    CAirPlayListDialog list(AirPlayLinks(), m_cleanup.Entries()[index].titleId, m_cleanup.SegmentType());
    list.DoModal();
}

void CLogdeskDlg::OnMetaAudit() {
    logdesk::SwallowExceptions([&] {
        // Outside the review list no entry is taken and nothing opens.
        const logdesk::ReviewListEntry* entry = m_viewMode == logdesk::kViewModeReviewList ? m_review.SelectedEntry() : nullptr;
        if (!entry) return;
        const int metaTitleId = entry->metaTitleId;
        // The item's airplay is loaded before the meta-title dialog opens.
        LoadLongestAirplay(entry->stid, entry->titleId);
        RunMetaTitleDialog(metaTitleId);
        m_reviewList.SetFocus();
    });
}
