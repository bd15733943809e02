// With a display, keys typed into a real window reach the window that holds the keyboard when the
// window they were typed into belongs to another thread: after a click that window answered
// without activation, and while a modal window of another thread holds it disabled. The input
// is the driver's own events, in the order a loaded machine shows them (the keys queued before
// the clicked window's thread has read the click); without a display the test is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "uitest/message_pump.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"

namespace {

constexpr auto kBound = std::chrono::seconds(15);

// What each window was typed, from any thread, and how a window answers a press that would
// activate it.
std::mutex g_lock;
std::map<HWND, std::u16string> g_typed;
std::map<HWND, LRESULT> g_activation;

std::u16string TypedInto(HWND window) {
    std::lock_guard lock(g_lock);
    return g_typed[window];
}

LRESULT CALLBACK TypedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        std::lock_guard lock(g_lock);
        g_typed[hwnd] += static_cast<char16_t>(wParam);
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) {
        std::lock_guard lock(g_lock);
        if (auto it = g_activation.find(hwnd); it != g_activation.end()) return it->second;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow(const char16_t* caption, int x, int show) {
    static const ATOM kClass = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = TypedProc;
        wc.lpszClassName = u"TypedAcrossThreads";
        return RegisterClassW(&wc);
    }();
    EXPECT_NE(kClass, 0);
    HWND window = CreateWindowExW(0, u"TypedAcrossThreads", caption, WS_OVERLAPPEDWINDOW, x, 40, 240, 160, nullptr,
                                  nullptr, nullptr, nullptr);
    ShowWindow(window, show);
    return window;
}

// A window on a thread of its own, which runs its messages until the end of the test.
class WindowThread {
public:
    WindowThread(const char16_t* caption, int x, int show, LRESULT activation) {
        std::promise<HWND> made;
        auto window = made.get_future();
        thread_ = std::thread([&, caption, x, show, activation] {
            threadId_ = GetCurrentThreadId();
            HWND w = MakeWindow(caption, x, show);
            {
                std::lock_guard lock(g_lock);
                g_activation[w] = activation;
            }
            made.set_value(w);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            DestroyWindow(w);
        });
        window_ = window.get();
    }
    ~WindowThread() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_; }

private:
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

bool Push(SDL_Event e) { return SDL_PushEvent(&e) == 1; }

// A left click in the middle of the real window `id`, as SDL reports it.
bool PushClick(Uint32 id, HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = (r.right - r.left) / 2;
        e.button.y = (r.bottom - r.top) / 2;
        if (!Push(e)) return false;
    }
    return true;
}

// The letters typed into the real window `id`: each key's press, its text, its release.
bool PushTyping(Uint32 id, const char* letters) {
    for (const char* c = letters; *c; ++c) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.windowID = id;
        down.key.state = SDL_PRESSED;
        down.key.keysym.sym = static_cast<SDL_Keycode>(*c);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = id;
        text.text.text[0] = *c;
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        if (!Push(down) || !Push(text) || !Push(up)) return false;
    }
    return true;
}

class KeysAcrossThreads : public xtools::RealDisplayTest {
protected:
    void TearDown() override {
        RealDisplayTest::TearDown();
        std::lock_guard lock(g_lock);
        g_typed.clear();
        g_activation.clear();
    }
    // Waits until the windows are on the display, types "xy" (after a click on `clicked`, when
    // given) into the real window of `typedInto`, and waits until a window has the keys.
    void TypeInto(HWND typedInto, HWND clicked, std::initializer_list<HWND> windows) {
        ASSERT_TRUE(uitest::PumpUntil(
            [&] {
                for (HWND w : windows)
                    if (!platform::DisplayWindowId(w)) return false;
                return true;
            },
            kBound))
            << "a window never reached the display";
        if (clicked) {
            ASSERT_TRUE(PushClick(platform::DisplayWindowId(clicked), clicked));
        }
        ASSERT_TRUE(PushTyping(platform::DisplayWindowId(typedInto), "xy"));
        EXPECT_TRUE(uitest::PumpUntil(
            [&] {
                std::size_t typed = 0;
                for (HWND w : windows) typed += TypedInto(w).size();
                return typed >= 2;
            },
            kBound))
            << "the keys reached no window";
    }
};

// The clicked window's answer decides: refused, the keys go on to the active window of the
// other thread; taken, they stay with the window clicked.
TEST_F(KeysAcrossThreads, KeysAfterAClickOnAnotherThreadsWindowFollowItsActivation) {
    if (!Ready()) return;
    struct Row {
        const char* name;
        LRESULT answer;
        bool clickedTakesTheKeys;
    };
    const Row rows[] = {
        {"refused", MA_NOACTIVATEANDEAT, false},
        {"taken", MA_ACTIVATE, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND front = MakeWindow(u"Keys front", 0, SW_SHOW);
        WindowThread other(u"Keys other thread", 300, SW_SHOWNOACTIVATE, row.answer);
        SetFocus(front);
        TypeInto(other.Window(), other.Window(), {front, other.Window()});
        EXPECT_EQ(TypedInto(row.clickedTakesTheKeys ? other.Window() : front), u"xy");
        EXPECT_EQ(TypedInto(row.clickedTakesTheKeys ? front : other.Window()), u"");
        DestroyWindow(front);
    }
}

// A window a modal window of another thread holds disabled never takes keys typed into its real
// window (before the keyboard moved on): they reach the modal window.
TEST_F(KeysAcrossThreads, KeysTypedIntoAWindowDisabledByAnotherThreadsModalWindowReachThatWindow) {
    if (!Ready()) return;
    HWND owner = MakeWindow(u"Keys owner", 0, SW_SHOW);
    SetFocus(owner);
    EnableWindow(owner, FALSE);
    WindowThread modal(u"Keys modal", 300, SW_SHOW, MA_ACTIVATE);
    TypeInto(owner, nullptr, {owner, modal.Window()});
    EXPECT_EQ(TypedInto(modal.Window()), u"xy");
    EXPECT_EQ(TypedInto(owner), u"") << "the disabled window took the keys";
    DestroyWindow(owner);
}

}  // namespace
