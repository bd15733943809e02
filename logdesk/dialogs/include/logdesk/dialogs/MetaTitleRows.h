#pragma once
// The rows of the meta-title dialog: compared for the column sorts, and the text each column
// shows.

#include <optional>
#include <string>

#include "logdesk/backend/MetaTitle.h"
#include "logdesk/model/Records.h"

namespace logdesk {

// The rows, and their reading from the service's data set, are the back end's.
using backend::MetaTitleRow;
using backend::ReadMetaTitleRow;

inline constexpr int kMetaTitleColumnCount = 21;

// Negative, 0 or positive as a sorts before, with or after b by the list column: integers by
// value, texts by character code (an absent text first, a text before any longer text it
// starts), creation dates as full dates.
int CompareMetaTitleRows(const MetaTitleRow& a, const MetaTitleRow& b, int column);

// The text of a list column (column 0 shows an image, no text).
std::u16string MetaTitleColumnText(const MetaTitleRow& row, int column);

}  // namespace logdesk
