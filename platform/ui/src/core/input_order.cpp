// The order of a thread's posted messages and input, and where mouse input goes once it is next.
#include "input_order.h"

#include <algorithm>

#include "internal.h"
#include "message_kinds.h"

namespace platform::ui {

bool InRange(UINT message, UINT low, UINT high) {
    if (low == 0 && high == 0) return true;
    return message >= low && message <= high;
}

bool MatchesWindow(HWND msgWindow, HWND filter, InputOrderWindows& windows) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return msgWindow == nullptr;
    return msgWindow == filter || windows.IsChildOf(filter, msgWindow);
}

bool IsInput(const Posted& p) { return p.toAim || p.toFocus || IsMouseMessage(p.msg.message); }

bool RangeTakesMouse(UINT low, UINT high) {
    if (low == 0 && high == 0) return true;
    return (low <= WM_MOUSELAST && high >= WM_MOUSEFIRST) || (low <= WM_NCRBUTTONUP && high >= WM_NCMOUSEMOVE);
}

PostedScan ScanPosted(std::deque<Posted>& posted, const MessageLook& look, InputOrderWindows& windows) {
    const UINT low = look.low;
    const UINT high = look.high;
    PostedScan scan;
    bool inputAhead = false;  // input comes before the first mouse input not aimed yet
    bool pressAhead = false;  // a press not taken yet may still move the activation
    // Mouse input not aimed yet holds back the input after it, for a look that could take
    // it; other posted messages pass it, as they pass input on the platform.
    bool inputHeld = false;
    for (auto it = posted.begin(); it != posted.end();) {
        if (it->toAim) {
            // Aimed once it is next in line: on the next pass when it is now (posted since
            // the aiming step looked).
            scan.aimNext = scan.aimNext || (!inputAhead && RangeTakesMouse(low, high));
            inputHeld = inputHeld || RangeTakesMouse(low, high);
            inputAhead = pressAhead = true;
            ++it;
            continue;
        }
        if (IsInput(*it)) {
            inputAhead = true;
            if (inputHeld) {
                ++it;
                continue;
            }
        }
        if (it->toFocus && !pressAhead) {
            if (HWND holder = windows.KeyboardHolderElsewhere(it->msg.hwnd)) {
                scan.handedOn.push_back(*it);
                scan.handedOn.back().msg.hwnd = holder;
                it = posted.erase(it);
                continue;
            }
        }
        MSG candidate = it->msg;
        if (it->toFocus) candidate.hwnd = windows.FocusTarget(candidate.hwnd);
        if (!InRange(candidate.message, low, high) || !MatchesWindow(candidate.hwnd, look.filter, windows)) {
            pressAhead = pressAhead || IsPress(candidate.message);
            ++it;
            continue;
        }
        scan.msg = candidate;
        scan.toggles = it->toggles;
        if (look.removing) posted.erase(it);
        scan.found = true;
        break;
    }
    return scan;
}

std::deque<Posted>::iterator NextToAim(std::deque<Posted>& posted) {
    auto it = std::find_if(posted.begin(), posted.end(), IsInput);
    return it != posted.end() && it->toAim ? it : posted.end();
}

std::optional<MousePlace> PlaceMouseInput(HWND top, POINT screen, bool releasesFramePress, MouseAimWindows& windows) {
    MousePlace aim;
    if (HWND captured = windows.Capture()) {
        aim.target = captured;
        return aim;
    }
    // Held by a modal window in front: it takes no mouse input.
    if (!windows.IsEnabled(top) && !releasesFramePress) return std::nullopt;
    if (windows.InClientArea(top, screen) && !releasesFramePress) {
        aim.target = windows.WindowUnder(top, screen);
    } else {
        aim.hit = windows.FrameHitTest(top, screen);
        if (aim.hit == HTNOWHERE || aim.hit == HTERROR || aim.hit == HTTRANSPARENT) {
            if (!releasesFramePress) return std::nullopt;
            aim.hit = HTNOWHERE;
        }
        aim.target = aim.hit == HTCLIENT ? windows.WindowUnder(top, screen) : top;
    }
    // A child's scroll bar outside its client area is a part of its frame.
    if (aim.target != top) aim.hit = windows.ChildHitTest(aim.target, screen);
    return aim;
}

ThreadQueue::KeyText KeyTextAfterTaking(const MSG& key) {
    const bool textApart =
        (key.message == WM_KEYDOWN || key.message == WM_SYSKEYDOWN) && (key.lParam & kTextPostedSeparately);
    return textApart ? ThreadQueue::KeyText::Untranslated : ThreadQueue::KeyText::None;
}

bool DropsKeyText(const MSG& character, ThreadQueue::KeyText lastKeyText) {
    return character.message == WM_CHAR && (character.lParam & kTextPostedSeparately) &&
           lastKeyText == ThreadQueue::KeyText::Untranslated;
}

}  // namespace platform::ui
