/*
 * Runs the whole program inside InitInstance: it enters a single-threaded COM apartment, creates
 * the service context, shows the login, opens the session and runs the main window modally. It
 * then tears everything down before returning. Any _com_error, _bstr_t, MFC or other exception
 * from the login onward ends in an error box, and the same tear-down follows it as after a normal
 * end.
 */
#include "LogdeskApp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "comdef.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ErrorBox.h"
#include "logdesk/session/LoginDlg.h"
#include "logdesk/session/ServiceSession.h"
#include "objbase.h"
#include "ui_platform.h"
#include "winmessage.h"

namespace {

constexpr UINT kErrorBoxStyle = MB_TASKMODAL | MB_ICONERROR;  // 0x2010
constexpr char16_t kNoServiceContext[] =
    u"Logdesk could not prepare its calls of the service (there was not enough memory for them), so it "
    u"cannot log in. Close other programs and start Logdesk again.";

// Lower-case hex without leading zeros or 0x, such as 8007000e for 0x8007000E; 16 chars hold the 8
// digits and the terminator, and each ASCII char widens to one char16_t.
std::u16string Hex(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
    return std::u16string(text, text + std::strlen(text));
}

// The system's text for a code; empty when it has none.
std::u16string SystemText(HRESULT code) {
    char16_t* buffer = nullptr;
    std::u16string text;
    if (::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(code), 0x400,
                         reinterpret_cast<LPWSTR>(&buffer), 0, nullptr) != 0 &&
        buffer)
        text = buffer;
    if (buffer) ::LocalFree(buffer);
    return text;
}

// The three parts are each followed by a line break and a space: the hex code, the system text
// (empty when there is none), then the description, which is left out when null.
std::u16string ComErrorBoxText(const _com_error& error) {
    std::u16string text = u"Error: 0x" + Hex(error.Error()) + u"\n " + SystemText(error.Error()) + u"\n ";
    const _bstr_t description = error.Description();
    if (const char16_t* wide = description; wide) text += wide;
    return text;
}

// The box's owner is the main window while one is set, and there is none otherwise; InitInstance
// installs this function as the error-box presenter.
int ShowApplicationErrorBox(const std::u16string& text) {
    CWnd* main = AfxGetMainWnd();
    const HWND owner = main ? main->m_hWnd : nullptr;
    return ::MessageBoxW(owner, text.c_str(), platform::ApplicationName().c_str(), kErrorBoxStyle);
}

}  // namespace

CLogdeskApp::CLogdeskApp() = default;

BOOL CLogdeskApp::InitInstance() {
    logdesk::SetErrorBoxPresenter(ShowApplicationErrorBox);
    AfxEnableControlContainer();

    // On failure COM was not entered, so this path returns without CoUninitialize; no main window
    // exists yet, so the box has no owner.
    const HRESULT initialized = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(initialized)) {
        char16_t* text = nullptr;
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(initialized),
                         0x400, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
        const std::u16string caption = u"CoInitialize " + Hex(initialized);
        ::MessageBoxW(nullptr, text ? text : u"", caption.c_str(), kErrorBoxStyle);
        if (text) ::LocalFree(text);
        return FALSE;
    }

    logdesk::SoapContextOwner context = logdesk::CreateServiceContext();
    if (!context) {
        // Without it every service call would fail at the runtime's first touch: nothing can go on.
        AfxMessageBox(kNoServiceContext, kErrorBoxStyle);
        ::CoUninitialize();
        return FALSE;
    }
    try {
        CLoginDlg login;
        if (login.DoModal() == IDOK) {
            logdesk::EstablishSession(login.ServiceSite(), login.UserName(), login.Password());
            // Destroyed while the context and the session still exist: its destructor may still
            // call the service.
            CLogdeskDlg window;
            // MFC's main window points at the stack object only while it runs modally, so no
            // pointer to it outlives it.
            m_pMainWnd = &window;
            window.DoModal();
            m_pMainWnd = nullptr;
        }
    } catch (const _com_error& error) {
        // Cleared in each handler because unwinding may have destroyed the window that m_pMainWnd
        // still points at.
        m_pMainWnd = nullptr;
        AfxMessageBox(ComErrorBoxText(error).c_str(), kErrorBoxStyle);
    } catch (const _bstr_t& text) {
        m_pMainWnd = nullptr;
        const char16_t* wide = text;
        AfxMessageBox(wide ? wide : u"", kErrorBoxStyle);
    } catch (CException* e) {
        m_pMainWnd = nullptr;
        // MFC exceptions are thrown by pointer and must be freed with Delete.
        e->Delete();
        AfxMessageBox(u"Unhandled Exception", kErrorBoxStyle);
    } catch (...) {
        m_pMainWnd = nullptr;
        AfxMessageBox(u"Unhandled Exception", kErrorBoxStyle);
    }

    // Each path past the context's creation ends in this order: detach the context, free unused
    // COM libraries, leave COM, then release the context and clear the presenter.
    logdesk::DetachServiceContext();
    ::CoFreeUnusedLibraries();
    ::CoUninitialize();
    context.reset();
    logdesk::SetErrorBoxPresenter({});
    // FALSE on every path, so MFC ends the program without entering its message loop.
    return FALSE;
}
