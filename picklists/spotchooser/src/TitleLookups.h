#pragma once
// The service look-ups both spot dialogs make while the reviewer types: the type-ahead's
// FindOne*Like by field, and the combined search by account, parent and class. Each shows the
// wait cursor while it runs and fails silently (false, nothing found).
#include <string>
#include <vector>

#include "SelectionDlg.h"
#include "WebServiceProxy.h"

namespace spotchooser {

// field 0 account, 1 parent, 2 class. The first column of every returned row, in reply order,
// between a "Begin %s" and a "%d End %s" record written under `logSource`.
bool FindOneLike(WebServiceProxy& service, const char16_t* logSource, int field, const std::u16string& pattern,
                 std::vector<std::u16string>& firstColumn);

// SearchByIDAndData with `identifier` and "%" + escaped text + "%" for each field; the account,
// parent and class of every row as three selection columns headed by the padded captions.
bool SearchTitles(WebServiceProxy& service, const std::u16string& identifier, const std::u16string texts[3],
                  const std::u16string captions[3], std::vector<picklists::SelectionColumn>& columns);

}  // namespace spotchooser
