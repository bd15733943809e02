/*
 * Tests CFont with the default GUI font, and the start-up and shutdown of CWinThread. The font
 * test reads the stock font's LOGFONT, creates a bold copy, sets it on a static window and reads
 * it back through CWnd::GetFont. CWorker records the thread that ran InitInstance and passes its
 * window to the test through a promise. A posted kPing then quits the thread's message loop, and
 * the value ExitInstance returns becomes the thread's exit code. ExitCodeAfterEnd waits up to ten
 * seconds for the thread to end and then reads that code.
 */
#include <gtest/gtest.h>

#include <future>

#include "afxwin.h"
#include "winhandle.h"
#include "winsync.h"

namespace {

TEST(CFontTest, ABoldFontFromTheDefaultGuiFontsLogFont) {
    LOGFONTW stock{};
    {
        CFont gui;
        ASSERT_TRUE(gui.CreateStockObject(DEFAULT_GUI_FONT));
        ASSERT_EQ(gui.GetLogFont(&stock), static_cast<int>(sizeof(LOGFONTW)));
    }  // the stock font outlives its wrapper
    LOGFONTW again{};
    // The stock handle still answers GetObjectW after its wrapper has gone out of scope.
    EXPECT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof again, &again), static_cast<int>(sizeof again));
    // A precondition: if the stock font were already bold, the bold check below would prove
    // nothing.
    EXPECT_NE(stock.lfWeight, FW_BOLD);

    LOGFONTW lf = stock;
    lf.lfWeight = FW_BOLD;
    CFont bold;
    ASSERT_TRUE(bold.CreateFontIndirect(&lf));
    LOGFONTW back{};
    bold.GetLogFont(&back);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    // Only the weight was changed, so the height and face name must carry over from the copied
    // LOGFONT.
    EXPECT_EQ(back.lfHeight, stock.lfHeight);
    EXPECT_EQ(std::u16string(back.lfFaceName), std::u16string(stock.lfFaceName));

    HWND label = CreateWindowExW(0, WC_STATICW, u"x", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    CWnd wnd;
    wnd.Attach(label);
    wnd.SetFont(&bold);
    CFont* used = wnd.GetFont();
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(static_cast<HFONT>(*used), static_cast<HFONT>(bold));
    EXPECT_EQ(used, CFont::FromHandle(bold));  // one temporary wrapper per handle
    // Detached before DestroyWindow, so wnd no longer holds the handle when the window is
    // destroyed.
    wnd.Detach();
    DestroyWindow(label);
}

constexpr UINT kPing = WM_APP + 3;

LRESULT CALLBACK PingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kPing) {
        // PostQuitMessage ends the worker's loop. The test expects exit code 41, which comes from
        // ExitInstance and not from w.
        PostQuitMessage(static_cast<int>(w));
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class CWorker : public CWinThread {
public:
    explicit CWorker(bool start) : m_start(start) {}
    ~CWorker() override {
        // Signals the promise so the auto-delete test can see that the object was destroyed.
        if (m_gone) m_gone->set_value();
    }
    BOOL InitInstance() override {
        m_initThread = GetCurrentThreadId();
        if (m_start) {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = PingProc;
            c.lpszClassName = u"WorkerPing";
            RegisterClassExW(&c);
            m_window = CreateWindowExW(0, u"WorkerPing", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        }
        // Set on both paths, before the return, so that ready.get() in the test also wakes when
        // InitInstance fails.
        m_ready.set_value(m_window);
        return m_start ? TRUE : FALSE;
    }
    int ExitInstance() override {
        if (m_window) DestroyWindow(m_window);
        ++m_exits;
        // 40 plus the number of calls, so a single call gives 41 and the exit code shows that
        // ExitInstance ran exactly once.
        return 40 + m_exits;
    }
    bool m_start;
    DWORD m_initThread = 0;
    int m_exits = 0;
    HWND m_window = nullptr;
    std::promise<HWND> m_ready;
    std::promise<void>* m_gone = nullptr;
};

DWORD ExitCodeAfterEnd(HANDLE thread) {
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    return code;
}

TEST(CWinThreadTest, SuspendedThreadRunsItsOwnMessageLoopUntilQuit) {
    CWorker worker(true);
    // The object lives on the stack, so it must not delete itself when the thread ends.
    worker.m_bAutoDelete = FALSE;
    auto ready = worker.m_ready.get_future();
    ASSERT_TRUE(worker.CreateThread(CREATE_SUSPENDED));
    EXPECT_NE(worker.m_nThreadID, 0u);
    EXPECT_EQ(worker.m_initThread, 0u);  // suspended: nothing ran yet
    // ResumeThread returns the previous suspend count, 1 for a thread created suspended.
    EXPECT_EQ(worker.ResumeThread(), 1u);
    HWND window = ready.get();
    ASSERT_NE(window, nullptr);
    // InitInstance ran on the new thread, and the window belongs to that thread, so kPing reaches
    // the worker's own loop.
    EXPECT_EQ(worker.m_initThread, worker.m_nThreadID);
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), worker.m_nThreadID);
    PostMessageW(window, kPing, 0, 0);
    EXPECT_EQ(ExitCodeAfterEnd(worker.m_hThread), 41u);
    EXPECT_EQ(worker.m_exits, 1);
}

TEST(CWinThreadTest, FailedInitInstanceExitsAtOnceAndAutoDeleteFreesTheObject) {
    std::promise<void> gone;
    auto* worker = new CWorker(false);  // an auto-deleting thread object is made with new
    worker->m_gone = &gone;
    auto ready = worker->m_ready.get_future();
    ASSERT_TRUE(worker->CreateThread());
    // With m_start false, no window is made and InitInstance returns FALSE.
    EXPECT_EQ(ready.get(), nullptr);
    // Waits for the destructor to set gone, which shows that auto-delete freed the object.
    EXPECT_EQ(gone.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
