// On a real display (the tests run under xvfb-run), what the X server shows of each window is
// what the layer's offscreen snapshot draws of it, as a person drives the program: the login
// with its drop-down list open (right under its box), the main window after the login, the day
// viewed, a titled item clicked and then an unknown one, a pick list open over the day and
// closed, the review setup over the window and the review list, the cleanup prompt and panel, the
// exit prompt's message box.
// Each X screenshot and its snapshot stay in the build tree (REAL_DISPLAY_SHOTS) for people to
// look at. Real input comes from xdotool; without a display or xdotool the test is skipped.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dayview/dayview.h"
#include "logdesk_on_display.h"
#include "snapshot_folder.h"
#include "ui_platform.h"
#include "utf.h"
#include "xtools/x_screen.h"

namespace windowtest {
namespace {

// How far a colour channel of the screen may be from the snapshot's: the X server keeps 24-bit
// colours as they were put, so the pictures are equal; the margin only forgives a rounding.
constexpr int kChannelTolerance = 2;
// How long one stage may wait for the display before the test fails, naming the stage.
constexpr auto kStageTime = std::chrono::seconds(20);

void WritePng(const Picture& p, const std::filesystem::path& file) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(p.width, 1), std::max(p.height, 1));
    cairo_surface_flush(out);
    unsigned char* data = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = p.At(x, y);
    cairo_surface_mark_dirty(out);
    cairo_surface_write_to_png(out, file.c_str());
    cairo_surface_destroy(out);
}

// A caption as xdotool's search pattern matches it exactly.
std::string Pattern(const std::u16string& caption) {
    std::string out;
    for (char c : platform::Utf16ToUtf8(caption)) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string CaptionOf(HWND w) {
    char16_t caption[128] = {};
    GetWindowTextW(w, caption, 128);
    return Pattern(caption);
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

struct Script {
    int stage = 0;
    std::string stageName = "the login dialog on the display";
    std::chrono::steady_clock::time_point stageDeadline;
    std::map<HWND, std::uint64_t> awaited;  // pictures each window must reach before a shot
    RealInput input;
    WindowTest* test = nullptr;
    xtools::XScreen* screen = nullptr;
    std::filesystem::path shots;
    testsupport::TempDir scratch{"real-display"};
    std::vector<std::string> mismatches;  // one line per shot whose screen differs
    std::vector<std::string> taken;
    std::string failure;
    std::string waiting;  // what the stage last found missing, for a stage that runs out of time
    logdesk::AirplayRow titled, unknown;
    HWND pickList = nullptr;
};
Script* g_script = nullptr;


void Enter(int stage, const char* name) {
    g_script->stage = stage;
    g_script->stageName = name;
    g_script->stageDeadline = std::chrono::steady_clock::now() + kStageTime;
    g_script->awaited.clear();
    g_script->waiting.clear();
}

// Notes what the stage still waits for; false, for the stage's early return.
bool Waiting(const char* what) {
    g_script->waiting = what;
    return false;
}

// The pictures each awaited window has reached against those it must reach.
std::string PicturesAwaited() {
    std::string out;
    for (const auto& [w, count] : g_script->awaited)
        out += "; \"" + CaptionOf(w) + "\" shown " + std::to_string(platform::DisplayedPictureCount(w)) + " of " +
               std::to_string(count) + " pictures";
    return out;
}

// True once each window's real window shows a picture painted after the first call of a stage
// (made when what the stage waits for was there).
bool Shown(std::initializer_list<HWND> windows) {
    Script& s = *g_script;
    if (s.awaited.empty()) {
        for (HWND w : windows) s.awaited[w] = platform::DisplayedPictureCount(w) + 2;
        return false;
    }
    for (const auto& [w, count] : s.awaited)
        if (platform::DisplayedPictureCount(w) < count) return false;
    return true;
}

// Compares the screen where the window is with the window's snapshot, leaving out the parts of
// `above` (windows over it); both pictures go to the shots folder as NAME-screen.png and
// NAME-snapshot.png.
void Shot(HWND window, const std::string& name, std::initializer_list<HWND> above = {}) {
    Script& s = *g_script;
    RECT r{};
    GetWindowRect(window, &r);
    xtools::ScreenPicture grabbed = s.screen->Grab(r);  // before the snapshot paints the window afresh
    const Picture screen{grabbed.width, grabbed.height, std::move(grabbed.pixels)};
    // Compared from a file of this run's own; the shots folder keeps copies for people.
    const auto snapshotFile = s.scratch.path() / (name + "-snapshot.png");
    WritePng(screen, s.shots / (name + "-screen.png"));
    s.taken.push_back(name);
    if (!platform::SnapshotPng(window, snapshotFile)) {
        s.mismatches.push_back(name + ": no snapshot");
        return;
    }
    std::filesystem::copy_file(snapshotFile, s.shots / (name + "-snapshot.png"), std::filesystem::copy_options::overwrite_existing);
    const Picture drawn = ReadPng(snapshotFile);
    if (drawn.width != screen.width || drawn.height != screen.height) {
        s.mismatches.push_back(name + ": the snapshot's size differs from the window's");
        return;
    }
    // Only what lies on the screen can be compared: a window larger than the screen runs off it.
    const RECT onScreen{-r.left, -r.top, GetSystemMetrics(SM_CXSCREEN) - r.left, GetSystemMetrics(SM_CYSCREEN) - r.top};
    std::vector<RECT> covered;
    for (HWND w : above) {
        RECT a{};
        GetWindowRect(w, &a);
        covered.push_back(RECT{a.left - r.left, a.top - r.top, a.right - r.left, a.bottom - r.top});
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (!Inside(onScreen, x, y) ||
                std::any_of(covered.begin(), covered.end(), [&](const RECT& c) { return Inside(c, x, y); }))
                continue;
            const std::uint32_t a = screen.At(x, y), b = drawn.At(x, y);
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) <=
                                   kChannelTolerance;
            if (near) continue;
            if (!differing++) firstX = x, firstY = y;
        }
    if (differing)
        s.mismatches.push_back(name + " at (" + std::to_string(r.left) + ", " + std::to_string(r.top) + "): " + std::to_string(differing) + " pixels differ, the first at (" +
                               std::to_string(firstX) + ", " + std::to_string(firstY) + ")");
}

// The open drop-down list of the combo box, or nullptr.
HWND OpenList(HWND combo) {
    if (!combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return nullptr;
    // A popup owned by the box's top-level window, among the top-level windows.
    HWND dialog = GetAncestor(combo, GA_ROOT);
    for (HWND w = GetWindow(dialog, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char16_t name[32] = {};
        GetClassNameW(w, name, 32);
        if (IsWindowVisible(w) && std::u16string(name) == u"ComboLBox" && GetWindow(w, GW_OWNER) == dialog) return w;
    }
    return nullptr;
}

HWND FindCombo(HWND dialog) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char16_t name[32] = {};
        GetClassNameW(c, name, 32);
        if (std::u16string(name) == u"ComboBox") return c;
    }
    return nullptr;
}

// A click of the mouse button at the middle of the row's time in the day view.
void ClickItem(CLogdeskDlg& main, const logdesk::AirplayRow& row, const char* button) {
    HWND control = GetDlgItem(main.m_hWnd, IDC_SONITRAKDAYVIEW);
    POINT at = DayViewPoint(control, main.DayList()->Rows().front().start.m_dt, row.start.m_dt + (row.end.m_dt - row.start.m_dt) / 2);
    ClientToScreen(control, &at);
    RECT frame;
    GetWindowRect(main.m_hWnd, &frame);
    g_script->input.Send(XWindowOf(main.m_hWnd), {"mousemove", "--window", "%1", std::to_string(at.x - frame.left),
                                     std::to_string(at.y - frame.top), "click", button});
}

// The button's click as its parent gets it, handled once this step is over (its dialog's modal
// loop runs outside the step).
void PressButton(CLogdeskDlg& main, int id) {
    ::PostMessageW(main.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(main.m_hWnd, id)));
}

void EndAll(const std::string& why) {
    if (g_script->failure.empty()) g_script->failure = why;
    g_script->stage = -1;
    CloseLogdesk();
}

bool OnDisplay(HWND w) { return w && IsWindowVisible(w) && platform::DisplayWindowId(w) != 0; }

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    if (s.stage < 0) return;
    if (std::chrono::steady_clock::now() > s.stageDeadline) {
        HWND now = GetActiveWindow();
        return EndAll("the display never showed " + s.stageName + " (active: \"" + CaptionOf(now) + "\"" +
                      (MainWindow() && MainWindow()->IsBusy() ? ", busy" : "") +
                      (s.waiting.empty() ? "" : "; waiting for " + s.waiting) + PicturesAwaited() + ")");
    }
    if (!s.input.Idle()) return;
    if (s.input.Status() != 0) return EndAll("xdotool failed before " + s.stageName);
    HWND active = GetActiveWindow();
    CLogdeskDlg* main = MainWindow();
    const bool mainIdle = main && main->m_hWnd && OnDisplay(main->m_hWnd) && active == main->m_hWnd && !main->IsBusy();
    switch (s.stage) {
    case 0: {  // the login: typed, then its service sites opened
        if (!OnDisplay(active) || main) return;
        s.input.Type(XWindowOf(active), LoginKeys({"shift+Tab", "shift+Tab", "F4"}));
        return Enter(1, "the login's drop-down list");
    }
    case 1: {
        HWND combo = FindCombo(active);
        HWND list = OpenList(combo);
        if (!OnDisplay(list) || !Shown({active, list})) return;
        RECT box{}, dropped{};
        GetWindowRect(combo, &box);
        GetWindowRect(list, &dropped);
        // The screen matching the list's snapshot where the list's window says it is puts it there.
        if (dropped.top != box.bottom || dropped.left != box.left)
            s.mismatches.push_back("the drop-down list lies at (" + std::to_string(dropped.left) + ", " +
                                   std::to_string(dropped.top) + "), not under its box at (" + std::to_string(box.left) +
                                   ", " + std::to_string(box.bottom) + ")");
        Shot(active, "login-dropdown", {list});
        Shot(list, "login-dropdown-list");
        s.input.Type(XWindowOf(active), {"key", "F4"});
        return Enter(2, "the login's drop-down list closed");
    }
    case 2:
        if (OpenList(FindCombo(active)) || main) return;
        s.input.Type(XWindowOf(active), {"key", "--delay", "30", "Down", "Return"});
        return Enter(3, "the main window after the login");
    case 3: {
        if (!mainIdle || !Shown({main->m_hWnd})) return;
        Shot(main->m_hWnd, "main");
        const COleDateTime now = COleDateTime::GetCurrentTime();
        s.test->Control(*main)->SetOldestMedia(0, COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) -
                                                      COleDateTimeSpan(10.0));
        s.input.Type(XWindowOf(main->m_hWnd), {"key", "Return"});
        return Enter(4, "the day viewed");
    }
    case 4: {
        if (!mainIdle || !main->DayList() || main->DayList()->Rows().empty() || !Shown({main->m_hWnd})) return;
        Shot(main->m_hWnd, "day");
        // A titled song, then an item with an id and no title (shown as unknown).
        for (const auto& row : main->DayList()->Rows()) {
            const double seconds = (row.end - row.start).GetTotalSeconds();
            if (!s.titled.sonitrak_id && row.IsMusic() && row.title_id && row.sonitrak_id && seconds >= 120) s.titled = row;
            if (!s.unknown.sonitrak_id && row.sonitrak_id && !row.title_id && seconds >= 40) s.unknown = row;
        }
        if (!s.titled.sonitrak_id || !s.unknown.sonitrak_id) return EndAll("the demo day has no titled or no untitled item");
        s.test->music->SetCaptions({u"Title", u"Artist"});
        s.test->music->SetFields(s.titled.title_id, {u"Northern Lights", u"The Harbour Band"});
        s.test->spot->SetCaptions({u"Account", u"Parent", u"Class"});
        s.test->spot->SetFields(s.titled.title_id, {u"Harbour Motors", u"Harbour Group", u"Automotive"});
        ClickItem(*main, s.titled, "1");
        return Enter(5, "the titled item's record");
    }
    case 5:
        if (!main || main->CurrentAirplay().sonitrak_id != s.titled.sonitrak_id) return;
        ClickItem(*main, s.unknown, "1");
        return Enter(6, "the unknown item's record after the titled one's");
    case 6: {
        if (!mainIdle || main->CurrentAirplay().sonitrak_id != s.unknown.sonitrak_id || !Shown({main->m_hWnd})) return;
        Shot(main->m_hWnd, "titled-then-unknown");
        // The list closes as a reviewer closes it, ending the walk; a skip would walk on through
        // every later item of the day, a list after a list.
        for (auto* peer : {s.test->music.get(), s.test->spot.get()}) {
            peer->WhenDialogOpens([](HWND dialog) { g_script->pickList = dialog; });
            peer->QueueDialogEnd({.action = PickListOtherEnd});
        }
        ClickItem(*main, s.unknown, "3");
        return Enter(7, "the pick list over the day");
    }
    case 7: {
        if (!OnDisplay(s.pickList) || !Shown({main->m_hWnd, s.pickList})) return;
        Shot(main->m_hWnd, "picklist-open", {s.pickList});
        Shot(s.pickList, "picklist-open-dialog");
        for (auto* peer : {s.test->music.get(), s.test->spot.get()}) peer->EndOpenDialog();
        return Enter(8, "the day after the pick list closed");
    }
    case 8:
        if (!mainIdle) return void(Waiting("the main window active, shown and not busy"));
        if (IsWindow(s.pickList)) return void(Waiting("the pick list's window to go"));
        if (!Shown({main->m_hWnd})) return void(Waiting("new pictures of the main window"));
        Shot(main->m_hWnd, "picklist-closed");
        PressButton(*main, IDC_VERIFY_FINGERPRINTS);
        return Enter(9, "the review setup over the window");
    case 9:
        if (!main || !OnDisplay(active) || active == main->m_hWnd || !Shown({main->m_hWnd, active})) return;
        Shot(main->m_hWnd, "review-setup", {active});
        Shot(active, "review-setup-dialog");
        s.input.Type(XWindowOf(active), {"key", "Return"});
        return Enter(10, "the review list");
    case 10:
        if (!mainIdle || !IsWindowVisible(main->ReviewList().m_hWnd) || !Shown({main->m_hWnd})) return;
        Shot(main->m_hWnd, "review-list");
        PressButton(*main, IDC_CLEANUP_TITLES);
        return Enter(11, "the cleanup prompt over the window");
    case 11: {
        if (!main || !OnDisplay(active) || active == main->m_hWnd || !Shown({main->m_hWnd, active})) return;
        Shot(main->m_hWnd, "cleanup-prompt", {active});
        Shot(active, "cleanup-prompt-dialog");
        s.input.Type(XWindowOf(active), {"key", "Return"});
        return Enter(12, "the cleanup panel");
    }
    case 12:
        if (!mainIdle || !IsWindowVisible(GetDlgItem(main->m_hWnd, IDC_CLEANUP_LIST)) || !Shown({main->m_hWnd})) return;
        Shot(main->m_hWnd, "cleanup");
        // The exit prompt is shown as a person sees it, not answered by the test.
        platform::SetMessageBoxHook(nullptr);
        PressButton(*main, IDCANCEL);
        return Enter(13, "the exit prompt over the window");
    case 13:
        if (!main || !OnDisplay(active) || active == main->m_hWnd || !Shown({main->m_hWnd, active})) return;
        Shot(main->m_hWnd, "exit-prompt", {active});
        Shot(active, "exit-prompt-box");
        s.input.Type(XWindowOf(active), {"key", "Return"});  // Yes, the default
        return Enter(14, "the program ended by the exit prompt's Yes");
    default:
        return;
    }
}

class RealDisplayPixels : public LogdeskOnDisplay {};

TEST_F(RealDisplayPixels, TheScreenShowsWhatTheSnapshotsDrawAtEveryStep) {
    xtools::XScreen screen;
    ASSERT_TRUE(screen.Open());
    Script script;
    script.test = this;
    script.screen = &screen;
    script.shots = REAL_DISPLAY_SHOTS;
    std::filesystem::create_directories(script.shots);
    g_script = &script;
    Enter(0, "the login dialog on the display");
    RunLogdesk(Step);
    g_script = nullptr;

    auto calls = [](const picklistpeer::PickListPeer& peer) {
        std::string out;
        for (const auto& call : peer.Calls()) out += "\n  " + call;
        return out;
    };
    EXPECT_EQ(script.failure, "") << "shots taken: " << script.taken.size() << "; message boxes:" << boxes.Described()
                                  << "\nsong pick list calls:" << calls(*music) << "\nspot pick list calls:" << calls(*spot);
    std::string mismatches;
    for (const auto& m : script.mismatches) mismatches += m + "\n";
    EXPECT_EQ(mismatches, "") << "pictures in " << script.shots;
    EXPECT_EQ(script.taken.size(), 16u);
}

}  // namespace
}  // namespace windowtest
