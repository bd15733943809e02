/*
 * Turns song results and child-version lists into the UTF-16 columns of the shared selection list,
 * and converts the notes text between UTF-8 and UTF-16. Each list dialog fills its columns in the
 * SelectionColumnsHolder base before the list base is built on them. The child-version dialog
 * keeps a reference to the caller's versions and maps the picked row back to one of them.
 */
#include "SongSelectionDlgs.h"

#include "picklists/common/DialogText.h"
#include "utf.h"

namespace songchooser {
namespace {

// Each column keeps its kind and caption, and its values are converted in order, so row i lines up
// across all the columns.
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

// Three fixed columns with kinds 0, 1 and 2, one row per version in vector order, so a row index
// is also an index into the versions.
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

std::string WindowTextA(HWND window) { return platform::Utf16ToUtf8(picklists::WindowText(window)); }

// The holder base is listed first, so it is built first and the list base gets an already filled
// vector.
CSelectArtistTitle::CSelectArtistTitle(const SongResult& result)
    : SelectionColumnsHolder{SelectionColumns(result)}, CSelectionListDlg(selectionColumns) {}

CSelectChildVersion::CSelectChildVersion(LONG currentId, const std::vector<ChildVersion>& versions)
    : SelectionColumnsHolder{VersionColumns(versions)},
      CSelectionListDlg(selectionColumns),
      m_currentId(currentId),
      m_versions(versions) {}

// The list base initialises first; Clear is then enabled only when there is a current version (id
// not 0).
LRESULT CSelectChildVersion::OnInit(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    LRESULT result = OnInitDialog(message, wParam, lParam, handled);
    ::EnableWindow(GetDlgItem(IDC_CLEAR_VERSION), m_currentId != 0);
    return result;
}

LRESULT CSelectChildVersion::OnChoose(WORD, WORD, HWND, BOOL&) {
    const int item = picklists::FirstSelectedItem(List());
    // With nothing selected, row 0 is used; otherwise the item's data is the version index. For
    // example, data 2 with three versions picks m_versions[2]. An index out of range leaves
    // m_chosen unchanged, yet the dialog still ends with IDOK.
    const auto row = static_cast<std::size_t>(item < 0 ? 0 : picklists::ListItemData(List(), item));
    if (row < m_versions.size()) m_chosen = m_versions[row];
    EndDialog(IDOK);
    return 0;
}

LRESULT CSelectChildVersion::OnClear(WORD, WORD, HWND, BOOL&) {
    // Clear also ends with IDOK, so the caller tells it apart from a choice by the chosen id being
    // 0.
    m_chosen = ChildVersion{};
    EndDialog(IDOK);
    return 0;
}

CSongNotesDlg::CSongNotesDlg(const std::string& note) : CNoteDlgImpl(platform::Utf8ToUtf16(note), true) {}

std::string CSongNotesDlg::Note() const { return platform::Utf16ToUtf8(NoteText()); }

}  // namespace songchooser
