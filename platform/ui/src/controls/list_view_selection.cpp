// The list view's item states, selected and focused, and how they change: by message, with a
// notification for each item that changes, and by the mouse and the keys.
// A plain click, a moving key (arrow, Home, End, Page Up, Page Down) or Space selects only the row
// and makes it the focused one. Where several rows may be selected, Ctrl+click and Ctrl+Space
// toggle one row, Ctrl with a moving key moves only the focus, and Shift with a click, a moving key
// or Space selects the rows from the anchor (the row last clicked alone or toggled, or given the
// selection and the focus by code) to that row; with Ctrl too the range is added to what is
// selected. A Ctrl- or Shift-click on no row leaves the selection alone. A right click keeps a
// selection it lands in. A single-selection list selects the row whatever is held.
#include <algorithm>

#include "list_view.h"
#include "paint_helpers.h"

namespace platform::ui::list_view {
namespace {

void StoreState(HWND hwnd, int index, UINT state) {
    auto* d = Data(hwnd);
    if (!OwnerData(hwnd)) {
        d->items[static_cast<std::size_t>(index)].state = state;
        return;
    }
    if (state & LVIS_SELECTED) d->ownerSelected.insert(index);
    else d->ownerSelected.erase(index);
    if (state & LVIS_FOCUSED) d->ownerFocused = index;
    else if (d->ownerFocused == index) d->ownerFocused = -1;
}

void SetOne(HWND hwnd, int index, UINT state, UINT mask) {
    UINT old = StateOf(hwnd, index);
    UINT fresh = (old & ~mask) | (state & mask);
    if (fresh == old) return;
    StoreState(hwnd, index, fresh);
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = fresh;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = OwnerData(hwnd) ? 0 : Data(hwnd)->items[static_cast<std::size_t>(index)].data;
    Notify(hwnd, nm.hdr, LVN_ITEMCHANGED);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Sets the state of every item but `skip` whose state it changes. The data is looked up again
// after each change, whose notification may have changed the list.
void SetStateOfOthers(HWND hwnd, int skip, UINT state, UINT mask) {
    const ListData* d = Data(hwnd);
    const bool owner = OwnerData(hwnd);
    for (int i = 0; i < CountIn(*d, owner); ++i) {
        const UINT old = StateIn(*d, owner, i);
        if (i == skip || ((old & ~mask) | (state & mask)) == old) continue;
        SetOne(hwnd, i, state, mask);
        if (!IsWindow(hwnd)) return;
        d = Data(hwnd);
    }
}

bool SeveralSelectable(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) == 0; }

bool Held(WPARAM keys, WPARAM flag, int vk) { return (keys & flag) || GetKeyState(vk) < 0; }

void SelectOnly(HWND hwnd, int row) {
    SetStateOfOthers(hwnd, row, 0, LVIS_SELECTED);
    if (!IsWindow(hwnd)) return;
    SetState(hwnd, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(hwnd)) Data(hwnd)->anchor = row;
}

void ToggleRow(HWND hwnd, int row) {
    const UINT selected = StateOf(hwnd, row) & LVIS_SELECTED;
    SetState(hwnd, row, (selected ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindow(hwnd)) Data(hwnd)->anchor = row;
}

void FocusOnly(HWND hwnd, int row) { SetState(hwnd, row, LVIS_FOCUSED, LVIS_FOCUSED); }

// Selects the rows from the anchor to `row`: only those, or, when `adding`, those besides what is
// selected already; the anchor stays where it was. Like SetStateOfOthers, the walk reads the data
// at hand, looked up again after each change.
void SelectFromAnchor(HWND hwnd, int row, bool adding) {
    const ListData* d = Data(hwnd);
    const bool owner = OwnerData(hwnd);
    int anchor = d->anchor;
    if (anchor < 0 || anchor >= CountIn(*d, owner)) anchor = row;
    const int first = std::min(anchor, row), last = std::max(anchor, row);
    for (int i = 0; i < CountIn(*d, owner); ++i) {
        const bool inside = i >= first && i <= last;
        if (((StateIn(*d, owner, i) & LVIS_SELECTED) != 0) == inside || (adding && !inside)) continue;
        SetOne(hwnd, i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (!IsWindow(hwnd)) return;
        d = Data(hwnd);
    }
    FocusOnly(hwnd, row);
    if (IsWindow(hwnd)) Data(hwnd)->anchor = anchor;
}

// The row a moving key takes the focus to from the focused one, or -1 for other keys. Page Down
// goes to the last row wholly in view first, and from there a page further, so that the row left
// becomes the top one; Page Up the same upwards.
int RowForKey(HWND hwnd, WPARAM key) {
    const int n = Count(hwnd), focus = NextItem(hwnd, -1, LVNI_FOCUSED);
    const int top = Data(hwnd)->top, rows = AreaOf(hwnd).fullRows, page = std::max(rows - 1, 1);
    switch (key) {
    case VK_DOWN: return std::min(focus + 1, n - 1);
    case VK_UP: return std::max(focus - 1, 0);
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    case VK_NEXT: {
        const int last = std::min(top + rows - 1, n - 1);
        return focus < last ? last : std::min(focus + page, n - 1);
    }
    case VK_PRIOR: return focus > top ? top : std::max(focus - page, 0);
    default: return -1;
    }
}

}  // namespace

UINT StateIn(const ListData& d, bool ownerData, int index) {
    if (!ownerData) return index >= 0 && index < static_cast<int>(d.items.size()) ? d.items[static_cast<std::size_t>(index)].state : 0;
    if (index < 0 || index >= d.ownerCount) return 0;
    return (d.ownerSelected.count(index) ? LVIS_SELECTED : 0u) | (d.ownerFocused == index ? LVIS_FOCUSED : 0u);
}
int CountIn(const ListData& d, bool ownerData) { return ownerData ? d.ownerCount : static_cast<int>(d.items.size()); }

UINT StateOf(HWND hwnd, int index) { return StateIn(*Data(hwnd), OwnerData(hwnd), index); }

void SetState(HWND hwnd, int index, UINT state, UINT mask) {
    int n = Count(hwnd);
    if (index == -1) {
        SetStateOfOthers(hwnd, -1, state, mask);
        return;
    }
    if (index < 0 || index >= n) return;
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL))
        SetStateOfOthers(hwnd, index, 0, LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) SetStateOfOthers(hwnd, index, 0, LVIS_FOCUSED);
    if (IsWindow(hwnd)) SetOne(hwnd, index, state, mask);
}

void SetStateByCode(HWND hwnd, int index, UINT state, UINT mask) {
    SetState(hwnd, index, state, mask);
    constexpr UINT kMarked = LVIS_SELECTED | LVIS_FOCUSED;
    if (index >= 0 && index < Count(hwnd) && (state & mask & kMarked) == kMarked && IsWindow(hwnd)) Data(hwnd)->anchor = index;
}

void AnchorInserted(ListData& d, int at) {
    if (d.anchor >= at) ++d.anchor;
}

void AnchorDeleted(ListData& d, int at) {
    if (d.anchor == at) d.anchor = -1;
    else if (d.anchor > at) --d.anchor;
}

void AnchorSorted(ListData& d, const std::vector<int>& moved) {
    if (d.anchor < 0) return;
    auto it = std::find(moved.begin(), moved.end(), d.anchor);
    d.anchor = it == moved.end() ? -1 : static_cast<int>(it - moved.begin());
}

int NextItem(HWND hwnd, int start, UINT flags) {
    const ListData& d = *Data(hwnd);
    const bool owner = OwnerData(hwnd);
    int n = CountIn(d, owner);
    for (int i = start + 1; i < n; ++i) {
        UINT s = StateIn(d, owner, i);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

void SelectByMouse(HWND hwnd, int row, WPARAM keys, bool right) {
    const bool shift = Held(keys, MK_SHIFT, VK_SHIFT), ctrl = Held(keys, MK_CONTROL, VK_CONTROL);
    if (row < 0) {
        if (!shift && !ctrl) SetState(hwnd, -1, 0, LVIS_SELECTED);
        return;
    }
    if (!SeveralSelectable(hwnd)) {
        SelectOnly(hwnd, row);
    } else if (right) {
        if (StateOf(hwnd, row) & LVIS_SELECTED)
            FocusOnly(hwnd, row);
        else
            SelectOnly(hwnd, row);
    } else if (shift) {
        SelectFromAnchor(hwnd, row, ctrl);
    } else if (ctrl) {
        ToggleRow(hwnd, row);
    } else {
        SelectOnly(hwnd, row);
    }
}

void SelectByKey(HWND hwnd, WPARAM key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, several = SeveralSelectable(hwnd);
    const int focus = NextItem(hwnd, -1, LVNI_FOCUSED);
    if (key == VK_SPACE) {
        if (!several || focus < 0) return;
        if (shift)
            SelectFromAnchor(hwnd, focus, ctrl);
        else if (ctrl)
            ToggleRow(hwnd, focus);
        else
            SelectOnly(hwnd, focus);
        return;
    }
    const int target = RowForKey(hwnd, key);
    if (target < 0 || target >= Count(hwnd) || target == focus) return;
    if (several && shift)
        SelectFromAnchor(hwnd, target, ctrl);
    else if (several && ctrl)
        FocusOnly(hwnd, target);
    else
        SelectOnly(hwnd, target);
    if (IsWindow(hwnd)) SendMessageW(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(target), FALSE);
}

}  // namespace platform::ui::list_view
