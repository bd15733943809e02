#pragma once
// The writes of titling and the split without the main window, against the back-end peer: a
// recording host holding item 9004 (programming, title 2) of station 101 for reviewer 42 in
// verify-the-verifier review 7, its boxes owned by a recording window.
#include <gtest/gtest.h>

#include "backend_calls_fixture.h"
#include "recording_titling_host.h"
#include "uitest/message_boxes.h"
#include "uitest/test_window.h"

namespace objecttest {

class WindowLessWritesTest : public backendcalls::BackendCallsTest {
protected:
    void SetUp() override {
        BackendCallsTest::SetUp();
        host.current.station_id = 101;
        host.current.sonitrak_id = 9004;
        host.current.segment_type_id = logdesk::kSegmentProgrammingTitled;
        host.current.title_id = 2;
        host.saved = host.current;
        host.reviewer = {kUser, true, kSequence};
        owner.Attach(parent.hwnd);
        host.window = &owner;
        backend->ClearRequests();
    }
    void TearDown() override {
        host.window = nullptr;
        owner.Detach();
        BackendCallsTest::TearDown();
    }

    static constexpr int kUser = 42;
    static constexpr int kSequence = 7;
    uitest::MessageBoxRecorder boxes;
    uitest::RecordingWindow parent;
    CWnd owner;
    RecordingHost host;
};

}  // namespace objecttest
