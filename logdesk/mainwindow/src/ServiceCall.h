#pragma once
// The window's service calls use the back-end layer's call shape while they move there.
#include "WindowHelpers.h"
#include "logdesk/backend/Call.h"

namespace logdesk::window {

using backend::CallOrThrow;
using backend::RowsOf;

}  // namespace logdesk::window
