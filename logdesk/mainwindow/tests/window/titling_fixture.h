#pragma once
// The window with a day of its own on station
// 101 five days back from 10:00 (seconds from then):
//   9001 music, title 1      0 - 180
//   unknown gap             180 - 210   (30 s)
//   9002 spot, title 4      210 - 240
//   9003 spot, title 5      240 - 300
//   9004 music, title 2     300 - 480
//   unknown gap             480 - 570   (90 s)
//   9005 music untitled     570 - 770
#include <memory>
#include <string>

#include "window_fixture.h"

namespace windowtest {

// How the scripted pick list's next dialog ends: the action and the element it ended on.
inline picklistpeer::DialogEnd End(LONG action, LONG element = 0) {
    picklistpeer::DialogEnd end;
    end.action = action;
    end.elementId = element;
    return end;
}

class TitlingTest : public WindowTest {
public:
    void SetUp() override;

    static COleDateTime Day();
    static COleDateTime At(double seconds);
    void AddAirplay(int stid, int segmentType, int titleId, int from, int to);
    // Puts the day back as listed above.
    void ResetDay();
    void SetParameter(const char* name, int id, const char* value);
    // Shows the day by View Day (run from a step).
    void ShowDay(CLogdeskDlg& window);
    // A right click on the item or gap the day list holds at `seconds`, as the control fires it.
    void RightClick(CLogdeskDlg& window, double seconds);
    // Presses the listen-or-split prompt's button once it is open (queued before the message).
    static void AnswerListenOrSplit(int button);
    // Alt+End with the playback point at `seconds`, answered Split: a cut of the item's end there.
    void CutEndAt(CLogdeskDlg& window, double seconds);
    // Types `text` into the `edit` box of the prompt that opens next and presses `button`.
    static void AnswerPrompt(int edit, const char16_t* text, int button = IDOK);

    // The operations received since the last ClearRequests, only those named.
    std::string Sent(std::initializer_list<const char*> names);
    // One member of the last request of an operation.
    std::string Member(const std::string& operation, const std::string& member);
};

}  // namespace windowtest
