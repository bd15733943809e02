#include <gtest/gtest.h>

#include <string>

#include "winuser.h"

namespace {

// Narrow callers give combo box items as UTF-8; positions and lengths stay in characters.
TEST(ComboNarrowText, AddAndInsertTakeUtf8) {
    HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 120, 80, nullptr,
                                 nullptr, nullptr, nullptr);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\xc3\x89lise"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Adam"));
    SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Zo\xc3\xab"));
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    char16_t text[16] = {};
    SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"\u00c9lise");
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 0, 0), 3);  // "Zoë" first, three characters
    DestroyWindow(combo);
}

}  // namespace
