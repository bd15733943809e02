#pragma once
// CPickListDlg (dialog 101, "Select Song"): the reviewer confirms, finds or types the artist and
// title of the song in an airplay, may pick a child version and a format and write research
// notes, or ends the item as junk, a spot, skipped, skipped for the session or sent back. A
// prompt method opens it locked: only Keep and Change can be used until Change unlocks it.
#include <string>
#include <vector>

#include "FormatEntry.h"
#include "SongSearchDialog.h"
#include "atlwin.h"

namespace songchooser {

struct PickListInputs : SongDialogInputs {
    bool fieldEdit = false;  // EditElementFields: the song's own names are being edited
    bool enableSkipForSession = false;
    const std::vector<FormatEntry>* formats = nullptr;
    LONG formatId = 0;  // 0: no Format list
    std::string prompt;
    bool enableGoBack = false;
    bool promptMode = false;
    LONG audioTrackMapId = 0;
};

class CPickListDlg : public CAxDialogImpl<CPickListDlg>, public SongSearchDialog {
public:
    enum { IDD = IDD_PICKLIST };
    static constexpr int kClosed = 16;

    CPickListDlg(const WebServiceProxy& service, PickListInputs inputs);
    ~CPickListDlg() override = default;

    // Results after the run.
    LONG FormatId() const { return m_formatId; }
    LONG AudioTrackMapId() const { return m_audioTrackMapId; }
    const std::string& Note() const { return m_note; }
    bool NoteChanged() const { return m_noteChanged; }

    // OpenSongDialog: the titling switch, applied by the dialog's own button rule.
    void SetTitling(LONG enableTitling, LONG enableChange) override;

    BEGIN_MSG_MAP(CPickListDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    MESSAGE_HANDLER(kShowLastSong, OnShowLastSong)
    COMMAND_ID_HANDLER(IDOK, OnOK)
    COMMAND_ID_HANDLER(IDCANCEL, OnSkip)
    COMMAND_HANDLER(IDC_CODE, EN_CHANGE, OnLookupChange)
    COMMAND_HANDLER(IDC_CODE, EN_KILLFOCUS, OnKillFocusLookup)
    COMMAND_HANDLER(IDC_UPPER_NAME, EN_CHANGE, OnUpperNameChange)
    COMMAND_HANDLER(IDC_UPPER_NAME, EN_KILLFOCUS, OnUpperNameKillFocus)
    COMMAND_HANDLER(IDC_LOWER_NAME, EN_CHANGE, OnLowerNameChange)
    COMMAND_ID_HANDLER(IDC_JUNK, OnEnd)
    COMMAND_ID_HANDLER(IDC_SPOT, OnEnd)
    COMMAND_ID_HANDLER(IDC_ARTIST_CONTAINS, OnContains)
    COMMAND_ID_HANDLER(IDC_TITLE_CONTAINS, OnContains)
    COMMAND_ID_HANDLER(IDC_SHOW_ALL_TITLES, OnShowAllTitles)
    COMMAND_ID_HANDLER(IDC_SHOW_ALL_ARTISTS, OnShowAllArtists)
    COMMAND_ID_HANDLER(IDC_SKIP_FOR_SESSION, OnSkip)
    COMMAND_HANDLER(IDC_GO_BACK, BN_CLICKED, OnEnd)
    COMMAND_HANDLER(IDC_KEEP, BN_CLICKED, OnEnd)
    COMMAND_HANDLER(IDC_CHANGE, BN_CLICKED, OnChange)
    COMMAND_HANDLER(IDC_ADD_RESEARCH, BN_CLICKED, OnAddResearch)
    COMMAND_HANDLER(IDC_VERSIONS, BN_CLICKED, OnVersions)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnOK(WORD, WORD, HWND, BOOL&);
    LRESULT OnSkip(WORD, WORD id, HWND, BOOL&);
    LRESULT OnEnd(WORD, WORD id, HWND, BOOL&);
    LRESULT OnChange(WORD, WORD, HWND, BOOL&);
    LRESULT OnAddResearch(WORD, WORD, HWND, BOOL&);
    LRESULT OnVersions(WORD, WORD, HWND, BOOL&);

    HWND OpenWindow() const override { return m_hWnd; }
    void UpdateState() override;
    void AfterNameChange(bool byReviewer) override;
    void SetPromptMode(bool locked);
    void End(int code);
    void ReadFormatBack();
    void FillFormatList();
    // The OK rules; true when the dialog may end with 1.
    bool Accepts(const std::string& code);
    bool NamesChanged() const;

    bool LoadChildVersions(const std::string& artist, const std::string& title);
    bool LoadChildVersion(LONG id, ChildVersion& version);
    void ShowVersion(LONG id);
    bool LoadSongNote(const std::string& artist, const std::string& title);
    void SyncSongNote();

    PickListInputs m_pick;
    LONG m_formatId;
    LONG m_audioTrackMapId;
    bool m_promptMode;
    std::vector<ChildVersion> m_versions;
    std::string m_note, m_noteArtist, m_noteTitle;
    bool m_noteChanged = false;
};

}  // namespace songchooser
