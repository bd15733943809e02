// The review setup's rules: starting type by rights, type x multimode x verify verifier giving the
// states of every control, the market's hold on multimode, and what OK refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "dialog_test_support.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"

namespace {

// The fields are in the order the brace-initialised cases fill them: programming, spots, junk,
// verify, forceMultimode. The defaults grant every right and don't force multimode, so {} means
// full rights.
struct Rights {
    bool programming = true, spots = true, junk = true, verify = true, forceMultimode = false;
};

class ReviewSetup : public ::testing::Test {
protected:
    // Opens the dialog, runs `drive` when it is up, and returns the end code.
    INT_PTR Run(CReviewWhatDlg& dialog, std::function<void(CReviewWhatDlg&)> drive) {
        // drive is queued before DoModal starts its loop, so it runs with the dialog created;
        // DoModal returns only once something ends the dialog, so each drive ends it with
        // EndDialog or an accepted OK.
        platform::RunWhenIdle([&dialog, drive] { drive(dialog); });
        return dialog.DoModal();
    }
    CReviewWhatDlg Make(const Rights& r) {
        // Every dialog gets the fixture's three lists, each led by its all entry.
        return CReviewWhatDlg(r.programming, r.spots, r.junk, r.verify, r.forceMultimode, formats, markets, mediaSets);
    }

    // Collects each message box the dialog shows, so tests can check how many appeared and read
    // their text and type.
    uitest::MessageBoxRecorder boxes;
    std::vector<logdesk::ChoiceEntry> formats{{0, _bstr_t(u"ALL"), true}, {4, _bstr_t(u"Country"), false}};
    std::vector<logdesk::ChoiceEntry> markets{{0, _bstr_t(u"ALL"), true}, {9, _bstr_t(u"Boston"), false}};
    // The all-media entry carries id -1; the second entry, id 3 and with no name, is what the OK
    // test picks.
    std::vector<logdesk::ChoiceEntry> mediaSets{{-1, _bstr_t(u"All media"), true}, {3, _bstr_t(), false}};
};

HWND Item(const CDialog& d, int id) { return GetDlgItem(d.m_hWnd, id); }
bool On(const CDialog& d, int id) { return IsWindowEnabled(Item(d, id)) != FALSE; }
bool Checked(const CDialog& d, int id) { return IsDlgButtonChecked(d.m_hWnd, id) == BST_CHECKED; }
// Pressed as BM_CLICK does: at once, and not at all while the button is grey.
void Click(const CDialog& d, int id) { SendMessageW(Item(d, id), BM_CLICK, 0, 0); }
// CB_SETCURSEL moves the selection without notifying the dialog, so the CBN_SELCHANGE is sent by
// hand, as the combo box would send it when a user picks an entry.
void Select(const CDialog& d, int list, int index) {
    SendMessageW(Item(d, list), CB_SETCURSEL, index, 0);
    SendMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(d, list)));
}

TEST_F(ReviewSetup, StartingTypeFollowsTheRights) {
    Bounded([&] {
        struct Case {
            Rights rights;
            int checkedRadio;
            int type;
            bool verifyAI;
        };
        // Spots is chosen whenever its right is given, then programming, and junk otherwise, even
        // when junk itself is refused; Verify AI is enabled only when the dialog starts on spots.
        const Case cases[] = {
            {{false, true, false, false}, IDC_REVIEW_SPOTS, CReviewWhatDlg::kSpots, true},
            {{true, true, true, true}, IDC_REVIEW_SPOTS, CReviewWhatDlg::kSpots, true},
            {{true, false, true, true}, IDC_REVIEW_PROGRAMMING, CReviewWhatDlg::kProgramming, false},
            {{false, false, true, false}, IDC_REVIEW_JUNK, CReviewWhatDlg::kJunk, false},
            {{false, false, false, false}, IDC_REVIEW_JUNK, CReviewWhatDlg::kJunk, false},
        };
        for (const Case& c : cases) {
            CReviewWhatDlg dialog = Make(c.rights);
            Run(dialog, [&](CReviewWhatDlg& d) {
                SCOPED_TRACE(testing::Message() << "start " << c.checkedRadio);
                EXPECT_EQ(On(d, IDC_REVIEW_PROGRAMMING), c.rights.programming);
                EXPECT_EQ(On(d, IDC_REVIEW_SPOTS), c.rights.spots);
                EXPECT_EQ(On(d, IDC_REVIEW_JUNK), c.rights.junk);
                EXPECT_EQ(On(d, IDC_REVIEW_VERIFY_VERIFIER), c.rights.verify);
                EXPECT_TRUE(Checked(d, c.checkedRadio));
                EXPECT_EQ(On(d, IDC_REVIEW_VERIFY_AI), c.verifyAI);
                EXPECT_EQ(d.m_reviewType, c.type);
                // Lists show their names in order, the first selected; maximum rows starts at 100.
                EXPECT_EQ(SendMessageW(Item(d, IDC_REVIEW_MEDIA_SET), CB_GETCURSEL, 0, 0), 0);
                EXPECT_EQ(SendMessageW(Item(d, IDC_REVIEW_FORMAT), CB_GETCOUNT, 0, 0), 2);
                EXPECT_EQ(GetDlgItemInt(d.m_hWnd, IDC_REVIEW_MAX_ROWS, nullptr, FALSE), 100u);
                // Without this DoModal would not return and the loop would stop at the first case.
                d.EndDialog(IDCANCEL);
            });
        }
    });
}

// Type x multimode x verify verifier -> every dependent control, as the rules lay them out.
TEST_F(ReviewSetup, TypeAndModesGiveTheControlStates) {
    Bounded([&] {
        struct Case {
            int radio;
            bool multimode, verify;
            bool format, market, rows, newest, verifyAI, excludeOn, includeOn;
        };
        // Short names keep each row of the table on one line.
        const int P = IDC_REVIEW_PROGRAMMING, S = IDC_REVIEW_SPOTS, J = IDC_REVIEW_JUNK;
        // Columns follow Case: radio, multimode, verify, then the enabled state of format, market,
        // rows, newest, verify AI, exclude and include. For example, spots with neither mode
        // enables only market, rows, verify AI, exclude and include. Verify verifier greys the
        // first five for every type, and junk greys exclude and include in all three of its rows.
        const Case cases[] = {
            {P, true, false, true, false, false, false, false, true, true},
            {P, false, true, false, false, false, false, false, true, true},
            {P, false, false, true, false, true, false, false, true, true},
            {J, true, false, false, false, true, false, false, false, false},
            {J, false, true, false, false, false, false, false, false, false},
            {J, false, false, false, true, true, false, false, false, false},
            {S, true, false, false, false, false, true, true, true, true},
            {S, false, true, false, false, false, false, false, true, true},
            {S, false, false, false, true, true, false, true, true, true},
        };
        for (const Case& c : cases) {
            // Full rights, so each radio can be clicked; a grey radio would ignore the click.
            CReviewWhatDlg dialog = Make({});
            Run(dialog, [&](CReviewWhatDlg& d) {
                SCOPED_TRACE(testing::Message() << "radio " << c.radio << " m" << c.multimode << " v" << c.verify);
                Click(d, c.radio);
                if (c.multimode) Click(d, IDC_REVIEW_MULTIMODE);
                if (c.verify) Click(d, IDC_REVIEW_VERIFY_VERIFIER);
                EXPECT_EQ(Checked(d, IDC_REVIEW_MULTIMODE), c.multimode);
                EXPECT_EQ(Checked(d, IDC_REVIEW_VERIFY_VERIFIER), c.verify);
                EXPECT_EQ(On(d, IDC_REVIEW_FORMAT), c.format);
                EXPECT_EQ(On(d, IDC_REVIEW_MARKET), c.market);
                EXPECT_EQ(On(d, IDC_REVIEW_MAX_ROWS), c.rows);
                EXPECT_EQ(On(d, IDC_REVIEW_NEWEST_FIRST), c.newest);
                EXPECT_EQ(On(d, IDC_REVIEW_VERIFY_AI), c.verifyAI);
                // Exclude without audio is checked in every case, even in junk, where it is grey.
                EXPECT_TRUE(Checked(d, IDC_REVIEW_EXCLUDE_NO_AUDIO));
                EXPECT_EQ(On(d, IDC_REVIEW_EXCLUDE_NO_AUDIO), c.excludeOn);
                EXPECT_EQ(On(d, IDC_REVIEW_INCLUDE_REVIEWED), c.includeOn);
                d.EndDialog(IDCANCEL);
            });
        }
    });
}

TEST_F(ReviewSetup, MarketAndForcedMultimode) {
    Bounded([&] {
        // Spots with a market other than the first: multimode unchecked and grey; back to the first frees it.
        {
            CReviewWhatDlg dialog = Make({});
            Run(dialog, [](CReviewWhatDlg& d) {
                Click(d, IDC_REVIEW_MULTIMODE);
                // Index 1 is Boston, the first market that is not the all entry.
                Select(d, IDC_REVIEW_MARKET, 1);
                EXPECT_FALSE(Checked(d, IDC_REVIEW_MULTIMODE));
                EXPECT_FALSE(On(d, IDC_REVIEW_MULTIMODE));
                Select(d, IDC_REVIEW_MARKET, 0);
                EXPECT_TRUE(On(d, IDC_REVIEW_MULTIMODE));
                d.EndDialog(IDCANCEL);
            });
        }
        // Programming with multimode forced: checked and grey until Verify Verifier takes over, and
        // forced again once Verify Verifier is cleared.
        {
            Rights rights;
            rights.forceMultimode = true;
            CReviewWhatDlg dialog = Make(rights);
            Run(dialog, [](CReviewWhatDlg& d) {
                // Full rights start on spots, so programming has to be picked.
                Click(d, IDC_REVIEW_PROGRAMMING);
                EXPECT_TRUE(Checked(d, IDC_REVIEW_MULTIMODE));
                EXPECT_FALSE(On(d, IDC_REVIEW_MULTIMODE));
                // Verify Verifier takes over from multimode: the forced check is cleared.
                Click(d, IDC_REVIEW_VERIFY_VERIFIER);
                EXPECT_FALSE(Checked(d, IDC_REVIEW_MULTIMODE));
                Click(d, IDC_REVIEW_VERIFY_VERIFIER);
                EXPECT_TRUE(Checked(d, IDC_REVIEW_MULTIMODE));
                EXPECT_FALSE(On(d, IDC_REVIEW_MULTIMODE));
                d.EndDialog(IDCANCEL);
            });
        }
    });
}

TEST_F(ReviewSetup, NewestFirstIsDroppedWithMultimode) {
    Bounded([&] {
        CReviewWhatDlg dialog = Make({});
        const INT_PTR end = Run(dialog, [](CReviewWhatDlg& d) {
            // Multimode goes on first because, in spots, Newest First is enabled only with it, as
            // the spots rows of the table show.
            Click(d, IDC_REVIEW_MULTIMODE);
            Click(d, IDC_REVIEW_NEWEST_FIRST);
            EXPECT_TRUE(Checked(d, IDC_REVIEW_NEWEST_FIRST));
            // Turning multimode off both clears and greys Newest First, so OK stores it as false.
            Click(d, IDC_REVIEW_MULTIMODE);
            EXPECT_FALSE(Checked(d, IDC_REVIEW_NEWEST_FIRST));
            EXPECT_FALSE(On(d, IDC_REVIEW_NEWEST_FIRST));
            Click(d, IDOK);
        });
        EXPECT_EQ(end, IDOK);
        EXPECT_FALSE(dialog.m_newestTitlesFirst);
        EXPECT_FALSE(dialog.m_multimode);
    });
}

TEST_F(ReviewSetup, OkRefusesVerifierOnAllMediaSetsAndOutOfRangeRows) {
    Bounded([&] {
        CReviewWhatDlg dialog = Make({});
        const INT_PTR end = Run(dialog, [this](CReviewWhatDlg& d) {
            // Verify Verifier with the first media set, the all entry, is refused at OK and the
            // dialog stays open.
            Click(d, IDC_REVIEW_VERIFY_VERIFIER);
            Click(d, IDOK);
            ASSERT_TRUE(IsWindow(d.m_hWnd));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"Verify Verifier cannot be selected for the ALL mediaset.\r\n");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
            // Media set 3 is not the all entry, which satisfies the verifier rule for the final
            // OK.
            Select(d, IDC_REVIEW_MEDIA_SET, 1);
            Click(d, IDC_REVIEW_VERIFY_VERIFIER);  // off again: rows editable for the range check
            // 1000001 is one above the top of the accepted range.
            SetDlgItemTextW(d.m_hWnd, IDC_REVIEW_MAX_ROWS, u"1000001");
            Click(d, IDOK);
            ASSERT_TRUE(IsWindow(d.m_hWnd));
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, u"Enter an integer between 0 and 1000000.");
            Click(d, IDC_REVIEW_VERIFY_VERIFIER);
            // 0 is the lowest accepted value; it is typed while Verify Verifier has the box grey
            // and is still stored as m_maxRows.
            SetDlgItemTextW(d.m_hWnd, IDC_REVIEW_MAX_ROWS, u"0");
            Select(d, IDC_REVIEW_FORMAT, 1);
            Click(d, IDOK);
        });
        EXPECT_EQ(end, IDOK);
        // The last OK raised no third box.
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_EQ(dialog.m_reviewType, CReviewWhatDlg::kSpots);
        EXPECT_EQ(dialog.m_maxRows, 0u);
        EXPECT_TRUE(dialog.m_verifyVerifier);
        EXPECT_EQ(dialog.m_mediaSet.id, 3);
        EXPECT_FALSE(dialog.m_mediaSet.isAll);
        EXPECT_EQ(dialog.m_format.id, 4);
        // The market list was never changed, so it stays on its all entry, id 0.
        EXPECT_EQ(dialog.m_market.id, 0);
        EXPECT_TRUE(dialog.m_market.isAll);
        EXPECT_TRUE(dialog.m_excludeWithoutAudio);
        EXPECT_FALSE(dialog.m_verifyAI);
    });
}

}  // namespace
