// One item or one meta title for review without a review setup: Ctrl+S asks for an item
// identifier and lists that item alone, Ctrl+T asks for a meta-title id and opens its dialog.
#include "WindowHelpers.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/mainwindow/AboutDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"

using logdesk::window::ReadInt;

void CLogdeskDlg::GetOneSonitrakIdForReview2(int stid, std::vector<logdesk::ReviewRow>& rows) {
    rows.clear();
    _ns1__get_one_sonitrakID_for_review2 request;
    logdesk::SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__get_one_sonitrakID_for_review2Response response;
    const int result = soap_call___ns1__get_one_sonitrakID_for_review2(g_pSoap, logdesk::window::Endpoint(), nullptr,
                                                                      &request, response);
    if (result != 0) logdesk::ThrowServiceCallError("Could not retrieve one sonitrak ID for review (2)", result);
    const auto dataRows = logdesk::service::ReadDataSetRows(
        response.get_one_sonitrakID_for_review2Result ? response.get_one_sonitrakID_for_review2Result->__any : nullptr);
    // Only the first row counts, and only when it names an item.
    if (dataRows.empty() || !dataRows[0].Find("sonitrak_id")) return;
    const logdesk::service::DataSetRow& dataRow = dataRows[0];
    logdesk::ReviewRow row;
    ReadInt(dataRow, "sonitrak_id", row.sonitrak_id);
    ReadInt(dataRow, "segment_type_id", row.segment_type_id);
    ReadInt(dataRow, "title_id", row.title_id);
    ReadInt(dataRow, "frequency", row.frequency);
    ReadInt(dataRow, "num_times_reviewed", row.num_times_reviewed);
    ReadInt(dataRow, "reviewed", row.reviewed);
    ReadInt(dataRow, "meta_title_id", row.meta_title_id);
    row.spot_import = dataRow.Text("spot_import").value_or(std::string()) == "true";
    ReadInt(dataRow, "IsDR", row.IsDR);
    rows.push_back(row);
}

void CLogdeskDlg::OnAccStidReview() {
    // Failures of the search are not shown: the prompt simply finds nothing.
    logdesk::SwallowExceptions([&] {
        CStidReviewDlg prompt(this);
        if (prompt.DoModal() != IDOK) return;
        const int stid = prompt.m_stid;
        std::vector<logdesk::ReviewRow> rows;
        GetOneSonitrakIdForReview2(stid, rows);
        CStringW text;
        if (rows.empty()) {
            text.Format(u"Sonitrak_id %d cannot be found.", stid);
            MessageBox(text.GetString(), nullptr, MB_OK);
            return;
        }
        const int segmentType = rows[0].segment_type_id;
        if (!SelectPickList(segmentType)) {
            // Any other type than one a pick list takes cannot be reviewed either.
            text.Format(segmentType == 21 ? u"Sonitrak_id %d is currently in use." : u"Sonitrak_id %d is invalid for this operation.",
                        stid);
            MessageBox(text.GetString(), nullptr, MB_OK);
            return;
        }
        m_viewMode = 2;
        m_reviewChoice.multimode = false;
        m_reviewChoice.verifyVerifier = false;
        m_reviewChoice.verifyAI = false;
        m_verifyVerifier = false;
        m_verifyVerifierSequence = 0;
        ClearReviewList();
        ShowReviewRows(rows);
        EnableAuditButton();
    });
}

void CLogdeskDlg::OnAccMetaTitleIDSelect() {
    logdesk::SwallowExceptions([&] {
        CMetaTitleIDSelectDlg prompt;
        if (prompt.DoModal() != IDOK) return;
        CMetaTitleDlg dialog(*this, prompt.m_metaTitleId, m_musicPickList.Get(), m_spotPickList.Get(),
                             m_rights.EnableCleanupTitles);
        dialog.DoModal();
    });
}
