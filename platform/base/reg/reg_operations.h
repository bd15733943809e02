#pragma once
// The registry tool's operations on the platform root's registry. Each writes what it shows to
// standard output and its errors ("ERROR: ...") to standard error, and returns the tool's exit
// status: 0 when it did what was asked, 1 otherwise (nothing is then changed).
#include "reg_arguments.h"

namespace regtool {

int Query(const Request& request);
int Add(const Request& request);
int Delete(const Request& request);

}  // namespace regtool
