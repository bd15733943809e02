// The application object, its message loop and the framework's message boxes.
#include "afxwin.h"
#include "internal.h"
#include "ui_platform.h"
#include "utf.h"
#include "winprocess.h"

namespace {

// The exit status of a program that could not show its windows.
constexpr int kNoDisplayExitCode = 1;

// The current module's application name: a library's own under its AFX_MANAGE_STATE.
std::u16string AppName() {
    CWinApp* app = AfxGetApp();
    if (app && !app->m_appName.empty()) return app->m_appName;
    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state != AfxGetAppModuleState()) return state->m_lpszCurrentAppNameW;
    return platform::ApplicationName();
}

// The window a framework box is owned by, and so holds while it runs: the popup the person is
// working in over the main window (a modal dialog), else the main window.
HWND BoxOwner() {
    CWnd* main = AfxGetMainWnd();
    return main && IsWindow(main->m_hWnd) ? platform::mfc::InFrontOfMain(main->m_hWnd) : nullptr;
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

// The application object belongs to the module whose static data holds it.
CWinApp::CWinApp(const char16_t* appName) {
    AFX_MODULE_STATE* state = AfxModuleStateOf(this);
    state->m_pCurrentWinApp = this;
    if (appName && *appName) {
        m_appName = appName;
        state->SetAppName(m_appName);
    }
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* state = AfxModuleStateOf(this);
    if (state->m_pCurrentWinApp == this) state->m_pCurrentWinApp = nullptr;
}

HICON CWinApp::LoadIconResource(UINT id) const { return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)); }

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}
HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_hInstance : nullptr;
}
// Resources are looked up in every module registered; the program's own come first.
HINSTANCE AfxGetResourceHandle() { return nullptr; }
BOOL AfxEnableControlContainer() { return TRUE; }

int AfxMessageBox(const char16_t* text, UINT type, UINT) {
    std::u16string caption = AppName();
    return ::MessageBoxW(BoxOwner(), text, caption.c_str(), type);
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
    AfxModuleStateOf(app)->SetAppName(app->m_appName);
    platform::TreatBrokenConnectionsAsErrors();
    // Real windows when there is a display; headless otherwise. A program whose display cannot
    // be opened (the driver said why) ends rather than running unseen.
    if (!platform::StartDisplayDriver() && platform::DisplayUnavailable()) return kNoDisplayExitCode;
    int result = app->InitInstance() ? app->Run() : app->ExitInstance();
    platform::StopDisplayDriver();
    return result;
}

CWaitCursor::CWaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
CWaitCursor::~CWaitCursor() { SetCursor(m_previous); }
void CWaitCursor::Restore() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
