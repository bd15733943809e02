#pragma once
// What a window manager on the X server says of the windows, read through a connection of the
// test's own: its task list, each window's state, kind and owner, and whether it runs at all.
// (Xlib's names stay in x_desktop.cpp: its macros clash with the platform's headers.)
#include <cstdint>
#include <string>
#include <vector>

namespace xtools {

class XDesktop {
public:
    XDesktop();
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;
    bool Open() const { return display_ != nullptr; }
    // Whether a window manager runs: the root window names its check window (_NET_SUPPORTING_WM_CHECK).
    bool WindowManagerRuns() const;
    // The windows the window manager manages (_NET_CLIENT_LIST).
    std::vector<std::uint64_t> ClientList() const;
    // The names of the atoms the window's property holds (_NET_WM_STATE, _NET_WM_WINDOW_TYPE).
    std::vector<std::string> Atoms(std::uint64_t window, const std::string& property) const;
    // The window the window is transient for (WM_TRANSIENT_FOR); 0 for none.
    std::uint64_t TransientFor(std::uint64_t window) const;
    // Whether the window asks the window manager to draw no frame around it (_MOTIF_WM_HINTS with
    // its decorations given, and none).
    bool AsksForNoFrame(std::uint64_t window) const;
    // Whether the window is one the window manager leaves alone (override-redirect).
    bool OverrideRedirect(std::uint64_t window) const;
    // Whether the window's WM_HINTS say it never takes the keyboard.
    bool RefusesKeyboard(std::uint64_t window) const;
    // Whether the window manager shows the window now (mapped, not minimised): WM_STATE NormalState.
    bool Normal(std::uint64_t window) const;
    // Maps a small window of this connection's own (0 when it cannot), to see the window manager
    // take it (Normal) before a test relies on it; TakeDown destroys it.
    std::uint64_t ShowProbe() const;
    void TakeDown(std::uint64_t probe) const;
    // Whether no client holds the keyboard grabbed: a window manager cycling windows on Alt+Tab
    // holds it until it has taken the Alt's release, and eats what is typed before then.
    bool KeyboardFree() const;
    // Asks the window manager to close the window, as a task list's Close does (_NET_CLOSE_WINDOW).
    void AskToClose(std::uint64_t window) const;

private:
    void* display_;
};

}  // namespace xtools
