#pragma once
// Review dialogs against the back-end peer on loopback, opened over a recording main window.
// Message boxes are answered from a queue (IDOK when it is empty) and recorded, as are the
// application error boxes and the commands the main window's window receives.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"
#include "backend_fixture.h"
#include "logdesk/model/Records.h"
#include "logdesk/session/ServiceSession.h"
#include "recording_main_window.h"
#include "uitest/message_boxes.h"

namespace dialogtest {

using Box = uitest::ShownBox;

class ServiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs each step when the dialog's queue is idle, in order, then the dialog; a step must
    // close it. Bounded: a dialog left open fails the test within seconds.
    INT_PTR Run(CDialog& dialog, std::vector<std::function<void()>> steps);

    // The point of a list cell, as a click would hit it (x, y in the list's client area).
    static POINT CellPoint(HWND list, int item, int subItem);
    static void ClickCell(HWND list, int item, int subItem, WPARAM keys = 0);
    static std::u16string Text(HWND window);
    static std::u16string ItemText(HWND list, int item, int subItem);
    static std::u16string ClipboardText();
    // Minimises the dialog and restores it: its client area is empty meanwhile, and the control
    // (its list) comes back at the size it had.
    static void ExpectMinimisingKeepsTheSizeOf(HWND dialog, HWND control);
    std::vector<UINT> OwnerCommands() const;
    // Item 7000 as the import tests' song: song 42, "Blue Water" by "River Choir".
    static logdesk::ImportInfo SongImport();

    std::unique_ptr<backendtest::BackendFixture> backend;
    logdesk::SoapContextOwner context;
    RecordingMainWindow main;
    uitest::MessageBoxRecorder boxes;
    uitest::MessageBoxRecorder::Answers& answers = boxes.answers;
    std::vector<std::u16string> errorBoxes;

private:
    HWND owner_ = nullptr;
};

}  // namespace dialogtest
