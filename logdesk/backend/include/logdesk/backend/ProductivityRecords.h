#pragma once
// The working-time records the workstation sends for what a user did to an item.
#include "logdesk/model/Records.h"

namespace logdesk::backend {

// The record form without reviewed states: set_reviewed goes as 0. Sent one way; a failure
// throws ShownCallError.
void InsertProductivityItem4(const ProductivityRecord& record, int userId, int verifyVerifierSequence);
// The form with them: set_reviewed and the old and new reviewed states as the record has them.
void InsertProductivityItem5(const ProductivityRecord& record, int userId, int verifyVerifierSequence);

}  // namespace logdesk::backend
