// Control containers: the hosted controls of each window, kept until the window is destroyed,
// and the CWnd calls that create and find them.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "dialog_template.h"
#include "occ_internal.h"
#include "utf.h"
#include "wintext.h"

namespace platform::mfc {

namespace {

// The controls a window hosts. The container's window is subclassed so that its destruction
// closes and releases them while their windows still exist.
struct Container {
    // The window procedure replaced by ContainerProc, put back on WM_NCDESTROY.
    WNDPROC previous = nullptr;
    // Each site keeps a reference here until CloseAll takes the list out.
    std::vector<CComPtr<ControlSite>> sites;
};

std::mutex& Lock() {
    // The lock and the map are never destroyed, so windows destroyed while the program shuts down
    // can still look them up.
    static auto* m = new std::mutex;
    return *m;
}
std::map<HWND, Container>& Containers() {
    static auto* m = new std::map<HWND, Container>;
    return *m;
}

void CloseAll(HWND hwnd) {
    std::vector<CComPtr<ControlSite>> sites;
    {
        std::lock_guard lock(Lock());
        auto it = Containers().find(hwnd);
        if (it == Containers().end()) return;
        // The sites are swapped out under the lock and closed after it is released, since the
        // non-recursive mutex would deadlock if a Close reached these functions again; a second
        // call finds the list empty, so WM_DESTROY and WM_NCDESTROY close each site once.
        sites.swap(it->second.sites);
    }
    for (auto& s : sites) s->Close();
}

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = nullptr;
    {
        std::lock_guard lock(Lock());
        auto it = Containers().find(hwnd);
        if (it != Containers().end()) previous = it->second.previous;
    }
    // A window with no entry, or whose entry has no saved procedure yet, gets default processing.
    if (!previous) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Closes any remaining sites, restores the original procedure and drops the entry before
        // passing the message on, so nothing here runs for the window afterwards.
        CloseAll(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        {
            std::lock_guard lock(Lock());
            Containers().erase(hwnd);
        }
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    LRESULT result = CallWindowProcW(previous, hwnd, message, wParam, lParam);
    // After the window's own WM_DESTROY handling, before its children go.
    if (message == WM_DESTROY) CloseAll(hwnd);
    return result;
}

// Subclasses the window on its first control.
void AddSite(HWND container, CComPtr<ControlSite> site) {
    bool subclass = false;
    {
        std::lock_guard lock(Lock());
        // The entry is created only with the first site; later sites join its list.
        auto [it, added] = Containers().try_emplace(container);
        it->second.sites.push_back(std::move(site));
        subclass = added;
    }
    if (subclass) {
        // Subclassing happens outside the lock; until previous is stored, ContainerProc treats the
        // window as unknown and gives it default processing.
        auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(container, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ContainerProc)));
        std::lock_guard lock(Lock());
        Containers()[container].previous = previous;
    }
}

bool ClassIdFromText(const std::u16string& text, CLSID* clsid) {
    // Text starting with a brace is parsed as a class id string; anything else is looked up as a
    // ProgID.
    if (!text.empty() && text.front() == u'{') return SUCCEEDED(CLSIDFromString(text.c_str(), clsid));
    return SUCCEEDED(CLSIDFromProgID(text.c_str(), clsid));
}

// Writes to the debugger output with a line break.
void Trace(const std::u16string& text) { OutputDebugStringW((text + u"\n").c_str()); }

}  // namespace

CComPtr<ControlSite> FindSite(HWND control) {
    if (!control) return {};
    std::lock_guard lock(Lock());
    // Linear scan over every container's sites; the returned pointer keeps the site referenced.
    for (auto& [hwnd, container] : Containers())
        for (auto& site : container.sites)
            if (site->Window() == control) return site;
    return {};
}

bool CreateDialogControls(CWnd* dialog, UINT templateId) {
    const DialogTemplate* t = FindDialogTemplate(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId));
    // No template means no controls to create, which counts as success.
    if (!t) return true;
    for (const DialogItemTemplate& item : t->items) {
        if (!IsActiveXControlItem(item)) continue;
        CLSID clsid;
        if (FAILED(CLSIDFromString(item.className.c_str(), &clsid))) {
            Trace(u"Dialog control " + item.className + u" has no valid class id.");
            return false;
        }
        // Template coordinates are in dialog units; MapDialogRect turns them into pixels for this
        // dialog.
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(dialog->m_hWnd, &r);
        ControlSite* raw = nullptr;
        std::u16string error;
        // WS_CHILD is always added. A failure stops the loop, while sites already made stay
        // registered and are closed when the dialog window is destroyed.
        if (FAILED(ControlSite::Create(clsid, dialog->m_hWnd, static_cast<UINT>(item.id), r, item.style | WS_CHILD,
                                       item.text, &raw, &error))) {
            Trace(u"Dialog control " + item.className + u": " + error);
            return false;
        }
        CComPtr<ControlSite> site;
        // Create hands over one reference, which Attach takes without adding another.
        site.Attach(raw);
        AddSite(dialog->m_hWnd, std::move(site));
    }
    return true;
}

}  // namespace platform::mfc

using platform::mfc::ControlSite;

BOOL CWnd::CreateControl(REFCLSID clsid, platform::mfc::TextArg windowName, DWORD style, const RECT& rect,
                         CWnd* parent, UINT id) {
    // Refuses a wrapper already bound to a window, and a missing or dead parent.
    if (m_hWnd || !parent || !IsWindow(parent->m_hWnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ControlSite* raw = nullptr;
    std::u16string error;
    HRESULT hr = ControlSite::Create(clsid, parent->m_hWnd, id, rect, style | WS_CHILD, windowName.Text(), &raw, &error);
    if (FAILED(hr)) {
        platform::mfc::Trace(u"CreateControl: " + error);
        // The failing HRESULT becomes the last error.
        SetLastError(static_cast<DWORD>(hr));
        return FALSE;
    }
    CComPtr<ControlSite> site;
    site.Attach(raw);
    Attach(site->Window());
    // The site is kept in the parent's container, so the control lives until the parent is
    // destroyed.
    platform::mfc::AddSite(parent->m_hWnd, std::move(site));
    return TRUE;
}

BOOL CWnd::CreateControl(platform::mfc::TextArg classText, platform::mfc::TextArg windowName, DWORD style,
                         const RECT& rect, CWnd* parent, UINT id) {
    CLSID clsid;
    if (!platform::mfc::ClassIdFromText(classText.Text(), &clsid)) {
        platform::mfc::Trace(u"CreateControl: no class is registered as " + classText.Text() + u".");
        SetLastError(static_cast<DWORD>(REGDB_E_CLASSNOTREG));
        return FALSE;
    }
    return CreateControl(clsid, std::move(windowName), style, rect, parent, id);
}

IUnknown* CWnd::GetControlUnknown() const {
    auto site = platform::mfc::FindSite(m_hWnd);
    // Null when this window is not a hosted control.
    return site ? site->Control() : nullptr;
}
