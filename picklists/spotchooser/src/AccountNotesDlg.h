#pragma once
// CAccountNotesDlg: shows and edits the research note of the account being titled. The note is
// saved by the plug-in only when the pick list ends with OK; Save here only hands it back.
#include <string>

#include "DialogResources.h"
#include "picklists/common/NoteDlg.h"

namespace spotchooser {

class CAccountNotesDlg : public picklists::CNoteDlgImpl<CAccountNotesDlg> {
public:
    enum { IDD = IDD_ACCOUNT_NOTES, kNoteId = IDC_NOTES_EDIT, kSaveId = IDC_NOTES_SAVE };

    using CNoteDlgImpl::CNoteDlgImpl;

    const std::u16string& Note() const { return NoteText(); }
};

}  // namespace spotchooser
