// The wait box: showing twice and hiding once restores the cursor, on a thread that never set one
// too; without the cursor file it still shows and hides; an empty progress range takes a step
// without failing; each wait starts with an empty bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "logdesk/dialogs/WaitDlg.h"
#include "utf.h"
#include "winprocess.h"

namespace fs = std::filesystem;

namespace {

fs::path CursorFile() {
    char16_t folder[261] = {};
    const UINT length = GetWindowsDirectoryW(folder, 261);
    return fs::path(platform::Utf16ToUtf8(std::u16string(folder, length))) / "cursors" / "hourglas.ani";
}

class WaitBox : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        parent_.Attach(CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr));
        fs::remove(CursorFile());
    }
    void TearDown() override {
        parent_.DestroyWindow();
        fs::remove(CursorFile());
    }
    static void WriteCursor(const std::string& bytes) {
        fs::create_directories(CursorFile().parent_path());
        std::ofstream(CursorFile(), std::ios::binary) << bytes;
    }
    CWnd parent_;
};

TEST_F(WaitBox, ShowTwiceHideOnceRestoresTheCursor) {
    WriteCursor(std::string("RIFF\x40\0\0\0ACONanih", 16));
    CWaitDlg wait(&parent_);
    ASSERT_NE(wait.WaitCursor(), nullptr);
    ASSERT_TRUE(wait.CreateHidden());
    EXPECT_FALSE(wait.IsWindowVisible());
    const HCURSOR before = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(before);
    wait.Show();
    EXPECT_EQ(GetCursor(), wait.WaitCursor());
    wait.Show();  // nested: no second swap
    EXPECT_TRUE(wait.IsWindowVisible());
    wait.Hide();
    EXPECT_EQ(GetCursor(), before);
    EXPECT_FALSE(wait.IsWindowVisible());
    EXPECT_TRUE(wait.IsHidden());
    wait.Hide();
    EXPECT_EQ(GetCursor(), before);
    wait.DestroyWindow();
}

// As the main window uses it: on a thread that never set a cursor of its own, the pointer is not
// left busy once the box hides.
TEST_F(WaitBox, HidingGivesBackTheCursorTheThreadHadBefore) {
    WriteCursor(std::string("RIFF\x40\0\0\0ACONanih", 16));
    std::thread([&] {
        const HCURSOR before = GetCursor();
        CWaitDlg wait(&parent_);
        ASSERT_NE(wait.WaitCursor(), nullptr);
        wait.Show();
        wait.Hide();
        EXPECT_NE(GetCursor(), wait.WaitCursor());
        EXPECT_EQ(GetCursor(), before);
    }).join();
}

TEST_F(WaitBox, WithoutTheCursorFileTheCursorIsLeftAlone) {
    for (const bool present : {false, true}) {
        if (present) WriteCursor("not an animated cursor");
        CWaitDlg wait(&parent_);
        EXPECT_EQ(wait.WaitCursor(), nullptr);
        ASSERT_TRUE(wait.CreateHidden());
        const HCURSOR before = LoadCursorW(nullptr, IDC_IBEAM);
        SetCursor(before);
        wait.Show();
        EXPECT_TRUE(wait.IsWindowVisible());
        EXPECT_EQ(GetCursor(), before);
        wait.Hide();
        EXPECT_FALSE(wait.IsWindowVisible());
        EXPECT_EQ(GetCursor(), before);
        wait.DestroyWindow();
    }
}

TEST_F(WaitBox, Progress) {
    CWaitDlg wait(&parent_);
    ASSERT_TRUE(wait.CreateHidden());
    wait.SetProgressRange(3);
    wait.StepProgress();
    wait.StepProgress();
    EXPECT_EQ(wait.Progress().GetPos(), 2);
    wait.ResetProgress();
    EXPECT_EQ(wait.Progress().GetPos(), 0);
    wait.SetProgressRange(0);
    wait.StepProgress();  // an empty range: no failure, the bar stays at its end
    EXPECT_EQ(wait.Progress().GetPos(), 0);
    wait.DestroyWindow();

    // A fill made while the box was hidden (a list refilled outside any wait) leaves the bar
    // full; the next wait starts from an empty one.
    CWaitDlg again(&parent_);
    ASSERT_TRUE(again.CreateHidden());
    again.SetProgressRange(3);
    for (int i = 0; i < 3; ++i) again.StepProgress();
    ASSERT_EQ(again.Progress().GetPos(), 3);
    again.Show();
    EXPECT_EQ(again.Progress().GetPos(), 0) << "the wait began with the bar left full";
    again.Hide();
    again.DestroyWindow();

    CWaitDlg never(&parent_);  // no window: every call is harmless
    never.SetProgressRange(5);
    never.StepProgress();
    never.Show();
    never.Hide();
}

}  // namespace
