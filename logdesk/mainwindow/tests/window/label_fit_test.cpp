// Every text label of the main window, its About box, the row review and the login shows its
// whole text in its box.
#include <gtest/gtest.h>

#include "logdesk/resources/resource.h"
#include "logdesk/session/LoginDlg.h"
#include "uitest/label_fit.h"

namespace {

TEST(MainWindowLabels, EachShowsItsWholeTextInItsBox) {
    for (const std::string& cut :
         uitest::LabelsCutShort(nullptr, {IDD_LOGDESK_DIALOG, IDD_ABOUTBOX, IDD_STID_REVIEW, IDD_LOGIN_DIALOG}))
        ADD_FAILURE() << cut;
}

}  // namespace
