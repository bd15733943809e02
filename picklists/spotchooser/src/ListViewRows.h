#pragma once
// The list helpers live with the other pick-list dialog code; the spot dialogs use them by name.
#include "picklists/common/ListViewRows.h"

namespace spotchooser {

using picklists::AddListColumn;
using picklists::AppendListRow;
using picklists::CompareCodeUnits;
using picklists::FirstSelectedItem;
using picklists::ListCellText;
using picklists::ListColumnWidth;
using picklists::ListItemCount;
using picklists::ListItemData;
using picklists::ListStringWidth;
using picklists::SelectListItem;
using picklists::SetListColumnWidth;

}  // namespace spotchooser
