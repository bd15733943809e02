#pragma once
// The wait box: a small modeless window ("Thank you, working...") with a progress bar and the
// animated hourglass cursor, shown while a long service query runs.
#include "afxcmn.h"
#include "afxwin.h"

#define IDD_WAIT_DIALOG 141
#define IDC_WAIT_PROGRESS 1085

class CWaitDlg : public CDialog {
public:
    // Loads the wait cursor from the Windows cursor folder ("hourglas.ani"); none when missing.
    explicit CWaitDlg(CWnd* parent);
    enum { IDD = IDD_WAIT_DIALOG };

    // Creates the hidden window as the parent's child (once the parent has its window).
    BOOL CreateHidden();

    // Each acts only on a change of state, so nested users never swap the cursor twice. Showing
    // starts the bar empty, whatever filled it before.
    void Show();
    void Hide();
    void SetProgressRange(int count);
    void ResetProgress();
    void StepProgress();

    bool IsHidden() const { return m_hidden != 0; }
    HCURSOR WaitCursor() const { return m_waitCursor; }
    CProgressCtrl& Progress() { return m_progress; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CProgressCtrl m_progress;
    CWnd* m_parent;
    int m_hidden = 1;
    HCURSOR m_waitCursor = nullptr;
    HCURSOR m_previousCursor = nullptr;
};
