// Keys typed on the display's keyboard arrive as the platform names them: every key of a desktop
// keyboard with its virtual key and extended mark, and the lock keys' toggles as GetKeyState reads
// them. Real keys come from xdotool (XTEST);
// without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "uitest/message_pump.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/real_display_test.h"
#include "xtools/real_input.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);
constexpr LPARAM kExtendedKey = LPARAM(1) << 24;

struct Pressed {
    UINT vk;
    bool extended;
    bool caps, num, scroll;  // the lock keys' toggles as GetKeyState read them with the key
};

std::vector<Pressed> g_pressed;
std::u16string g_typed;

bool Toggled(int vk) { return (GetKeyState(vk) & 1) != 0; }

LRESULT CALLBACK KeyNamesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        g_pressed.push_back(Pressed{static_cast<UINT>(wParam), (lParam & kExtendedKey) != 0, Toggled(VK_CAPITAL),
                                    Toggled(VK_NUMLOCK), Toggled(VK_SCROLL)});
        return 0;
    }
    if (message == WM_CHAR) {
        g_typed += static_cast<char16_t>(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class RealKeyNames : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = KeyNamesProc;
        wc.lpszClassName = u"KeyNames";
        RegisterClassW(&wc);
        input_.OnIdle([thread = GetCurrentThreadId()] { PostThreadMessageW(thread, WM_NULL, 0, 0); });
        window_ = CreateWindowExW(0, u"KeyNames", u"Key names", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 40, 300, 200,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(uitest::PumpUntil([&] { return platform::DisplayWindowId(window_) != 0; }, kBound));
        windowX_ = xtools::XWindowOf(window_);
        ASSERT_FALSE(windowX_.empty());
        SetActiveWindow(window_);
        ASSERT_TRUE(xtools::WaitForFocusedXWindow(window_, kBound));
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        RealDisplayTest::TearDown();
        g_pressed.clear();
        g_typed.clear();
    }
    // Types the keys (xdotool's names) and waits until as many presses arrived.
    ::testing::AssertionResult Typed(std::vector<std::string> keys) {
        const std::size_t expected = g_pressed.size() + keys.size();
        std::vector<std::string> command = {"key", "--delay", "30"};
        command.insert(command.end(), keys.begin(), keys.end());
        input_.Run({command});
        const bool arrived = uitest::PumpUntil([&] { return input_.Idle() && g_pressed.size() >= expected; }, kBound);
        if (input_.Status() != 0) return ::testing::AssertionFailure() << "xdotool failed: " << input_.Failure();
        if (!arrived)
            return ::testing::AssertionFailure() << g_pressed.size() << " presses arrived of " << expected;
        return ::testing::AssertionSuccess();
    }
    HWND window_ = nullptr;
    std::string windowX_;
    xtools::RealInput input_;
};

TEST_F(RealKeyNames, EveryKeyArrivesAsItsVirtualKey) {
    struct Key {
        const char* name;  // xdotool's
        UINT vk;
        bool extended;
    };
    const Key keys[] = {
        {"Insert", VK_INSERT, true},        {"Delete", VK_DELETE, true},     {"Home", VK_HOME, true},
        {"Prior", VK_PRIOR, true},          {"Pause", VK_PAUSE, false},      {"Print", VK_SNAPSHOT, true},
        {"Menu", VK_APPS, true},            {"Super_L", VK_LWIN, true},      {"KP_Multiply", VK_MULTIPLY, false},
        {"KP_Divide", VK_DIVIDE, true},     {"KP_Add", VK_ADD, false},       {"KP_Subtract", VK_SUBTRACT, false},
        {"KP_Enter", VK_RETURN, true},      {"Return", VK_RETURN, false},    {"comma", VK_OEM_COMMA, false},
        {"period", VK_OEM_PERIOD, false},   {"slash", VK_OEM_2, false},      {"semicolon", VK_OEM_1, false},
        {"bracketleft", VK_OEM_4, false},   {"apostrophe", VK_OEM_7, false}, {"F11", VK_F11, false},
        {"KP_Insert", VK_NUMPAD0, false},   {"KP_Delete", VK_DECIMAL, false},
    };
    std::vector<std::string> names;
    for (const Key& key : keys) names.push_back(key.name);
    ASSERT_TRUE(Typed(names));
    ASSERT_EQ(g_pressed.size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(g_pressed[i].vk, keys[i].vk) << keys[i].name;
        EXPECT_EQ(g_pressed[i].extended, keys[i].extended) << keys[i].name;
    }
    // The marks and the keypad's signs still type their characters, once each, and both Enter
    // keys a carriage return; the keypad's 0 and point theirs when Num Lock is on (another
    // program's keys may have left it so).
    const std::u16string marks = u"*/+-\r\r,./;['";
    EXPECT_TRUE(g_typed == marks || g_typed == marks + u"0.") << std::string(g_typed.begin(), g_typed.end());
}

// Each lock key switches its toggle, as GetKeyState reads it with the next key, and back.
TEST_F(RealKeyNames, TheLockKeysSwitchTheirToggles) {
    struct Lock {
        const char* name;
        UINT vk;
        bool Pressed::*toggle;
    };
    for (const Lock& lock : {Lock{"Caps_Lock", VK_CAPITAL, &Pressed::caps}, Lock{"Num_Lock", VK_NUMLOCK, &Pressed::num},
                             Lock{"Scroll_Lock", VK_SCROLL, &Pressed::scroll}}) {
        g_pressed.clear();
        ASSERT_TRUE(Typed({"Shift_L", lock.name, "Shift_L", lock.name, "Shift_L"}));
        EXPECT_EQ(g_pressed[1].vk, lock.vk) << lock.name;
        const bool was = g_pressed[0].*lock.toggle;
        EXPECT_EQ(g_pressed[2].*lock.toggle, !was) << lock.name << " did not switch its toggle";
        EXPECT_EQ(g_pressed[4].*lock.toggle, was) << lock.name << " did not switch it back";
    }
}

}  // namespace
