// Every text label of the workstation's dialogs shows its whole text in its box.
#include <gtest/gtest.h>

#include "dialog_test_support.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/ImportPlayback.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "uitest/label_fit.h"

namespace {

TEST(DialogLabels, EachShowsItsWholeTextInItsBox) {
    Bounded([] {
        for (const std::string& cut : uitest::LabelsCutShort(
                 nullptr, {IDD_AIRPLAY_LIST, IDD_IMPORT_PLAYBACK, IDD_MERGE_SPOT_TITLES, IDD_MERGE_MUSIC_TITLES, IDD_META_TITLE,
                           IDD_REVIEW_WHAT, IDD_CLEANUP_TYPE_SELECT, IDD_LISTEN_SPLIT, IDD_RETITLE_TYPE, IDD_VERIFIER_SELECT,
                           IDD_META_TITLE_ID_SELECT, IDD_USER_PREFERENCES, IDD_WAIT_DIALOG}))
            ADD_FAILURE() << cut;
    });
}

// The airplay list by title captions its two counts in the titler's and verifier's labels.
TEST(DialogLabels, TheAirplayListsCountCaptionsShowWhole) {
    Bounded([] {
        for (const std::string& cut :
             uitest::LabelsCutShortShowing(nullptr, IDD_AIRPLAY_LIST, {{IDC_TITLER_CAPTION, u"Count of rows with audio"},
                                                                       {IDC_VERIFIER_CAPTION, u"Count of all rows"}}))
            ADD_FAILURE() << cut;
    });
}

}  // namespace
