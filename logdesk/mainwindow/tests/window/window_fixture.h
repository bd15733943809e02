#pragma once
// The main window against the back-end peer on loopback, with the day-view stand-in registered
// in the test's platform root. Message boxes are answered from a queue of answers (Yes to a
// question and OK to anything else when it is empty) and recorded.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ServiceSession.h"
#include "picklist_peer/picklist_peer.h"
#include "uitest/message_boxes.h"
#include "utf.h"

struct ISonitrakDayViewTesting;

namespace windowtest {

using Box = uitest::ShownBox;

// Registers the day-view stand-in module with regsvr; false when it is not built.
bool RegisterDayView();
// Registers the song and spot plug-ins the product loads, with regsvr; false when either is not
// built. Their ProgIDs then name them once no scripted peer holds the classes.
bool RegisterPickListPlugIns();

class WindowTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs each step when the window's queue is idle, in order; the window must be closed by a
    // step (Close() does it without the exit prompt). Returns DoModal's result.
    INT_PTR Run(CLogdeskDlg& window, std::vector<std::function<void()>> steps);
    static void Close(CLogdeskDlg& window) { window.EndDialog(IDCANCEL); }
    // A list cell's text, as UTF-8.
    static std::string CellText(CListCtrl& list, int item, int column) {
        return platform::Utf16ToUtf8(static_cast<const char16_t*>(list.GetItemText(item, column)));
    }
    // A click on one of the window's buttons as the window receives it.
    static void Command(CLogdeskDlg& window, int id) {
        window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window.GetDlgItem(id)->m_hWnd));
    }
    void Then(std::function<void()> step) { pending_.push_back(std::move(step)); }

    // The back-end peer's site, and the user's connections naming it as the one site, as the
    // program's own login reads them.
    std::string BackEndSite() const;
    void WriteConnectionsToTheBackEnd() const;

    // The operations the back-end received, in order.
    std::vector<std::string> Operations();
    std::string LastRequest(const std::string& operation) { return backend_->LastRequest(operation); }
    void ClearRequests();
    // The next call of the operation is answered with a SOAP fault, or an HTTP status.
    void PlanFault(const std::string& operation, const std::string& reason = "Unknown error");
    void PlanHttpError(const std::string& operation, int status);

    // The stand-in's test interface and the calls it received since the last look.
    ISonitrakDayViewTesting* Control(CLogdeskDlg& window);
    std::string ControlCalls(CLogdeskDlg& window);
    void FireMouse(CLogdeskDlg& window, DISPID event, DATE point, DATE start, DATE end, long stid, long type, long title);
    void FireEvent(CLogdeskDlg& window, DISPID event);

    std::unique_ptr<backendtest::BackendFixture> backend_;
    // Both pick-list plug-ins, scripted, under their ProgIDs.
    std::unique_ptr<picklistpeer::PickListPeer> music;
    std::unique_ptr<picklistpeer::PickListPeer> spot;
    logdesk::SoapContextOwner context_;
    uitest::MessageBoxRecorder boxes{uitest::MessageBoxRecorder::Unscripted::YesToQuestions};
    uitest::MessageBoxRecorder::Answers& answers = boxes.answers;
    std::vector<std::u16string> errorBoxes;
    std::vector<std::function<void()>> pending_;
    int stepsQueued_ = 0;
    int stepsRun_ = 0;
    // False once the test is over, for steps still in the thread's queue.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool comInitialized_ = false;
};

std::u16string ItemText(HWND dialog, int id);

}  // namespace windowtest
