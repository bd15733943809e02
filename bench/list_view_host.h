// What the benchmarks that fill a real list view share: a hidden top-level window holding a
// report list view with the given column headers.
#pragma once

#include <initializer_list>

#include "afxcmn.h"
#include "commctrl.h"

namespace benchsupport {

struct ListViewHost {
    ListViewHost(std::initializer_list<const char16_t*> headers, int columnWidth) {
        window = CreateWindowExW(0, u"Static", u"bench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        list.Attach(CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 780, 560, window,
                                    reinterpret_cast<HMENU>(1010), nullptr, nullptr));
        int column = 0;
        for (const char16_t* header : headers) list.InsertColumn(column++, header, LVCFMT_LEFT, columnWidth);
    }
    ~ListViewHost() {
        list.Detach();
        DestroyWindow(window);
    }
    ListViewHost(const ListViewHost&) = delete;
    ListViewHost& operator=(const ListViewHost&) = delete;

    HWND window;
    CListCtrl list;
};

}  // namespace benchsupport
