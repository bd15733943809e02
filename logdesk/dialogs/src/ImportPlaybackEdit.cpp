// The import playback dialog's Edit button: another title through its own plug-in, the retitle
// with its productivity record, the song's track map, the spot's direct-response flag, the
// title's strings reloaded, and in title-strings mode the strings of the title itself.
#include <stdexcept>
#include <string>
#include <vector>

#include "comdef.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/backend/Call.h"
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/backend/ProductivityRecords.h"
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/session/ServiceSession.h"
#include "nfutil/com_error_text.h"
#include "objbase.h"
#include "utf.h"

namespace {

void ShowCallFailure(const logdesk::backend::ShownCallError& failure) {
    AfxMessageBox(platform::Utf8ToUtf16(failure.what()).c_str(), MB_ICONERROR);
}

int Ask(const char16_t* format, int value) {
    CStringW question;
    question.Format(format, value);
    return AfxMessageBox(static_cast<const char16_t*>(question), MB_ICONQUESTION | MB_OKCANCEL);
}

}  // namespace

void CImportPlayback::OnEdit() {
    // One edit at a time: the dialog's plug-in is inside the first until it returns.
    logdesk::OneAtATime(m_editing, [&] {
        // The plug-in's dialogs stand in front of this one while it edits.
        const logdesk::HeldWhileActing held(m_hWnd);
        // A failure leaves the edit where it was and says why.
        try {
            if (m_titleStringsMode)
                EditTitleStrings();
            else
                EditTitle();
        } catch (const _com_error& error) {
            ::MessageBoxW(m_hWnd, nfutil::ComErrorText(error), nullptr, MB_ICONERROR);
        } catch (const std::exception& error) {
            ::MessageBoxW(m_hWnd, platform::Utf8ToUtf16(error.what()).c_str(), nullptr, MB_ICONERROR);
        }
    });
    // After a write the dialog can only be closed with OK, so that its opener hears of it: a
    // disabled Cancel also holds Escape and the close box, hidden as it is in title-strings mode.
    if (m_changed || m_drWritten) ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

void CImportPlayback::EditTitleStrings() {
    // Held for the call: the plug-in outlives anything done to the dialog's reference meanwhile.
    const ISonitrakPickListPtr held = m_pickList;
    ISonitrakPickList* pickList = held;
    if (!pickList) _com_issue_error(E_POINTER);
    const int titleId = GetTitleID();
    if (Ask(u"Are you sure you want to change the strings for TitleID %d for ALL fingerprints using this TitleID?",
            titleId) != IDOK)
        return;
    LONG result = 0;
    if (const HRESULT hr = pickList->EditElementFields(titleId, &result); FAILED(hr))
        _com_issue_errorex(hr, pickList, IID_ISonitrakPickList);
    if (result == -1) return;
    m_changed = true;
    ReloadTitleFields(m_info.segment_type_id, titleId);
    ShowFields();
}

void CImportPlayback::EditTitle() {
    const ISonitrakPickListPtr held = m_pickList;
    ISonitrakPickList* pickList = held;
    if (!pickList) _com_issue_error(E_POINTER);
    const auto check = [&](HRESULT hr) {
        if (FAILED(hr)) _com_issue_errorex(hr, pickList, IID_ISonitrakPickList);
    };
    const int stid = m_info.sonitrak_id;
    const bool song = m_info.segment_type_id == logdesk::kSegmentProgrammingTitled;
    const int oldTitle = song ? m_info.song_songID : m_info.spot_accountID;
    const logdesk::SegmentType oldType = song ? logdesk::kSegmentProgrammingTitled : logdesk::kSegmentSpotTitled;
    int trackMap = 0;
    if (song) {
        trackMap = logdesk::backend::GetAudioTrackMapIdForSonitrakId(stid, "GetAudioTrackMapIDForSonitrakID failed");
        check(pickList->put_AudioTrackMapID(trackMap));
    } else {
        check(pickList->put_IsDR(m_info.IsDR != 0 ? 1 : 0));
    }
    LONG action = PickListOtherEnd, newTitle = 0;
    check(pickList->EditElement(oldTitle, &action, &newTitle));
    if (!song) {
        VARIANT_BOOL flag = 0;
        check(pickList->get_IsDR(&flag));
        const int isDR = static_cast<SHORT>(flag);  // true reads as -1
        if (isDR != m_info.IsDR) {
            m_info.IsDR = isDR;
            if (SetIsDR(stid, isDR)) m_drWritten = true;
        }
    }
    // Only a full title of either kind retitles the import.
    const logdesk::SegmentType newType = action == PickListSpotTitled    ? logdesk::kSegmentSpotTitled
                                         : action == PickListMusicTitled ? logdesk::kSegmentProgrammingTitled
                                                                         : logdesk::kSegmentNone;
    if (newType == logdesk::kSegmentNone || newType != oldType || newTitle == oldTitle) return;
    if (Ask(u"Are you sure you want to change the data for sonitrak_id %d?", m_stid) != IDOK) return;
    if (m_recordRetitle && !RetitleWithProductivity(stid, oldTitle, oldType, newTitle, newType)) return;
    m_changed = true;
    if (song) {
        LONG chosenMap = 0;
        check(pickList->get_AudioTrackMapID(&chosenMap));
        check(pickList->put_AudioTrackMapID(0));
        if (chosenMap != trackMap) {
            logdesk::backend::SetAudioTrackMapIdForSonitrakId(stid, chosenMap, "SetAudioTrackMapIDForSonitrakID failed");
            m_info.song_AudioTrackMapID = chosenMap;
        }
    }
    ReloadTitleFields(newType, newTitle);
    ShowFields();
}

bool CImportPlayback::RetitleWithProductivity(int stid, int oldTitle, logdesk::SegmentType oldType, int newTitle,
                                              logdesk::SegmentType newType) {
    const std::string application = platform::Utf16ToUtf8(m_applicationName);
    try {
        logdesk::backend::RetitleSonitrakId5(stid, newTitle, newType, m_userId, "retitle_sonitrak_id5 failed");
    } catch (const logdesk::backend::ShownCallError& failure) {
        // Nothing was retitled: no productivity is recorded for it and the edit ends.
        ShowCallFailure(failure);
        return false;
    }
    logdesk::ProductivityRecord record;
    record.start_time = COleDateTime::GetCurrentTime();
    record.end_time = COleDateTime::GetCurrentTime();
    record.sonitrak_id = stid;
    record.new_segment_type_id = newType;
    record.new_title_id = newTitle;
    record.old_segment_type_id = oldType;
    record.old_title_id = oldTitle;
    // A new title of an import counts as new field values too.
    record.change_info = (newType != oldType ? logdesk::kChangeType : 0) |
                         (newTitle != oldTitle ? logdesk::kChangeTitle | logdesk::kChangeFields : 0);
    try {
        logdesk::backend::InsertProductivityItem5(record, m_userId, 0, application, "Insert productivity item (5) failed");
    } catch (const logdesk::backend::ShownCallError& failure) {
        ShowCallFailure(failure);
    }
    return true;
}

bool CImportPlayback::SetIsDR(int stid, int value) {
    try {
        logdesk::backend::SetIsDRForSonitrakIdWithProductivity(stid, value, m_userId, platform::Utf16ToUtf8(m_applicationName),
                                                               "SetIsDRForSonitrakIDWithProductivity failed");
        return true;
    } catch (const logdesk::backend::ShownCallError& failure) {
        ShowCallFailure(failure);
        return false;
    }
}

void CImportPlayback::ReloadTitleFields(logdesk::SegmentType segmentType, int titleId) {
    m_info.segment_type_id = segmentType;
    ISonitrakPickList* pickList = m_pickList;
    if (!pickList) return;
    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    const HRESULT hr = pickList->GetAllFieldsOfOneElement(titleId, &count, &names, &values);
    std::vector<std::u16string> read;
    const auto free = [&](BSTR* strings) {
        if (!strings) return;
        for (LONG i = 0; i < count; ++i) ::SysFreeString(strings[i]);
        ::CoTaskMemFree(strings);
    };
    if (FAILED(hr) || count < 0) count = 0;  // a negative count frees no strings
    if (SUCCEEDED(hr) && count > 0 && values) {
        for (LONG i = 0; i < count; ++i) read.emplace_back(values[i] ? values[i] : u"");
    }
    if (SUCCEEDED(hr)) {
        free(names);
        free(values);
    }
    // Fewer values than the layout takes count as not loaded.
    const size_t needed = segmentType == logdesk::kSegmentProgrammingTitled ? 2 : 3;
    if (FAILED(hr) || read.size() < needed) {
        LONG fields = 0;
        if (const HRESULT counted = pickList->GetElementFieldCount(0, &fields); FAILED(counted))
            _com_issue_errorex(counted, pickList, IID_ISonitrakPickList);
        for (LONG i = 0; i < fields; ++i) {
            BSTR name = nullptr;
            pickList->GetElementFieldName(0, i, &name);
            ::SysFreeString(name);
        }
        return;
    }
    if (segmentType == logdesk::kSegmentProgrammingTitled) {
        m_info.segment_type_text = u"Known Programming";
        m_info.song_songID = titleId;
        m_info.song_artistName = read[0].c_str();
        m_info.song_titleName = read[1].c_str();
    } else if (segmentType == logdesk::kSegmentSpotTitled) {
        m_info.segment_type_text = u"Known Spot";
        m_info.spot_accountID = titleId;
        m_info.spot_accountName = read[0].c_str();
        m_info.spot_parentName = read[1].c_str();
        m_info.spot_className = read[2].c_str();
    } else {
        return;
    }
    m_info.titler_id = m_userId;
    m_info.titler = g_bstrUserName;
}
