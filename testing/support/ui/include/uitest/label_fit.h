#pragma once
// Whether a dialog's text labels show their whole text in the boxes their template gives them,
// in the font the dialog is drawn with: a label that wraps past its height, or holds a word
// wider than its box, hides part of what a person must read.
#include <string>
#include <vector>

#include "winuser.h"

namespace uitest {

// One line per label of the dialog (made from its template in `module`) whose text does not
// fit its box: the dialog, the label's text and what it needs against what it has. Empty when
// all fit; a line saying so when the dialog cannot be made.
std::vector<std::string> LabelsCutShort(HINSTANCE module, int dialogId);

}  // namespace uitest
