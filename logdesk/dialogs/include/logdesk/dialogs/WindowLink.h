#pragma once
// The main window as the dialogs see it: the owner they are opened over (and raise while they
// are busy) and the view it shows.

class CWnd;

namespace logdesk {

class WindowLink {
public:
    virtual ~WindowLink() = default;
    virtual CWnd* Window() = 0;
    // A WindowView: the day view, the review list or the cleanup panel.
    virtual int ViewMode() const = 0;
};

}  // namespace logdesk
