// The pop-up video window on the peer: stills shown when the audio reaches them, the window
// growing to a larger still, and what a snapshot of it shows.
#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <semaphore>

#include "netlisten_fixture.h"
#include "recorder_peer/recording.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace netlistentest {
namespace {

class NetlistenVideoTest : public NetlistenTest {
protected:
    // Plays from `seconds` after the peer's start, on the held clock unless told otherwise (a
    // held clock holds the sound too); the window's handle.
    HWND PlayFrom(int seconds, bool heldClock = true) {
        if (!player_) player_ = NewPlayer();
        if (!testing_ && heldClock) {
            EXPECT_EQ(player_.QueryInterface(&testing_), S_OK);
            testing_->SetReferenceClock(&clock_);
        }
        start_ = DateOf(kPeerStart + seconds * kSecond);
        CComVariant date;
        date.vt = VT_DATE;
        date.date = start_;
        const CallResult r = Call(player_, u"SetPlaySource",
                                  {PeerHost(), CComVariant(LONG{7}), date, CComVariant(LONG{30}), CComVariant(u"")});
        EXPECT_EQ(r.hr, S_OK) << r.error;
        HWND window = nullptr;
        CComPtr<INetlistenTesting> testing;
        if (SUCCEEDED(player_.QueryInterface(&testing))) testing->GetVideoWindow(&window);
        return window;
    }
    void TearDown() override {
        if (testing_) testing_->SetReferenceClock(nullptr);
        testing_.Release();
        NetlistenTest::TearDown();
    }

    // The index the still in the window's client area carries (-1: none readable).
    int ShownStill(HWND window) {
        const std::filesystem::path png = dir_.path() / "video.png";
        if (!platform::SnapshotPng(window, png)) return -1;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
        RECT frame{}, client{};
        GetWindowRect(window, &frame);
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        const int left = origin.x - frame.left, top = origin.y - frame.top;
        const int width = client.right, height = client.bottom;
        std::vector<uint8_t> rgb;
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
            cairo_image_surface_get_width(surface) >= left + width &&
            cairo_image_surface_get_height(surface) >= top + height) {
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    uint32_t px = 0;
                    std::memcpy(&px, data + (top + y) * stride + (left + x) * 4, 4);
                    rgb.insert(rgb.end(), {static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8),
                                           static_cast<uint8_t>(px)});
                }
        }
        cairo_surface_destroy(surface);
        return recorder::StillIndex(rgb, width, height);
    }

    // Seconds after the start that When answers; reading it also hands the time to the window.
    void ReadWhen() { EXPECT_EQ(Get(player_, u"When").hr, S_OK); }

    testsupport::TempDir dir_;
    ManualClock clock_;
    CComPtr<INetlistenTesting> testing_;
    DATE start_ = 0;
};

TEST_F(NetlistenVideoTest, StillsWaitForTheAudioTimeAndTheSnapshotShowsThem) {
    StartPeer();
    HWND window = PlayFrom(5);
    ASSERT_NE(window, nullptr);
    // The still at the fetch time is due at once.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && ShownStill(window) == 5; }));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    // The next still waits for the audio: it has not reached 6 s yet.
    ReadWhen();
    EXPECT_EQ(ShownStill(window), 5);
    clock_.Advance(2 * kSecond);
    ReadWhen();
    ASSERT_TRUE(WaitUntil([&] { return ShownStill(window) == 7; }));
    // The close box only hides it; a new fetch shows it again.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }));
    PlayFrom(12);
    testing_->GetVideoWindow(&window);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && ShownStill(window) == 12; }));
}

TEST_F(NetlistenVideoTest, ALargeStillGrowsTheWindow) {
    StartPeer({"--large-stills"});
    HWND window = PlayFrom(3);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        RECT client{};
        GetClientRect(window, &client);
        return client.right == 640 && client.bottom == 480;
    }));
    EXPECT_EQ(ShownStill(window), 3);
}

TEST_F(NetlistenVideoTest, WithUseFramestripAndNoStoryboardTheWindowStaysHiddenAndAudioPlays) {
    StartPeer();
    player_ = NewPlayer();
    // Framestrip is not registered here: the flag holds, nothing fails, no storyboard exists.
    ASSERT_EQ(Put(player_, u"UseFramestrip", CComVariant(true)).hr, S_OK);
    ASSERT_EQ(Put(player_, u"UseFramestrip", CComVariant(true)).hr, S_OK);
    EXPECT_TRUE(Get(player_, u"UseFramestrip").value == CComVariant(true));
    EXPECT_EQ(Put(player_, u"FramestripNowIsUpperLeft", CComVariant(true)).hr, S_OK);
    EXPECT_TRUE(Get(player_, u"FramestripNowIsUpperLeft").value == CComVariant(true));
    HWND window = PlayFrom(5, false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(TakeSoundWithin());
    ReadWhen();
    EXPECT_FALSE(IsWindowVisible(window));
    // Back to the pop-up window: the next play shows its still.
    ASSERT_EQ(Put(player_, u"UseFramestrip", CComVariant(false)).hr, S_OK);
    PlayFrom(9, false);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && ShownStill(window) == 9; }));
}

TEST_F(NetlistenVideoTest, BadBlocksShowNothingAndHangNothing) {
    for (const char* fault : {"--cut-block", "--wrong-jpeg-count", "--block-length=huge", "--block-length=negative"}) {
        SCOPED_TRACE(fault);
        std::vector<std::string> switches;
        const std::string text = fault;
        const auto eq = text.find('=');
        switches.push_back(text.substr(0, eq));
        if (eq != std::string::npos) switches.push_back(text.substr(eq + 1));
        StartPeer(switches);
        HWND window = PlayFrom(5);
        ASSERT_NE(window, nullptr);
        clock_.Advance(kSecond);
        ReadWhen();
        // Only once the reader has handled the bad block does "nothing shown" say anything.
        ASSERT_TRUE(WaitUntil([&] {
            LONG read = 0;
            return SUCCEEDED(testing_->GetStillBlocksRead(&read)) && read >= 1;
        }));
        ReadWhen();
        EXPECT_FALSE(IsWindowVisible(window) && ShownStill(window) >= 0);
        testing_->SetReferenceClock(nullptr);
        testing_.Release();
        ReleaseWithin(player_);
    }
}

}  // namespace
}  // namespace netlistentest

namespace netlistentest {
namespace {

// Counts the times the window is made visible, and those that another thread waited for.
struct ShowWatch {
    static inline WNDPROC original = nullptr;
    static inline std::atomic<int> shows{0};
    static inline std::atomic<int> waitedFor{0};
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SHOWWINDOW && wParam) {
            ++shows;
            if (InSendMessage()) ++waitedFor;
        }
        return CallWindowProcW(original, hwnd, message, wParam, lParam);
    }
};

TEST_F(NetlistenVideoTest, TheReaderShowsTheWindowWithoutWaitingOnItsThread) {
    // The reader holds the connection lock while it shows the first still of a fetch, and the
    // window's thread takes that lock when the window closes: a reader that waited there for
    // the window's thread left a close that came at that moment, and the player's release,
    // waiting for ever.
    StartPeer();
    HWND window = PlayFrom(5);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window); }));
    ShowWatch::original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ShowWatch::Proc)));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }));
    PlayFrom(12);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && ShownStill(window) == 12; }));
    EXPECT_EQ(ShowWatch::shows, 1);
    EXPECT_EQ(ShowWatch::waitedFor, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    testing_->SetReferenceClock(nullptr);
    testing_.Release();
    ReleaseWithin(player_);
}

// Holds the window's thread inside the close box's hide, so a fetch made as soon as the window
// is seen hidden comes before the rest of the close. The player's play call ends with a call
// that needs this thread, so the test cannot let it go once the fetch is made: the hold ends by
// itself, long after the fetch (made at once by the waiting test) on any machine.
struct HideHold {
    static constexpr auto kHold = std::chrono::seconds(3);
    static inline WNDPROC original = nullptr;
    static inline std::binary_semaphore never{0};
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SHOWWINDOW && !wParam) (void)never.try_acquire_for(kHold);
        return CallWindowProcW(original, hwnd, message, wParam, lParam);
    }
};

TEST_F(NetlistenVideoTest, AFetchMadeOnceTheCloseBoxHidTheWindowKeepsItsStill) {
    // Whoever sees the window hidden may fetch again at once: the close must have let its
    // connection go by then, not drop the new fetch's connection after it.
    StartPeer();
    HWND window = PlayFrom(5);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && ShownStill(window) == 5; }));
    HideHold::original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HideHold::Proc)));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window); }));
    PlayFrom(12);
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(window) && ShownStill(window) == 12; }));
    PostMessageW(window, WM_CLOSE, 0, 0);
    testing_->SetReferenceClock(nullptr);
    testing_.Release();
    ReleaseWithin(player_);
}

TEST_F(NetlistenVideoTest, TheWindowRemembersWhereItWasAndTakesItsTitle) {
    StartPeer();
    HWND window = PlayFrom(5);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Put(player_, u"VideoWindowTitle", CComVariant(u"Station 7")).hr, S_OK);
    char16_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::u16string(title), u"Station 7");
    ASSERT_TRUE(WaitUntil([&] { return ShownStill(window) == 5; }));
    RECT frame{};
    GetWindowRect(window, &frame);
    MoveWindow(window, 120, 70, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    testing_->SetReferenceClock(nullptr);
    testing_.Release();
    ReleaseWithin(player_);

    // The next window opens there, at the first size again.
    player_ = NewPlayer();
    window = PlayFrom(5);
    ASSERT_NE(window, nullptr);
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 120);
    EXPECT_EQ(frame.top, 70);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
}

}  // namespace
}  // namespace netlistentest
