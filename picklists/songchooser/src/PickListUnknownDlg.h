#pragma once
// CPickListUnknownDlg (dialog 105, "Select Song"): names the song behind an unknown airplay by
// its code, by typed names with AutoMatch or by a search, and ends with OK (with or without a
// fingerprint), Junk, Spot or Skip. It only reads from the service.
#include "SongSearchDialog.h"
#include "atlwin.h"

namespace songchooser {

struct UnknownInputs : SongDialogInputs {
    bool option = false;  // the caller's flag, kept and not used
    bool promptOnJunking = false;
};

class CPickListUnknownDlg : public CAxDialogImpl<CPickListUnknownDlg>, public SongSearchDialog {
public:
    enum { IDD = IDD_PICKLIST_UNKNOWN };
    static constexpr int kClosed = 16;

    CPickListUnknownDlg(const WebServiceProxy& service, UnknownInputs inputs);
    ~CPickListUnknownDlg() override = default;

    bool CreateFingerprint() const { return m_createFingerprint; }

    void SetTitling(LONG enableTitling, LONG enableChange) override;

    BEGIN_MSG_MAP(CPickListUnknownDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(kShowLastSong, OnShowLastSong)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnEnd)
    COMMAND_HANDLER(IDC_CODE, EN_CHANGE, OnLookupChange)
    COMMAND_HANDLER(IDC_CODE, EN_KILLFOCUS, OnKillFocusLookup)
    COMMAND_HANDLER(IDC_UPPER_NAME, EN_CHANGE, OnUpperNameChange)
    COMMAND_HANDLER(IDC_UPPER_NAME, EN_KILLFOCUS, OnUpperNameKillFocus)
    COMMAND_HANDLER(IDC_LOWER_NAME, EN_CHANGE, OnLowerNameChange)
    COMMAND_ID_HANDLER(IDC_JUNK, OnJunk)
    COMMAND_ID_HANDLER(IDC_SPOT, OnEnd)
    COMMAND_ID_HANDLER(IDC_ARTIST_CONTAINS, OnContains)
    COMMAND_ID_HANDLER(IDC_TITLE_CONTAINS, OnContains)
    COMMAND_ID_HANDLER(IDC_SHOW_ALL_TITLES, OnShowAllTitles)
    COMMAND_ID_HANDLER(IDC_SHOW_ALL_ARTISTS, OnShowAllArtists)
    COMMAND_HANDLER(IDC_OK_CREATE_FP, BN_CLICKED, OnOK)
    COMMAND_HANDLER(IDC_OK_WITHOUT_FP, BN_CLICKED, OnOK)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnOK(WORD, WORD id, HWND, BOOL&);
    LRESULT OnJunk(WORD, WORD, HWND, BOOL&);
    LRESULT OnEnd(WORD, WORD id, HWND, BOOL&);

    HWND OpenWindow() const override { return m_hWnd; }
    void UpdateState() override;
    void End(int code);
    bool Accepts(const std::string& code);

    UnknownInputs m_unknown;
    bool m_createFingerprint = false;
};

}  // namespace songchooser
