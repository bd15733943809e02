#pragma once
// The import playback dialog: plays an imported item's audio through its own Netlisten player,
// shows the item's imported-item record as 20 label/value pairs in a music or spot layout, takes
// the playback keys and the pick-list hook's messages, and enables OK once the audio was heard.

#include <exception>
#include <string>

#include "afxwin.h"
#include "comip.h"
#include "logdesk/dialogs/BusyMark.h"
#include "logdesk/model/Records.h"
#include "media/netlisten.h"
#include "picklist/picklist.h"

#define IDD_IMPORT_PLAYBACK 149
#define IDC_IMPORT_EDIT 1042
#define IDC_IMPORT_DURATION 1129
#define IDC_IMPORT_POSITION 1123
#define IDC_IMPORT_FIRST_VALUE 1081
#define IDC_IMPORT_FIRST_LABEL 1103
#define IDT_IMPORT_POSITION 101

_COM_SMARTPTR_TYPEDEF(ISonitrakNetlisten, IID_ISonitrakNetlisten);
_COM_SMARTPTR_TYPEDEF(ISonitrakPickList, IID_ISonitrakPickList);

class CImportPlayback : public CDialog {
public:
    static constexpr int kPairs = 20;

    CImportPlayback(int stid, const logdesk::ImportInfo& info, bool showPickList, int userId,
                    const std::u16string& applicationName, bool recordRetitle, bool titleStringsMode, CWnd* parent);
    ~CImportPlayback() override;

    // A failure of the initialisation (the audio fetch, the player, the plug-in) closes the
    // dialog, releases what it held and is raised again from here.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int GetTitleID() const;
    int GetIsDR() const;
    bool IsChanged() const { return m_changed; }
    bool IsHeard() const { return m_heard; }
    double Duration() const { return m_duration; }

    // Playback actions; each does nothing without a player.
    void Play();
    void Pause();
    void Skip(int seconds);
    void GoToStart();
    void GoToEnd();
    void CopyToClipboard();

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnEdit();
    afx_msg LRESULT OnMsgPlay(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgPause(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgSkip(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnMsgBeep(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoToStart(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgGoToEnd(WPARAM, LPARAM);
    afx_msg LRESULT OnMsgPickListKeyPress(WPARAM, LPARAM) { return 0; }
    afx_msg LRESULT OnMsgCopyClipboard(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void Initialise();
    void LoadAudio();
    void CreatePickList();
    void ShowFields();
    void ShowPair(int pair, const char16_t* label, const std::u16string& value);
    void HidePair(int pair);
    void EditTitleStrings();
    void EditTitle();
    bool RetitleWithProductivity(int stid, int oldTitle, logdesk::SegmentType oldType, int newTitle,
                                 logdesk::SegmentType newType);
    bool SetIsDR(int stid, int value);
    void ReloadTitleFields(logdesk::SegmentType segmentType, int titleId);
    void Close(int result);
    // The player failed or refused: the item is taken as one without audio from now on.
    void GiveUpPlayer(const _com_error& error);
    void StopAndRelease();
    void ReleasePlayer();

    int m_stid;
    logdesk::ImportInfo m_info;
    bool m_showPickList;
    int m_userId;
    std::u16string m_applicationName;
    bool m_recordRetitle;
    bool m_titleStringsMode;
    ISonitrakNetlistenPtr m_player;
    double m_duration = 0;
    bool m_timerArmed = false;
    ISonitrakPickListPtr m_pickList;
    bool m_heard = false;
    bool m_changed = false;
    // A direct-response flag reached the back end: like an applied change, it holds Cancel.
    bool m_drWritten = false;
    bool m_playerFailureShown = false;
    logdesk::BusyMark m_editing;  // an edit runs inside the plug-in: the dialog neither closes nor edits again
    HACCEL m_accelerators = nullptr;
    std::exception_ptr m_initFailure;
};
