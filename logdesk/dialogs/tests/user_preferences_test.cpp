// The password change: the entry check as entries are typed, the rules in order (as a table), and
// Enter never accepting.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "logdesk/dialogs/PasswordRules.h"
#include "logdesk/dialogs/UserPreferencesDlg.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"

namespace {

// Each row names the first rule the password breaks, or an empty text when it passes them all.
// Length is checked before names, and names before character classes, so "jdoe" reports only its
// length.
TEST(PasswordRules, BrokenRuleInOrder) {
    const std::u16string tooShort = u"Password too short.";
    const std::u16string names = u"Password contains either username or first or last name.";
    // The classes rule needs three of the four kinds. "ABCDEFG1{" passes with no lowercase letter,
    // because it has uppercase, a digit and a special character.
    const std::u16string classes = u"Password does not contain 3 out of: uppercase, lowercase, number, and special characters.";
    struct Case {
        const char16_t* password;
        const char16_t *user, *first, *last;
        std::u16string broken;
    };
    const Case cases[] = {
        {u"Ab1defg", u"jdoe", u"John", u"Doe", tooShort},      // 7 characters
        {u"jdoe", u"jdoe", u"John", u"Doe", tooShort},         // short wins over every other rule
        {u"Ab1defgh", u"jdoe", u"John", u"Doe", u""},          // exactly 8
        {u"xxjdoeXX1", u"jdoe", u"John", u"Doe", names},
        {u"myJohn#pass", u"jdoe", u"John", u"Doe", names},
        {u"aDoe1234", u"jdoe", u"John", u"Doe", names},
        {u"JDOE1234xy", u"jdoe", u"John", u"Doe", u""},        // the names rule is case-sensitive
        {u"ABCDefgh12", u"", u"", u"", u""},                   // empty names are skipped
        {u"abcdefgh12", u"jdoe", u"John", u"Doe", classes},    // lower and digits only
        {u"abcdefgh!!", u"jdoe", u"John", u"Doe", classes},
        {u"abcdefg 12", u"jdoe", u"John", u"Doe", classes},    // a blank is no special character
        {u"abcd\u00e9\u00a7\u20ac12", u"jdoe", u"John", u"Doe", classes},  // non-ASCII counts for nothing
        {u"abcdefgh1~", u"jdoe", u"John", u"Doe", u""},
        {u"ABCDEFG1{", u"jdoe", u"John", u"Doe", u""},
        {u"ABCdef`ghi", u"jdoe", u"John", u"Doe", u""},
    };
    // The index goes into the failure message so a failing row can be found in the table.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(logdesk::BrokenPasswordRule(cases[i].password, cases[i].user, cases[i].first, cases[i].last), cases[i].broken)
            << "case " << i;
}

// The recorder collects the message boxes the dialog shows. The tests read each box's text,
// caption and type from it, and expect it to stay empty on a clean accept.
class PasswordDialog : public ::testing::Test {
protected:
    uitest::MessageBoxRecorder boxes;
};

std::u16string Text(HWND dialog, int id) {
    // The buffer is zeroed, so a failed read comes back as an empty text. Longer texts would be
    // cut at 512 units, which these checks never reach.
    char16_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// Setting an edit's text raises its change notification just as typing does, so the dialog re-runs
// its entry check after each call.
void Type(HWND dialog, int id, const char16_t* text) { SetDlgItemTextW(dialog, id, text); }
bool OkOn(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDC_PREFS_ACCEPT)) != FALSE; }
void PressOk(HWND dialog) { SendMessageW(GetDlgItem(dialog, IDC_PREFS_ACCEPT), BM_CLICK, 0, 0); }

TEST_F(PasswordDialog, EntryCheckFollowsEveryChange) {
    Bounded([&] {
        UserPreferencesDlg dialog(u"jdoe", u"John", u"Doe", u"old-Secret1");
        // The checks are queued before DoModal and run from inside its message loop, so the
        // dialog's window exists when they read m_hWnd.
        platform::RunWhenIdle([&] {
            HWND d = dialog.m_hWnd;
            EXPECT_EQ(Text(d, IDC_PREFS_NAME), u"John Doe");
            EXPECT_EQ(Text(d, IDC_PREFS_MESSAGE), u"");
            EXPECT_EQ(Text(d, IDC_PREFS_RULES).substr(0, 22), u"Password Requirements:");
            EXPECT_NE(Text(d, IDC_PREFS_RULES).find(u"!#    + = )"), std::u16string::npos);
            // Nothing has been typed yet, so the accept button starts disabled.
            EXPECT_FALSE(OkOn(d));
            struct Step {
                int id;
                const char16_t* text;
                const char16_t* message;
            };
            // The steps trace the check. The current password is case-sensitive but compared
            // without surrounding blanks. A new password of blanks counts as empty. " New-Pass9"
            // matches "New-Pass9\t" once blanks are dropped. Going back to a wrong current
            // password turns the message back to the current-password error even though the new
            // entries match.
            const Step steps[] = {
                {IDC_PREFS_CURRENT_PASSWORD, u"old-secret1", u"Old password incorrect."},  // case matters
                {IDC_PREFS_CURRENT_PASSWORD, u"  old-Secret1 ", u"New password empty."},
                {IDC_PREFS_NEW_PASSWORD, u"   ", u"New password empty."},
                {IDC_PREFS_NEW_PASSWORD, u" New-Pass9", u"New passwords do not match."},
                {IDC_PREFS_CONFIRM_PASSWORD, u"New-Pass9\t", u""},
                {IDC_PREFS_CONFIRM_PASSWORD, u"new-Pass9", u"New passwords do not match."},
                {IDC_PREFS_CONFIRM_PASSWORD, u"New-Pass9", u""},
                {IDC_PREFS_CURRENT_PASSWORD, u"wrong", u"Old password incorrect."},
                {IDC_PREFS_CURRENT_PASSWORD, u"old-Secret1", u""},
            };
            for (const Step& step : steps) {
                Type(d, step.id, step.text);
                EXPECT_EQ(Text(d, IDC_PREFS_MESSAGE), step.message) << "after typing into " << step.id;
                // The accept button is enabled exactly when the message is empty.
                EXPECT_EQ(OkOn(d), *step.message == u'\0');
            }
            // Clicking accept ends the modal loop, so DoModal below returns.
            PressOk(d);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(boxes.empty());
        // The stored password carries no leading blank, though the new-password field held "
        // New-Pass9".
        EXPECT_EQ(std::u16string(dialog.m_newPassword.GetString()), u"New-Pass9");
    });
}

TEST_F(PasswordDialog, BrokenRuleKeepsItOpenEnterNeverAcceptsOnlyOkDoes) {
    Bounded([&] {
        UserPreferencesDlg dialog(u"jdoe", u"John", u"", u"pw");
        platform::RunWhenIdle([&] {
            HWND d = dialog.m_hWnd;
            Type(d, IDC_PREFS_CURRENT_PASSWORD, u"pw");
            // "short" matches its confirmation, so the entry check lets accept through. The rules
            // are applied only on the click, which shows the error box and keeps the dialog open.
            Type(d, IDC_PREFS_NEW_PASSWORD, u"short");
            Type(d, IDC_PREFS_CONFIRM_PASSWORD, u"short");
            PressOk(d);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, u"Password too short.");
            EXPECT_EQ(boxes[0].caption, u"Password Error");
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
            Type(d, IDC_PREFS_NEW_PASSWORD, u"Good-Pass1");
            Type(d, IDC_PREFS_CONFIRM_PASSWORD, u"Good-Pass1");
            SetFocus(GetDlgItem(d, IDC_PREFS_CONFIRM_PASSWORD));
            // The key is handled after this callback returns, so its effect is checked in the
            // second queued callback.
            platform::PressKey(VK_RETURN);
        });
        platform::RunWhenIdle([&] {
            EXPECT_TRUE(IsWindow(dialog.m_hWnd));  // Enter did not accept
            EXPECT_EQ(boxes.size(), 1u);
            // Because Enter did not accept, no new password has been stored yet.
            EXPECT_TRUE(dialog.m_newPassword.IsEmpty());
            PressOk(dialog.m_hWnd);  // an empty last name does not refuse every password
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(std::u16string(dialog.m_newPassword.GetString()), u"Good-Pass1");
    });
}

// Escape ends the dialog with IDCANCEL and stores no new password.
TEST_F(PasswordDialog, EscapeCancels) {
    Bounded([&] {
        UserPreferencesDlg dialog(u"jdoe", u"John", u"Doe", u"pw");
        platform::RunWhenIdle([] { platform::PressKey(VK_ESCAPE); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(dialog.m_newPassword.IsEmpty());
    });
}

}  // namespace
