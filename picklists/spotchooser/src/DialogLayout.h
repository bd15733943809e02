#pragma once
// The resizing helpers live with the other pick-list dialog code; the spot dialogs use them by name.
#include "picklists/common/DialogLayout.h"

namespace spotchooser {

using picklists::IsEmptyRect;
using picklists::KeepMinimumTrackSize;
using picklists::MoveChild;
using picklists::TakeClientSizeChange;

}  // namespace spotchooser
