#include "SongSelectionDlgs.h"

#include "picklists/common/DialogText.h"
#include "utf.h"

namespace songchooser {
namespace {

std::vector<picklists::SelectionColumn> SelectionColumns(const SongResult& result) {
    std::vector<picklists::SelectionColumn> columns;
    for (const SongColumn& column : result) {
        picklists::SelectionColumn shown{column.kind, platform::Utf8ToUtf16(column.caption), {}};
        shown.values.reserve(column.values.size());
        for (const std::string& value : column.values) shown.values.push_back(platform::Utf8ToUtf16(value));
        columns.push_back(std::move(shown));
    }
    return columns;
}

std::vector<picklists::SelectionColumn> VersionColumns(const std::vector<ChildVersion>& versions) {
    std::vector<picklists::SelectionColumn> columns = {{0, u"ExactArtist", {}}, {1, u"ExactTitle", {}}, {2, u"Edition", {}}};
    for (const ChildVersion& version : versions) {
        columns[0].values.push_back(platform::Utf8ToUtf16(version.ExactArtist));
        columns[1].values.push_back(platform::Utf8ToUtf16(version.ExactTitle));
        columns[2].values.push_back(platform::Utf8ToUtf16(version.Edition));
    }
    return columns;
}

}  // namespace

std::string WindowTextA(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int got = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return platform::Utf16ToUtf8(text);
}

CSelectArtistTitle::CSelectArtistTitle(const SongResult& result)
    : SelectionColumnsHolder{SelectionColumns(result)}, CSelectionListDlg(selectionColumns) {}

CSelectChildVersion::CSelectChildVersion(LONG currentId, const std::vector<ChildVersion>& versions)
    : SelectionColumnsHolder{VersionColumns(versions)},
      CSelectionListDlg(selectionColumns),
      m_currentId(currentId),
      m_versions(versions) {}

LRESULT CSelectChildVersion::OnInit(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    LRESULT result = OnInitDialog(message, wParam, lParam, handled);
    ::EnableWindow(GetDlgItem(IDC_CLEAR_VERSION), m_currentId != 0);
    return result;
}

LRESULT CSelectChildVersion::OnChoose(WORD, WORD, HWND, BOOL&) {
    const int item = picklists::FirstSelectedItem(List());
    const auto row = static_cast<std::size_t>(item < 0 ? 0 : picklists::ListItemData(List(), item));
    if (row < m_versions.size()) m_chosen = m_versions[row];
    EndDialog(IDOK);
    return 0;
}

LRESULT CSelectChildVersion::OnClear(WORD, WORD, HWND, BOOL&) {
    m_chosen = ChildVersion{};
    EndDialog(IDOK);
    return 0;
}

LRESULT CSongNotesDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HWND edit = GetDlgItem(IDC_NOTE);
    ::SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    ::SetWindowTextW(edit, picklists::NoteForEdit(platform::Utf8ToUtf16(m_note)).c_str());
    GetClientRect(&m_previousClient);
    m_initialised = true;
    return TRUE;  // the system's default focus
}

LRESULT CSongNotesDlg::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
    picklists::KeepMinimumTrackSize(m_hWnd, m_firstWindowRect, *reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

LRESULT CSongNotesDlg::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    if (!m_initialised) return 0;
    int dx = 0, dy = 0;
    if (picklists::TakeClientSizeChange(m_hWnd, m_previousClient, dx, dy)) {
        picklists::MoveChild(m_hWnd, GetDlgItem(IDC_NOTE_SAVE), dx, 0, 0);
        picklists::MoveChild(m_hWnd, GetDlgItem(IDCANCEL), dx, 0, 0);
        picklists::MoveChild(m_hWnd, GetDlgItem(IDC_NOTE), 0, dx, dy);
    }
    return 0;
}

LRESULT CSongNotesDlg::OnSave(WORD, WORD, HWND, BOOL&) {
    m_note = WindowTextA(GetDlgItem(IDC_NOTE));
    EndDialog(IDOK);
    return 0;
}

LRESULT CSongNotesDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
    EndDialog(IDCANCEL);
    return 0;
}

}  // namespace songchooser
