#pragma once
// The main window as the dialogs see it: the owner they are opened over (and raise while they
// are busy), the view it shows and the workstation's one busy mark.

#include "logdesk/dialogs/BusyMark.h"

class CWnd;

namespace logdesk {

class WindowLink {
public:
    virtual ~WindowLink() = default;
    virtual CWnd* Window() = 0;
    // A WindowView: the day view, the review list or the cleanup panel.
    virtual int ViewMode() const = 0;
    // Set while a titling, a row review or a query of a list runs anywhere on the workstation
    // (the main window or any of its dialogs): a further one, wherever asked, only beeps.
    virtual logdesk::BusyMark& BusyMark() = 0;
};

}  // namespace logdesk
