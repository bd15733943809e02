/*
 * Sets up each service dialog test and provides helpers for it. SetUp starts a loopback back-end
 * fixture and opens a session against its HTTP port, routes application error boxes into a list
 * that answers IDOK, and creates a visible owner window whose WM_COMMANDs are recorded. Run queues
 * a test's steps to run when the message queue is idle, then runs the dialog modally inside
 * Bounded with a 30-second limit, and throws any exception again once that wrapper returns. The
 * other helpers read text, list cells, the clipboard and control sizes for the tests' checks.
 * TearDown undoes SetUp in reverse order.
 */
#include "service_dialog_fixture.h"

#include <exception>

#include "commctrl.h"
#include "dialog_test_support.h"
#include "list_cells.h"
#include "logdesk/session/ErrorBox.h"
#include "ui_platform.h"
#include "utf.h"
#include "winmemory.h"

namespace dialogtest {
namespace {

// Kept at file scope because OwnerProc is a plain callback with no fixture to write to; SetUp
// clears it so each test sees only its own commands.
std::vector<UINT> g_ownerCommands;

// A dialog here talks to the back-end over loopback: under the sanitizers on a busy machine that
// takes longer than a prompt does, still well within the test's limit.
constexpr int kDialogSeconds = 30;

// Records LOWORD(wParam), the command or control id, and leaves every message to the default
// handling.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) g_ownerCommands.push_back(LOWORD(wParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The class is registered once per process by the static's initialiser, because a second
// RegisterClassExW with the same name would fail; each call still creates a new visible 800 by 600
// window.
HWND MakeOwner() {
    static const bool registered = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = OwnerProc;
        c.lpszClassName = u"TestMainWindow";
        return RegisterClassExW(&c) != 0;
    }();
    (void)registered;
    return CreateWindowExW(0, u"TestMainWindow", u"Logdesk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                           nullptr, nullptr, nullptr);
}

}  // namespace

void ServiceDialogTest::SetUp() {
    backend = std::make_unique<backendtest::BackendFixture>();
    context = logdesk::CreateServiceContext();
    const std::string site = "http://127.0.0.1:" + std::to_string(backend->Server().HttpPort());
    logdesk::EstablishSession(_bstr_t(platform::Utf8ToUtf16(site).c_str()), _bstr_t(u"reviewer"), _bstr_t(u"demo-password"));
    logdesk::SetErrorBoxPresenter([this](const std::u16string& text) {
        errorBoxes.push_back(text);
        return IDOK;
    });
    g_ownerCommands.clear();
    owner_ = MakeOwner();
    main.window = CWnd::FromHandle(owner_);
    main.rights.user_id = 1;
    // Cleared last, so a test counts only the requests made after SetUp, not anything sent while
    // the session was being set up.
    backend->ClearRequests();
}

// The presenter is cleared first so no later box reaches the lambda that captured this; the
// session is detached before its context is reset, and the back-end is released only after
// everything that used its address.
void ServiceDialogTest::TearDown() {
    logdesk::SetErrorBoxPresenter({});
    logdesk::DetachServiceContext();
    context.reset();
    if (IsWindow(owner_)) DestroyWindow(owner_);
    backend.reset();
}

// Steps are queued before DoModal, which blocks in its own message loop until a step closes the
// dialog, and each step runs in order when that loop is idle. An exception from DoModal is caught
// inside the bounded call and rethrown afterwards; result stays -1 in that case.
INT_PTR ServiceDialogTest::Run(CDialog& dialog, std::vector<std::function<void()>> steps) {
    INT_PTR result = -1;
    std::exception_ptr failure;
    Bounded([&] {
        for (auto& step : steps) platform::RunWhenIdle(std::move(step));
        try {
            result = dialog.DoModal();
        } catch (...) {
            failure = std::current_exception();  // raised again once the watchdog is done
        }
    }, kDialogSeconds);
    if (failure) std::rethrow_exception(failure);
    return result;
}

POINT ServiceDialogTest::CellPoint(HWND list, int item, int subItem) { return listcells::CellPoint(list, item, subItem); }

void ServiceDialogTest::ClickCell(HWND list, int item, int subItem, WPARAM keys) { listcells::ClickCell(list, item, subItem, keys); }

// The buffer is zero-filled and holds 1024 characters, so a failed read gives empty text and
// longer text is cut off.
std::u16string ServiceDialogTest::Text(HWND window) {
    char16_t buffer[1024] = {};
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::u16string ServiceDialogTest::ItemText(HWND list, int item, int subItem) { return listcells::CellText(list, item, subItem); }

// Only width and height are compared, so the control may move but must not change size.
void ServiceDialogTest::ExpectMinimisingKeepsTheSizeOf(HWND dialog, HWND control) {
    RECT before, after;
    GetWindowRect(control, &before);
    ShowWindow(dialog, SW_MINIMIZE);
    ShowWindow(dialog, SW_RESTORE);
    GetWindowRect(control, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

// Returns empty text if the clipboard cannot be opened or holds no Unicode text; the memory is
// unlocked before the clipboard is closed.
std::u16string ServiceDialogTest::ClipboardText() {
    std::u16string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::vector<UINT> ServiceDialogTest::OwnerCommands() const { return g_ownerCommands; }

logdesk::ImportInfo ServiceDialogTest::SongImport() {
    logdesk::ImportInfo info;
    info.sonitrak_id = 7000;
    info.segment_type_id = logdesk::kSegmentProgrammingTitled;
    info.song_songID = 42;
    info.song_artistName = u"River Choir";
    info.song_titleName = u"Blue Water";
    return info;
}

}  // namespace dialogtest
