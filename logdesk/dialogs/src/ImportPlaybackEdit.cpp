// The import playback dialog's Edit button: another title through its own plug-in, the retitle
// with its productivity record, the song's track map, the spot's direct-response flag, the
// title's strings reloaded, and in title-strings mode the strings of the title itself.
#include <stdexcept>
#include <string>
#include <vector>

#include "comdef.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "nfutil/com_error_text.h"
#include "objbase.h"
#include "utf.h"

namespace {

std::string RequestTime(const COleDateTime& time) { return platform::Utf16ToUtf8(time.Format("%m/%d/%Y %H:%M:%S")); }

void ShowCallFailure(const char* words, int code) {
    const std::string text = logdesk::ServiceCallShownText(words, code, static_cast<const char*>(g_bstrEndpoint));
    AfxMessageBox(platform::Utf8ToUtf16(text).c_str(), MB_ICONERROR);
}

int Ask(const char16_t* format, int value) {
    CStringW question;
    question.Format(format, value);
    return AfxMessageBox(static_cast<const char16_t*>(question), MB_ICONQUESTION | MB_OKCANCEL);
}

}  // namespace

void CImportPlayback::OnEdit() {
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
    // After a change the dialog can only be closed with OK.
    if (!m_titleStringsMode && m_changed) ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

void CImportPlayback::EditTitleStrings() {
    ISonitrakPickList* pickList = m_pickList;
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
    ISonitrakPickList* pickList = m_pickList;
    if (!pickList) _com_issue_error(E_POINTER);
    const auto check = [&](HRESULT hr) {
        if (FAILED(hr)) _com_issue_errorex(hr, pickList, IID_ISonitrakPickList);
    };
    const int stid = m_info.sonitrak_id;
    const bool song = m_info.segment_type_id == logdesk::kSegmentProgrammingTitled;
    const int oldTitle = song ? m_info.song_songID : m_info.spot_accountID;
    const int oldType = song ? logdesk::kSegmentProgrammingTitled : logdesk::kSegmentSpotTitled;
    int trackMap = 0;
    if (song) {
        _ns1__GetAudioTrackMapIDForSonitrakID request;
        logdesk::SetCredentials(request);
        request.sonitrakID = stid;
        _ns1__GetAudioTrackMapIDForSonitrakIDResponse response;
        const int code = soap_call___ns1__GetAudioTrackMapIDForSonitrakID(g_pSoap, g_bstrEndpoint, nullptr, &request, response);
        if (code != 0) logdesk::ThrowServiceCallError("GetAudioTrackMapIDForSonitrakID failed", code);
        trackMap = response.GetAudioTrackMapIDForSonitrakIDResult;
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
            SetIsDR(stid, isDR);
        }
    }
    // Only a full title of either kind retitles the import.
    const int newType = action == PickListSpotTitled    ? logdesk::kSegmentSpotTitled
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
            _ns1__SetAudioTrackMapIDForSonitrakID request;
            logdesk::SetCredentials(request);
            request.sonitrakID = stid;
            request.audioTrackMapID = chosenMap;
            _ns1__SetAudioTrackMapIDForSonitrakIDResponse response;
            const int code = soap_call___ns1__SetAudioTrackMapIDForSonitrakID(g_pSoap, g_bstrEndpoint, nullptr, &request, response);
            if (code != 0) logdesk::ThrowServiceCallError("SetAudioTrackMapIDForSonitrakID failed", code);
            m_info.song_AudioTrackMapID = chosenMap;
        }
    }
    ReloadTitleFields(newType, newTitle);
    ShowFields();
}

bool CImportPlayback::RetitleWithProductivity(int stid, int oldTitle, int oldType, int newTitle, int newType) {
    _ns1__retitle_sonitrak_id5 retitle;
    logdesk::SetCredentials(retitle);
    retitle.sonitrak_id = stid;
    retitle.title_id = newTitle;
    retitle.segment_type = newType;
    retitle.user_id = m_userId;
    retitle.newFormatID = 0;
    _ns1__retitle_sonitrak_id5Response retitled;
    if (const int code = soap_call___ns1__retitle_sonitrak_id5(g_pSoap, g_bstrEndpoint, nullptr, &retitle, retitled)) {
        // Nothing was retitled: no productivity is recorded for it and the edit ends.
        ShowCallFailure("retitle_sonitrak_id5 failed", code);
        return false;
    }
    const std::string start = RequestTime(COleDateTime::GetCurrentTime());
    const std::string end = RequestTime(COleDateTime::GetCurrentTime());
    const std::string zero = RequestTime(COleDateTime(0.0));
    const std::string application = platform::Utf16ToUtf8(m_applicationName);
    _ns1__insert_productivity_item5 record;
    logdesk::SetCredentials(record);
    record.user_id = m_userId;
    record.start_time_string = const_cast<char*>(start.c_str());
    record.end_time_string = const_cast<char*>(end.c_str());
    record.sonitrak_id = stid;
    record.new_segment_type_id = newType;
    record.new_title_id = newTitle;
    record.application_name = const_cast<char*>(application.c_str());
    record.set_reviewed = 0;
    record.processed_station_id = 0;
    record.old_segment_type_id = oldType;
    record.old_title_id = oldTitle;
    // A new title of an import counts as new field values too.
    record.change_info = (newType != oldType ? logdesk::kChangeType : 0) |
                         (newTitle != oldTitle ? logdesk::kChangeTitle | logdesk::kChangeFields : 0);
    record.audio_station_id = 0;
    record.old_audio_start_time_string = const_cast<char*>(zero.c_str());
    record.old_audio_end_time_string = const_cast<char*>(zero.c_str());
    record.new_audio_start_time_string = const_cast<char*>(zero.c_str());
    record.new_audio_end_time_string = const_cast<char*>(zero.c_str());
    record.changed_sonitrak_id = 0;
    record.VerifyVerifierSequence = 0;
    record.old_review_status = 0;
    record.new_review_status = 0;
    int code = soap_send___ns1__insert_productivity_item5(g_pSoap, g_bstrEndpoint, nullptr, &record);
    if (code == 0) code = logdesk::service::ReceiveEmptyResponse(g_pSoap);
    if (code != 0) ShowCallFailure("Insert productivity item (5) failed", code);
    return true;
}

void CImportPlayback::SetIsDR(int stid, int value) {
    const std::string now = RequestTime(COleDateTime::GetCurrentTime());
    const std::string application = platform::Utf16ToUtf8(m_applicationName);
    _ns1__SetIsDRForSonitrakIDWithProductivity request;
    logdesk::SetCredentials(request);
    request.sonitrakID = stid;
    request.isDR = value;
    request.user_id = m_userId;
    request.dtStartProcessStr = const_cast<char*>(now.c_str());
    request.dtEndProcessStr = const_cast<char*>(now.c_str());
    request.application_name = const_cast<char*>(application.c_str());
    _ns1__SetIsDRForSonitrakIDWithProductivityResponse response;
    if (const int code = soap_call___ns1__SetIsDRForSonitrakIDWithProductivity(g_pSoap, g_bstrEndpoint, nullptr, &request,
                                                                               response))
        ShowCallFailure("SetIsDRForSonitrakIDWithProductivity failed", code);
}

void CImportPlayback::ReloadTitleFields(int segmentType, int titleId) {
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
