/*
 * Wraps the common controls for MFC-style code by turning each call into a message sent through
 * the window's SendMessage. Most methods only pack arguments into wParam and lParam or into the
 * control's item structures. CImageList is the one class here that owns a handle: Create goes
 * through Attach, and the destructor goes through DeleteImageList. CListCtrl keeps its own
 * CHeaderCtrl and re-points it at whatever header the list reports. The DDX_DateTimeCtrl overloads
 * move a value between dialog data and a date-time control in the direction the CDataExchange
 * gives.
 */
#pragma once
// MFC-shaped wrappers of the common controls: thin forwards to the controls' messages.
#include "afxwin.h"
#include "oledatetime.h"
#include "commctrl.h"

#include <utility>

// An image list owned by the object: destroyed with it unless detached.
class PLATFORM_API CImageList : public CObject {
public:
    CImageList() = default;
    // DeleteImageList detaches before destroying, so the handle is gone from the object before the
    // list is freed.
    ~CImageList() override { DeleteImageList(); }
    // Copying is deleted because two objects holding one handle would each destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // Returns FALSE if ImageList_Create gives null or if the object already holds a list, since
    // Attach refuses both cases.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow) { return Attach(ImageList_Create(cx, cy, flags, initial, grow)); }
    // A strip from the application's bitmap resource, cut into images cx wide.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
        return Attach(ImageList_LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId), cx, grow, mask));
    }
    // Attach takes a handle only when the object is empty and the handle is non-null. To replace a
    // list, call Detach or DeleteImageList first.
    BOOL Attach(HIMAGELIST list) {
        if (!list || m_hImageList) return FALSE;
        m_hImageList = list;
        return TRUE;
    }
    // The member is left null and the caller owns the returned handle.
    HIMAGELIST Detach() { return std::exchange(m_hImageList, nullptr); }
    // Returns FALSE on an empty object. The member is nulled before the list is destroyed, so a
    // second call also returns FALSE.
    BOOL DeleteImageList() { return m_hImageList ? ImageList_Destroy(Detach()) : FALSE; }

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
    int Add(HBITMAP image, COLORREF mask) { return ImageList_AddMasked(m_hImageList, image, mask); }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    // A null dc draws nothing and returns FALSE.
    BOOL Draw(CDC* dc, int image, POINT at, UINT style) {
        return dc ? ImageList_Draw(m_hImageList, image, dc->GetSafeHdc(), at.x, at.y, style) : FALSE;
    }
};

class PLATFORM_API CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int index, HDITEMW* item) const { return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item))); }
    // The count travels in wParam, so `order` must hold at least `count` ints.
    BOOL GetOrderArray(int* order, int count) const {
        return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
    }
};

class PLATFORM_API CListCtrl : public CWnd {
public:
    // The list's header window, wrapped by an object the list control keeps.
    CHeaderCtrl* GetHeaderCtrl() {
        // The list is asked for its header on every call, and the wrapper is re-attached only when
        // the handle changed. For example, a first call with m_hWnd null and header H attaches H;
        // a later call that also gets H leaves it alone. The result is null when the list reports
        // no header.
        HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
        if (m_header.m_hWnd != header) {
            m_header.Detach();
            m_header.Attach(header);
        }
        return header ? &m_header : nullptr;
    }
    // The list shares the image list unless it lacks LVS_SHAREIMAGELISTS (then it destroys it
    // with itself, as the platform does). Returns the image list it had.
    HIMAGELIST SetImageList(CImageList* list, int which) {
        // A null CImageList pointer sends a null handle to the control.
        return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
    }
    HIMAGELIST GetImageList(int which) const { return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(which))); }
    // count -1 means every column.
    BOOL GetColumnOrderArray(int* order, int count = -1) const {
        // A negative count is replaced by the header's item count, read by sending
        // HDM_GETITEMCOUNT straight to the header handle. With four columns the count becomes 4,
        // and `order` must hold four ints.
        if (count < 0) count = static_cast<int>(::SendMessageW(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)), HDM_GETITEMCOUNT, 0, 0));
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
    }
    BOOL SetColumnOrderArray(int count, int* order) {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order)));
    }
    BOOL GetItem(LVITEMW* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const LVITEMW* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(int index, int subItem, UINT mask, const char16_t* text, int image, UINT state, UINT stateMask, LPARAM data) {
        // The braces fill mask, iItem, iSubItem, state, stateMask, pszText, cchTextMax (0), iImage
        // and lParam in that order, then one trailing zero. The const is cast away only because
        // LVITEMW stores a non-const pointer.
        LVITEMW item{mask, index, subItem, state, stateMask, const_cast<LPWSTR>(text), 0, image, data, 0};
        return SetItem(&item);
    }
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style))); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    int InsertColumn(int index, const char16_t* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1) {
        // iSubItem defaults to the column index when subItem is negative. A negative width leaves
        // LVCF_WIDTH out of the mask. For example, InsertColumn(2, u"Size") sends iSubItem 2 with
        // no width.
        LVCOLUMNW c{LVCF_TEXT | LVCF_FMT, format, 0, const_cast<LPWSTR>(heading), 0, subItem < 0 ? index : subItem, 0, 0};
        if (width >= 0) c.mask |= LVCF_WIDTH, c.cx = width;
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)));
    }
    BOOL DeleteColumn(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index))); }
    int GetColumnWidth(int index) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index))); }
    BOOL SetColumnWidth(int index, int width) { return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0))); }
    int GetStringWidth(const char16_t* text) const { return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))); }
    // The mask is only LVIF_TEXT, so the zeros passed for state, image and data are not marked as
    // set.
    int InsertItem(int index, const char16_t* text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }
    int InsertItem(UINT mask, int index, const char16_t* text, UINT state, UINT stateMask, int image, LPARAM data) {
        LVITEMW item{mask, index, 0, state, stateMask, const_cast<LPWSTR>(text), 0, image, data, 0};
        return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    BOOL SetItemText(int index, int subItem, const char16_t* text) {
        // Only iSubItem and pszText are filled; the row goes in wParam.
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = const_cast<LPWSTR>(text);
        return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    }
    CStringW GetItemText(int index, int subItem) const {
        // The text is read into a fixed 1024-character buffer, and the result is built from the n
        // characters the message reports.
        char16_t buffer[1024];
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = 1024;
        int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        return CStringW(buffer, n);
    }
    BOOL SetItemData(int index, DWORD_PTR data) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = index;
        item.lParam = static_cast<LPARAM>(data);
        return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // The send's result is not checked. lParam starts at zero from the value-initialised item, so
    // 0 comes back when the control fills nothing.
    DWORD_PTR GetItemData(int index) const {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = index;
        SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return static_cast<DWORD_PTR>(item.lParam);
    }
    // Only the bits set in `mask` are meant to change; the row travels in wParam.
    BOOL SetItemState(int index, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    }
    UINT GetItemState(int index, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask)); }
    // The flags sit in the low word of lParam, with the start row in wParam.
    int GetNextItem(int start, int flags) const { return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0))); }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    BOOL SetItemCountEx(int count, DWORD flags = 0) { return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), flags)); }
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    BOOL EnsureVisible(int index, BOOL partialOk) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk)); }
    BOOL RedrawItems(int first, int last) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last)); }
    BOOL Update(int index) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(index))); }
    // The caller's `data` goes in wParam and the compare function in lParam.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) { return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare))); }
    int FindItem(LVFINDINFOW* find, int start = -1) const { return static_cast<int>(SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find))); }
    int SubItemHitTest(LVHITTESTINFO* info) { return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info))); }

private:
    // This member is kept so that GetHeaderCtrl can return a pointer that stays valid across
    // calls.
    CHeaderCtrl m_header;
};

class PLATFORM_API CDateTimeCtrl : public CWnd {
public:
    BOOL SetFormat(const char16_t* format) { return static_cast<BOOL>(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format))); }
    // A null pointer sends GDT_NONE, which leaves the control showing no time.
    BOOL SetTime(const SYSTEMTIME* time) { return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time))); }
    DWORD GetTime(SYSTEMTIME* time) const { return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time))); }
    // A valid time is shown; a null or invalid one clears the control (FALSE for invalid).
    BOOL SetTime(const COleDateTime& time);
    // The control's time; status null when the control shows none. FALSE on failure.
    BOOL GetTime(COleDateTime& time) const;
};

class PLATFORM_API CProgressCtrl : public CWnd {
public:
    // The lower bound goes in wParam and the upper in lParam, as full ints.
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    int SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};

class PLATFORM_API CSpinButtonCtrl : public CWnd {
public:
    // MAKELPARAM puts `upper` in the low word and `lower` in the high word. For example,
    // SetRange(0, 100) yields lParam 0x00000064.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    // Only the low 16 bits of the position are sent.
    int SetPos(int position) { return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(position, 0))); }
    // The low word is read as a signed short so negative positions survive; for example, 0xFFFF
    // becomes -1.
    int GetPos() const { return static_cast<short>(LOWORD(SendMessage(UDM_GETPOS))); }
};

// The control's time moves to and from a COleDateTime (null when the control shows none).
PLATFORM_API void DDX_DateTimeCtrl(CDataExchange* dx, int id, COleDateTime& value);

// The control's time moves to and from a SYSTEMTIME.
inline void DDX_DateTimeCtrl(CDataExchange* dx, int id, SYSTEMTIME& value) {
    // PrepareCtrl yields the control's handle. When saving, the control's time is read into
    // `value`; otherwise `value` is written to the control, always marked GDT_VALID.
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        ::SendMessageW(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
    else
        ::SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}
