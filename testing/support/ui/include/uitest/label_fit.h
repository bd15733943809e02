#pragma once
// Whether a dialog's text labels show their whole text in the boxes their template gives them,
// in the font the dialog is drawn with: a label that wraps past its height, or holds a word
// wider than its box, hides part of what a person must read.
#include <initializer_list>
#include <string>
#include <vector>

#include "winuser.h"

namespace uitest {

// One line per label of the dialogs (each made from its template in `module`) whose text does
// not fit its box: the dialog, the label's text and what it needs against what it has. Empty
// when all fit; a line saying so for a dialog that cannot be made.
std::vector<std::string> LabelsCutShort(HINSTANCE module, std::initializer_list<int> dialogIds);

// A text a dialog puts in one of its labels as it runs (a caption of another mode).
struct ShownText {
    int controlId;
    std::u16string text;
};
// The same for one dialog with those texts in its labels.
std::vector<std::string> LabelsCutShortShowing(HINSTANCE module, int dialogId, const std::vector<ShownText>& shown);

}  // namespace uitest
