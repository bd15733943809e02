#pragma once
// The cleanup-titles panel's search form and result rows, apart from the window: the search
// patterns sent to the plug-in, its reply split into rows, the rows put into a list view and
// whether a row's values are complete enough to be merged or edited.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afxcmn.h"

namespace logdesk {

// The cleanup list's columns in their order: the merge mark's image, the title id and its item
// count, then one column per value of a row.
struct CleanupColumn {
    static constexpr int kMark = 0;
    static constexpr int kTitleId = 1;
    static constexpr int kItemCount = 2;
    static constexpr int kFirstField = 3;
};

// Width of a reply row: title id, then the values.
inline constexpr std::size_t kProgrammingRowWidth = 5;  // id, artist, title, HL artist, HL title
inline constexpr std::size_t kSpotRowWidth = 4;         // id, account, parent, class

// One edit's text as the plug-in's search takes it: "*" becomes "%", "?" becomes "_", and an
// empty text matches everything ("%").
std::u16string CleanupSearchPattern(std::u16string_view text);

// The search's fields argument: each edit's pattern followed by a NUL character. Sent as a
// counted string, it ends in two NULs with the string's own terminator.
std::u16string CleanupSearchFields(const std::vector<std::u16string>& edits);

struct CleanupRow {
    int titleId = 0;
    std::u16string idText;
    std::vector<std::u16string> values;  // the row's values after the id
};

// The reply split at its NUL characters into rows of `width` values (id first). A trailing
// partial row is dropped; an id that is not a number is 0.
std::vector<CleanupRow> SplitCleanupRows(std::u16string_view reply, std::size_t width);

// The leading decimal number of a text (blanks and a sign allowed before it); 0 when there is
// none or it does not fit an int.
int CleanupTitleId(std::u16string_view text);

// Puts the rows into a report list view: item k carries k as its data and a callback image, and
// the id, the item count (when `countOf` is given) and the values go into their columns.
// `countOf` is asked once per row, in order.
void ListCleanupRows(CListCtrl& list, const std::vector<CleanupRow>& rows,
                     const std::function<int(int titleId)>& countOf = {});

// Whether a title's values allow a merge mark or an edit: every value (spots), or the first
// half of them (programming: artist and title) holds more than blanks.
bool CleanupValuesComplete(const std::vector<std::u16string_view>& values, bool spots);

}  // namespace logdesk
