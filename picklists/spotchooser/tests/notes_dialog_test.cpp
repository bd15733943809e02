/*
 * Exercises the account notes dialog through RunModal. Line feeds are shown as separate lines and
 * handed back as CRLF, and the edited text comes back only on Save. Save is disabled when the
 * second constructor argument is false. Resizing keeps the buttons at the right edge while the
 * edit box grows, and the dialog never shrinks below its opening size. Note gives the dialog's
 * text after Save, or the text it was given after Cancel.
 */
#include <gtest/gtest.h>

#include "AccountNotesDlg.h"
#include "picklists/common/DialogText.h"
#include "spot_steps.h"

using namespace spotchooser;
using platform::Click;
using spotdlgtest::Active;
using spotdlgtest::Item;
using spotdlgtest::RunModal;

namespace {

// Returns the screen coordinates of a control in the open dialog, so positions before and after a
// resize can be compared directly.
RECT ChildRect(int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    return r;
}

class NotesDialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSpotDialogTemplates(); }
};

TEST_F(NotesDialogTest, LineFeedsShowAsLinesAndComeBackAsCrLf) {
    CAccountNotesDlg dialog(u"first line\nsecond line", true);
    std::u16string shown;
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {[&] { shown = picklists::WindowText(Item(IDC_NOTES_EDIT)); }, [] { Click(Item(IDC_NOTES_SAVE)); }});
    EXPECT_EQ(result, IDOK);
    // The edit is given CRLF line breaks, and Note returns that converted text although nothing
    // was edited.
    EXPECT_EQ(shown, u"first line\r\nsecond line");
    EXPECT_EQ(dialog.Note(), u"first line\r\nsecond line");
}

TEST_F(NotesDialogTest, ANoteShownTwiceKeepsOneCarriageReturn) {
    // Existing CRLF pairs are left as they are and only lone line feeds gain a carriage return, so
    // applying the conversion twice does not double them.
    EXPECT_EQ(picklists::NoteForEdit(u"a\r\nb\nc\n"), u"a\r\nb\r\nc\r\n");
    EXPECT_EQ(picklists::NoteForEdit(picklists::NoteForEdit(u"a\nb")), u"a\r\nb");
}

TEST_F(NotesDialogTest, EditedNoteIsReturnedOnSaveOnly) {
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Cancel");
        CAccountNotesDlg dialog(u"old", true);
        auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                               {[] { SetWindowTextW(Item(IDC_NOTES_EDIT), u"new note"); },
                                [save] { Click(Item(save ? IDC_NOTES_SAVE : IDCANCEL)); }});
        EXPECT_EQ(result, save ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.Note(), save ? u"new note" : u"old");
    }
}

TEST_F(NotesDialogTest, WithoutTheRightSaveIsDisabled) {
    CAccountNotesDlg dialog(u"kept", false);
    bool saveEnabled = true;
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {[&] { saveEnabled = IsWindowEnabled(Item(IDC_NOTES_SAVE)); },
                            [] { SendMessageW(Item(IDC_NOTES_SAVE), BM_CLICK, 0, 0); },
                            [] { Click(Item(IDCANCEL)); }});
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.Note(), u"kept");
}

TEST_F(NotesDialogTest, GrowingMovesTheButtonsAndGrowsTheNote) {
    CAccountNotesDlg dialog(u"", true);
    RECT saveBefore{}, saveAfter{}, cancelBefore{}, cancelAfter{}, editBefore{}, editAfter{};
    auto result = RunModal([&] { return dialog.DoModal(nullptr); },
                           {[&] {
                                saveBefore = ChildRect(IDC_NOTES_SAVE);
                                cancelBefore = ChildRect(IDCANCEL);
                                editBefore = ChildRect(IDC_NOTES_EDIT);
                                RECT w;
                                GetWindowRect(Active(), &w);
                                // Grows the dialog by 40 wide and 25 high. The expectations then
                                // show the buttons shifted right by 40 at the same height, and the
                                // edit keeping its left edge while its right and bottom edges
                                // follow the growth.
                                MoveWindow(Active(), w.left, w.top, w.right - w.left + 40, w.bottom - w.top + 25, TRUE);
                            },
                            [&] {
                                saveAfter = ChildRect(IDC_NOTES_SAVE);
                                cancelAfter = ChildRect(IDCANCEL);
                                editAfter = ChildRect(IDC_NOTES_EDIT);
                            },
                            [] { Click(Item(IDCANCEL)); }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(saveAfter.left, saveBefore.left + 40);
    EXPECT_EQ(cancelAfter.left, cancelBefore.left + 40);
    EXPECT_EQ(saveAfter.top, saveBefore.top);
    EXPECT_EQ(editAfter.left, editBefore.left);
    EXPECT_EQ(editAfter.right, editBefore.right + 40);
    EXPECT_EQ(editAfter.bottom, editBefore.bottom + 25);
}

TEST_F(NotesDialogTest, CannotShrinkBelowItsOpeningSize) {
    CAccountNotesDlg dialog(u"", true);
    RECT opening{}, shrunk{};
    RunModal([&] { return dialog.DoModal(nullptr); },
             {[&] {
                  GetWindowRect(Active(), &opening);
                  // Asks for a 10 by 10 window; the dialog keeps its opening width and height
                  // instead.
                  platform::ResizeWindow(Active(), 10, 10);
                  GetWindowRect(Active(), &shrunk);
              },
              [] { Click(Item(IDCANCEL)); }});
    EXPECT_EQ(shrunk.right - shrunk.left, opening.right - opening.left);
    EXPECT_EQ(shrunk.bottom - shrunk.top, opening.bottom - opening.top);
}

}  // namespace
