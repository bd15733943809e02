// Under a window manager (openbox on an X server of the test's own, as a reviewer's desktop has
// one), the real windows say which window belongs to which, and the program follows what the
// window manager does: a modal dialog stays over its disabled owner with the keys in it whatever
// is clicked or Alt+Tabbed to; dialogs, the wait box and drop-down lists are no tasks of their
// own and the lists and the wait box never take the keyboard; an owner minimised and restored
// takes its dialog along, whole, and stays restored when restored before its busy program took
// the minimise; and a window the window manager moved opens its drop-down list under its box.
// Without xdotool the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_template.h"
#include "real_clicks.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "utf.h"
#include "windows.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "xtools/window_managed_display.h"
#include "xtools/x_desktop.h"
#include "xtools/x_screen.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);
constexpr int kEdit = 401;
constexpr int kCombo = 402;

platform::DialogTemplate Form(const std::u16string& caption, short x, short y, short width, short height) {
    return platform::DialogTemplate{
        caption, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), 0, x, y,
        width, height, u"MS Shell Dlg", 8,
        {
            {kEdit, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 100, 13},
            {kCombo, u"ComboBox", u"", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 10, 30, 100, 60},
        }};
}

// The wait box's shape: a dialog without a caption, beside its owner at work.
const platform::DialogTemplate kNotice{u"", DS_SETFONT | WS_POPUP | WS_BORDER, 0, 20, 20, 150, 40, u"MS Sans Serif", 8, {}};

INT_PTR CALLBACK FormProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::u16string EditText(HWND dialog) {
    char16_t text[64] = {};
    GetDlgItemTextW(dialog, kEdit, text, 64);
    return text;
}

std::uint64_t IdOf(const std::string& x) { return x.empty() ? 0 : std::stoull(x); }

bool Has(const std::vector<std::string>& atoms, const std::string& atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// Opens the dialog's combo box (given an item) and answers its drop-down list; null when none opened.
HWND DropTheList(HWND dialog) {
    HWND combo = GetDlgItem(dialog, kCombo);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"one"));
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    for (HWND w = GetWindow(dialog, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char16_t name[32] = {};
        GetClassNameW(w, name, 32);
        if (IsWindowVisible(w) && std::u16string(name) == u"ComboLBox") return w;
    }
    return nullptr;
}

class WindowManager : public xtools::WindowManagedDisplayTest {
protected:
    void SetUp() override {
        WindowManagedDisplayTest::SetUp();
        if (!Ready()) return;
        // On the test's own server, which DISPLAY names only from here.
        desktop_.emplace();
        screen_.emplace();
        const auto main = Form(u"Main", 0, 0, 400, 250);
        main_ = CreateDialogIndirectParamW(nullptr, &main, nullptr, FormProc, 0);
        ASSERT_NE(main_, nullptr);
        ShowWindow(main_, SW_SHOW);
        mainX_ = xtools::ShownXWindow(main_, kBound);
        ASSERT_FALSE(mainX_.empty()) << "the main window never reached the display";
    }
    void TearDown() override {
        for (HWND w : {notice_, dialog_, main_})
            if (w) DestroyWindow(w);
        // Their connections go before the server does.
        desktop_.reset();
        screen_.reset();
        WindowManagedDisplayTest::TearDown();
    }
    // Opens a dialog over the main window, as a modal run does (the owner disabled first) when
    // `modal`, and waits until the window manager shows it.
    void OpenDialog(bool modal) {
        const auto form = Form(u"Dialog", 40, 30, 160, 90);
        dialog_ = CreateDialogIndirectParamW(nullptr, &form, main_, FormProc, 0);
        ASSERT_NE(dialog_, nullptr);
        if (modal) EnableWindow(main_, FALSE);
        ShowWindow(dialog_, SW_SHOW);
        dialogX_ = xtools::ShownXWindow(dialog_, kBound);
        ASSERT_FALSE(dialogX_.empty()) << "the dialog never reached the display";
        ASSERT_TRUE(Serve([&] { return desktop_->Normal(IdOf(dialogX_)); })) << "the window manager never showed the dialog";
    }
    bool Serve(const std::function<bool()>& done) { return xtools::ServeUntil(done, kBound); }
    // Runs xdotool's commands and serves the windows until they have run.
    bool Act(std::vector<std::vector<std::string>> commands) {
        input_.Run(std::move(commands));
        return Serve([&] { return input_.Idle(); }) && input_.Status() == 0;
    }
    // Runs xdotool's commands and waits until the X server shows `shown`, serving none of this
    // thread's messages meanwhile: the program is at work while the window manager acts.
    bool ActWhileBusy(std::vector<std::vector<std::string>> commands, const std::function<bool()>& shown) {
        input_.Run(std::move(commands));
        return testsupport::PollUntil([&] { return input_.Idle() && shown(); }, kBound) &&
               input_.Status() == 0;
    }
    // The dialog is in front of the main window, with the X keyboard.
    bool DialogInFront() {
        return screen_->StackedAbove(IdOf(dialogX_), IdOf(mainX_)) && xtools::FocusedXWindow() == dialogX_;
    }

    HWND main_ = nullptr, dialog_ = nullptr, notice_ = nullptr;
    std::string mainX_, dialogX_;
    std::optional<xtools::XDesktop> desktop_;
    std::optional<xtools::XScreen> screen_;
    xtools::RealInput input_;
};

TEST_F(WindowManager, RealWindowsSayWhoseTheyAreAndTheProgramIsOneTask) {
    OpenDialog(true);
    HWND list = DropTheList(dialog_);
    ASSERT_NE(list, nullptr);
    const std::string listX = xtools::ShownXWindow(list, kBound);
    notice_ = CreateDialogIndirectParamW(nullptr, &kNotice, main_, FormProc, 0);
    ASSERT_NE(notice_, nullptr);
    ShowWindow(notice_, SW_SHOWNA);
    const std::string noticeX = xtools::ShownXWindow(notice_, kBound);
    ASSERT_FALSE(listX.empty() || noticeX.empty()) << "the list or the notice never reached the display";
    const auto main = IdOf(mainX_), dialog = IdOf(dialogX_), notice = IdOf(noticeX);

    EXPECT_EQ(desktop_->TransientFor(dialog), main);
    const auto state = desktop_->Atoms(dialog, "_NET_WM_STATE");
    EXPECT_TRUE(Has(state, "_NET_WM_STATE_MODAL")) << "the modal dialog is not marked modal";
    EXPECT_TRUE(Has(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_EQ(desktop_->Atoms(dialog, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
    EXPECT_EQ(desktop_->TransientFor(notice), main);
    EXPECT_TRUE(desktop_->RefusesKeyboard(notice)) << "the wait box would take the keyboard";
    EXPECT_TRUE(desktop_->OverrideRedirect(IdOf(listX))) << "the drop-down list is a window the window manager manages";
    // The task list: the windows managed that do not skip it.
    std::vector<std::uint64_t> tasks;
    ASSERT_TRUE(Serve([&] {
        const auto clients = desktop_->ClientList();
        tasks.clear();
        for (auto client : clients)
            if (!Has(desktop_->Atoms(client, "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR")) tasks.push_back(client);
        return std::find(clients.begin(), clients.end(), notice) != clients.end();
    }));
    EXPECT_EQ(tasks, std::vector<std::uint64_t>{main});
    EXPECT_NE(xtools::FocusedXWindow(), noticeX) << "the wait box took the keyboard";
    EXPECT_NE(xtools::FocusedXWindow(), listX) << "the drop-down list took the keyboard";
}

TEST_F(WindowManager, AClickOnTheDisabledOwnerOrAltTabLeavesTheModalDialogInFrontWithTheKeys) {
    OpenDialog(true);
    SetFocus(GetDlgItem(dialog_, kEdit));
    ASSERT_TRUE(Serve([&] { return DialogInFront(); })) << "the dialog never came in front with the keys";
    ASSERT_TRUE(xtools::WaitUntilInPlace(main_, mainX_, kBound));
    ASSERT_TRUE(Act({realclicks::ClickAt(main_, mainX_, realclicks::LowerRight(main_))})) << input_.Failure();
    ASSERT_TRUE(Act({{"key", "z"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"z" && DialogInFront(); }))
        << "after a click on the main window: the dialog is " << (screen_->StackedAbove(IdOf(dialogX_), IdOf(mainX_)) ? "above" : "below")
        << " it and holds \"" << platform::Utf16ToUtf8(EditText(dialog_)) << "\"";
    ASSERT_TRUE(Act({{"key", "alt+Tab"}})) << input_.Failure();
    ASSERT_TRUE(Act({{"key", "y"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"zy" && DialogInFront(); }))
        << "after Alt+Tab: the dialog is " << (screen_->StackedAbove(IdOf(dialogX_), IdOf(mainX_)) ? "above" : "below")
        << " the main window and holds \"" << platform::Utf16ToUtf8(EditText(dialog_)) << "\"";
    EXPECT_EQ(EditText(main_), u"") << "keys reached the disabled main window";
}

TEST_F(WindowManager, AnOwnerMinimisedAndRestoredTakesItsDialogAlongWhole) {
    OpenDialog(true);
    RECT before;
    GetWindowRect(dialog_, &before);
    ASSERT_TRUE(Act({{"windowminimize", mainX_}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return IsIconic(main_) && !desktop_->Normal(IdOf(dialogX_)); }))
        << "minimising the main window left its dialog on the screen";
    ASSERT_TRUE(Act({{"windowactivate", mainX_}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] {
        return !IsIconic(main_) && !IsIconic(dialog_) && desktop_->Normal(IdOf(dialogX_)) && DialogInFront();
    })) << "the dialog did not come back in front of its restored owner";
    RECT after;
    GetWindowRect(dialog_, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(WindowManager, AnOwnerMinimisedAndRestoredWhileItsProgramIsBusyStaysRestored) {
    OpenDialog(true);
    const auto main = IdOf(mainX_), dialog = IdOf(dialogX_);
    ASSERT_TRUE(ActWhileBusy({{"windowminimize", mainX_}}, [&] { return !desktop_->Normal(main) && !desktop_->Normal(dialog); }))
        << input_.Failure();
    ASSERT_TRUE(ActWhileBusy({{"windowactivate", mainX_}}, [&] { return desktop_->Normal(main) && desktop_->Normal(dialog); }))
        << input_.Failure();
    EXPECT_TRUE(Serve([&] {
        return !IsIconic(main_) && !IsIconic(dialog_) && desktop_->Normal(main) && desktop_->Normal(dialog) && DialogInFront();
    })) << "the program minimised again what the window manager had restored";
}

TEST_F(WindowManager, AWindowTheWindowManagerMovedOpensItsDropDownListUnderItsBox) {
    OpenDialog(false);
    ASSERT_TRUE(xtools::WaitUntilInPlace(dialog_, dialogX_, kBound));
    constexpr int kLeft = 700, kTop = 450;
    ASSERT_TRUE(Act({{"windowmove", dialogX_, std::to_string(kLeft), std::to_string(kTop)}})) << input_.Failure();
    RECT moved{};
    EXPECT_TRUE(Serve([&] {
        GetWindowRect(dialog_, &moved);
        return moved.left == kLeft && moved.top == kTop;
    })) << "the dialog still has itself at " << moved.left << "," << moved.top;
    const auto real = xtools::WindowGeometry(dialogX_);
    ASSERT_TRUE(real && real->x == kLeft && real->y == kTop) << "the real window did not stay where it was moved";
    HWND list = DropTheList(dialog_);
    ASSERT_NE(list, nullptr);
    HWND combo = GetDlgItem(dialog_, kCombo);
    const std::string listX = xtools::ShownXWindow(list, kBound);
    ASSERT_TRUE(xtools::WaitUntilInPlace(list, listX, kBound));
    RECT box;
    GetWindowRect(combo, &box);
    const auto dropped = xtools::WindowGeometry(listX);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->x, kLeft + (box.left - moved.left));
    EXPECT_EQ(dropped->y, kTop + (box.bottom - moved.top));
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
