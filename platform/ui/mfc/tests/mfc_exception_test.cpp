/*
 * Tests that exceptions raised by the Afx throw helpers are caught as heap CException pointers,
 * with the right message text, SCODE from COleException::Process, and error box from ReportError.
 * It also tests that an exception leaving a window procedure is reported when the message is
 * dispatched. The fixture's MessageBoxRecorder captures each box instead of showing it, and SetUp
 * sets the application name that the tests expect as every box caption. Each heap exception is
 * released with Delete, while the objects built on the stack pass FALSE for auto-delete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxdisp.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"
#include "winerror.h"

namespace {

class CExceptionTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetApplicationName(u"Reporter"); }
    // Holds every box shown during the test in order; the tests check its size before they index
    // it.
    uitest::MessageBoxRecorder boxes;
};

TEST_F(CExceptionTest, ThrownByPointerCaughtAsCExceptionAndReportedInTheErrorBox) {
    // what labels failures; text is both the expected message and the expected box text; processed
    // is the SCODE that COleException::Process should map the exception to.
    struct Case {
        const char* what;
        void (*thrower)();
        std::u16string text;
        SCODE processed;
    } cases[] = {
        {"memory", [] { AfxThrowMemoryException(); }, u"Out of memory.", E_OUTOFMEMORY},
        {"ole", [] { AfxThrowOleException(E_ACCESSDENIED); }, u"Access is denied.", E_ACCESSDENIED},
        {"dispatch", [] { AfxThrowOleDispatchException(7, u"The station list is empty."); }, u"The station list is empty.",
         DISP_E_EXCEPTION},
        {"dispatch, narrow", [] { AfxThrowOleDispatchException(7, "Zürich is unknown."); }, u"Zürich is unknown.",
         DISP_E_EXCEPTION},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the check on the size counts only that case's box.
        boxes.clear();
        bool caught = false;
        try {
            c.thrower();
        } catch (CException* e) {
            caught = true;
            char16_t text[128];
            EXPECT_TRUE(e->GetErrorMessage(text, 128)) << c.what;
            EXPECT_EQ(std::u16string(text), c.text) << c.what;
            // Per the table, a memory exception maps to E_OUTOFMEMORY, an OLE exception to its own
            // code, and a dispatch exception with no m_scError to DISP_E_EXCEPTION.
            EXPECT_EQ(COleException::Process(e), c.processed) << c.what;
            EXPECT_EQ(e->ReportError(MB_ICONERROR), IDOK);
            e->Delete();  // frees it: sanitizer builds report a leak otherwise
        }
        EXPECT_TRUE(caught) << c.what;
        // The ASSERT stops before boxes[0] is read from an empty recorder.
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, u"Reporter");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
    }
}

TEST_F(CExceptionTest, DispatchExceptionsCarryTheirFieldsAndTextsAreCutToTheBuffer) {
    try {
        AfxThrowOleDispatchException(0x1234, u"Ein sehr langer Satz über Fehler", 55);
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 0x1234);
        EXPECT_EQ(e->m_dwHelpContext, 55u);
        // m_scError starts at 0 for an exception thrown with a code. Once it is set, Process
        // returns it instead of DISP_E_EXCEPTION.
        EXPECT_EQ(e->m_scError, 0);
        e->m_scError = E_INVALIDARG;
        EXPECT_EQ(COleException::Process(e), E_INVALIDARG);
        char16_t wide[5];
        // A five-character buffer holds four characters and the terminator, which gives "Ein ".
        EXPECT_TRUE(e->GetErrorMessage(wide, 5));
        EXPECT_EQ(std::u16string(wide), u"Ein ");
        char narrow[24];  // "…über": the cut never splits the two bytes of 'ü'
        // "Ein sehr langer Satz " is 21 bytes and 'ü' adds 2, which needs 24 bytes with the
        // terminator. With 23 bytes, the whole 'ü' is dropped.
        EXPECT_TRUE(e->GetErrorMessage(narrow, 23));
        EXPECT_STREQ(narrow, "Ein sehr langer Satz ");
        EXPECT_TRUE(e->GetErrorMessage(narrow, 24));
        EXPECT_STREQ(narrow, "Ein sehr langer Satz ü");
        e->Delete();
    }
    // One made on the stack is not freed by Delete.
    CMemoryException local(FALSE);
    // Built with auto-delete FALSE, so Delete leaves the object alone and the flag stays false.
    local.Delete();
    EXPECT_FALSE(local.m_bAutoDelete);
    // Without a text the box still says something.
    COleDispatchException silent(u"", 0, 1, FALSE);
    char16_t text[8];
    // With an empty description, GetErrorMessage reports failure, and ReportError falls back to a
    // fixed text.
    EXPECT_FALSE(silent.GetErrorMessage(text, 8));
    silent.ReportError();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"No error message is available.");
}

}  // namespace

namespace {

// Throws a CException pointer for WM_APP and a plain int for WM_APP + 1; every other message goes
// to the default procedure.
LRESULT CALLBACK Throwing(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) AfxThrowOleDispatchException(3, u"The log server refused the change.");
    if (m == WM_APP + 1) throw 5;  // neither std::exception nor CException*
    return DefWindowProcW(h, m, w, l);
}

TEST_F(CExceptionTest, OneLeavingAMessageHandlerIsShownInTheErrorBoxAtDispatch) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = Throwing;
    c.lpszClassName = u"ThrowingWindow";
    RegisterClassExW(&c);
    HWND window = CreateWindowExW(0, u"ThrowingWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Each message is dispatched directly. The test expects DispatchMessageW to stop both
    // exceptions and show one box for each, instead of letting them propagate.
    for (UINT message : {UINT(WM_APP), UINT(WM_APP + 1)}) {
        MSG msg{window, message, 0, 0, 0, {}};
        DispatchMessageW(&msg);
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"The log server refused the change.");
    EXPECT_EQ(boxes[0].caption, u"Reporter");
    // The exact type is checked here: the error icon together with MB_TASKMODAL.
    EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TASKMODAL);
    // An int carries no message, so a generic text is shown.
    EXPECT_EQ(boxes[1].text, u"Unhandled exception");
    DestroyWindow(window);
}

}  // namespace
