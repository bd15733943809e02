// Under a window manager (openbox, and xfwm4, on an X server of the test's own, as a reviewer's
// desktop has one), the real windows say which window belongs to which, and the program follows what the
// window manager does: a modal dialog stays over its disabled owner with the keys in it whatever
// is clicked or Alt+Tabbed to; dialogs, the wait box and drop-down lists are no tasks of their
// own and the lists and the wait box never take the keyboard; an owner minimised and restored
// takes its dialog along, whole, and stays restored when restored before its busy program took
// the minimise; a window the window manager moved opens its drop-down list under its box, and a box
// opened right after a move made while its program was busy is centred where the window now is;
// the click on which the window manager gives a window the keyboard reaches that window; and the
// program's error box, owned by a main window a busy dialog holds, stays in front of that dialog
// with the keys.
// Without xdotool the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
constexpr UINT kLookMs = 25;  // how often a walk inside a modal loop looks again
constexpr INT_PTR kLeftOpen = -1;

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

// What RunningInside does inside the modal loop, and when it gives up on the loop's end.
std::function<void()> g_inside;
std::optional<std::chrono::steady_clock::time_point> g_insideDeadline;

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
        for (HWND w : {pick_, notice_, dialog_, main_})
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
    // Opens the pick list over the main window, as a titling does, with the keys in its field: its
    // X window, or empty when it was not made or never reached the display.
    std::string OpenPickOverMain() {
        const auto form = Form(u"Pick", 0, 0, 100, 50);
        pick_ = CreateDialogIndirectParamW(nullptr, &form, main_, FormProc, 0);
        if (!pick_) return {};
        ShowWindow(pick_, SW_SHOW);
        SetFocus(GetDlgItem(pick_, kEdit));
        return xtools::ShownXWindow(pick_, kBound);
    }
    bool Serve(const std::function<bool()>& done) { return xtools::ServeUntil(done, kBound); }
    // Runs `modal` (a box's modal run) and, once inside its loop, `inside`; the window in front is
    // ended with kLeftOpen when the run is still on past the bound after that, so a key that went
    // astray fails the test at once.
    INT_PTR RunningInside(const std::function<INT_PTR()>& modal, std::function<void()> inside) {
        g_inside = std::move(inside);
        g_insideDeadline.reset();
        const UINT_PTR timer = SetTimer(nullptr, 0, kLookMs, [](HWND, UINT, UINT_PTR, DWORD) {
            if (g_insideDeadline) {
                if (std::chrono::steady_clock::now() > *g_insideDeadline) EndDialog(GetActiveWindow(), kLeftOpen);
                return;
            }
            g_insideDeadline = std::chrono::steady_clock::time_point::max();  // the ticks while it runs wait
            g_inside();
            g_insideDeadline = std::chrono::steady_clock::now() + kBound;
        });
        const INT_PTR result = modal();
        KillTimer(nullptr, timer);
        g_inside = nullptr;
        return result;
    }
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
    // Alt+Tab, taken whole by the window manager: keys typed before it has let go of the keyboard
    // would be its own.
    bool AltTab() { return Act({{"key", "alt+Tab"}}) && Serve([&] { return desktop_->KeyboardFree(); }); }
    // The dialog is in front of the main window, with the X keyboard.
    bool DialogInFront() {
        return screen_->StackedAbove(IdOf(dialogX_), IdOf(mainX_)) && xtools::FocusedXWindow() == dialogX_;
    }

    HWND main_ = nullptr, dialog_ = nullptr, notice_ = nullptr, pick_ = nullptr;
    std::string mainX_, dialogX_;
    std::optional<xtools::XDesktop> desktop_;
    std::optional<xtools::XScreen> screen_;
    xtools::RealInput input_;
};

TEST_P(WindowManager, RealWindowsSayWhoseTheyAreAndTheProgramIsOneTask) {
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
    // Owned by the held main window, it stands over the dialog holding it.
    EXPECT_EQ(desktop_->TransientFor(notice), dialog);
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

TEST_P(WindowManager, AClickOnTheDisabledOwnerOrAltTabLeavesTheModalDialogInFrontWithTheKeys) {
    OpenDialog(true);
    SetFocus(GetDlgItem(dialog_, kEdit));
    ASSERT_TRUE(Serve([&] { return DialogInFront(); })) << "the dialog never came in front with the keys";
    ASSERT_TRUE(xtools::WaitUntilInPlace(main_, mainX_, kBound));
    ASSERT_TRUE(Act({realclicks::ClickAt(main_, mainX_, realclicks::LowerRight(main_))})) << input_.Failure();
    ASSERT_TRUE(Act({{"key", "z"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"z" && DialogInFront(); }))
        << "after a click on the main window: the dialog is " << (screen_->StackedAbove(IdOf(dialogX_), IdOf(mainX_)) ? "above" : "below")
        << " it and holds \"" << platform::Utf16ToUtf8(EditText(dialog_)) << "\"";
    ASSERT_TRUE(AltTab()) << input_.Failure();
    ASSERT_TRUE(Act({{"key", "y"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"zy" && DialogInFront(); }))
        << "after Alt+Tab: the dialog is " << (screen_->StackedAbove(IdOf(dialogX_), IdOf(mainX_)) ? "above" : "below")
        << " the main window and holds \"" << platform::Utf16ToUtf8(EditText(dialog_)) << "\"; the keyboard is with "
        << xtools::FocusedXWindow() << " (dialog " << dialogX_ << ", main window " << mainX_ << ")";
    EXPECT_EQ(EditText(main_), u"") << "keys reached the disabled main window";
}

// The click that gives a window the keyboard counts, as a person's one click on it: the window
// manager gives the keyboard on that very press, and the press still puts the caret in the main
// window's field, where the next key lands rather than in the dialog beside it.
TEST_P(WindowManager, TheClickThatGivesAWindowTheKeyboardCounts) {
    OpenDialog(false);
    SetFocus(GetDlgItem(dialog_, kEdit));
    ASSERT_TRUE(Serve([&] { return DialogInFront(); })) << "the dialog never came in front with the keys";
    ASSERT_TRUE(xtools::WaitUntilInPlace(main_, mainX_, kBound));
    RECT field, dialog;
    GetWindowRect(GetDlgItem(main_, kEdit), &field);
    GetWindowRect(dialog_, &dialog);
    const POINT inField{field.left + 5, (field.top + field.bottom) / 2};
    ASSERT_FALSE(inField.x >= dialog.left && inField.x < dialog.right && inField.y >= dialog.top && inField.y < dialog.bottom)
        << "the dialog covers the main window's field";
    ASSERT_TRUE(Act({realclicks::ClickAt(main_, mainX_, inField)})) << input_.Failure();
    ASSERT_TRUE(Serve([&] { return desktop_->KeyboardFree(); }));
    ASSERT_TRUE(Act({{"key", "m"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(main_) == u"m"; }))
        << "the click was lost: the main window's field holds \"" << platform::Utf16ToUtf8(EditText(main_))
        << "\", the dialog's \"" << platform::Utf16ToUtf8(EditText(dialog_)) << "\"";
    EXPECT_EQ(EditText(dialog_), u"");
    EXPECT_EQ(GetActiveWindow(), main_);
}

// A dialog busy with work that opens windows of the main window's own (a titling opens the pick
// list over the main window, which the dialog holds) is held itself while it works, and the window
// the work opens is told to the window manager as standing over that dialog. Whatever offers the
// busy dialog (a click on it, Alt+Tab, the task list, the keyboard given to it, a restore after a
// minimise), the window in front stays in front with the keys.
TEST_P(WindowManager, AWindowOpenedOverAHeldOwnerStaysInFrontOfTheBusyDialogWithTheKeys) {
    OpenDialog(true);
    EnableWindow(dialog_, FALSE);
    const std::string pickX = OpenPickOverMain();
    ASSERT_NE(pick_, nullptr);
    ASSERT_FALSE(pickX.empty()) << "the pick list never reached the display";
    const auto pick = IdOf(pickX), dialog = IdOf(dialogX_), main = IdOf(mainX_);
    const auto pickInFront = [&] { return screen_->StackedAbove(pick, dialog) && xtools::FocusedXWindow() == pickX; };
    const auto where = [&] {
        return std::string("the pick list is ") + (screen_->StackedAbove(pick, dialog) ? "above" : "below") +
               " the busy dialog, the keyboard is with " + xtools::FocusedXWindow() + " (pick list " + pickX + ", dialog " +
               dialogX_ + "), and the pick list holds \"" + platform::Utf16ToUtf8(EditText(pick_)) + "\"";
    };
    ASSERT_TRUE(Serve([&] { return desktop_->Normal(pick) && pickInFront(); })) << where();
    EXPECT_EQ(desktop_->TransientFor(pick), dialog) << "the pick list is not told to stand over the busy dialog";
    ASSERT_TRUE(xtools::WaitUntilInPlace(dialog_, dialogX_, kBound));

    std::u16string typed;
    const auto offer = [&](const char* how, std::vector<std::vector<std::string>> commands, const char* key) {
        ASSERT_TRUE(Act(std::move(commands)) && Serve([&] { return desktop_->KeyboardFree(); })) << how << ": " << input_.Failure();
        ASSERT_TRUE(Act({{"key", key}})) << how << ": " << input_.Failure();
        typed += platform::Utf8ToUtf16(key);
        EXPECT_TRUE(Serve([&] { return EditText(pick_) == typed && pickInFront(); })) << "after " << how << ": " << where();
    };
    offer("a click on the busy dialog", {realclicks::ClickAt(dialog_, dialogX_, realclicks::LowerRight(dialog_))}, "z");
    offer("Alt+Tab", {{"key", "alt+Tab"}}, "y");
    offer("the task list's activation of the busy dialog", {{"windowactivate", dialogX_}}, "x");
    offer("the X keyboard given to the busy dialog", {{"windowfocus", dialogX_}}, "v");
    ASSERT_TRUE(Act({{"windowminimize", mainX_}})) << input_.Failure();
    ASSERT_TRUE(Serve([&] { return !desktop_->Normal(main) && !desktop_->Normal(pick); })) << "the pick list was not minimised along";
    offer("a restore from the task list", {{"windowactivate", mainX_}}, "w");
    EXPECT_EQ(EditText(dialog_), u"") << "keys reached the busy dialog";
    EXPECT_NE(GetActiveWindow(), dialog_) << "the busy dialog was activated";
}

// The wait box is shown as its program shows it, as the active window (SW_SHOW), and still never
// takes the keyboard, however the activation comes back to it. Hidden when its work is done while
// a minimise of the window manager's waits to be taken, it stays hidden through that minimise and
// the restore after it.
TEST_P(WindowManager, TheWaitBoxNeverTakesTheKeyboardNorComesBackOnceHidden) {
    SetFocus(GetDlgItem(main_, kEdit));
    ASSERT_TRUE(Serve([&] { return xtools::FocusedXWindow() == mainX_; })) << "the main window never took the keyboard";
    notice_ = CreateDialogIndirectParamW(nullptr, &kNotice, main_, FormProc, 0);
    ASSERT_NE(notice_, nullptr);
    ShowWindow(notice_, SW_SHOW);
    const std::string noticeX = xtools::ShownXWindow(notice_, kBound);
    ASSERT_FALSE(noticeX.empty()) << "the wait box never reached the display";
    const auto notice = IdOf(noticeX), main = IdOf(mainX_);
    ASSERT_TRUE(Serve([&] { return desktop_->Normal(notice); })) << "the window manager never showed the wait box";
    // The activation leaves the box and comes back to it, as when a click on the main window is
    // taken between two steps of the work. Two pictures after each move the display has placed
    // the keyboard for it.
    const auto settled = [&] {
        const auto pictures = platform::DisplayedPictureCount(main_);
        return Serve([&] { return platform::DisplayedPictureCount(main_) >= pictures + 2; });
    };
    SetActiveWindow(main_);
    ASSERT_TRUE(settled());
    SetActiveWindow(notice_);
    ASSERT_TRUE(settled());
    EXPECT_EQ(xtools::FocusedXWindow(), mainX_) << "the wait box took the keyboard";

    ASSERT_TRUE(ActWhileBusy({{"windowminimize", mainX_}}, [&] { return !desktop_->Normal(main) && !desktop_->Normal(notice); }))
        << input_.Failure();
    ShowWindow(notice_, SW_HIDE);  // the work done, before the thread comes to the minimise
    ASSERT_TRUE(Serve([&] { return IsIconic(main_) != FALSE; })) << "the main window did not take the minimise";
    ASSERT_TRUE(Act({{"windowactivate", mainX_}})) << input_.Failure();
    ASSERT_TRUE(Serve([&] { return !IsIconic(main_) && desktop_->Normal(main) && xtools::FocusedXWindow() == mainX_; }))
        << "the main window did not come back with the keyboard";
    EXPECT_FALSE(IsWindowVisible(notice_)) << "the hidden wait box came back";
}

// A captionless question (Listen, Split or Cancel) runs modal over its owner: the window manager
// is told so, and it has the keyboard.
TEST_P(WindowManager, ACaptionlessQuestionIsAModalDialogWithTheKeys) {
    const platform::DialogTemplate question{u"", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_BORDER, 0, 20, 20, 150, 40, u"MS Sans Serif", 8,
                                            {{kEdit, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 10, 10, 100, 13}}};
    dialog_ = CreateDialogIndirectParamW(nullptr, &question, main_, FormProc, 0);
    ASSERT_NE(dialog_, nullptr);
    EnableWindow(main_, FALSE);
    ShowWindow(dialog_, SW_SHOW);
    SetFocus(GetDlgItem(dialog_, kEdit));
    dialogX_ = xtools::ShownXWindow(dialog_, kBound);
    ASSERT_FALSE(dialogX_.empty()) << "the question never reached the display";
    ASSERT_TRUE(Serve([&] { return desktop_->Normal(IdOf(dialogX_)) && DialogInFront(); }))
        << "the question never came in front with the keys";
    EXPECT_TRUE(Has(desktop_->Atoms(IdOf(dialogX_), "_NET_WM_STATE"), "_NET_WM_STATE_MODAL")) << "the question is not marked modal";
    EXPECT_FALSE(desktop_->RefusesKeyboard(IdOf(dialogX_))) << "the question refuses the keyboard";
    ASSERT_TRUE(Act({{"key", "q"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"q"; })) << "the key did not reach the question";
}

// A box whose owner is not on the display (a login ended before its box) is the program's one
// entry in the task list while it shows.
TEST_P(WindowManager, ABoxWhoseOwnerIsNotShownIsTheProgramsTask) {
    ShowWindow(main_, SW_HIDE);
    ASSERT_TRUE(Serve([&] { return platform::DisplayXWindow(main_) == 0; }));
    OpenDialog(true);
    EXPECT_EQ(desktop_->TransientFor(IdOf(dialogX_)), 0u);
    EXPECT_FALSE(Has(desktop_->Atoms(IdOf(dialogX_), "_NET_WM_STATE"), "_NET_WM_STATE_SKIP_TASKBAR"))
        << "the program has no entry in the task list";
}

// A click on a held window brings back the window that holds it, also when that one was
// minimised alone; so does a window manager's close of a held window, which is refused.
TEST_P(WindowManager, AHeldWindowClickedOrClosedBringsBackTheMinimisedWindowHoldingIt) {
    OpenDialog(true);
    SetFocus(GetDlgItem(dialog_, kEdit));
    ASSERT_TRUE(Serve([&] { return DialogInFront(); })) << "the dialog never came in front with the keys";
    const auto main = IdOf(mainX_), dialog = IdOf(dialogX_);
    ASSERT_TRUE(Act({{"windowminimize", dialogX_}})) << input_.Failure();
    ASSERT_TRUE(Serve([&] { return IsIconic(dialog_) && !desktop_->Normal(dialog); })) << "the dialog was not minimised";
    // openbox minimises the main window along; then it is reached from the task list, and closed there.
    if (desktop_->Normal(main)) {
        ASSERT_TRUE(xtools::WaitUntilInPlace(main_, mainX_, kBound));
        ASSERT_TRUE(Act({realclicks::ClickAt(main_, mainX_, realclicks::LowerRight(main_))})) << input_.Failure();
    } else {
        desktop_->AskToClose(main);
    }
    ASSERT_TRUE(Serve([&] { return !IsIconic(dialog_) && desktop_->Normal(dialog) && DialogInFront(); }))
        << "the dialog holding the main window did not come back in front with the keys";
    ASSERT_TRUE(Act({{"key", "k"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"k"; })) << "the key did not reach the dialog";
    EXPECT_TRUE(IsWindow(main_) && !IsIconic(main_)) << "the main window was closed or left minimised";
}

// The main window chosen in the task list while the dialog holding it was minimised alone brings
// that dialog back in front with the keys, and it stays back: the window manager restores the
// modal dialog with the window it holds, and the program takes that as it is.
TEST_P(WindowManager, TheHeldMainWindowChosenInTheTaskListBringsBackTheDialogMinimisedAlone) {
    OpenDialog(true);
    SetFocus(GetDlgItem(dialog_, kEdit));
    ASSERT_TRUE(Serve([&] { return DialogInFront(); })) << "the dialog never came in front with the keys";
    const auto dialog = IdOf(dialogX_);
    ASSERT_TRUE(Act({{"windowminimize", dialogX_}})) << input_.Failure();
    ASSERT_TRUE(Serve([&] { return IsIconic(dialog_) && !desktop_->Normal(dialog); })) << "the dialog was not minimised";
    ASSERT_TRUE(Act({{"windowactivate", mainX_}})) << input_.Failure();
    ASSERT_TRUE(Serve([&] { return !IsIconic(dialog_) && desktop_->Normal(dialog) && DialogInFront(); }))
        << "the dialog holding the main window did not come back in front with the keys";
    ASSERT_TRUE(Act({{"key", "k"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(dialog_) == u"k" && !IsIconic(dialog_) && desktop_->Normal(dialog); }))
        << "the key did not reach the dialog, or it went again";
    EXPECT_FALSE(IsIconic(main_)) << "the main window was left minimised";
}

// A window manager minimising the dialog alone hands the keyboard to the main window it holds
// first (xfwm4 does); the program gives the keys back to the dialog, and that leaves the dialog
// minimised: asked to bring it forward after it has minimised it, the window manager would
// restore it. The window manager is stopped until the keys have gone back, so what the program
// asks of it then comes after the minimise.
TEST_P(WindowManager, TheKeysGivenBackAsTheWindowManagerMinimisesTheDialogLeaveItMinimised) {
    OpenDialog(true);
    SetFocus(GetDlgItem(dialog_, kEdit));
    ASSERT_TRUE(Serve([&] { return DialogInFront(); })) << "the dialog never came in front with the keys";
    const auto dialog = IdOf(dialogX_);
    PauseWindowManager();
    const bool handedBack = Act({{"windowminimize", dialogX_}, {"windowfocus", mainX_}}) &&
                            Serve([&] { return xtools::FocusedXWindow() == dialogX_; });
    ResumeWindowManager();
    ASSERT_TRUE(handedBack) << input_.Failure() << "; the keyboard is with " << xtools::FocusedXWindow();
    // A window mapped now is taken by the window manager after all that reached it before.
    const std::uint64_t probe = desktop_->ShowProbe();
    const bool caughtUp = Serve([&] { return desktop_->Normal(probe); });
    desktop_->TakeDown(probe);
    ASSERT_TRUE(caughtUp) << "the window manager never showed the probe";
    ASSERT_FALSE(desktop_->Normal(dialog)) << "the window manager brought the dialog back";
    EXPECT_TRUE(Serve([&] { return IsIconic(dialog_) && !desktop_->Normal(dialog); })) << "the dialog did not stay minimised";
}

// With a second dialog over the first (each holding the window under it) and a window of the main
// window's in front of both, a window manager's close of the first dialog is refused and leaves
// the keys with the window in front.
TEST_P(WindowManager, AClosedHeldDialogLeavesTheKeysWithTheWindowInFront) {
    OpenDialog(true);
    const auto second = Form(u"Second", 0, 0, 140, 80);
    HWND over = CreateDialogIndirectParamW(nullptr, &second, dialog_, FormProc, 0);
    ASSERT_NE(over, nullptr);
    EnableWindow(dialog_, FALSE);
    ShowWindow(over, SW_SHOW);
    const std::string pickX = OpenPickOverMain();
    ASSERT_NE(pick_, nullptr);
    ASSERT_FALSE(pickX.empty() || xtools::ShownXWindow(over, kBound).empty()) << "the windows never reached the display";
    ASSERT_TRUE(Serve([&] { return desktop_->Normal(IdOf(pickX)) && xtools::FocusedXWindow() == pickX; }))
        << "the window in front never took the keyboard";
    desktop_->AskToClose(IdOf(dialogX_));
    ASSERT_TRUE(Act({{"key", "c"}})) << input_.Failure();
    EXPECT_TRUE(Serve([&] { return EditText(pick_) == u"c" && xtools::FocusedXWindow() == pickX; }))
        << "after the close: the keyboard is with " << xtools::FocusedXWindow() << " (the window in front: " << pickX
        << "), which holds \"" << platform::Utf16ToUtf8(EditText(pick_)) << "\"";
    EXPECT_EQ(GetActiveWindow(), pick_);
    EXPECT_TRUE(IsWindow(dialog_) && IsWindowVisible(dialog_)) << "the held dialog was closed";
    DestroyWindow(over);
}

// The program's error box is task-modal and owned by the main window, also while a dialog's work
// holds that window (a split that fails in a titling from the Meta-Title dialog): it stands over
// the busy dialog to the window manager, and whatever is clicked or Alt+Tabbed to, it stays in
// front with the keys, so Return answers it.
TEST_P(WindowManager, AnErrorBoxOfTheHeldMainWindowStaysInFrontOfTheBusyDialogWithTheKeys) {
    OpenDialog(true);
    EnableWindow(dialog_, FALSE);
    ASSERT_TRUE(xtools::WaitUntilInPlace(dialog_, dialogX_, kBound) && xtools::WaitUntilInPlace(main_, mainX_, kBound));
    const auto main = IdOf(mainX_), dialog = IdOf(dialogX_);
    std::uint64_t transientFor = 0;
    std::string stuck;
    const INT_PTR answer = RunningInside([&] { return MessageBoxW(main_, u"It failed.", u"Program", MB_TASKMODAL | MB_ICONERROR); }, [&] {
        HWND box = nullptr;
        std::string boxX;
        const auto boxInFront = [&] {
            return screen_->StackedAbove(IdOf(boxX), dialog) && screen_->StackedAbove(IdOf(boxX), main) && xtools::FocusedXWindow() == boxX;
        };
        const auto fail = [&](const std::string& why) {
            stuck = why + ": the box is " + (screen_->StackedAbove(IdOf(boxX), dialog) ? "above" : "below") +
                    " the busy dialog, the keyboard is with " + xtools::FocusedXWindow() + " (box " + boxX + ")";
        };
        if (!Serve([&] { return (box = GetActiveWindow()) && box != main_ && box != dialog_; }) || (boxX = xtools::ShownXWindow(box, kBound)).empty())
            return fail("the box never reached the display");
        // Clear of the windows it is to stay in front of, where they are clicked.
        RECT r;
        GetWindowRect(box, &r);
        MoveWindow(box, 1100, 700, r.right - r.left, r.bottom - r.top, TRUE);
        if (!xtools::WaitUntilInPlace(box, boxX, kBound) || !Serve([&] { return desktop_->Normal(IdOf(boxX)) && boxInFront(); }))
            return fail("the box never came in front with the keys");
        transientFor = desktop_->TransientFor(IdOf(boxX));
        const std::vector<std::pair<const char*, std::vector<std::string>>> offers = {
            {"a click on the busy dialog", realclicks::ClickAt(dialog_, dialogX_, realclicks::LowerRight(dialog_))},
            {"a click on the main window", realclicks::ClickAt(main_, mainX_, realclicks::LowerRight(main_))},
            {"Alt+Tab", {"key", "alt+Tab"}},
        };
        for (const auto& [how, command] : offers)
            if (!Act({command}) || !Serve([&] { return desktop_->KeyboardFree() && boxInFront(); })) return fail(std::string("after ") + how);
        input_.Run({{"key", "Return"}});  // answered in the box's own loop
    });
    EXPECT_EQ(stuck, "");
    EXPECT_EQ(transientFor, dialog) << "the box is not told to stand over the busy dialog";
    EXPECT_EQ(answer, IDOK) << "Return did not answer the box";
    EXPECT_TRUE(Serve([&] { return input_.Idle(); }) && input_.Status() == 0) << input_.Failure();
}

TEST_P(WindowManager, AnOwnerMinimisedAndRestoredTakesItsDialogAlongWhole) {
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

TEST_P(WindowManager, AnOwnerMinimisedAndRestoredWhileItsProgramIsBusyStaysRestored) {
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

TEST_P(WindowManager, AWindowTheWindowManagerMovedOpensItsDropDownListUnderItsBox) {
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

// A window the window manager moved while its program was busy (a drag during a long query) has
// the box its program opens right after centred where it now is, not where it was.
TEST_P(WindowManager, ABoxOpenedRightAfterAMoveMadeWhileBusyIsCentredWhereTheWindowNowIs) {
    ASSERT_TRUE(xtools::WaitUntilInPlace(main_, mainX_, kBound));
    constexpr int kLeft = 700, kTop = 450;
    ASSERT_TRUE(ActWhileBusy({{"windowmove", mainX_, std::to_string(kLeft), std::to_string(kTop)}},
                             [&] { return platform::QueuedDisplayMoves(main_) > 0; }))
        << "the move never reached the busy thread: " << input_.Failure();
    RECT owner{}, box{};
    const INT_PTR answer = RunningInside([&] { return MessageBoxW(main_, u"Done.", u"Program", MB_OK); }, [&] {
        const HWND front = GetActiveWindow();
        GetWindowRect(main_, &owner);
        GetWindowRect(front, &box);
        EndDialog(front, IDOK);
    });
    ASSERT_EQ(answer, IDOK);
    EXPECT_EQ(owner.left, kLeft);
    EXPECT_EQ(owner.top, kTop);
    const auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    EXPECT_LE(std::abs(centre(box).x - centre(owner).x), 1) << "the box is centred at " << centre(box).x << "," << centre(box).y;
    EXPECT_LE(std::abs(centre(box).y - centre(owner).y), 1) << "the box is centred at " << centre(box).x << "," << centre(box).y;
}

INSTANTIATE_TEST_SUITE_P(UnderEach, WindowManager,
                         ::testing::Values(xtools::WindowManagerKind::Openbox, xtools::WindowManagerKind::Xfwm4),
                         xtools::WindowManagerName);

}  // namespace
