// The SDL2 display driver: SDL's video started and stopped, on a thread of its own a real window
// for each visible top-level window (message boxes among them) with the window's pictures on it.
// Its loop takes the input (event_pump.cpp), places the keyboard (keyboard_placement.cpp) and hands
// the real windows' places and minimised states over to and from the display (display_hand_over.cpp).
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../core/internal.h"
#include "../core/queue.h"
#include "../core/window.h"
#include "driver_state.h"
#include "end_signals.h"
#include "event_pump.h"
#include "icon_resource.h"
#include "keyboard_placement.h"
#include "pointer_shape.h"
#include "sound_output.h"
#include "ui_platform.h"
#include "utf.h"
#include "window_pictures.h"
#include "window_roles.h"
#include "wineventlog.h"
#include "x_error_filter.h"
#include "x_window_calls.h"
#include "x_window_hints.h"
#include "x_window_manager.h"

namespace platform::ui {
namespace {

// The driver as this file runs it: its thread, its start and stop, and what other threads read of
// the real windows, beside what its parts share.
struct SdlDriver final : Driver {
    std::mutex lock;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    // The driver's own queue and the queue of the thread stopping it: each side wakes the other.
    std::mutex queuesLock;
    std::shared_ptr<ThreadQueue> driverQueue;
    std::shared_ptr<ThreadQueue> stopperQueue;
    std::atomic<bool> finished{false};
    std::atomic<std::size_t> shownCount{0};
    std::uint64_t shownSoFar = 0;  // real windows made so far; driver thread only
    PointerShape shape;          // driver thread only
    std::mutex shownLock;
    std::map<HWND, std::uint32_t> ids;  // for other threads
    std::map<HWND, std::uint64_t> xWindows;  // for other threads: each real window's X window, 0 off X
    std::map<HWND, std::uint64_t> pictures;  // pictures put on each real window so far
    std::vector<HWND> flashes;          // asked by any thread (under shownLock), shown by the driver
    // Whether SDL's events may be pushed from other threads: from the start of SDL's video until
    // the driver quits it.
    std::mutex wakeLock;
    bool awake = false;
    std::atomic<bool> unavailable{false};  // the last start found a display it could not open
};

SdlDriver& TheSdlDriver() {
    static auto* d = new SdlDriver;
    return *d;
}

}  // namespace

Driver& TheDriver() { return TheSdlDriver(); }

HWND TopOfSdlWindow(Uint32 id) {
    for (auto& [hwnd, s] : TheDriver().shown)
        if (SDL_GetWindowID(s.window) == id) return hwnd;
    return nullptr;
}

namespace {

// SDL counts the parts it has started without a lock of its own, and the beeps and the media
// graphs start and quit its audio on threads of their own: video starts and quits under the same
// lock they take.
bool StartSdlVideo() {
    std::lock_guard setup(SdlAudioSetupLock());
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}
void QuitSdlVideo() {
    std::lock_guard setup(SdlAudioSetupLock());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Puts a picture on the real window.
void ShowPicture(HWND top, Shown& s, const WindowPicture& picture) {
    if (picture.pixels.empty()) return;
    if (s.width != picture.width || s.height != picture.height) {
        SDL_SetWindowSize(s.window, picture.width, picture.height);
        s.width = picture.width, s.height = picture.height;
    }
    SDL_Surface* target = SDL_GetWindowSurface(s.window);
    if (!target) return;
    // SDL only reads the pixels.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                                             picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGB888);
    if (source) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurface(s.window);
    std::lock_guard lock(TheSdlDriver().shownLock);
    ++TheSdlDriver().pictures[top];
}

// Wakes the driver from its wait for the next event.
void WakeDriver() {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.wakeLock);
    if (!d.awake) return;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// How often a window's thread is asked for a new picture: under the driver's wait for events, so
// each pass asks at least once.
constexpr auto kPictureInterval = std::chrono::milliseconds(30);

// Shows the newest picture the window's thread has painted, and asks it for the next one. The
// thread paints when it answers (as it answers sends), and wakes this thread to show it.
void Present(HWND top, Shown& s) {
    if (auto picture = s.mailbox->Take(); picture && picture->request >= s.sizedFrom) ShowPicture(top, s, *picture);
    const auto now = std::chrono::steady_clock::now();
    if (now - s.asked < kPictureInterval) return;
    const auto request = s.mailbox->Ask();
    if (!request) return;
    s.asked = now;
    const bool handed = PostToWindowThread(top, [top, mailbox = s.mailbox, number = *request] {
        WindowPicture picture = PaintPicture(top);
        picture.request = number;
        mailbox->Deliver(std::move(picture));
        WakeDriver();
    });
    if (!handed) s.mailbox->Withdraw();
}

HICON IconOf(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return nullptr;
    std::lock_guard lock(WindowLock());
    if (w->iconBig) return w->iconBig;
    if (w->iconSmall) return w->iconSmall;
    return w->cls ? w->cls->icon : nullptr;
}

// The largest picture of the window's icon becomes the real window's icon.
void SyncIcon(HWND hwnd, Shown& s) {
    HICON icon = IconOf(hwnd);
    if (icon == s.icon) return;
    s.icon = icon;
    auto images = IconImages(icon);
    if (images.empty()) return;
    auto largest = std::max_element(images.begin(), images.end(),
                                    [](const IconImage& a, const IconImage& b) { return a.width * a.height < b.width * b.height; });
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(largest->argb.data(), largest->width, largest->height, 32,
                                                              largest->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(s.window, surface);
    SDL_FreeSurface(surface);
}

// The displays as monitors: SDL's display 0 is the primary.
void PublishMonitors() {
    std::vector<MonitorArea> monitors;
    int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds, usable;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
        monitors.push_back(MonitorArea{RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h},
                                       RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}});
    }
    SetDisplayMonitors(std::move(monitors));
}

// Wakes a thread to look at what the display shows (DisplayWindowId, DisplayedWindowCount). A
// message, not a bare wake: one that comes between the thread's last look and its next wait
// still ends that wait.
void WakeToLook(DWORD thread) { PostThreadMessageW(thread, WM_NULL, 0, 0); }

// What SDL makes of a real window for a window of the role: a popup is no window the window
// manager keeps (override-redirect), so it neither takes the keyboard nor moves nor lists it.
Uint32 CreationFlagsOf(WindowRole role) { return role == WindowRole::Popup ? SDL_WINDOW_POPUP_MENU : 0; }

// The window standing over the held window `owner` as `h` comes: the one shown last among the
// other captioned windows `owner` owns. A window owned by a held window (a pick list a titling
// opens over the main window while the dialog the titling runs from holds it) belongs in front of
// that one, not beside it: the window manager would otherwise raise that dialog over it on a click.
HWND StandingOver(HWND owner, HWND h) {
    const Shown* front = nullptr;
    HWND standing = nullptr;
    for (const auto& [hwnd, s] : TheDriver().shown) {
        if (hwnd == h || !s.window || !OwnedBy(hwnd, owner) || OwnedBy(hwnd, h) || WindowRoleOf(hwnd) != WindowRole::Dialog) continue;
        if (!front || s.shownOrder > front->shownOrder) front = &s, standing = hwnd;
    }
    return standing;
}

// The real window shown to the window manager as the window's owner: that of its nearest owner
// the display shows, or of the window standing over that owner when a modal dialog or work holds
// it (disabled).
SDL_Window* ShownOwnerOf(HWND h) {
    const auto& shown = TheDriver().shown;
    for (HWND owner = GetWindow(h, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
        const HWND top = GetAncestor(owner, GA_ROOT);
        auto it = shown.find(top);
        if (it == shown.end() || !it->second.window) continue;
        if (!IsWindowEnabled(top))
            if (HWND standing = StandingOver(top, h)) return shown.at(standing).window;
        return it->second.window;
    }
    return nullptr;
}

// Tells the window manager, before the real window maps, whose window it is and what it is, as
// the platform keeps them: an owned window stays over its owner, a modal one gets the keys when
// its owner is reached, and the program is one entry in the task list.
void TellWindowManagerOf(HWND h, Shown& s, WindowRole role) {
    if (role == WindowRole::Popup) return;
    s.modal = role == WindowRole::Dialog && HoldsOwner(h);
    // A window with no owner on the display (a box whose owner went) is the program's task then.
    SDL_Window* const owner = ShownOwnerOf(h);
    TellWindowManager(s.window, WindowManagerHints{owner, role != WindowRole::Main, s.modal, role == WindowRole::Main || !owner});
    if (role == WindowRole::Notice) TellWindowManagerNoKeyboard(s.window);
}

// A dialog that comes to hold its owner, or lets it go, tells the window manager.
void SyncModal(HWND h, Shown& s) {
    if (WindowRoleOf(h) != WindowRole::Dialog) return;
    const bool modal = HoldsOwner(h);
    if (modal == s.modal) return;
    s.modal = modal;
    TellWindowManagerModal(s.window, modal);
}

// A real window for the window `h` newly visible, where the window is; false when SDL could not
// make one. It takes the keyboard as it maps only as keyboard placement says.
bool ShowReal(HWND h, Shown& s) {
    RECT r;
    GetWindowRect(h, &r);
    char16_t title[256];
    GetWindowTextW(h, title, 256);
    s.handOver.MadeAt(r.left, r.top);
    s.thread = GetWindowThreadProcessId(h, nullptr);
    s.owner = GetWindow(h, GW_OWNER);
    s.shownOrder = ++TheSdlDriver().shownSoFar;
    s.width = r.right - r.left;
    s.height = r.bottom - r.top;
    if (auto mailbox = MailboxOf(h)) s.mailbox = std::move(mailbox);
    // Where the window is: a popup placed against another window (a drop-down list under its box)
    // shows there.
    const WindowRole role = WindowRoleOf(h);
    const bool takesKeyboard = TakesKeyboardAsShown(h, role);
    // Shown once the window manager knows what it is: it reads that when the window maps.
    s.window = SDL_CreateWindow(Utf16ToUtf8(title).c_str(), r.left, r.top, s.width, s.height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | CreationFlagsOf(role));
    if (!s.window) return false;
    TellWindowManagerOf(h, s, role);
    // Its frame is drawn and worked by the window itself (WM_NCHITTEST); a window manager may
    // still size it from outside.
    if (GetWindowLongW(h, GWL_STYLE) & WS_THICKFRAME) SDL_SetWindowResizable(s.window, SDL_TRUE);
    if (takesKeyboard || !ShowWithoutKeyboard(s.window)) SDL_ShowWindow(s.window);
    return true;
}

// Keeps the X window of each real window for other threads (a test aims X's own tools at it),
// read once, when the real window is new: SDL's window-manager information belongs to this
// thread. Called under shownLock, with the ids, so a window that has one has the other.
void KeepXWindows(const std::vector<HWND>& appeared) {
    auto& d = TheSdlDriver();
    std::erase_if(d.xWindows, [&](const auto& entry) { return !d.shown.count(entry.first); });
    for (HWND h : appeared) d.xWindows[h] = XWindowIdOf(d.shown[h].window);
}

void SyncWindows() {
    auto& d = TheSdlDriver();
    std::vector<HWND> visible;
    for (HWND h : TopLevelWindows())
        if (IsWindowVisible(h)) visible.push_back(h);
    std::vector<HWND> going;
    for (auto& [hwnd, s] : d.shown)
        if (std::find(visible.begin(), visible.end(), hwnd) == visible.end()) going.push_back(hwnd);
    // New real windows come before the keyboard moves, and the ones that go after it has.
    for (HWND h : visible)
        if (!d.shown.count(h) && !ShowReal(h, d.shown[h])) d.shown.erase(h);
    MoveKeyboard(going);
    std::vector<DWORD> lostWindows;  // the threads of the windows whose real window went
    for (HWND h : going) {
        auto it = d.shown.find(h);
        lostWindows.push_back(it->second.thread);
        SDL_DestroyWindow(it->second.window);
        d.shown.erase(it);
    }
    for (HWND h : visible) {
        auto it = d.shown.find(h);
        if (it == d.shown.end()) continue;
        Shown& s = it->second;
        SyncIcon(h, s);
        SyncModal(h, s);
        s.handOver.SyncMinimized(h, s.window);
        if (s.handOver.Minimized()) continue;
        s.handOver.SyncPosition(h, s.window);
        Present(h, s);
    }
    d.shownCount = d.shown.size();
    // A window hidden (or gone) before it reached the display leaves no picture behind.
    DropMailboxes([&](HWND h) { return d.shown.count(h) != 0 || IsWindowVisible(h); });
    std::vector<HWND> appeared;
    {
        std::lock_guard lock(d.shownLock);
        for (auto& [hwnd, s] : d.shown)
            if (!d.ids.count(hwnd)) appeared.push_back(hwnd);
        d.ids.clear();
        for (auto& [hwnd, s] : d.shown) d.ids[hwnd] = SDL_GetWindowID(s.window);
        std::erase_if(d.pictures, [&](const auto& entry) { return !d.shown.count(entry.first); });
        KeepXWindows(appeared);
    }
    // A thread waiting for its window to reach the display, or to leave it, wakes to look.
    for (HWND h : appeared) WakeToLook(d.shown[h].thread);
    for (DWORD thread : lostWindows) WakeToLook(thread);
}

void Run() {
    auto& d = TheSdlDriver();
    {
        std::lock_guard lock(d.queuesLock);
        d.driverQueue = CurrentQueue();
        // Asked to stop before this thread had a queue to be told through.
        if (d.stop) AbandonSends(*d.driverQueue);
    }
    while (!d.stop) {
        PumpEvents();
        SyncWindows();
        if (SDL_Window* under = SDL_GetMouseFocus()) d.shape.Follow(TopOfSdlWindow(SDL_GetWindowID(under)));
        std::vector<HWND> flashes;
        {
            std::lock_guard lock(d.shownLock);
            flashes.swap(d.flashes);
        }
        for (HWND hwnd : flashes)
            if (auto it = d.shown.find(hwnd); it != d.shown.end()) SDL_FlashWindow(it->second.window, SDL_FLASH_BRIEFLY);
    }
    {
        std::lock_guard lock(d.wakeLock);
        d.awake = false;
    }
    TakePictures(false);
    d.shape.Release();
    for (auto& [hwnd, s] : d.shown) SDL_DestroyWindow(s.window);
    d.shown.clear();
    SetDisplayMonitors({});
    d.shownCount = 0;
    {
        std::lock_guard lock(d.shownLock);
        d.ids.clear();
        d.xWindows.clear();
        d.pictures.clear();
    }
    // Only what the driver started: the beep and the media graphs hold SDL's audio on threads of
    // their own, and SDL_Quit would close their devices under them.
    QuitSdlVideo();
    d.running = false;
    std::lock_guard lock(d.queuesLock);
    d.driverQueue.reset();
    d.finished = true;
    if (d.stopperQueue) Poke(*d.stopperQueue);
}

struct Display {
    const char* backEnd;   // SDL's name of the video back-end that reaches it
    const char* kind;      // what a person calls it
    std::string name;
};

// The display the environment names: X when DISPLAY is set, Wayland when only WAYLAND_DISPLAY is.
std::optional<Display> NamedDisplay() {
    if (const char* x = std::getenv("DISPLAY"); x && *x) return Display{"x11", "X", x};
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) return Display{"wayland", "Wayland", wayland};
    return std::nullopt;
}

// SDL's video on the display's own back-end. An X server whose last client has just left resets,
// and drops a connection made while it does so (a fresh Xvfb, more often under load); one made a
// moment later waits until the server is ready again. So a failed open is tried again a few
// times, briefly: a display that does not exist is still said so within a second.
bool OpenVideo(const Display& display) {
    constexpr int kAttempts = 4;
    constexpr auto kFirstPause = std::chrono::milliseconds(50);
    for (int attempt = 1;; ++attempt) {
        // Set for every attempt, as a start of their own.
        // Only the back-end that reaches the display the user named: left to choose, SDL falls
        // back to one that shows nothing (offscreen) when that display cannot be opened.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, display.backEnd, SDL_HINT_OVERRIDE);
        // SIGTERM and SIGINT stay the program's (see EndProgramOnSignals), not SDL's to swallow.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Windows are painted in software and copied out: the window system's own framebuffer
        // serves. An accelerated one would make SDL re-create each window once it is first painted.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A press on a real window that has just been given the keyboard counts, as a click that
        // activates a window does on the platform (the window answers WM_MOUSEACTIVATE whether it
        // is eaten). SDL would drop it: a window manager gives the keyboard on the very press that
        // clicks a window, and a prompt closing in front hands it back just as a person clicks.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (StartSdlVideo()) return true;
        if (attempt == kAttempts) return false;
        QuitSdlVideo();
        std::this_thread::sleep_for(kFirstPause * (1 << (attempt - 1)));
    }
}

// Says on stderr and in the event log that the program's windows cannot be shown, and why.
void ReportUnopenedDisplay(const Display& display, const std::string& why) {
    const std::string program = Utf16ToUtf8(ApplicationName());
    const std::string text = "Cannot open the " + std::string(display.kind) + " display \"" + display.name + "\" (" + why +
                             "): the windows of " + program +
                             " cannot be shown. Check that the display is running and that this user may use it.";
    std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
    const std::u16string source = ApplicationName(), wide = Utf8ToUtf16(text);
    if (HANDLE log = RegisterEventSourceW(nullptr, source.c_str())) {
        LPCWSTR strings[] = {wide.c_str()};
        ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(log);
    }
}

}  // namespace
}  // namespace platform::ui

// The display's entry points the program calls (ui_platform.h).
namespace platform {

using namespace platform::ui;

bool StartDisplayDriver() {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.lock);
    if (d.running) return true;
    d.unavailable = false;
    // Ended like a desktop session's program, with or without a display.
    EndProgramOnSignals();
    const char* headless = std::getenv("SONITRAK_HEADLESS");
    if (headless && *headless) return false;
    const auto display = NamedDisplay();
    if (!display) return false;
    const bool x11 = std::strcmp(display->backEnd, "x11") == 0;
    if (x11) IgnoreSendsToVanishedWindows();
    if (!OpenVideo(*display)) {
        const std::string why = SDL_GetError();
        QuitSdlVideo();
        d.unavailable = true;
        ReportUnopenedDisplay(*display, why);
        return false;
    }
    {
        std::lock_guard wake(d.wakeLock);
        d.awake = true;
    }
    PublishMonitors();
    // Without a window manager nothing on an X display shows a minimised window again.
    d.restoresMinimized = !x11 || XWindowManagerRuns(display->name);
    if (d.thread.joinable()) d.thread.join();
    d.stop = false;
    ForgetKeyboardPlace();
    d.finished = false;
    d.running = true;
    TakePictures(true);
    d.thread = std::thread(Run);
    return true;
}

bool DisplayUnavailable() { return TheSdlDriver().unavailable.load(); }

std::string DisplayBackEnd() {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.lock);
    const char* name = d.running ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

// The thread stopping the driver is usually a window's thread. The driver's thread waits for none
// of them (what it hands them is posted; a send it made would give up once stop is asked), and
// this thread keeps answering sends until the driver has ended, so neither can wait on the other.
void StopDisplayDriver() {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.lock);
    if (d.thread.joinable()) {
        {
            std::lock_guard queues(d.queuesLock);
            d.stopperQueue = CurrentQueue();
            d.stop = true;
            if (d.driverQueue) AbandonSends(*d.driverQueue);
        }
        WaitServingSentMessages([&] { return d.finished.load(); });
        d.thread.join();
        std::lock_guard queues(d.queuesLock);
        d.stopperQueue.reset();
    }
    d.stop = true;
}

std::size_t DisplayedWindowCount() { return TheSdlDriver().shownCount.load(); }

std::uint32_t DisplayWindowId(HWND hwnd) {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.shownLock);
    auto it = d.ids.find(hwnd);
    return it == d.ids.end() ? 0 : it->second;
}

std::uint64_t DisplayXWindow(HWND hwnd) {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.shownLock);
    auto it = d.xWindows.find(hwnd);
    return it == d.xWindows.end() ? 0 : it->second;
}

std::uint64_t DisplayedPictureCount(HWND hwnd) {
    auto& d = TheSdlDriver();
    std::lock_guard lock(d.shownLock);
    auto it = d.pictures.find(hwnd);
    return it == d.pictures.end() ? 0 : it->second;
}

}  // namespace platform

namespace platform::ui {

bool MinimizedWindowsComeBack() {
    auto& d = TheSdlDriver();
    return !d.running || d.restoresMinimized;
}

void ActivationMovedOnDisplay() { WakeDriver(); }

void WakeDisplay() { WakeDriver(); }

void CursorChangedOnDisplay() { WakeDriver(); }

void ActivationRefusedOnDisplay() {
    KeyboardBackToActive();
    WakeDriver();
}

void FlashOnDisplay(HWND topLevel) {
    auto& d = TheSdlDriver();
    if (!d.running) return;
    std::lock_guard lock(d.shownLock);
    d.flashes.push_back(topLevel);
}

}  // namespace platform::ui
