/*
 * Paints an owner-drawn button as a yellow rounded box with a black border, a dotted inner outline
 * when it has focus, and its caption centred in red. DrawPromptButtonItem filters draw requests by
 * control id, so only the two given buttons are painted this way.
 */
#include "picklists/common/PromptButtons.h"

#include <string>

#include "wingdi.h"

namespace picklists {

void DrawPromptButton(const DRAWITEMSTRUCT& item) {
    const int length = ::GetWindowTextLengthW(item.hwndItem);
    // One extra unit leaves room for the terminator GetWindowTextW writes; a negative length is
    // treated as zero.
    std::u16string caption(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
    // Shrinks the buffer to the count actually copied, which drops the terminator.
    caption.resize(static_cast<std::size_t>(::GetWindowTextW(item.hwndItem, caption.data(), length + 1)));

    constexpr COLORREF kYellow = RGB(255, 255, 0);
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    HPEN border = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    HBRUSH fill = CreateSolidBrush(kYellow);
    HGDIOBJ oldPen = SelectObject(dc, border);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    // The yellow brush stays selected, so the focus outline drawn next is filled yellow as well.
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
    HPEN dotted = nullptr;
    if (item.itemState & ODS_FOCUS) {
        dotted = CreatePen(PS_DOT, 1, RGB(128, 128, 128));
        SelectObject(dc, dotted);
        RoundRect(dc, r.left + 4, r.top + 4, r.right - 4, r.bottom - 4, 1, 1);
    }
    // The original pen and brush go back into the DC before the created ones are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(border);
    DeleteObject(fill);
    if (dotted) DeleteObject(dotted);

    const COLORREF oldText = SetTextColor(dc, RGB(255, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, kYellow);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

LRESULT DrawPromptButtonItem(LPARAM lParam, int keepId, int changeId, BOOL& handled) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Any other control, or a null item, sets handled to FALSE so the request goes on to other
    // handlers; a drawn item leaves handled as the caller set it.
    if (!item || (static_cast<int>(item->CtlID) != keepId && static_cast<int>(item->CtlID) != changeId)) {
        handled = FALSE;
        return 0;
    }
    DrawPromptButton(*item);
    return TRUE;
}

}  // namespace picklists
