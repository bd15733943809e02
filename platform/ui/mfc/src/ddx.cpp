// Dialog data exchange: controls bound to wrapper objects, texts and numbers.
#include "afxwin.h"
#include "utf.h"

// Returns the dialog's child with this id, or null when there is none.
HWND CDataExchange::PrepareCtrl(int id) { return ::GetDlgItem(m_pDlgWnd->m_hWnd, id); }

// Throws the exchange's own pointer, so the exchange stops at the failing control.
void CDataExchange::Fail() { throw this; }

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Only an unbound wrapper is attached, so repeated exchanges keep the first binding.
    if (!control.m_hWnd) control.Attach(dx->PrepareCtrl(id));
}

void DDX_Text(CDataExchange* dx, int id, CStringW& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        CWnd::FromHandle(h)->GetText(value);
    } else {
        ::SetWindowTextW(h, value.GetString());
    }
}

void DDX_Text(CDataExchange* dx, int id, CStringA& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        CWnd::FromHandle(h)->GetText(value);
    else
        ::SetWindowTextA(h, value.GetString());
}

namespace {
void NumberFailed(CDataExchange* dx, int id, const char16_t* prompt) {
    // Prompts, moves focus to the offending control, then throws through Fail, so the caller's
    // value is never assigned.
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    ::SetFocus(dx->PrepareCtrl(id));
    dx->Fail();
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        // Signed parse: "-5" gives -5, while text that is not a number fails.
        UINT v = ::GetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, &ok, TRUE);
        if (!ok) NumberFailed(dx, id, u"Enter an integer.");
        value = static_cast<int>(v);
    } else {
        ::SetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, static_cast<UINT>(value), TRUE);
    }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        // Unsigned parse, so "-5" fails as well as non-numeric text.
        UINT v = ::GetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, &ok, FALSE);
        if (!ok) NumberFailed(dx, id, u"Enter a positive integer.");
        value = v;
    } else {
        ::SetDlgItemInt(dx->m_pDlgWnd->m_hWnd, id, value, FALSE);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    // BM_GETCHECK answers 0 unchecked, 1 checked or 2 indeterminate, stored as is.
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    // The group starts at `id` and runs over the following radio buttons up to the next group.
    HWND h = dx->PrepareCtrl(id);
    // index counts every sibling from the first, including the non-radio windows skipped below, so
    // in radio, label, radio the second radio is index 2; value stays -1 when no button is
    // checked.
    int index = 0;
    if (dx->m_bSaveAndValidate) value = -1;
    for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT), ++index) {
        // Stops at the next window carrying WS_GROUP, or after the last sibling.
        if (c != h && (::GetWindowLongW(c, GWL_STYLE) & WS_GROUP)) break;
        if (!(::SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            ::SendMessageW(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum) {
    // Checks only while saving, with inclusive bounds: with 1 and 10, a value of 0 prompts
    // "between 1 and 10" and fails.
    if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    CStringW prompt;
    prompt.Format(u"Enter an integer between %u and %u.", minimum, maximum);
    AfxMessageBox(prompt.GetString(), MB_ICONEXCLAMATION);
    dx->Fail();
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    // EM_GETSEL writes the start and the end, which is the position after the last selected
    // character.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

int CComboBox::AddString(const char* text) {
    // Narrow text is taken as UTF-8, with null as empty, and added through the wide overload.
    std::u16string wide = platform::Utf8ToUtf16(text ? text : "");
    return AddString(wide.c_str());
}

void CComboBox::GetLBText(int index, CStringW& text) const {
    int n = static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    // A bad index answers CB_ERR (-1), which leaves an empty string.
    if (n < 0) {
        text.Empty();
        return;
    }
    // One extra unit holds the terminator the control writes; ReleaseBuffer(n) then drops it.
    char16_t* buffer = text.GetBufferSetLength(n + 1);
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer(n);
}

void CComboBox::GetLBText(int index, CStringA& text) const {
    CStringW wide;
    GetLBText(index, wide);
    // The CStringA constructor converts the UTF-16 text to UTF-8.
    text = CStringA(wide.GetString());
}

int CListBox::AddString(const char* text) {
    std::u16string wide = platform::Utf8ToUtf16(text ? text : "");
    return AddString(wide.c_str());
}

void CListBox::GetText(int index, CStringW& text) const {
    int n = GetTextLen(index);
    // A negative length empties the text.
    if (n < 0) {
        text.Empty();
        return;
    }
    char16_t* buffer = text.GetBufferSetLength(n + 1);
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer(n);
}

void CListBox::GetText(int index, CStringA& text) const {
    CStringW wide;
    GetText(index, wide);
    text = CStringA(wide.GetString());
}
