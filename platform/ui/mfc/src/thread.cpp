// CWinThread: a thread with its own message loop.
#include "afxwin.h"
#include "ui_platform.h"
#include "winhandle.h"
#include "winsync.h"

namespace {

DWORD ThreadStart(LPVOID parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    int code = thread->InitInstance() ? thread->Run() : thread->ExitInstance();
    if (thread->m_bAutoDelete) delete thread;  // made by new, as auto-deleting threads must be
    return static_cast<DWORD>(code);
}

}  // namespace

CWinThread::~CWinThread() {
    if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
    if (m_hThread) return FALSE;  // one thread per object
    // Always created suspended, so the handle and id are stored before the thread can end and
    // (auto-deleting) free this object.
    HANDLE handle = ::CreateThread(security, stackSize, ThreadStart, this, createFlags | CREATE_SUSPENDED, &m_nThreadID);
    if (!handle) return FALSE;
    m_hThread = handle;
    if (!(createFlags & CREATE_SUSPENDED)) ::ResumeThread(handle);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}
