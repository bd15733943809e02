// The main spot dialog driven directly against the spot service peer: the OK check's rules in
// order, prompt mode, type-ahead, the account look-up on leaving the account and the note that
// follows the account.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "picklists/common/ListViewRows.h"
#include "picklists/common/DialogText.h"
#include "PickListDlg.h"
#include "TitleText.h"
#include "database.h"
#include "spot_steps.h"
#include "spot_service_fixture.h"
#include "uitest/message_boxes.h"

using namespace spotchooser;
using platform::Click;
using spotdlgtest::Item;
using spotdlgtest::RunModal;

namespace {

using Steps = std::vector<std::function<void()>>;

// Tests that drive CPickListDlg against the spot service fixture. Each test builds its inputs with
// Inputs(), constructs the dialog, and runs DoModal through RunModal with a list of steps that run
// one after another while the modal loop is up. The MessageBoxRecorder records each box's text,
// caption and type, and takes the button for each box, in order, from its answers queue. The table
// test walks the OK check case by case; the other tests cover merging, direct response, notes,
// prompt mode, the opening state, type-ahead and the account look-up. kNoteNeeded is the box shown
// when a new account is OKed without a note.
constexpr char16_t kNoteNeeded[] = u"When a new account title is created, an account note (research) for it must be added.";

// Fixture shared by the dialog tests. Every test gets a fresh service peer, box recorder and
// answer queue.
class PickListDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, so it comes before any dialog in that test is opened.
        RegisterSpotDialogTemplates();
    }

    // Default inputs for most tests. Captions 0 to 2 are the words the dialog puts into its texts,
    // such as the change confirmation.
    PickListDialogInputs Inputs() {
        PickListDialogInputs in;
        // The proxy belongs to the fixture member, which outlives every dialog a test creates.
        in.service = &service.Proxy();
        in.captions[0] = u"Account";
        in.captions[1] = u"Parent";
        in.captions[2] = u"Class";
        in.searchHost = u"127.0.0.1";
        in.enablePlayback = false;  // no hook: the keys the tests press stay with the dialog
        return in;
    }
    // Returns a step that fills the Account, Parent and Class edits when the modal loop runs it.
    static std::function<void()> Enter(std::u16string a, std::u16string p, std::u16string c) {
        return spotdlgtest::EnterTitle(std::move(a), std::move(p), std::move(c));
    }
    static std::function<void()> Press(int id) { return spotdlgtest::Press(id); }
    // Captures the id and text by value, because the step runs later inside the modal loop, after
    // the caller's strings may be gone.
    static std::function<void()> Write(int id, std::u16string text) {
        return [id, text] { SetWindowTextW(Item(id), text.c_str()); };
    }
    // Reads the control's current text from the active dialog when called, so it must run as a
    // step.
    static std::u16string Text(int id) { return picklists::WindowText(Item(id)); }

    spotstest::SpotServiceFixture service;
    uitest::MessageBoxRecorder boxes;
    // Bound to the recorder's own queue, so assigning a deque here sets the buttons the next boxes
    // will return. It is declared after boxes, so it binds to a member that already exists.
    uitest::MessageBoxRecorder::Answers& answers = boxes.answers;
};

// One row of the OK check table: the inputs tweak, the three texts typed, and the box answers. It
// also holds the texts expected in order and how DoModal must end.
struct OkCase {
    const char* name;
    std::function<void(PickListDialogInputs&)> setup;
    std::u16string account, parent, klass;
    // Buttons returned, in order, by the boxes the row raises; an empty queue means no box needs a
    // choice.
    std::deque<int> answers;
    Steps more;                         // after OK, e.g. inside the authorization dialog
    std::vector<std::u16string> boxes;  // texts seen, in order
    INT_PTR code;                       // IDOK: ended; IDCANCEL: still open, then skipped
};

// Each row enters a title, presses OK and checks which box the check stops at, if any. When the
// dialog ends with IDOK, it also checks the account it returns.
TEST_F(PickListDialogTest, OkCheckTable) {
    const std::array<std::u16string, 3> captionsOf{u"Account", u"Parent", u"Class"};
    const std::array<std::u16string, 3> current{u"City Bank Savings", u"City Bank", u"Grocery"};
    const std::array<std::u16string, 3> proposed{u"city bank savings", u"City Bank", u"Grocery"};
    // The expected confirmation is built with the same TitleChangeText the dialog uses, so the
    // rows compare exact texts.
    const std::u16string changeText = TitleChangeText(captionsOf.data(), current.data(), proposed.data());
    auto none = [](PickListDialogInputs&) {};
    // With title creation off, a new title goes through the authorization dialog; the rows below
    // show that.
    auto noTitleRight = [](PickListDialogInputs& in) { in.enableTitleCreation = false; };
    // Returns a setup that sets the market id and id list. With id -1 the list decides: "3,2"
    // passes and "3,,4" is refused.
    auto inMarket = [](LONG id, std::u16string ids) {
        return [id, ids](PickListDialogInputs& in) {
            in.marketId = id;
            in.marketIds = ids;
        };
    };
    // Edit-fields mode opened on an existing title, for the rows that check cleared fields and
    // duplicate accounts.
    auto editFields = [](PickListDialogInputs& in) {
        in.editFieldsMode = true;
        in.account = u"City Bank Savings";
        in.parent = u"City Bank";
        in.klass = u"Banking";
    };
    const std::u16string notAuthorized =
        u"The User Name and Password provided are not credentials for a user authorized to create spot titles.";
    // Whitespace such as " \t " counts as blank, and the blank check fires before the ".Acme"
    // first-character question could. The spaced and tabbed account in the "normalised" row
    // matches the stored title once normalised.
    const std::vector<OkCase> cases = {
        {"blank parent, no first-character question", none, u".Acme", u" \t ", u"Banking", {}, {}, {kBlankText}, IDCANCEL},
        {"market refused", inMarket(3, u""), u"City Bank Savings", u"City Bank", u"Banking", {}, {}, {kMarketRefusedText}, IDCANCEL},
        {"market list refused", inMarket(-1, u"3,,4"), u"City Bank Savings", u"City Bank", u"Banking", {}, {},
         {kMarketRefusedText}, IDCANCEL},
        {"market list allowed", inMarket(-1, u"3,2"), u"City Bank Savings", u"City Bank", u"Banking", {}, {}, {}, IDOK},
        {"existing title, normalised", none, u"  City   Bank\tSavings ", u"City Bank", u"Banking", {}, {}, {}, IDOK},
        {"new class without the right", none, u"City Bank Savings", u"City Bank", u"Paint", {}, {}, {kNoClassRightText},
         IDCANCEL},
        {"abbreviation", [](PickListDialogInputs& in) { in.enableClassCreation = true; }, u"Acme Incorporated",
         u"City Bank", u"Banking", {}, {}, {AbbreviationText(true, u"Incorporated", u"Inc")}, IDCANCEL},
        {"first character 0, No", [](PickListDialogInputs& in) { in.enableClassCreation = true; }, u"City Bank Savings", u"City Bank", u"0Banking", {IDNO}, {}, {kNonTypicalText},
         IDCANCEL},
        {"changed class, Cancel", none, u"city bank savings", u"City Bank", u"Grocery", {IDCANCEL}, {}, {changeText},
         IDCANCEL},
        {"changed class, OK", none, u"city bank savings", u"City Bank", u"Grocery", {IDOK}, {}, {changeText}, IDOK},
        {"new account without a note", none, u"Acme Paint", u"City Bank", u"Banking", {}, {}, {kNoteNeeded}, IDCANCEL},
        {"authorized by a user with the right", noTitleRight, u"Acme Paint", u"City Bank", u"Banking", {},
         {Write(IDC_AUTH_USER, u"reviewer"), Write(IDC_AUTH_PASSWORD, u"demo-password"), Write(IDC_AUTH_NOTE, u"Paint shop"),
          Press(IDOK)},
         {}, IDOK},
        {"authorization by a user without the right", noTitleRight, u"Acme Paint", u"City Bank", u"Banking", {},
         {Write(IDC_AUTH_USER, u"nospots"), Write(IDC_AUTH_PASSWORD, u"nospots"), Write(IDC_AUTH_NOTE, u"Paint shop"),
          Press(IDOK), Press(IDCANCEL)},
         {notAuthorized, kNoTitleRightText}, IDCANCEL},
        {"edit fields: a field cleared", editFields, u"City Bank Savings", u"City Bank", u"", {}, {}, {kBlankText}, IDCANCEL},
        {"edit fields: duplicate account", editFields, u"Sunrise Foods Breakfast", u"City Bank", u"Banking", {}, {},
         {u"It is not possible to save accountname \"Sunrise Foods Breakfast\".\r\nThis is a duplicate for an accountname "
          u"that already exists."},
         IDCANCEL},
        {"edit fields: same account in another case", editFields, u"CITY BANK SAVINGS", u"City Bank", u"Banking", {}, {}, {},
         IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's boxes so each row compares only its own texts.
        boxes.clear();
        answers = c.answers;
        auto in = Inputs();
        c.setup(in);
        // A new dialog for each row, so no state carries over from an earlier OK.
        CPickListDlg dialog(in);
        Steps steps = {Enter(c.account, c.parent, c.klass), Press(IDC_PICK_OK)};
        steps.insert(steps.end(), c.more.begin(), c.more.end());
        // Closes a dialog that a refused OK left open; that run then ends with IDCANCEL.
        steps.push_back(Press(IDCANCEL));
        EXPECT_EQ(RunModal([&] { return dialog.DoModal(nullptr); }, steps), c.code);
        EXPECT_EQ(boxes.Texts(), c.boxes);
        // The account is read only after an ended dialog, and it must equal the normalised typed
        // text.
        if (c.code == IDOK) {
            EXPECT_EQ(dialog.Account(), NormalizeTitle(c.account));
        }
    }
}

TEST_F(PickListDialogTest, MessagesCarryTheirCaptionsButtonsAndIcons) {
    // Blank: empty caption, OK. Duplicate (edit fields): no caption, error icon.
    auto in = Inputs();
    in.editFieldsMode = true;
    in.account = u"City Bank Savings";
    in.parent = u"City Bank";
    in.klass = u"Banking";
    CPickListDlg dialog(in);
    // OK for the blank box, OK for the duplicate error, then No for the warning raised by the
    // "*Banking" class.
    answers = {IDOK, IDOK, IDNO};
    RunModal([&] { return dialog.DoModal(nullptr); },
             {Enter(u"", u"City Bank", u"Banking"), Press(IDC_PICK_OK), Enter(u"Sunrise Foods Breakfast", u"City Bank", u"Banking"),
              Press(IDC_PICK_OK), Enter(u"City Bank Savings", u"City Bank", u"*Banking"), Press(IDC_PICK_OK), Press(IDCANCEL)});
    // Exactly three boxes: each refused OK raises one and leaves the dialog open for the next
    // entry.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, u"");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(boxes[1].caption, u"Error");
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes[2].text, kNonTypicalText);
    EXPECT_EQ(boxes[2].caption, u"Warning");
    EXPECT_EQ(boxes[2].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
}

// Answering Yes to the merged-title question refills the account with the merged name. A second OK
// then passes the check without any further box.
TEST_F(PickListDialogTest, MergedAccountYesRefillsAndASecondOkValidatesIt) {
    answers = {IDYES};
    CPickListDlg dialog(Inputs());
    std::u16string accountAfterYes;
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {Enter(u"Harbour Motors Winter Sale", u"Harbour Motors", u"Automotive"), Press(IDC_PICK_OK),
                            [&] { accountAfterYes = Text(IDC_ACCOUNT); }, Press(IDC_PICK_OK)});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(accountAfterYes, u"Harbour Motors — Winter Sale");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MergedText(u"Harbour Motors — Winter Sale", u"Harbour Motors", u"Automotive"));
    // 0xF is the button-type bits (MB_TYPEMASK), so the icon bits are ignored in this comparison.
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_EQ(dialog.Account(), u"Harbour Motors — Winter Sale");
}

TEST_F(PickListDialogTest, DuplicateNamesAllowedAskNoChangeConfirmation) {
    // Turns on duplicate account names in the peer's configuration. The class change below then
    // ends with OK and no confirmation, unlike the "changed class" table rows.
    service.Db().Execute("UPDATE spot_config SET value = '1' WHERE name = 'enable_duplicate_accountnames'");
    CPickListDlg dialog(Inputs());
    EXPECT_EQ(RunModal([&] { return dialog.DoModal(nullptr); },
                       {Enter(u"City Bank Savings", u"City Bank", u"Grocery"), Press(IDC_PICK_OK)}),
              IDOK);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PickListDialogTest, DirectResponseQuestion) {
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        // One answer per run: Yes and No end the dialog, while Cancel leaves it open for the
        // trailing Cancel.
        answers = {answer};
        auto in = Inputs();
        in.promptForDR = true;
        // IsDR starts as the opposite of the answer's meaning: true before No and false before
        // Yes. That way the check proves the answer set the flag.
        in.isDR = answer == IDNO;
        CPickListDlg dialog(in);
        auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                               {Enter(u"Call Now Knives", u"Blade Direct", u"Direct Response"), Press(IDC_PICK_OK), Press(IDCANCEL)});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kDirectResponseText);
        EXPECT_EQ(boxes[0].caption, u"Error");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        // Cancel keeps the dialog open, so the trailing Cancel press ends it with IDCANCEL.
        EXPECT_EQ(result, answer == IDCANCEL ? IDCANCEL : IDOK);
        if (answer != IDCANCEL) {
            EXPECT_EQ(dialog.IsDR(), answer == IDYES);
        }
    }
    // Not a direct-response class: IsDR is cleared without a question.
    boxes.clear();
    // Prompting is on and IsDR starts true, but the Banking class is not direct response, so OK
    // clears the flag without asking.
    auto in = Inputs();
    in.isDR = true;
    in.promptForDR = true;
    CPickListDlg plain(in);
    EXPECT_EQ(RunModal([&] { return plain.DoModal(nullptr); }, {Enter(u"City Bank Savings", u"City Bank", u"Banking"), Press(IDC_PICK_OK)}),
              IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(plain.IsDR());
}

TEST_F(PickListDialogTest, NewAccountCarriesTheOpeningNoteAndRecordsTheChange) {
    auto in = Inputs();
    in.account = u"Harbour Motors — Winter Sale";
    in.parent = u"Harbour Motors";
    in.klass = u"Automotive";
    CPickListDlg dialog(in);
    std::u16string research;
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {[&] { research = Text(IDC_ADD_RESEARCH); }, Enter(u"Harbour Motors Spring Sale", u"Harbour Motors", u"Automotive"),
                            [] { SetFocus(Item(IDC_ACCOUNT)); }, [] { SetFocus(Item(IDC_PARENT)); }, Press(IDC_PICK_OK)});
    // The research button's caption is read before any typing.
    EXPECT_EQ(research, u"&Research");
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dialog.NoteToSave());
    // The note keeps the opening account's note from the peer and appends the old and new title,
    // one tab-separated line per caption.
    EXPECT_EQ(dialog.Note(),
              u"Runs every winter.\nAccount/Parent/Class was changed from\n\tAccount: \t Harbour Motors — Winter Sale\n"
              u"\tParent: \t Harbour Motors\n\tClass: \t Automotive\nto\n\tAccount: \t Harbour Motors Spring Sale\n"
              u"\tParent: \t Harbour Motors\n\tClass: \t Automotive\n");
}

// In prompt mode, OK and Look For stay disabled while Keep and Go Back show. Keep ends the dialog
// with prompt mode still on. Change turns prompt mode off and enables OK and Look For again.
TEST_F(PickListDialogTest, PromptModeLocksTheDialogUntilChange) {
    auto in = Inputs();
    in.promptMode = true;
    in.prompt = u"Acme";
    in.enableGoBack = true;
    struct State {
        bool okEnabled, lookForEnabled, keepVisible, goBackVisible;
        std::u16string keep;
    };
    // Returns a step that fills the given State. The step captures it by reference, so before and
    // after are declared in the test body to outlive both runs.
    auto read = [](State& s) {
        return [&s] {
            s = {IsWindowEnabled(Item(IDC_PICK_OK)) != FALSE, IsWindowEnabled(Item(IDC_LOOK_FOR)) != FALSE,
                 IsWindowVisible(Item(IDC_KEEP)) != FALSE, IsWindowVisible(Item(IDC_GO_BACK)) != FALSE, Text(IDC_KEEP)};
        };
    };
    State before{}, after{};
    CPickListDlg keep(in);
    // Keep ends the modal loop with IDCANCEL.
    EXPECT_EQ(RunModal([&] { return keep.DoModal(nullptr); }, {read(before), Press(IDC_KEEP)}), IDCANCEL);
    EXPECT_TRUE(keep.PromptModeOn());
    EXPECT_EQ(before.keep, u"Keep as Acme");
    EXPECT_FALSE(before.okEnabled);
    EXPECT_FALSE(before.lookForEnabled);
    EXPECT_TRUE(before.keepVisible);
    EXPECT_TRUE(before.goBackVisible);

    CPickListDlg change(in);
    EXPECT_EQ(RunModal([&] { return change.DoModal(nullptr); }, {Press(IDC_CHANGE), read(after), Press(IDCANCEL)}), IDCANCEL);
    EXPECT_FALSE(change.PromptModeOn());
    EXPECT_TRUE(after.okEnabled);
    EXPECT_TRUE(after.lookForEnabled);
    EXPECT_FALSE(after.keepVisible);
}

// Reads the opening state of a dialog opened on a fully titled account with titling disabled.
TEST_F(PickListDialogTest, OpeningStateButtonRuleAndPlacement) {
    auto in = Inputs();
    in.account = u"City Bank Savings";
    in.parent = u"City Bank";
    in.klass = u"Banking";
    in.enableTitling = false;
    in.rect[0] = in.rect[2] = 40;  // equal left and right: not moved
    in.rect[3] = 300;
    std::u16string state;
    // Each flag starts at the opposite of its expected value, so a read step that never ran fails
    // the checks.
    bool okEnabled = true, junkEnabled = true, musicVisible = true, hintVisible = false, createVisible = true;
    RECT r{};
    CPickListDlg dialog(in);
    RunModal([&] { return dialog.DoModal(nullptr); },
             {[&] {
                  state = Text(IDC_TITLE_STATE);
                  okEnabled = IsWindowEnabled(Item(IDC_PICK_OK));
                  junkEnabled = IsWindowEnabled(Item(IDC_JUNK));
                  musicVisible = IsWindowVisible(Item(IDC_MUSIC));
                  hintVisible = IsWindowVisible(Item(IDC_PLAYBACK_HINT));
                  createVisible = IsWindowVisible(Item(IDC_CREATE_NEW_TITLE));
                  GetWindowRect(spotdlgtest::Active(), &r);
              },
              Press(IDCANCEL)});
    EXPECT_EQ(state, u"Fully Titled");
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(junkEnabled);
    EXPECT_FALSE(musicVisible);  // no playback
    EXPECT_TRUE(hintVisible);
    EXPECT_FALSE(createVisible);
    // With equal left and right, the given rectangle is not used for placement, so the window does
    // not sit at left 40.
    EXPECT_NE(r.left, 40);
    // Playback is off in Inputs, so no keyboard hook is left installed.
    EXPECT_FALSE(picklists::PickListKeyboardHook::AnyInstalled());
}

// Type-ahead with playback on, so the keyboard hook is installed and reports Backspace.
TEST_F(PickListDialogTest, TypeAheadCompletesOnceAndNotAfterBackspace) {
    auto in = Inputs();
    in.enablePlayback = true;  // the hook reports Backspace
    // A plain window serves as the dialog's owner; it is destroyed once the modal loop ends.
    HWND owner = CreateWindowExW(0, u"Static", u"host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    CPickListDlg dialog(in);
    std::u16string afterSu, afterBackspace;
    DWORD start = 0, end = 0;
    int callsAfterSu = 0, callsAfterBackspace = 0;
    std::string body;
    bool hooked = false;
    // Starts at -1 so the check shows whether the last step ran at all.
    int parentCallsWithoutAutoMatch = -1;
    RunModal([&] { return dialog.DoModal(owner); },
             {[&] {
                  hooked = picklists::PickListKeyboardHook::AnyInstalled();
                  SetFocus(Item(IDC_ACCOUNT));
                  platform::TypeText(u"Su");
              },
              [&] {
                  afterSu = Text(IDC_ACCOUNT);
                  // EM_GETSEL gives the selection. Expected 2 to 23: the typed "Su" stays
                  // unselected and the completed "nrise Foods Breakfast" is selected, since the
                  // full text is 23 characters.
                  SendMessageW(Item(IDC_ACCOUNT), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                  callsAfterSu = service.CallsOf("FindOneAccountLike");
                  // Backspace deletes the selected completion and leaves "Su". No new query is
                  // made, so the count stays 1.
                  platform::PressKey(VK_BACK);
              },
              [&] {
                  afterBackspace = Text(IDC_ACCOUNT);
                  callsAfterBackspace = service.CallsOf("FindOneAccountLike");
                  // Leaving the account filled all three edits from the one title found.
                  SetFocus(Item(IDC_CLASS));
                  SetWindowTextW(Item(IDC_CLASS), u"");
                  // The wildcard characters are typed to check how the class query escapes them.
                  platform::TypeText(u"[%_");
              },
              [&] {
                  service.CallsOf("FindOneClassLike", &body);
                  // With automatch unchecked, typing in the parent must send no FindOneParentLike
                  // call.
                  CheckDlgButton(spotdlgtest::Active(), IDC_AUTOMATCH, BST_UNCHECKED);
                  SetFocus(Item(IDC_PARENT));
                  SetWindowTextW(Item(IDC_PARENT), u"");
                  platform::TypeText(u"Ci");
              },
              [&] { parentCallsWithoutAutoMatch = service.CallsOf("FindOneParentLike"); }, Press(IDCANCEL)});
    DestroyWindow(owner);
    EXPECT_TRUE(hooked);
    EXPECT_FALSE(picklists::PickListKeyboardHook::AnyInstalled());
    EXPECT_EQ(afterSu, u"Sunrise Foods Breakfast");
    EXPECT_EQ(callsAfterSu, 1);  // "S" asked, "u" completed from the kept text
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 23u);
    EXPECT_EQ(afterBackspace, u"Su");
    EXPECT_EQ(callsAfterBackspace, 1);
    // Each of [, % and _ is wrapped in brackets and a trailing % is added, so the typed text is
    // matched as a literal prefix.
    EXPECT_NE(body.find("[[][%][_]%"), std::string::npos) << body;
    EXPECT_EQ(parentCallsWithoutAutoMatch, 0);
}

// Leaving the account runs a look-up. No match leaves the edits as they are, and one match fills
// all three edits. Several matches open a selection window, where Cancel keeps the edits and OK
// fills them from the chosen line.
TEST_F(PickListDialogTest, LeavingTheAccountLooksUpTheTitle) {
    struct Row {
        const char* name;
        std::u16string typed;
        Steps inSelection;
        std::array<std::u16string, 3> texts;
    };
    const Row rows[] = {
        {"no row", u"Zzz", {}, {u"Zzz", u"", u""}},
        {"one row", u"Savings", {}, {u"City Bank Savings", u"City Bank", u"Banking"}},
        {"several rows, Cancel keeps the edits", u"Winter", {Press(IDCANCEL)}, {u"Winter", u"", u""}},
        // A first click sorts Account descending; OK returns the input row of the chosen line.
        {"several rows, sorted, OK", u"Winter",
         {[] {
              // A hand-built LVN_COLUMNCLICK on column 0, sent as WM_NOTIFY to the selection
              // window, stands in for a header click.
              NMLISTVIEW click{};
              click.hdr = {Item(IDC_SELECTION_LIST), static_cast<UINT_PTR>(IDC_SELECTION_LIST), LVN_COLUMNCLICK};
              click.iSubItem = 0;
              SendMessageW(spotdlgtest::Active(), WM_NOTIFY, IDC_SELECTION_LIST, reinterpret_cast<LPARAM>(&click));
          },
          [] { picklists::SelectListItem(Item(IDC_SELECTION_LIST), 1); }, Press(IDOK)},
         {u"Harbour Motors Winter Sale", u"Harbour Motors", u"Automotive"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CPickListDlg dialog(Inputs());
        bool opened = false;
        std::array<std::u16string, 3> texts;
        Steps steps = {[&] {
                           // The text is set with automatch off so no completion changes it.
                           // Automatch is checked again before focus leaves, so the look-up runs.
                           CheckDlgButton(spotdlgtest::Active(), IDC_AUTOMATCH, BST_UNCHECKED);
                           SetWindowTextW(Item(IDC_ACCOUNT), row.typed.c_str());
                           CheckDlgButton(spotdlgtest::Active(), IDC_AUTOMATCH, BST_CHECKED);
                           SetFocus(Item(IDC_ACCOUNT));
                       },
                       [] { SetFocus(Item(IDC_PARENT)); },
                       [&] { opened = picklists::WindowText(spotdlgtest::Active()) == u"Please select from the list below"; }};
        steps.insert(steps.end(), row.inSelection.begin(), row.inSelection.end());
        steps.push_back([&] {
            // Reads the Account edit and the two controls whose ids follow it, which the expected
            // texts treat as Parent and Class.
            for (int i = 0; i < 3; ++i) texts[static_cast<std::size_t>(i)] = Text(IDC_ACCOUNT + i);
        });
        steps.push_back(Press(IDCANCEL));
        RunModal([&] { return dialog.DoModal(nullptr); }, steps);
        EXPECT_EQ(opened, !row.inSelection.empty());
        EXPECT_EQ(texts, row.texts);
    }
}

// With other captions, each caption is used word for word in the Current and New lines.
TEST(PickListDialogTexts, TheChangeConfirmationWordForWord) {
    const std::array<std::u16string, 3> captionsOf{u"Advertiser", u"Parent", u"Category"};
    const std::array<std::u16string, 3> current{u"City Bank Savings", u"City Bank", u"Banking"};
    const std::array<std::u16string, 3> proposed{u"City Bank Savings", u"City Bank", u"Grocery"};
    EXPECT_EQ(TitleChangeText(captionsOf.data(), current.data(), proposed.data()),
              u"Warning: You are about to change an existing Spots title record:\n\n"
              u"Current Advertiser: \tCity Bank Savings\nCurrent Parent: \tCity Bank\nCurrent Category: \tBanking\n\n"
              u"New Advertiser: \tCity Bank Savings\nNew Parent: \tCity Bank\nNew Category: \tGrocery\n\n"
              u"To accept this change, click OK.\nTo reject this change and return to the record, click Cancel.\n");
}

TEST(PickListDialogInputs, AMarketIdListThatDoesNotConvertFailsTheConstruction) {
    WebServiceProxy service;
    PickListDialogInputs in;
    in.service = &service;
    // Empty entries are skipped, so "1,,2," gives {1, 2}.
    in.marketIds = u"1,,2,";
    EXPECT_EQ(CPickListDlg(in).MarketIds(), (std::vector<LONG>{1, 2}));
    // A non-number makes the constructor throw a _com_error carrying a failure HRESULT.
    in.marketIds = u"1,two";
    try {
        CPickListDlg dialog(in);
        ADD_FAILURE() << "no error";
    } catch (const _com_error& error) {
        EXPECT_TRUE(FAILED(error.Error()));
    }
}

}  // namespace
