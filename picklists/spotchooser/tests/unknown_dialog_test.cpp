/*
 * Tests the unknown-element dialog against a live demo back-end. Message boxes are recorded, and
 * their answers are taken in turn from a queue. It covers the end buttons and their codes, and the
 * checks OK runs on the three title edits before ending: blank and non-typical text, market, class
 * change, creation rights, abbreviations, merged accounts and direct response. It also covers
 * type-ahead completion from the service and the title lookup on leaving the account edit. Step
 * lists often end with Skip, so a result of IDCANCEL means an OK press left the dialog open. Two
 * further tests cover the title text helpers.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "AuthorizationDlg.h"
#include "picklists/common/DialogText.h"
#include "PickListUnknownDlg.h"
#include "TitleText.h"
#include "spot_steps.h"
#include "spot_service_fixture.h"
#include "uitest/message_boxes.h"

using namespace spotchooser;
using picklists::ElementTimeLabel;
using platform::Click;
using spotdlgtest::Item;
using spotdlgtest::RunModal;

namespace {

class UnknownDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSpotDialogTemplates();
    }

    // The same captions and a loopback search host for every dialog; each test then changes only
    // what it checks.
    UnknownDialogInputs Inputs() {
        UnknownDialogInputs in;
        in.service = &service.Proxy();
        in.captions[0] = u"Account";
        in.captions[1] = u"Parent";
        in.captions[2] = u"Class";
        in.searchHost = u"127.0.0.1";
        return in;
    }
    static std::function<void()> Enter(std::u16string a, std::u16string p, std::u16string c) {
        return spotdlgtest::EnterTitle(std::move(a), std::move(p), std::move(c));
    }
    static std::function<void()> Press(int id) { return spotdlgtest::Press(id); }

    spotstest::SpotServiceFixture service;
    uitest::MessageBoxRecorder boxes;
    // Tests assign a queue of button ids here, and each recorded box takes the next one as its
    // answer.
    uitest::MessageBoxRecorder::Answers& answers = boxes.answers;
};

TEST_F(UnknownDialogTest, EndButtonsGiveTheirCodes) {
    struct Row {
        const char* name;
        std::function<void()> act;
        INT_PTR code;
        bool withFingerprint;
    };
    // Enter sends IDOK and ends like Create FP, so it counts as with a fingerprint. Escape ends
    // like Skip with IDCANCEL. The close box gives kClosed rather than IDCANCEL.
    const Row rows[] = {
        {"OK: Create FP on empty texts", Press(IDC_OK_WITH_FP), IDOK, true},
        {"OK: Without FP on empty texts", Press(IDC_OK_WITHOUT_FP), IDOK, false},
        {"Enter", [] { SendMessageW(spotdlgtest::Active(), WM_COMMAND, IDOK, 0); }, IDOK, true},
        {"Junk", Press(IDC_JUNK), IDC_JUNK, false},
        {"Music", Press(IDC_MUSIC), IDC_MUSIC, false},
        {"Skip", Press(IDCANCEL), IDCANCEL, false},
        {"Escape", [] { platform::PressKey(VK_ESCAPE); }, IDCANCEL, false},
        {"close box", [] { SendMessageW(spotdlgtest::Active(), WM_CLOSE, 0, 0); }, CPickListUnknownDlg::kClosed, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto in = Inputs();
        // Starts every row with IsDR set, so the check below shows which endings clear it.
        in.isDR = true;
        CPickListUnknownDlg dialog(in);
        EXPECT_EQ(RunModal([&] { return dialog.DoModal(nullptr); }, {row.act}), row.code);
        EXPECT_EQ(dialog.WithFingerprint(), row.withFingerprint);
        // All-empty OK, Junk and Music clear IsDR; Skip and close keep it.
        EXPECT_EQ(dialog.IsDR(), row.code == IDCANCEL || row.code == CPickListUnknownDlg::kClosed);
        // Even after ending, the dialog reports a non-empty rectangle, and no keyboard hook is
        // left installed.
        EXPECT_NE(dialog.Rectangle().right, dialog.Rectangle().left);
        EXPECT_FALSE(picklists::PickListKeyboardHook::AnyInstalled());
    }
}

TEST_F(UnknownDialogTest, EnterTitlesOnlyWhileTheOkButtonsAreEnabled) {
    auto in = Inputs();
    in.enableTitling = false;
    CPickListUnknownDlg dialog(in);
    bool okEnabled = true, junkEnabled = false;
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {[&] {
                                okEnabled = IsWindowEnabled(Item(IDC_OK_WITH_FP));
                                junkEnabled = IsWindowEnabled(Item(IDC_JUNK));
                            },
                            [] { SendMessageW(spotdlgtest::Active(), WM_COMMAND, IDOK, 0); }, Press(IDCANCEL)});
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(junkEnabled);
    EXPECT_EQ(result, IDCANCEL);
}

// One validation scenario: the texts to enter, the queued box answers, the box texts expected in
// order, and the rights and market for the inputs.
struct ValidationCase {
    const char* name;
    std::u16string account, parent, klass;
    std::deque<int> answers;
    std::vector<std::u16string> boxes;  // texts seen, in order
    INT_PTR code;                       // IDOK: ended; IDCANCEL: still open, then skipped
    bool enableTitleCreation = true;
    bool enableClassCreation = true;
    LONG marketId = -1;
};

TEST_F(UnknownDialogTest, ValidationTable) {
    // The text expected for the class-change question, built by the same helper from the captions
    // and two sets of title values.
    const std::u16string changeText = TitleChangeText(
        std::array<std::u16string, 3>{u"Account", u"Parent", u"Class"}.data(),
        std::array<std::u16string, 3>{u"City Bank Savings", u"City Bank", u"Grocery"}.data(),
        std::array<std::u16string, 3>{u"city bank savings", u"City Bank", u"Grocery"}.data());
    // "existing title" passes with no box because runs of spaces and tabs collapse to the stored
    // title. Market 3 is refused and 2 allowed for the same title. Cases ending in IDCANCEL
    // reached the trailing Skip press.
    const std::vector<ValidationCase> cases = {
        {"blank parent", u"Acme", u"  \t ", u"Odd", {}, {kBlankText}, IDCANCEL},
        // Here the first-character question comes before the blank check.
        {"blank parent and a non-typical class", u"Acme", u"", u".Odd", {IDYES}, {kNonTypicalText, kBlankText}, IDCANCEL},
        {"non-typical first character, No", u"Acme", u"City Bank", u"0Banking", {IDNO}, {kNonTypicalText}, IDCANCEL},
        {"market refused", u"City Bank Savings", u"City Bank", u"Banking", {}, {kMarketRefusedText}, IDCANCEL, true, true, 3},
        {"market allowed", u"City Bank Savings", u"City Bank", u"Banking", {}, {}, IDOK, true, true, 2},
        {"existing title", u"  City   Bank\tSavings ", u"City Bank", u"Banking", {}, {}, IDOK},
        {"changed class, Cancel", u"city bank savings", u"City Bank", u"Grocery", {IDCANCEL}, {changeText}, IDCANCEL},
        {"changed class, OK", u"city bank savings", u"City Bank", u"Grocery", {IDOK}, {changeText}, IDOK},
        {"new class without the right", u"Acme Paint", u"City Bank", u"Paint", {}, {kNoClassRightText}, IDCANCEL, true, false},
        {"abbreviation", u"Acme Incorporated", u"City Bank", u"Banking", {},
         {AbbreviationText(true, u"Incorporated", u"Inc")}, IDCANCEL},
        {"new title with the right", u"Acme Paint", u"City Bank", u"Banking", {}, {}, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Resets the recorder and the answer queue so that each case sees only its own boxes.
        answers = c.answers;
        auto in = Inputs();
        in.enableTitleCreation = c.enableTitleCreation;
        in.enableClassCreation = c.enableClassCreation;
        in.marketId = c.marketId;
        CPickListUnknownDlg dialog(in);
        auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                               {Enter(c.account, c.parent, c.klass), Press(IDC_OK_WITH_FP), Press(IDCANCEL)});
        EXPECT_EQ(result, c.code);
        std::vector<std::u16string> seen;
        for (auto& b : boxes) seen.push_back(b.text);
        EXPECT_EQ(seen, c.boxes);
    }
}

// Yes to the merged-account question rewrites the account to "Harbour Motors — Winter Sale" and
// keeps the dialog open. The second OK validates the new text and ends with no further box, so
// exactly one box is recorded.
TEST_F(UnknownDialogTest, MergedAccountYesRefillsAndASecondOkValidatesIt) {
    answers = {IDYES};
    CPickListUnknownDlg dialog(Inputs());
    std::u16string accountAfterYes;
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {Enter(u"Harbour Motors Winter Sale", u"Harbour Motors", u"Automotive"), Press(IDC_OK_WITH_FP),
                            [&] { accountAfterYes = picklists::WindowText(Item(IDC_ACCOUNT)); }, Press(IDC_OK_WITH_FP)});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(accountAfterYes, u"Harbour Motors — Winter Sale");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MergedText(u"Harbour Motors — Winter Sale", u"Harbour Motors", u"Automotive"));
    EXPECT_EQ(boxes[0].caption, u"");
    // The low four bits of the type hold the button set, here Yes, No and Cancel.
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(dialog.Account(), u"Harbour Motors — Winter Sale");
}

TEST_F(UnknownDialogTest, DirectResponseQuestionSetsIsDR) {
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        answers = {answer};
        auto in = Inputs();
        in.promptForDR = true;
        // IsDR starts opposite to the answer's effect: true before No and false before Yes, so the
        // result shows the answer changed it. A Cancel answer leaves the dialog open for the final
        // Skip.
        in.isDR = answer == IDNO;
        CPickListUnknownDlg dialog(in);
        auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                               {Enter(u"Call Now Knives", u"Blade Direct", u"Direct Response"), Press(IDC_OK_WITHOUT_FP),
                                Press(IDCANCEL)});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kDirectResponseText);
        EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(result, answer == IDCANCEL ? IDCANCEL : IDOK);
        if (answer != IDCANCEL) {
            EXPECT_EQ(dialog.IsDR(), answer == IDYES);
        }
    }
}

// Without the title-creation right, OK asks for an authorized user. The demo reviewer, seeded by
// the fixture, lets OK end with no box. Cancelling the request shows kNoTitleRightText, and the
// dialog stays open until the final Skip.
TEST_F(UnknownDialogTest, NewTitleWithoutTheRightNeedsAnAuthorizedUser) {
    for (bool authorize : {false, true}) {
        SCOPED_TRACE(authorize ? "authorized" : "cancelled");
        boxes.clear();
        auto in = Inputs();
        in.enableTitleCreation = false;
        CPickListUnknownDlg dialog(in);
        std::vector<std::function<void()>> steps = {Enter(u"Acme Paint", u"City Bank", u"Banking"), Press(IDC_OK_WITH_FP)};
        if (authorize) {
            steps.push_back([] { SetWindowTextW(Item(IDC_AUTH_USER), u"reviewer"); });
            steps.push_back([] { SetWindowTextW(Item(IDC_AUTH_PASSWORD), u"demo-password"); });
            steps.push_back(Press(IDOK));
        } else {
            steps.push_back(Press(IDCANCEL));
        }
        steps.push_back(Press(IDCANCEL));
        auto result = RunModal([&] { return dialog.DoModal(nullptr); }, steps);
        std::vector<std::u16string> seen;
        for (auto& b : boxes) seen.push_back(b.text);
        if (authorize) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(seen.empty());
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(seen, std::vector<std::u16string>{kNoTitleRightText});
        }
    }
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    // EM_GETSEL writes the selection's start and end character positions through the two pointers.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Typing "S" makes one service call and completes the account. "u" then matches the completed
// text, so no call is needed. Backspace removes only the selected tail.
TEST_F(UnknownDialogTest, TypeAheadCompletesFromTheServiceAndThenFromItsOwnText) {
    CPickListUnknownDlg dialog(Inputs());
    std::u16string afterS, afterSu, afterBackspace;
    std::pair<DWORD, DWORD> selection;
    int callsAfterS = 0, callsAfterSu = 0, callsAfterBackspace = 0;
    RunModal([&] { return dialog.DoModal(nullptr); },
             {[] {
                  SetFocus(Item(IDC_ACCOUNT));
                  platform::TypeText(u"S");
              },
              [&] {
                  afterS = picklists::WindowText(Item(IDC_ACCOUNT));
                  callsAfterS = service.CallsOf("FindOneAccountLike");
                  platform::TypeText(u"u");
              },
              [&] {
                  afterSu = picklists::WindowText(Item(IDC_ACCOUNT));
                  selection = Selection(Item(IDC_ACCOUNT));
                  callsAfterSu = service.CallsOf("FindOneAccountLike");
                  platform::PressKey(VK_BACK);
              },
              [&] {
                  afterBackspace = picklists::WindowText(Item(IDC_ACCOUNT));
                  callsAfterBackspace = service.CallsOf("FindOneAccountLike");
              },
              Press(IDCANCEL)});
    EXPECT_EQ(afterS, u"Sunrise Foods Breakfast");
    EXPECT_EQ(callsAfterS, 1);
    // The second letter completes from the kept text, without a call, and selects the tail.
    EXPECT_EQ(afterSu, u"Sunrise Foods Breakfast");
    EXPECT_EQ(callsAfterSu, 1);
    // The completion is 23 characters and the typed "Su" is 2, so the selected tail runs from 2 to
    // 23.
    EXPECT_EQ(selection, std::make_pair(DWORD{2}, DWORD{23}));
    // Backspace takes the selected tail away and does not complete again.
    EXPECT_EQ(afterBackspace, u"Su");
    EXPECT_EQ(callsAfterBackspace, 1);
}

// Typing "[%_" into the class edit sends each wildcard wrapped in brackets, followed by a trailing
// % for the prefix match. After AutoMatch is unchecked, typing into the parent edit makes no
// parent look-up.
TEST_F(UnknownDialogTest, TypeAheadEscapesWildcardsAndStopsWithoutAutoMatch) {
    CPickListUnknownDlg dialog(Inputs());
    std::string body;
    int callsWithoutAutoMatch = -1;
    RunModal([&] { return dialog.DoModal(nullptr); },
             {[] {
                  SetFocus(Item(IDC_CLASS));
                  platform::TypeText(u"[%_");
              },
              [&] {
                  service.CallsOf("FindOneClassLike", &body);
                  CheckDlgButton(spotdlgtest::Active(), IDC_AUTOMATCH, BST_UNCHECKED);
                  SetFocus(Item(IDC_PARENT));
                  platform::TypeText(u"Ci");
              },
              [&] { callsWithoutAutoMatch = service.CallsOf("FindOneParentLike"); }, Press(IDCANCEL)});
    EXPECT_NE(body.find("[[][%][_]%"), std::string::npos) << body;
    EXPECT_EQ(callsWithoutAutoMatch, 0);
}

TEST_F(UnknownDialogTest, LeavingTheAccountLooksUpTheTitle) {
    struct Row {
        const char* name;
        std::u16string typed;
        bool selectionOpens;
        std::u16string account, parent, klass;
    };
    // With no match the typed text stays and the other edits stay empty. One match fills all three
    // edits. Several matches open the selection dialog, and cancelling it leaves the edits as they
    // were.
    const Row rows[] = {
        {"no row", u"Zzz", false, u"Zzz", u"", u""},
        {"one row", u"Savings", false, u"City Bank Savings", u"City Bank", u"Banking"},
        {"several rows, Cancel keeps the edits", u"Winter", true, u"Winter", u"", u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CPickListUnknownDlg dialog(Inputs());
        bool opened = false;
        std::u16string texts[3];
        RunModal([&] { return dialog.DoModal(nullptr); },
                 {[&] {
                      // Written as the reviewer's text, with completion kept out of the way.
                      CheckDlgButton(spotdlgtest::Active(), IDC_AUTOMATCH, BST_UNCHECKED);
                      SetWindowTextW(Item(IDC_ACCOUNT), row.typed.c_str());
                      // Checked again before focus leaves the account edit, since every row
                      // expects a look-up when it does.
                      CheckDlgButton(spotdlgtest::Active(), IDC_AUTOMATCH, BST_CHECKED);
                      SetFocus(Item(IDC_ACCOUNT));
                  },
                  [&] { SetFocus(Item(IDC_PARENT)); },
                  [&] {
                      // With several rows the selection list is the active window now.
                      opened = picklists::WindowText(spotdlgtest::Active()) == u"Please select from the list below";
                      if (opened) Click(Item(IDCANCEL));
                  },
                  [&] {
                      texts[0] = picklists::WindowText(Item(IDC_ACCOUNT));
                      texts[1] = picklists::WindowText(Item(IDC_PARENT));
                      texts[2] = picklists::WindowText(Item(IDC_CLASS));
                  },
                  Press(IDCANCEL)});
        EXPECT_EQ(opened, row.selectionOpens);
        EXPECT_EQ(texts[0], row.account);
        EXPECT_EQ(texts[1], row.parent);
        EXPECT_EQ(texts[2], row.klass);
    }
}

// Runs of spaces, tabs and line breaks collapse to single spaces and are trimmed, so
// whitespace-only text becomes empty. Each of '[', '%' and '_' is wrapped in brackets.
TEST(TitleText, NormalisesAndEscapes) {
    EXPECT_EQ(NormalizeTitle(u"  Acme\tPaint   Co \r\n"), u"Acme Paint Co");
    EXPECT_EQ(NormalizeTitle(u" \t "), u"");
    EXPECT_EQ(EscapeLike(u"a[b%c_d"), u"a[[]b[%]c[_]d");
}

// DATE counts days, so 75 seconds is 75/86400, shown as 01:15. The first argument chooses the
// prefix: -1 gives '-', 1 gives '+' and 0 gives none, while 2 gives an empty label.
TEST(TitleText, ElementTimeLabels) {
    const DATE seventyFive = 75.0 / 86400.0;
    EXPECT_EQ(ElementTimeLabel(-1, -seventyFive), u"-01:15");
    EXPECT_EQ(ElementTimeLabel(1, seventyFive), u"+01:15");
    EXPECT_EQ(ElementTimeLabel(0, seventyFive), u"01:15");
    EXPECT_EQ(ElementTimeLabel(2, seventyFive), u"");
}

}  // namespace
