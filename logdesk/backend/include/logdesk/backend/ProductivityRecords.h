#pragma once
// The working-time records the workstation sends for what a user did to an item.
#include <string>

#include "logdesk/model/Records.h"

namespace logdesk::backend {

// The record form without reviewed states: set_reviewed goes as 0. Sent one way; a failure
// throws ShownCallError.
void InsertProductivityItem4(const ProductivityRecord& record, int userId, int verifyVerifierSequence);
// The form with them: set_reviewed and the old and new reviewed states as the record has them.
void InsertProductivityItem5(const ProductivityRecord& record, int userId, int verifyVerifierSequence);
// For an application of another name, its failure worded by `failure`.
void InsertProductivityItem5(const ProductivityRecord& record, int userId, int verifyVerifierSequence,
                             const std::string& applicationName, const char* failure);

}  // namespace logdesk::backend
