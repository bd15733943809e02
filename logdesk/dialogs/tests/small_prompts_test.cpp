// The one-question prompts: which buttons can be pressed, what each one answers, and the verifier
// list answering by id whatever the sorted order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logdesk/dialogs/SmallPrompts.h"
#include "dialog_test_support.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"

namespace {

// True when the control with that id accepts input; a FALSE from IsWindowEnabled maps to false.
bool Enabled(const CDialog& dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog.m_hWnd, id)) != FALSE; }

// Sends the WM_COMMAND with BN_CLICKED that a button click would produce, straight to the dialog,
// so no mouse input or focus is involved.
void Press(const CDialog& dialog, int id) {
    SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog.m_hWnd, id)));
}

// Runs the dialog modally with `drive` when it is up; the end code.
INT_PTR RunModal(CDialog& dialog, std::function<void()> drive) {
    // The callback is queued before DoModal because DoModal does not return until the dialog ends;
    // the callback runs once the modal loop is idle.
    platform::RunWhenIdle(std::move(drive));
    return dialog.DoModal();
}

// Each flag enables its own button and Cancel is always enabled; pressing a button ends the dialog
// with that button's id, so with both flags false only Cancel is pressed.
TEST(CleanupTypeSelect, ButtonsFollowTheFlagsAndEndWithTheirNumbers) {
    Bounded([&] {
        struct Case {
            bool programming, spots;
            int press;
            INT_PTR end;
        };
        const Case cases[] = {
            {true, true, IDC_CLEANUP_PROGRAMMING, IDC_CLEANUP_PROGRAMMING},
            {true, true, IDC_CLEANUP_SPOTS, IDC_CLEANUP_SPOTS},
            {false, true, IDC_CLEANUP_SPOTS, IDC_CLEANUP_SPOTS},
            {false, true, IDCANCEL, IDCANCEL},
            {true, false, IDC_CLEANUP_PROGRAMMING, IDC_CLEANUP_PROGRAMMING},
            {false, false, IDCANCEL, IDCANCEL},
        };
        for (const Case& c : cases) {
            CCleanupTitlesTypeSelectDlg dialog(c.programming, c.spots);
            bool programming = false, spots = false;
            // The enabled states are read inside the callback, while the dialog exists, and
            // compared only after it has ended.
            const INT_PTR end = RunModal(dialog, [&] {
                programming = Enabled(dialog, IDC_CLEANUP_PROGRAMMING);
                spots = Enabled(dialog, IDC_CLEANUP_SPOTS);
                EXPECT_TRUE(Enabled(dialog, IDCANCEL));
                platform::Click(GetDlgItem(dialog.m_hWnd, c.press));
            });
            SCOPED_TRACE(testing::Message() << c.programming << c.spots << " press " << c.press);
            EXPECT_EQ(programming, c.programming);
            EXPECT_EQ(spots, c.spots);
            EXPECT_EQ(end, c.end);
        }
    });
}

// The question text follows atEnd, and Split is enabled only when splitAllowed is set; Listen ends
// the dialog with 0, Split with IDOK, and Cancel and Escape with IDCANCEL.
TEST(ListenSplit, QuestionSplitStateAndEndCodes) {
    Bounded([&] {
        struct Case {
            bool atEnd, splitAllowed;
            std::function<void(CDialog&)> act;
            INT_PTR end;
        };
        // Each helper returns the action a case runs on the open dialog: a click on a control or a
        // key press.
        const auto click = [](int id) { return [id](CDialog& d) { platform::Click(GetDlgItem(d.m_hWnd, id)); }; };
        const auto key = [](UINT vk) { return [vk](CDialog&) { platform::PressKey(vk); }; };
        const Case cases[] = {
            {false, false, click(IDC_LISTEN), 0},
            {true, true, click(IDC_SPLIT), IDOK},
            {true, true, click(IDCANCEL), IDCANCEL},
            {true, false, key(VK_ESCAPE), IDCANCEL},
            {false, true, key(VK_RETURN), 0},  // Enter presses Listen, the default button
        };
        for (const Case& c : cases) {
            CListenSplitDlg dialog(c.atEnd, c.splitAllowed);
            // The 64 zeros give GetDlgItemTextW room to write; resizing to the count it returns
            // drops the unused tail, so the string compares equal to the expected text.
            std::u16string question(64, u'\0');
            bool split = false;
            const INT_PTR end = RunModal(dialog, [&] {
                question.resize(GetDlgItemTextW(dialog.m_hWnd, IDC_LISTEN_SPLIT_QUESTION, question.data(), 64));
                split = Enabled(dialog, IDC_SPLIT);
                c.act(dialog);
            });
            SCOPED_TRACE(testing::Message() << c.atEnd << c.splitAllowed);
            EXPECT_EQ(question, c.atEnd ? u"Listen to the end or Split?" : u"Listen to the start or Split?");
            EXPECT_EQ(split, c.splitAllowed);
            EXPECT_EQ(end, c.end);
        }
    });
}

// Initial types 0, 1 and 2 put focus on Music, Spot and Junk. Music, Spot and Junk set m_type to
// 0, 1 and 2 and end with IDOK, while Cancel leaves the initial value, 7 included.
TEST(RetitleType, FocusFollowsTheInitialTypeAndButtonsSetTheType) {
    Bounded([&] {
        struct Case {
            int initial;
            int focused;  // 0: the dialog's own first focus stands
            int press;
            INT_PTR end;
            int type;
        };
        const Case cases[] = {
            {0, IDC_RETITLE_MUSIC, IDC_RETITLE_SPOT, IDOK, 1},
            {1, IDC_RETITLE_SPOT, IDCANCEL, IDCANCEL, 1},
            {2, IDC_RETITLE_JUNK, IDC_RETITLE_MUSIC, IDOK, 0},
            {1, IDC_RETITLE_SPOT, IDC_RETITLE_JUNK, IDOK, 2},
            {7, 0, IDCANCEL, IDCANCEL, 7},
        };
        for (const Case& c : cases) {
            CRetitleType dialog(c.initial);
            int focused = -1;
            const INT_PTR end = RunModal(dialog, [&] {
                focused = GetDlgCtrlID(GetFocus());
                platform::Click(GetDlgItem(dialog.m_hWnd, c.press));
            });
            SCOPED_TRACE(testing::Message() << "initial " << c.initial << " press " << c.press);
            if (c.focused) {
                EXPECT_EQ(focused, c.focused);
            }
            EXPECT_EQ(end, c.end);
            EXPECT_EQ(dialog.m_type, c.type);
        }
    });
}

// Three runs: digits typed among other characters, Escape after typing, and an 11-digit number.
TEST(MetaTitleIdSelect, DigitsOnlyAndTheNumberAfterOk) {
    Bounded([&] {
        {
            CMetaTitleIDSelectDlg dialog;
            EXPECT_EQ(dialog.m_metaTitleId, 0);
            // The two steps are queued in order, so the text is typed before Enter presses OK.
            platform::RunWhenIdle([] { platform::TypeText(u"4x0-7"); });
            platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
            EXPECT_EQ(dialog.DoModal(), IDOK);
            // Only the digits of 4x0-7 reach the field, which gives 407.
            EXPECT_EQ(dialog.m_metaTitleId, 407);
        }
        {
            CMetaTitleIDSelectDlg dialog;
            platform::RunWhenIdle([] { platform::TypeText(u"55"); });
            platform::RunWhenIdle([] { platform::PressKey(VK_ESCAPE); });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            // Escape leaves the id at its initial 0 even though 55 was typed.
            EXPECT_EQ(dialog.m_metaTitleId, 0);
        }
        {
            // A number past 32 bits is refused with the field's message; the dialog stays open.
            uitest::MessageBoxRecorder boxes;
            // The recorder is made before the dialog so it is in place when the box appears.
            CMetaTitleIDSelectDlg dialog;
            bool stayed = false;
            platform::RunWhenIdle([] { platform::TypeText(u"99999999999"); });
            platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
            // Runs after the refused Enter; the dialog still exists, so this step closes it with
            // IDCANCEL.
            platform::RunWhenIdle([&] {
                stayed = IsWindow(dialog.m_hWnd) != FALSE;
                dialog.EndDialog(IDCANCEL);
            });
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
            EXPECT_TRUE(stayed);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"Enter an integer.");
        }
    });
}

// With no verifiers OK is disabled, Enter does nothing, Cancel ends the dialog and m_chosenId
// stays 0.
TEST(VerifierSelect, EmptyListOnlyCancels) {
    Bounded([&] {
        VerifierSelectDlg dialog({});
        bool ok = true, stayed = false;
        platform::RunWhenIdle([&] {
            ok = Enabled(dialog, IDOK);
            platform::PressKey(VK_RETURN);  // the default button is grey: nothing happens
        });
        platform::RunWhenIdle([&] {
            stayed = IsWindow(dialog.m_hWnd) != FALSE;
            platform::Click(GetDlgItem(dialog.m_hWnd, IDCANCEL));
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(dialog.m_chosenId, 0);
    });
}

TEST(VerifierSelect, SortedByNameAnswersTheChosenId) {
    Bounded([&] {
        // Given out of order and with one empty name, which sorts first.
        const std::vector<VerifierRecord> verifiers = {{31, CStringW(u"zoe")}, {12, CStringW(u"adam")}, {-5, CStringW()}};
        struct Case {
            int position;  // in the sorted list
            std::int32_t id;
            const char16_t* name;
        };
        // Positions 0 to 2 of the sorted list; for example, position 1 is adam, whose id is 12.
        for (const Case& c : {Case{1, 12, u"adam"}, Case{2, 31, u"zoe"}, Case{0, -5, u""}}) {
            VerifierSelectDlg dialog(verifiers);
            std::vector<std::u16string> shown;
            bool okBefore = true, okAfter = false;
            const INT_PTR end = RunModal(dialog, [&] {
                HWND list = GetDlgItem(dialog.m_hWnd, IDC_VERIFIER_LIST);
                // Reads every entry as the combo box shows it, into a 64-character buffer each.
                for (int i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
                    char16_t text[64] = {};
                    SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                    shown.emplace_back(text);
                }
                okBefore = Enabled(dialog, IDOK);
                // CB_SETCURSEL does not send CBN_SELCHANGE, so the test sends that notification
                // itself, as a user's pick would, and that is what enables OK.
                SendMessageW(list, CB_SETCURSEL, c.position, 0);
                SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_VERIFIER_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
                okAfter = Enabled(dialog, IDOK);
                Press(dialog, IDOK);
            });
            EXPECT_EQ(shown, (std::vector<std::u16string>{u"", u"adam", u"zoe"}));
            EXPECT_FALSE(okBefore);
            EXPECT_TRUE(okAfter);
            EXPECT_EQ(end, IDOK);
            EXPECT_EQ(dialog.m_chosenId, c.id);
            EXPECT_EQ(std::u16string(dialog.m_chosenName.GetString()), c.name);
        }
    });
}

}  // namespace
