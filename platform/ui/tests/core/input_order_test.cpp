// The order a thread takes its posted messages and input in, and where mouse input goes once it is
// next, on queues and windows of the test's making: no window, no display.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input_order.h"

using namespace platform::ui;

namespace {

// These handles are plain values that TableWindows and AimWindows compare; no window stands behind
// them, so no display is needed.
const HWND kTop = reinterpret_cast<HWND>(0x10);
const HWND kChild = reinterpret_cast<HWND>(0x11);  // a child of kTop
const HWND kOther = reinterpret_cast<HWND>(0x20);
const HWND kHolder = reinterpret_cast<HWND>(0x30);  // another thread's window holding the keyboard
// As a look's window filter, this value selects only messages posted with no window, as the case
// for the thread's own messages shows by taking the null-window WM_USER + 2.
const HWND kThreadMessages = reinterpret_cast<HWND>(-1);
// A look whose low and high bounds are both 0 takes any message, as the Look() cases taking
// WM_USER, keys and clicks show.
constexpr UINT kAnyLow = 0;
constexpr UINT kAnyHigh = 0;

// Only the window and message are set; the focus and aiming flags keep Posted's defaults, so the
// entry counts as an ordinary posted message.
Posted PostedMessage(HWND hwnd, UINT message) {
    Posted p;
    p.msg = MSG{hwnd, message, 0, 0, 0, {}};
    return p;
}
// A key typed into the top-level window `top`, for its focus.
Posted Key(HWND top, UINT message = WM_KEYDOWN) {
    // Marked for the focus, the key's window is settled only when it is taken: in one case kTop's
    // key comes out addressed to kChild.
    Posted p = PostedMessage(top, message);
    p.toFocus = true;
    return p;
}
// Mouse input the display saw over `top`, not aimed yet.
Posted Unaimed(HWND top, UINT message = WM_LBUTTONDOWN) {
    // Marked for aiming, this is the kind of entry NextToAim looks for and that input behind it
    // waits on.
    Posted p = PostedMessage(top, message);
    p.toAim = true;
    return p;
}
// Mouse input aimed at its window already.
Posted Aimed(HWND hwnd, UINT message = WM_LBUTTONDOWN) { return PostedMessage(hwnd, message); }

// kChild lies in kTop; the focus of kTop is `focus`; keys typed into kTop belong to `holder`.
class TableWindows final : public InputOrderWindows {
public:
    // The focus and holder answers apply only to kTop; any other top-level window is its own focus
    // and has no holder elsewhere.
    HWND focus = kTop;
    HWND holder = nullptr;
    bool IsChildOf(HWND parent, HWND child) override { return parent == kTop && child == kChild; }
    HWND FocusTarget(HWND top) override { return top == kTop ? focus : top; }
    // A non-null holder makes the scan hand kTop's keys on to that window instead of taking them:
    // in one case both keys leave the queue with hwnd kHolder.
    HWND KeyboardHolderElsewhere(HWND top) override { return top == kTop ? holder : nullptr; }
};

// Each case builds its queue, look and window answers, then states what ScanPosted and NextToAim
// must report.
struct ScanCase {
    std::string name;
    std::vector<Posted> queue;
    // Match taken against the queue and look together, since one queue gives different results
    // under different looks.
    MessageLook look;
    HWND focus = kTop;
    HWND holder = nullptr;
    // Expected: the message taken (0 for none) and its window, whether mouse input is to be aimed
    // first, how many keys were handed on, what stays queued, and which entry aiming takes next
    // (-1 for none).
    UINT taken = 0;
    HWND takenBy = nullptr;
    bool aimNext = false;
    std::size_t handedOn = 0;
    std::size_t left = 0;
    int nextToAim = -1;
};

// The parameter order differs from MessageLook's field order, with the filter first there.
// removing true stands for taking the message; false leaves it queued, as the PM_NOREMOVE case
// shows with one entry left.
MessageLook Look(UINT low = kAnyLow, UINT high = kAnyHigh, HWND filter = nullptr, bool removing = true) {
    return MessageLook{filter, low, high, removing};
}

// Example trace: with {Unaimed(kTop), Key(kTop)} and Look(), NextToAim gives 0, nothing is taken,
// aimNext is true, and both entries stay. With a WM_USER post behind the same unaimed input,
// WM_USER is taken, one entry is left, and aimNext stays true.
TEST(InputOrder, APostedMessageOrInputIsTakenAsTheRulesOfTheQueueSay) {
    const std::vector<ScanCase> cases = {
        {"a message posted before input comes first", {PostedMessage(kTop, WM_USER), Key(kTop)}, Look(), kTop,
         nullptr, WM_USER, kTop, false, 0, 1, -1},
        {"input in the order it came: the key", {Key(kTop), Aimed(kTop)}, Look(), kTop, nullptr, WM_KEYDOWN, kTop,
         false, 0, 1, -1},
        {"input in the order it came: the click", {Aimed(kTop), Key(kTop)}, Look(), kTop, nullptr, WM_LBUTTONDOWN,
         kTop, false, 0, 1, -1},
        {"input behind unaimed mouse input waits for it to be aimed", {Unaimed(kTop), Key(kTop)}, Look(), kTop,
         nullptr, 0, nullptr, true, 0, 2, 0},
        {"aimed input behind unaimed mouse input waits too", {Unaimed(kTop), Aimed(kTop, WM_LBUTTONUP)}, Look(),
         kTop, nullptr, 0, nullptr, true, 0, 2, 0},
        {"a posted message does not wait", {Unaimed(kTop), PostedMessage(kTop, WM_USER)}, Look(), kTop, nullptr,
         WM_USER, kTop, true, 0, 1, 0},
        {"a look that takes no mouse input does not wait", {Unaimed(kTop), Key(kTop)},
         Look(WM_KEYFIRST, WM_KEYLAST), kTop, nullptr, WM_KEYDOWN, kTop, false, 0, 1, 0},
        {"a look for the frame's mouse input waits", {Unaimed(kTop), Key(kTop)},
         Look(WM_NCMOUSEMOVE, WM_NCRBUTTONUP), kTop, nullptr, 0, nullptr, true, 0, 2, 0},
        {"mouse input is aimed only once the input before it is taken", {Key(kTop), Unaimed(kTop)}, Look(), kTop,
         nullptr, WM_KEYDOWN, kTop, false, 0, 1, -1},
        {"input before it that the look passes over still comes first", {Aimed(kOther), Unaimed(kTop)},
         Look(kAnyLow, kAnyHigh, kTop), kTop, nullptr, 0, nullptr, false, 0, 2, -1},
        {"a posted message before it does not hold its aiming", {PostedMessage(kOther, WM_USER), Unaimed(kTop)},
         Look(kAnyLow, kAnyHigh, kTop), kTop, nullptr, 0, nullptr, true, 0, 2, 1},
        {"a window filter takes the window's children", {PostedMessage(kOther, WM_USER), PostedMessage(kChild, WM_USER + 1)},
         Look(kAnyLow, kAnyHigh, kTop), kTop, nullptr, WM_USER + 1, kChild, false, 0, 1, -1},
        {"the thread's own messages only", {PostedMessage(kTop, WM_USER), PostedMessage(nullptr, WM_USER + 2)},
         Look(kAnyLow, kAnyHigh, kThreadMessages), kTop, nullptr, WM_USER + 2, nullptr, false, 0, 1, -1},
        {"a range", {PostedMessage(kTop, WM_USER), PostedMessage(kTop, WM_USER + 1)}, Look(WM_USER + 1, WM_USER + 1),
         kTop, nullptr, WM_USER + 1, kTop, false, 0, 1, -1},
        {"PM_NOREMOVE leaves it queued", {PostedMessage(kTop, WM_USER)}, Look(kAnyLow, kAnyHigh, nullptr, false),
         kTop, nullptr, WM_USER, kTop, false, 0, 1, -1},
        {"nothing in range", {PostedMessage(kTop, WM_USER)}, Look(WM_TIMER, WM_TIMER), kTop, nullptr, 0, nullptr,
         false, 0, 1, -1},
        {"a key goes to the focus as it is when taken", {Key(kTop)}, Look(), kChild, nullptr, WM_KEYDOWN, kChild,
         false, 0, 0, -1},
        {"a window filter sees the focus a key goes to", {Key(kTop)}, Look(kAnyLow, kAnyHigh, kOther), kChild,
         nullptr, 0, nullptr, false, 0, 1, -1},
        {"keys for another thread's window are handed on in order", {Key(kTop), Key(kTop, WM_KEYUP)}, Look(), kTop,
         kHolder, 0, nullptr, false, 2, 0, -1},
        {"keys behind a press not taken yet stay, as the press may move the activation",
         {Aimed(kTop), Key(kTop)}, Look(WM_KEYFIRST, WM_KEYLAST), kTop, kHolder, WM_KEYDOWN, kTop, false, 0, 1, -1},
    };
    // Each case copies its vector into a fresh deque, because ScanPosted removes what it takes or
    // hands on, and a shared queue would carry one case's leftovers into the next.
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::deque<Posted> queue(c.queue.begin(), c.queue.end());
        // NextToAim runs before the scan, so it sees the queue exactly as the case built it.
        const auto aimFirst = NextToAim(queue);
        // The iterator becomes an index, and end becomes -1, so it can be compared with the case's
        // nextToAim.
        EXPECT_EQ(aimFirst == queue.end() ? -1 : static_cast<int>(aimFirst - queue.begin()), c.nextToAim);
        TableWindows windows;
        windows.focus = c.focus;
        windows.holder = c.holder;
        // A fresh TableWindows per case keeps one case's focus or holder from leaking into the
        // next.
        const PostedScan scan = ScanPosted(queue, c.look, windows);
        // A scan that found nothing compares as 0, the value the cases use for none.
        EXPECT_EQ(scan.found ? scan.msg.message : 0u, c.taken);
        if (scan.found) {
            EXPECT_EQ(scan.msg.hwnd, c.takenBy);
        }
        EXPECT_EQ(scan.aimNext, c.aimNext);
        // This is an ASSERT rather than an EXPECT because the two-key check below indexes
        // handedOn[1], and a short result would read past its end.
        ASSERT_EQ(scan.handedOn.size(), c.handedOn);
        // Every key handed on must be readdressed to the other thread's window.
        for (const Posted& handed : scan.handedOn) EXPECT_EQ(handed.msg.hwnd, kHolder);
        if (c.handedOn == 2) {
            // The second key handed on must be the WM_KEYUP, so keys go to the holder in queue
            // order.
            EXPECT_EQ(scan.handedOn[1].msg.message, UINT{WM_KEYUP});
        }
        // After the scan, the queue's size counts only the entries neither taken nor handed on.
        EXPECT_EQ(queue.size(), c.left);
    }
}

// The windows as aiming finds them, and the questions it asked, in order.
class AimWindows final : public MouseAimWindows {
public:
    // Each field is the answer aiming gets to one question; the defaults make kTop an enabled
    // window with no capture, a caption frame and client-area children.
    HWND capture = nullptr;
    bool enabled = true;
    bool inClient = true;
    HWND under = kTop;
    LRESULT frameHit = HTCAPTION;
    LRESULT childHit = HTCLIENT;
    // This holds the question names in the order aiming asked them, space-separated, so each case
    // checks which questions were asked as well as the result.
    std::string asked;

    HWND Capture() override { return Ask("capture", capture); }
    bool IsEnabled(HWND) override { return Ask("enabled", enabled); }
    bool InClientArea(HWND, POINT) override { return Ask("client", inClient); }
    HWND WindowUnder(HWND, POINT) override { return Ask("under", under); }
    LRESULT FrameHitTest(HWND, POINT) override { return Ask("frame", frameHit); }
    LRESULT ChildHitTest(HWND, POINT) override { return Ask("child", childHit); }

private:
    template <typename T>
    T Ask(const char* question, T answer) {
        // The first question goes in bare; later ones get a leading space, giving strings such as
        // "capture enabled client under child".
        asked += asked.empty() ? question : std::string(" ") + question;
        return answer;
    }
};

struct AimCase {
    std::string name;
    // This is held by value and changed by Ask during the run, so every case starts with an empty
    // asked string.
    AimWindows windows;
    bool releasesFramePress = false;
    // Compare hit only when a target is expected.
    std::optional<HWND> target;  // none: the input is dropped
    LRESULT hit = HTCLIENT;
    std::string asked;
};

// The arguments follow the question order aiming is expected to use: capture, enabled, client
// area, window under, frame hit test, child hit test.
AimWindows Windows(HWND capture, bool enabled, bool inClient, HWND under, LRESULT frameHit, LRESULT childHit) {
    AimWindows w;
    w.capture = capture;
    w.enabled = enabled;
    w.inClient = inClient;
    w.under = under;
    w.frameHit = frameHit;
    w.childHit = childHit;
    return w;
}

// Example traces: the capture ends the questions at once; when the point is in the client area and
// under is kTop itself, no child hit test is asked and the hit is HTCLIENT. A frame answering
// HTCLIENT falls through to the window under it. For a release ending a frame press, the window
// under is skipped, a disabled window's frame still gets it, and HTERROR gives kTop with
// HTNOWHERE.
TEST(InputOrder, MouseInputIsAimedAtTheCaptureThenTheDeepestEnabledChildThenTheFrame) {
    std::vector<AimCase> cases = {
        {"the capture takes it, whatever holds the window", Windows(kChild, false, true, kTop, HTCAPTION, HTVSCROLL),
         false, kChild, HTCLIENT, "capture"},
        {"a top-level window a modal window holds takes none", Windows(nullptr, false, true, kChild, HTCAPTION, HTCLIENT),
         false, std::nullopt, HTCLIENT, "capture enabled"},
        {"the deepest enabled child under it in the client area", Windows(nullptr, true, true, kChild, HTCAPTION, HTCLIENT),
         false, kChild, HTCLIENT, "capture enabled client under child"},
        {"a child's scroll bar is its frame", Windows(nullptr, true, true, kChild, HTCAPTION, HTVSCROLL), false, kChild,
         HTVSCROLL, "capture enabled client under child"},
        {"the client area of the top-level window itself", Windows(nullptr, true, true, kTop, HTCAPTION, HTVSCROLL),
         false, kTop, HTCLIENT, "capture enabled client under"},
        {"off the client area the frame's hit test places it", Windows(nullptr, true, false, kChild, HTCAPTION, HTCLIENT),
         false, kTop, HTCAPTION, "capture enabled client frame"},
        {"a frame that answers client sends it to the window under it",
         Windows(nullptr, true, false, kChild, HTCLIENT, HTCLIENT), false, kChild, HTCLIENT,
         "capture enabled client frame under child"},
        {"no place for input on the frame", Windows(nullptr, true, false, kChild, HTNOWHERE, HTCLIENT), false,
         std::nullopt, HTCLIENT, "capture enabled client frame"},
        {"a transparent frame", Windows(nullptr, true, false, kChild, HTTRANSPARENT, HTCLIENT), false, std::nullopt,
         HTCLIENT, "capture enabled client frame"},
        {"a release ending a frame press goes to the frame even in the client area",
         Windows(nullptr, true, true, kChild, HTCAPTION, HTCLIENT), true, kTop, HTCAPTION, "capture enabled client frame"},
        {"a release ending a frame press reaches a held window's frame",
         Windows(nullptr, false, true, kChild, HTCAPTION, HTCLIENT), true, kTop, HTCAPTION, "capture enabled client frame"},
        {"a release ending a frame press off every place", Windows(nullptr, true, false, kChild, HTERROR, HTCLIENT),
         true, kTop, HTNOWHERE, "capture enabled client frame"},
    };
    // The loop takes cases by non-const reference, because each run writes into that case's
    // windows.asked.
    for (AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The point is fixed, since every table answer ignores it; the case data alone picks the
        // path.
        const std::optional<MousePlace> place = PlaceMouseInput(kTop, POINT{5, 5}, c.releasesFramePress, c.windows);
        ASSERT_EQ(place.has_value(), c.target.has_value());
        if (place) {
            EXPECT_EQ(place->target, *c.target);
            EXPECT_EQ(place->hit, c.hit);
        }
        // An extra or missing question fails here even when the target and hit are right.
        EXPECT_EQ(c.windows.asked, c.asked);
    }
}

TEST(InputOrder, TheTextOfAKeyNobodyTranslatedIsDropped) {
    // The kTextApart bit marks key data whose text the test treats as coming apart from the key.
    constexpr LPARAM kTextApart = LPARAM(1) << 25;
    using KeyText = ThreadQueue::KeyText;
    // KeyTextAfterTaking gives the thread's text state after a key is taken; DropsKeyText decides
    // a character's fate from that state.
    struct KeyCase {
        const char* name;
        UINT message;
        LPARAM data;
        KeyText after;
    };
    // Only key presses carrying the kTextApart bit leave the state Untranslated; a press without
    // it, or any release, leaves None.
    for (const KeyCase& c : std::vector<KeyCase>{
             {"a key whose text comes apart waits for its translation", WM_KEYDOWN, kTextApart, KeyText::Untranslated},
             {"a system key's too", WM_SYSKEYDOWN, kTextApart, KeyText::Untranslated},
             {"a key whose text comes of translating it", WM_KEYDOWN, 0, KeyText::None},
             {"a key's release ends the wait", WM_KEYUP, kTextApart, KeyText::None},
         }) {
        SCOPED_TRACE(c.name);
        // MSG is filled in field order: window, message, wParam, lParam, time and point.
        EXPECT_EQ(KeyTextAfterTaking(MSG{kTop, c.message, 0, c.data, 0, {}}), c.after);
    }
    struct TextCase {
        const char* name;
        UINT message;
        LPARAM data;
        KeyText last;
        bool dropped;
    };
    // A WM_CHAR is dropped only when it carries the bit and the last key is still Untranslated; a
    // translated key, no pending key, a character without the bit, or WM_SYSCHAR keeps it.
    for (const TextCase& c : std::vector<TextCase>{
             {"a hook, an accelerator or a dialog consumed its key", WM_CHAR, kTextApart, KeyText::Untranslated, true},
             {"its key was translated", WM_CHAR, kTextApart, KeyText::Translated, false},
             {"text after a key of its own kind, or with no key", WM_CHAR, kTextApart, KeyText::None, false},
             {"text the display did not post apart", WM_CHAR, 0, KeyText::Untranslated, false},
             {"a system character", WM_SYSCHAR, kTextApart, KeyText::Untranslated, false},
         }) {
        SCOPED_TRACE(c.name);
        // The character value '5' is only filler; no case depends on it.
        EXPECT_EQ(DropsKeyText(MSG{kTop, c.message, u'5', c.data, 0, {}}, c.last), c.dropped);
    }
}

}  // namespace
