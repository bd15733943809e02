/*
 * Setup steps the spot dialogs call while opening: title edit limits and labels, the configurable
 * music caption, a bold status font, the keyboard hook and the earlier window position.
 */
#include "SpotDialogSetup.h"

#include "DialogResources.h"
#include "picklists/common/ResultReaders.h"
#include "wingdi.h"

namespace spotchooser {

void SetUpTitleEdits(HWND dialog, const LONG limits[3], const std::u16string captions[3]) {
    constexpr int edits[3] = {IDC_ACCOUNT, IDC_PARENT, IDC_CLASS};
    constexpr int labels[3] = {IDC_ACCOUNT_LABEL, IDC_PARENT_LABEL, IDC_CLASS_LABEL};
    for (int i = 0; i < 3; ++i) {
        ::SendMessageW(::GetDlgItem(dialog, edits[i]), EM_LIMITTEXT, static_cast<WPARAM>(limits[i]), 0);
        ::SetDlgItemTextW(dialog, labels[i], captions[i].c_str());
    }
}

void ApplyMusicCaption(HWND dialog, WebServiceProxy& service) {
    try {
        // A missing or empty configuration value keeps the current caption, and so does any
        // exception from the service.
        const _bstr_t name = picklists::FirstValue(service.GetConfigurationVariable(_bstr_t(u"spot_picklist_music_button_name")));
        if (name.length()) ::SetDlgItemTextW(dialog, IDC_MUSIC, static_cast<const WCHAR*>(name));
    } catch (...) {
        // The caption stays "&Music".
    }
}

// Returns a bold copy of the dialog font, which the caller owns and must delete; null when the
// dialog has no font.
HFONT SetBoldFont(HWND dialog, int control) {
    LOGFONTW font{};
    HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (!dialogFont || !GetObjectW(dialogFont, sizeof font, &font)) return nullptr;
    font.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectW(&font);
    ::SendMessageW(::GetDlgItem(dialog, control), WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    return bold;
}

std::unique_ptr<picklists::PickListKeyboardHook> InstallPlaybackHook(HWND dialog) {
    // The hook is made with the dialog's parent and the dialog, and watches the look-for box and
    // the three title edits.
    return std::make_unique<picklists::PickListKeyboardHook>(
        ::GetParent(dialog), dialog,
        std::initializer_list<HWND>{::GetDlgItem(dialog, IDC_LOOK_FOR), ::GetDlgItem(dialog, IDC_ACCOUNT),
                                    ::GetDlgItem(dialog, IDC_PARENT), ::GetDlgItem(dialog, IDC_CLASS)});
}

void MoveToPreviousPlace(HWND dialog, const LONG rect[4]) {
    const RECT r{rect[0], rect[1], rect[2], rect[3]};
    // A zero width or height means no stored place; otherwise only the position changes and the
    // current size is kept.
    if (r.right == r.left || r.bottom == r.top) return;
    RECT now;
    ::GetWindowRect(dialog, &now);
    ::MoveWindow(dialog, r.left, r.top, now.right - now.left, now.bottom - now.top, TRUE);
}

}  // namespace spotchooser
