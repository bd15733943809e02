/*
 * Builds a bitmap resource holding a strip of four images, loads it into a CImageList, and hands
 * the list to a report-style list view created with LVS_SHAREIMAGELISTS. The test checks the image
 * index stored for an item and for a subitem, the column display order, and the header text. After
 * the list view is destroyed, the CImageList still holds the image list and frees it itself.
 */
#include <gtest/gtest.h>

#include "afxcmn.h"
#include "bitmap_resource.h"

namespace {

TEST(CImageListTest, CreatesFromABitmapResourceAndGivesItToAList) {
    // Four 16-pixel images in a strip, blue (0xFF0000 as a colour reference) as the mask.
    std::vector<std::string> rows(16, std::string(64, 'b'));
    // Columns 16 to 31 become red, so the second image is red and the other three are blue.
    for (auto& row : rows) row.replace(16, 16, std::string(16, 'r'));
    std::vector<std::string_view> views(rows.begin(), rows.end());
    // The resource is registered under ID 136, which Create loads below.
    platform::RegisterBitmap(AfxGetResourceHandle(), 136, platform::BitmapFromRows({{'b', RGB(0, 0, 255)}, {'r', RGB(255, 0, 0)}}, views));

    CImageList images;
    // Loads resource 136 with 16-pixel-wide images and room to grow by 3, using blue as the mask
    // colour.
    ASSERT_TRUE(images.Create(136, 16, 3, 0xFF0000));
    EXPECT_FALSE(images.Create(136, 16, 3, 0xFF0000));  // already holds one
    EXPECT_EQ(images.GetImageCount(), 4);
    EXPECT_EQ(images.GetSafeHandle(), images.m_hImageList);

    HWND parent = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // LVS_SHAREIMAGELISTS leaves ownership of the image list with the caller, which the end of the
    // test relies on.
    HWND hwnd = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, 0, 0, 300, 200, parent,
                                nullptr, nullptr, nullptr);
    CListCtrl list;
    list.Attach(hwnd);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    // SetImageList returns the previous list, and there was none.
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), images.m_hImageList);
    list.InsertColumn(0, u"", LVCFMT_LEFT, 20);
    list.InsertColumn(1, u"Hits", LVCFMT_LEFT, 60);
    // Inserts row 0 with image 2 and item data 7.
    int row = list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, 0, u"", 0, 0, 2, 7);
    // Subitem images are stored because LVS_EX_SUBITEMIMAGES is set.
    EXPECT_TRUE(list.SetItem(row, 1, LVIF_IMAGE, nullptr, 3, 0, 0, 0));
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = 1;
    ASSERT_TRUE(list.GetItem(&item));
    EXPECT_EQ(item.iImage, 3);

    int order[2] = {1, 0};
    // Column 1 is shown first; the array is indexed by display position.
    EXPECT_TRUE(list.SetColumnOrderArray(2, order));
    int back[2] = {};
    EXPECT_TRUE(list.GetColumnOrderArray(back));
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 0);

    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    char16_t text[512];
    HDITEMW column{};
    column.mask = HDI_TEXT;
    column.pszText = text;
    column.cchTextMax = 512;
    // Header items keep their column index after reordering, so index 1 is still "Hits".
    ASSERT_TRUE(header->GetItem(1, &column));
    EXPECT_EQ(std::u16string(text), u"Hits");

    list.Detach();
    DestroyWindow(parent);
    // The list shared it: the object still owns it and frees it.
    EXPECT_TRUE(images.DeleteImageList());
    EXPECT_EQ(images.GetSafeHandle(), nullptr);
    // Deleting a second time fails because the object no longer holds a list.
    EXPECT_FALSE(images.DeleteImageList());
}

}  // namespace
