// With a display (the tests run under xvfb-run), the playback keys a reviewer types in the titling
// dialogs of the song and spot plug-ins the program loads act in the main window: Ctrl+Home goes
// to the item's start, keypad 6 skips 15 s on, Ctrl+End goes to the item's last seconds, and
// Alt+Home and Alt+End answered Split move the item's start and end to the playback point; the
// item titled then, its split reaches the back end. The keys come from xdotool (XTEST) to the
// window the X server has focused; without a display or xdotool the test is skipped.
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "dayview/dayview.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk_on_display.h"

namespace windowtest {
namespace {

constexpr double kSecond = 1.0 / 86400.0;
// How long one stage may wait for the display before the test fails, naming the stage.
constexpr auto kStageTime = std::chrono::seconds(20);
// How far a time the control was told may lie from the one a key asks for: the item's times are
// whole seconds, a point in the control runs on in real time.
constexpr double kSlack = 0.5 * kSecond;
// The seeded stations' "playback_endpoint_seconds": Ctrl+End plays that much of the item's end.
constexpr double kEndpoint = 5 * kSecond;
constexpr long kSkipSeconds = 15;  // keypad 6
// The song plug-in's list of songs to choose from.
constexpr const char* kSongChoice = "Please select from the list below";

struct Kind {
    const char* name;
    const char* caption;
    bool music;
    double shortest;  // seconds: long enough to take both cuts
};
constexpr Kind kKinds[] = {{"song", "Select Song", true, 120}, {"spot", "Select Spot", false, 25}};

// What one kind's walk saw.
struct Walk {
    logdesk::AirplayRow item;
    COleDateTime start, end;  // the record's once both sides moved
};

// One call the day-view control received, its numeric arguments as numbers.
struct Call {
    std::string name;
    std::vector<double> args;
};

struct Script {
    int stage = 0;
    std::string stageName = "the login dialog on the display";
    std::chrono::steady_clock::time_point stageDeadline;
    RealInput input;
    WindowTest* test = nullptr;
    std::string failure;
    std::size_t kind = 0;
    Walk walks[std::size(kKinds)];
    HWND dialog = nullptr;          // the plug-in's titling dialog
    std::vector<Call> calls;        // the control's calls since the last key
    double pointBeforeSkip = 0;
    HWND choiceAnswered = nullptr;  // the song list last answered with Escape
};
Script* g_script = nullptr;

enum Stage {
    kLogin, kViewDay, kPickItem, kDialogShown, kAtStart, kSkipped, kAskedForStart, kStartMoved, kAtEnd, kAskedForEnd,
    kEndMoved, kTitled, kDone = -1
};

void Enter(int stage, const char* name) {
    g_script->stage = stage;
    g_script->stageName = name;
    g_script->stageDeadline = std::chrono::steady_clock::now() + kStageTime;
}

void Fail(const std::string& why) {
    if (g_script->failure.empty()) g_script->failure = std::string(kKinds[g_script->kind].name) + ": " + why;
    g_script->stage = kDone;
    CloseLogdesk();
}

// The calls the control received since the last look, added to the script's.
void TakeCalls(CLogdeskDlg& main) {
    ISonitrakDayViewTesting* control = g_script->test->Control(main);
    BSTR lines = nullptr;
    control->GetCalls(&lines);
    const std::string text = lines ? platform::Utf16ToUtf8(lines) : "";
    SysFreeString(lines);
    LONG index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        const auto end = text.find('\n', at);
        Call call{text.substr(at, text.find('(', at) - at), {}};
        for (UINT arg = 0;; ++arg) {
            VARIANT value;
            VariantInit(&value);
            if (FAILED(control->GetCallArgument(index, arg, &value))) break;
            call.args.push_back(value.vt == VT_DATE ? value.date : value.vt == VT_I4 ? value.lVal : NAN);
            VariantClear(&value);
        }
        g_script->calls.push_back(std::move(call));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    control->ClearCalls();
}

// Whether the control was told to play the range [start, end] from `from`.
bool Played(double start, double end, double from) {
    for (const Call& c : g_script->calls)
        if (c.name == "Play" && c.args.size() == 5 && std::abs(c.args[1] - start) < kSlack &&
            std::abs(c.args[2] - end) < kSlack && std::abs(c.args[4] - from) < kSlack)
            return true;
    return false;
}

bool Called(const char* name, double argument) {
    for (const Call& c : g_script->calls)
        if (c.name == name && !c.args.empty() && c.args[0] == argument) return true;
    return false;
}

// The dialog's default button, OK in both plug-ins' dialogs.
HWND DefaultButton(HWND dialog) {
    const LRESULT id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(id) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(id)) : nullptr;
}

std::string Seconds(double days) { return std::to_string(std::lround(days / kSecond)) + " s"; }

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
    Script& s = *g_script;
    // A titling loop may go on to open the next dialog: whatever is open is ended until the program is.
    if (s.stage == kDone) return CloseLogdesk();
    if (std::chrono::steady_clock::now() > s.stageDeadline) {
        HWND now = GetActiveWindow();
        return Fail("the display never showed " + s.stageName + " (active: \"" + WindowCaption(now) + "\", " +
                    (HoldsXKeyboard(now) ? "" : "not ") + "focused on the X server)");
    }
    if (!s.input.Idle()) return;
    if (s.input.Status() != 0) return Fail("xdotool failed before " + s.stageName);
    HWND active = GetActiveWindow();
    CLogdeskDlg* main = MainWindow();
    const bool mainIdle = main && main->m_hWnd && active == main->m_hWnd && !main->IsBusy();
    const Kind& kind = kKinds[s.kind];
    Walk& walk = s.walks[s.kind];
    const double itemStart = walk.item.start.m_dt, itemEnd = walk.item.end.m_dt;
    if (main && main->m_hWnd && s.stage > kPickItem) TakeCalls(*main);
    switch (s.stage) {
    case kLogin:
        if (!active || !platform::DisplayWindowId(active) || main) return;
        s.input.Type(XWindowOf(active), LoginKeys({"shift+Tab", "shift+Tab", "Down", "Return"}));
        return Enter(kViewDay, "the main window after the login");
    case kViewDay: {
        if (!mainIdle || !platform::DisplayWindowId(main->m_hWnd)) return;
        const COleDateTime now = COleDateTime::GetCurrentTime();
        s.test->Control(*main)->SetOldestMedia(0, COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) -
                                                      COleDateTimeSpan(10.0));
        s.input.Type(XWindowOf(main->m_hWnd), {"key", "Return"});
        return Enter(kPickItem, "the day viewed");
    }
    case kPickItem: {
        if (!mainIdle || !main->DayList() || main->DayList()->Rows().empty()) return;
        const auto& rows = main->DayList()->Rows();
        const COleDateTime recorded = COleDateTime::GetCurrentTime() - COleDateTimeSpan(0, 0, 1, 0);
        const logdesk::AirplayRow* item = nullptr;
        for (const auto& row : rows)
            if (row.sonitrak_id && row.title_id && row.end < recorded &&
                (kind.music ? row.IsMusic() : row.segment_type_id == logdesk::kSegmentSpotTitled) &&
                (row.end - row.start).GetTotalSeconds() >= kind.shortest) {
                item = &row;
                break;
            }
        if (!item) return Fail("the day shown has no titled item long enough before now");
        walk.item = *item;
        HWND control = GetDlgItem(main->m_hWnd, IDC_SONITRAKDAYVIEW);
        POINT at = DayViewPoint(control, rows.front().start.m_dt, item->start.m_dt + (item->end.m_dt - item->start.m_dt) / 2);
        ClientToScreen(control, &at);
        RECT frame;
        GetWindowRect(main->m_hWnd, &frame);
        s.input.Send(XWindowOf(main->m_hWnd), {"mousemove", "--window", "%1", std::to_string(at.x - frame.left),
                                 std::to_string(at.y - frame.top), "click", "3"});
        return Enter(kDialogShown, "the titling dialog with the keyboard");
    }
    case kDialogShown: {
        if (!active || WindowCaption(active) != kind.caption || !HoldsXKeyboard(active)) return;
        s.dialog = active;
        s.calls.clear();
        TypeKeys(s.input, {"ctrl+Home"});
        return Enter(kAtStart, "Ctrl+Home's play from the item's start");
    }
    case kAtStart:
        if (!Played(itemStart, itemEnd, itemStart)) return;
        s.pointBeforeSkip = main->Playback()->GetPlaybackPoint().m_dt;
        if (s.pointBeforeSkip < itemStart - kSlack || s.pointBeforeSkip > itemStart + kEndpoint)
            return Fail("after Ctrl+Home the point lies " + Seconds(s.pointBeforeSkip - itemStart) + " from the item's start");
        s.calls.clear();
        TypeKeys(s.input, {"KP_6"});
        return Enter(kSkipped, "keypad 6's skip");
    case kSkipped: {
        if (!Called("SkipForward", kSkipSeconds)) return;
        const double point = main->Playback()->GetPlaybackPoint().m_dt;
        if (point < s.pointBeforeSkip + kSkipSeconds * kSecond - kSlack)
            return Fail("keypad 6 moved the point " + Seconds(point - s.pointBeforeSkip));
        TypeKeys(s.input, {"alt+Home"});
        return Enter(kAskedForStart, "Alt+Home's question");
    }
    case kAskedForStart:
    case kAskedForEnd: {
        // The question takes the keyboard from the song dialog, whose artist box, losing it, looks
        // for songs containing its text and asks for one of them: kept as they were.
        // Answered once: a second Escape typed before the list has taken the first would cancel the question.
        if (active && active != s.choiceAnswered && WindowCaption(active) == kSongChoice && HoldsXKeyboard(active)) {
            s.choiceAnswered = active;
            return TypeKeys(s.input, {"Escape"});
        }
        if (!active || !GetDlgItem(active, IDC_SPLIT) || !HoldsXKeyboard(active)) return;
        const bool atEnd = s.stage == kAskedForEnd;
        const std::u16string question = ItemText(active, IDC_LISTEN_SPLIT_QUESTION);
        if (question != (atEnd ? u"Listen to the end or Split?" : u"Listen to the start or Split?"))
            return Fail("the question reads \"" + platform::Utf16ToUtf8(question) + "\"");
        TypeKeys(s.input, {"Tab", "space"});  // from Listen, the default, to Split
        s.choiceAnswered = nullptr;
        return atEnd ? Enter(kEndMoved, "the item's end moved, titling enabled again")
                     : Enter(kStartMoved, "the item's start moved");
    }
    case kStartMoved: {
        if (!main->CurrentAirplay().startMoved || active != s.dialog || !HoldsXKeyboard(active)) return;
        walk.start = main->CurrentAirplay().start;
        if (walk.start.m_dt < itemStart + kSkipSeconds * kSecond - kSlack || walk.start.m_dt >= itemEnd)
            return Fail("Alt+Home moved the start " + Seconds(walk.start.m_dt - itemStart) + " into the item");
        s.calls.clear();
        TypeKeys(s.input, {"ctrl+End"});
        return Enter(kAtEnd, "Ctrl+End's play of the item's end");
    }
    case kAtEnd: {
        if (!Played(walk.start.m_dt, itemEnd, itemEnd - kEndpoint)) return;
        TypeKeys(s.input, {"alt+End"});
        return Enter(kAskedForEnd, "Alt+End's question");
    }
    case kEndMoved:
        // The cut plays the new end's last seconds; titling comes back once they are heard.
        if (!main->CurrentAirplay().endMoved || active != s.dialog || !HoldsXKeyboard(active) || !IsWindowEnabled(DefaultButton(active)))
            return;
        walk.end = main->CurrentAirplay().end;
        if (walk.end.m_dt < itemEnd - kEndpoint - kSlack || walk.end.m_dt >= itemEnd)
            return Fail("Alt+End moved the end " + Seconds(itemEnd - walk.end.m_dt) + " before the item's end");
        TypeKeys(s.input, {"Return"});  // OK, the default: the item keeps its title
        return Enter(kTitled, "the item titled");
    case kTitled:
        if (IsWindow(s.dialog) || !mainIdle) return;
        if (++s.kind == std::size(kKinds)) {
            s.stage = kDone;
            return CloseLogdesk();
        }
        return Enter(kPickItem, "the next item");
    default:
        return;
    }
}

class TitlingKeys : public LogdeskWithItsPlugIns {};

TEST_F(TitlingKeys, PlaybackKeysInTheSongAndSpotDialogsMoveThePointAndSplitTheItem) {
    Script script;
    script.test = this;
    g_script = &script;
    Enter(kLogin, "the login dialog on the display");
    RunLogdesk(Step);
    g_script = nullptr;

    ASSERT_EQ(script.failure, "") << "message boxes:" << boxes.Described();
    // Each titling sent its item's cut, from the times the back end holds to those the keys set.
    const auto splits = backend_->Requests("DiscoverySplit");
    ASSERT_EQ(splits.size(), std::size(kKinds));
    for (std::size_t k = 0; k < splits.size(); ++k) {
        SCOPED_TRACE(kKinds[k].name);
        const Walk& walk = script.walks[k];
        const auto text = [](const COleDateTime& t) { return platform::Utf16ToUtf8(t.Format("%m/%d/%Y %H:%M:%S")); };
        const auto member = [&](const char* name) { return backendtest::BackendFixture::Member(splits[k], name); };
        EXPECT_EQ(member("sonitrakID"), std::to_string(walk.item.sonitrak_id));
        EXPECT_EQ(member("oldStartTimeString"), text(walk.item.start));
        EXPECT_EQ(member("oldEndTimeString"), text(walk.item.end));
        EXPECT_EQ(member("newStartTimeString"), text(walk.start));
        EXPECT_EQ(member("newEndTimeString"), text(walk.end));
    }
}

}  // namespace
}  // namespace windowtest
