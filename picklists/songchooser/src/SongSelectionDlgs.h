#pragma once
// The small dialogs the song pick-list dialogs open on top of themselves: the artist and title
// list (104), the child-version list (219) and the song notes (218). None calls the service.
#include <string>
#include <vector>

#include "SongDialogResources.h"
#include "atlwin.h"
#include "oleauto.h"
#include "picklists/common/NoteDlg.h"
#include "picklists/common/SelectionListDlg.h"

namespace songchooser {

// One column of a song result: kind 0 artist, 1 title; the caption already padded.
struct SongColumn {
    LONG kind = 0;
    std::string caption;
    std::vector<std::string> values;
};
// A song result: the artist column first, then the title column (or one column of names).
using SongResult = std::vector<SongColumn>;
inline std::size_t RowCount(const SongResult& result) { return result.empty() ? 0 : result[0].values.size(); }

struct ChildVersion {
    LONG AudioTrackMapID = 0;
    std::string ExactArtist, ExactTitle, Edition;
};

// The list's columns, built before the list dialog base that shows them.
struct SelectionColumnsHolder {
    std::vector<picklists::SelectionColumn> selectionColumns;
};

class CSelectArtistTitle : private SelectionColumnsHolder, public picklists::CSelectionListDlg<CSelectArtistTitle> {
public:
    enum { IDD = IDD_SELECT_ARTIST_TITLE, kListId = IDC_SELECTION_LIST };
    explicit CSelectArtistTitle(const SongResult& result);
};

class CSelectChildVersion : private SelectionColumnsHolder, public picklists::CSelectionListDlg<CSelectChildVersion> {
public:
    enum { IDD = IDD_SELECT_CHILD_VERSION, kListId = IDC_SELECTION_LIST };
    static constexpr bool kEqualColumns = true;
    static constexpr bool kButtonsFollowBottom = true;

    CSelectChildVersion(LONG currentId, const std::vector<ChildVersion>& versions);

    // After IDOK: the chosen version, or id 0 and empty texts after Clear.
    const ChildVersion& Chosen() const { return m_chosen; }

    BEGIN_MSG_MAP(CSelectChildVersion)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
    COMMAND_ID_HANDLER(IDOK, OnChoose)
    COMMAND_HANDLER(IDC_CLEAR_VERSION, BN_CLICKED, OnClear)
    if (CSelectionListDlg::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID)) return TRUE;
    END_MSG_MAP()

private:
    LRESULT OnInit(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChoose(WORD, WORD, HWND, BOOL&);
    LRESULT OnClear(WORD, WORD, HWND, BOOL&);

    LONG m_currentId;
    const std::vector<ChildVersion>& m_versions;
    ChildVersion m_chosen;
};

class CSongNotesDlg : public picklists::CNoteDlgImpl<CSongNotesDlg> {
public:
    enum { IDD = IDD_SONG_NOTES, kNoteId = IDC_NOTE, kSaveId = IDC_NOTE_SAVE };

    explicit CSongNotesDlg(const std::string& note);

    // After IDOK: the note as the field held it (CR LF line ends).
    std::string Note() const;
};

// The whole text of a window, UTF-8.
std::string WindowTextA(HWND window);

}  // namespace songchooser
