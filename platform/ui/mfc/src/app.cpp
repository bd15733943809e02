// The application object, its message loop and the framework's message boxes.
#include "afxwin.h"
#include "ui_platform.h"
#include "utf.h"

namespace {
CWinApp* g_app = nullptr;

std::u16string AppName() {
    if (g_app && !g_app->m_appName.empty()) return g_app->m_appName;
    return platform::ApplicationName();
}
}  // namespace

int CWinThread::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (platform::RunPreTranslateHook(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

CWinApp::CWinApp(const char16_t* appName) {
    if (appName) m_appName = appName;
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

HICON CWinApp::LoadIconResource(UINT id) const { return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
// Resources are looked up in every module registered; the program's own come first.
HINSTANCE AfxGetResourceHandle() { return nullptr; }
BOOL AfxEnableControlContainer() { return TRUE; }

int AfxMessageBox(const char16_t* text, UINT type, UINT) {
    CWnd* main = AfxGetMainWnd();
    HWND owner = main && IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
    std::u16string caption = AppName();
    return ::MessageBoxW(owner, text, caption.c_str(), type);
}

int AfxMessageBox(const char* text, UINT type, UINT help) {
    std::u16string wide = platform::Utf8ToUtf16(text ? text : "");
    return AfxMessageBox(wide.c_str(), type, help);
}

int AfxMessageBox(UINT promptId, UINT type, UINT) {
    CStringW text;
    text.LoadFromResources(nullptr, promptId);
    return AfxMessageBox(text.GetString(), type, 0);
}

int AfxWinMain(int, char**) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    if (app->m_appName.empty()) app->m_appName = platform::ApplicationName();
    platform::SetApplicationName(app->m_appName);
    // Real windows when there is a display; headless otherwise.
    platform::StartDisplayDriver();
    int result = app->InitInstance() ? app->Run() : app->ExitInstance();
    platform::StopDisplayDriver();
    return result;
}

CWaitCursor::CWaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
CWaitCursor::~CWaitCursor() { SetCursor(m_previous); }
void CWaitCursor::Restore() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
