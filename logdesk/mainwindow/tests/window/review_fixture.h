#pragma once
// Reviews started from the window's setup dialog over the titling fixture's day. Every item the
// day holds stands reviewed, so a review lists only the items a test adds.
#include <functional>

#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "titling_fixture.h"
#include "ui_platform.h"

namespace windowtest {

class ReviewTest : public TitlingTest {
public:
    void SetUp() override {
        TitlingTest::SetUp();
        if (IsSkipped()) return;
        backend_->Db().Execute("UPDATE sonitrak_ids SET reviewed = 1");
        // The service lists "all media sets" as a media set of id -1.
        backend_->Db().Execute("INSERT INTO mediasets VALUES(-1, 'All')");
    }

    // Presses "Verify Fingerprints"; `choose` sets the setup dialog up, then OK (or `button`).
    static void Review(CLogdeskDlg& window, std::function<void(HWND)> choose, int button = IDOK) {
        platform::RunWhenIdle([choose, button] {
            HWND setup = GetActiveWindow();
            choose(setup);
            Click(setup, button);
        });
        Command(window, IDC_VERIFY_FINGERPRINTS);
    }
    static void Click(HWND dialog, int id) { ::SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static void Check(HWND dialog, int id) {
        if (::SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) != BST_CHECKED) Click(dialog, id);
    }
    // Picks an entry of one of the setup's lists, as the user's choice notifies the dialog.
    static void Select(HWND dialog, int list, int index) {
        ::SendMessageW(GetDlgItem(dialog, list), CB_SETCURSEL, index, 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
    }
};

}  // namespace windowtest
