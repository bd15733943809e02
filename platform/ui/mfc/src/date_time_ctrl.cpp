// The date-time picker's wrapper and data exchange with COleDateTime.
#include "afxcmn.h"

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time) {
    // A null date clears the control and counts as success; an invalid date, or one that will not
    // convert, also clears it but answers FALSE.
    if (time.GetStatus() == COleDateTime::null) {
        SendMessage(DTM_SETSYSTEMTIME, GDT_NONE, 0);
        return TRUE;
    }
    SYSTEMTIME fields{};
    if (time.GetStatus() != COleDateTime::valid || !time.GetAsSystemTime(fields)) {
        SendMessage(DTM_SETSYSTEMTIME, GDT_NONE, 0);
        return FALSE;
    }
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&fields)));
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const {
    SYSTEMTIME fields{};
    // GDT_VALID succeeds only if the fields make a valid date; GDT_NONE gives a null-status date;
    // any other answer leaves time unchanged and fails.
    switch (static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&fields)))) {
    case GDT_VALID:
        time = COleDateTime(fields);
        return time.GetStatus() == COleDateTime::valid;
    case GDT_NONE:
        time = COleDateTime();
        time.SetStatus(COleDateTime::null);
        return TRUE;
    default:
        return FALSE;
    }
}

void DDX_DateTimeCtrl(CDataExchange* dx, int id, COleDateTime& value) {
    CDateTimeCtrl control;
    // The temporary wrapper borrows the dialog's control for one exchange, and its handle is
    // cleared before it goes out of scope; the GetTime and SetTime results are not checked.
    control.m_hWnd = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        control.GetTime(value);
    else
        control.SetTime(value);
    control.m_hWnd = nullptr;
}
