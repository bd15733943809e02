// CDialog: modal and modeless runs through the platform's dialog calls, with the dialog's
// messages routed to the C++ object.
#include "afxwin.h"
#include "internal.h"
#include "occ_internal.h"

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog*>(lParam);
        if (dialog && !dialog->m_hWnd) dialog->Attach(hwnd);
    } else {
        dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    }
    if (!dialog) return FALSE;
    if (message == WM_NCDESTROY) {
        dialog->Detach();
        return FALSE;
    }
    LRESULT result = 0;
    bool handled;
    {
        platform::mfc::MessageScope scope(hwnd, message, wParam, lParam);
        handled = dialog->OnWndMsg(message, wParam, lParam, &result);
    }
    if (!handled) return FALSE;
    switch (message) {
    case WM_INITDIALOG: case WM_QUERYDRAGICON: case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORLISTBOX:
        return result;
    default:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_templateId(templateId), m_pParentWnd(parent) {}

const AFX_MSGMAP* CDialog::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY none[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {&CWnd::GetThisMessageMap, none};
    return &map;
}
const AFX_MSGMAP* CDialog::GetMessageMap() const { return GetThisMessageMap(); }

INT_PTR CDialog::DoModal() {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        // A dialog opened with no parent belongs to the window in front over the main window (a
        // dialog the person works in), which it then holds, as a message box does.
        CWnd* main = AfxGetMainWnd();
        if (main && main != this && IsWindow(main->m_hWnd)) owner = platform::mfc::InFrontOfMain(main->m_hWnd);
    } else {
        owner = platform::mfc::OwnerInFront(owner);
    }
    INT_PTR result = DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_templateId), owner, AfxDlgProc,
                                     reinterpret_cast<LPARAM>(this));
    if (m_hWnd) Detach();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    m_pParentWnd = parent;
    HWND hwnd = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId), parent ? parent->m_hWnd : nullptr,
                                   AfxDlgProc, reinterpret_cast<LPARAM>(this));
    return hwnd ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        // The template's ActiveX controls exist before OnInitDialog; one that cannot be made
        // keeps the dialog from opening (DoModal answers -1, Create FALSE).
        if (!platform::mfc::CreateDialogControls(this, m_templateId)) {
            ::DestroyWindow(m_hWnd);
            *result = FALSE;
            return true;
        }
        *result = OnInitDialog();
        return true;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    // Menu and accelerator commands the dialog does not handle go to its owner.
    if (lParam == 0) {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        if (owner) {
            ::SendMessageW(owner, WM_COMMAND, wParam, lParam);
            return TRUE;
        }
    }
    return FALSE;
}
