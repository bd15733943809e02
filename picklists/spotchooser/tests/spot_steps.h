#pragma once
// Steps for the spot dialogs' tests: the shared modal steps, and the spot dialogs' own title edits.
#include <functional>
#include <string>

#include "uitest/modal_steps.h"

namespace spotdlgtest {

using uitest::Active;
using uitest::ClickColumnHeader;
using uitest::Item;
using uitest::kLeftOpen;
using uitest::Press;
using uitest::RunModal;

// Writes a spot dialog's account, parent and class edits (203, 204, 205) with AutoMatch (209)
// off, so the texts stay as given.
inline std::function<void()> EnterTitle(std::u16string a, std::u16string p, std::u16string c) {
    return [a, p, c] {
        CheckDlgButton(Active(), 209, BST_UNCHECKED);
        SetWindowTextW(Item(203), a.c_str());
        SetWindowTextW(Item(204), p.c_str());
        SetWindowTextW(Item(205), c.c_str());
    };
}

}  // namespace spotdlgtest
