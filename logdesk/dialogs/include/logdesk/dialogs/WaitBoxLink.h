#pragma once
// The wait box: its bar counts a long read's rows; a dialog hides it once its list is filled.

#include "logdesk/backend/RowProgress.h"

namespace logdesk {

class WaitBoxLink : public backend::RowProgress {
public:
    virtual void ShowWaitBox(bool show) = 0;
};

}  // namespace logdesk
