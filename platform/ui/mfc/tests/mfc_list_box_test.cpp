/*
 * Checks the CListBox wrappers on a sorted list box, with both narrow and wide strings. Sorting
 * puts "aarau" before "Zürich". GetText fills either string width, an index out of range gives an
 * empty string, and FindString matches a prefix regardless of case.
 */
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

TEST(CListBoxTest, WrapsTheListBoxMessagesInBothWidths) {
    HWND parent = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(0, WC_LISTBOXW, u"", WS_CHILD | LBS_SORT, 0, 0, 200, 200, parent, nullptr, nullptr, nullptr);
    CListBox box;
    box.Attach(list);
    box.AddString("Zürich");
    int at = box.AddString(u"aarau");
    box.SetItemData(at, 42);
    // LBS_SORT places "aarau" before "Zürich", so the later insert still lands at index 0.
    EXPECT_EQ(at, 0);
    CStringW wide;
    box.GetText(1, wide);
    EXPECT_EQ(wide.Str(), u"Zürich");
    CStringA narrow;
    box.GetText(1, narrow);
    EXPECT_STREQ(narrow.GetString(), "Zürich");
    box.GetText(5, wide);
    EXPECT_TRUE(wide.IsEmpty());
    // A start of -1 searches the whole list; "ZÜ" matches the start of "Zürich" regardless of
    // case.
    EXPECT_EQ(box.FindString(-1, u"ZÜ"), 1);
    EXPECT_EQ(box.GetItemData(0), 42u);
    EXPECT_EQ(box.SetCurSel(1), 1);
    EXPECT_EQ(box.GetCurSel(), 1);
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    box.Detach();
    DestroyWindow(parent);
}

}  // namespace
