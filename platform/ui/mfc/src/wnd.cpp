// CWnd: the handle maps, message-map dispatch, Default() and the window helpers.
#include <map>
#include <memory>
#include <mutex>

#include "afxwin.h"
#include "internal.h"
#include "ui_platform.h"
#include "utf.h"

namespace {

// The lock and the map below are heap-allocated and never deleted, so CWnd destructors that run
// during static destruction can still use them.
std::mutex& MapLock() {
    static auto* m = new std::mutex;
    return *m;
}
// Maps each handle to the object attached to it. The map is shared by all threads and is touched
// only under MapLock.
std::map<HWND, CWnd*>& Permanent() {
    static auto* m = new std::map<HWND, CWnd*>;
    return *m;
}
// Wrappers made for handles no object owns; they live as long as their thread.
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;

// The message being dispatched on this thread; Default reads it.
struct CurrentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
thread_local CurrentMessage t_current;

// Walks the derived map first and then its bases. Without useId, the first entry for the message
// wins; with useId, the notification code must match and id must lie in [nID, nLastID], so id 103
// matches an entry for 100 to 105.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool useId) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->nMessage != message) continue;
            if (useId && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
            return e;
        }
    }
    return nullptr;
}

// PreTranslateMessage from the message's window up to its top-level window.
const bool g_hookInstalled = [] {
    // Climbs from the message's window through its parents while WS_CHILD is set, stopping at the
    // first window without it. Only windows with attached objects are asked, and the first one to
    // return TRUE consumes the message.
    platform::SetPreTranslateHook([](MSG& msg) {
        for (HWND h = msg.hwnd; h; h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
            CWnd* w = CWnd::FromHandlePermanent(h);
            if (w && w->PreTranslateMessage(&msg)) return true;
        }
        return false;
    });
    return true;
}();

}  // namespace

namespace platform::mfc {

// The previous message is saved and then restored on destruction. A handler that sends a message
// therefore leaves the outer message in place for Default.
MessageScope::MessageScope(HWND h, UINT m, WPARAM w, LPARAM l) {
    saved_ = new CurrentMessage(t_current);
    t_current = CurrentMessage{h, m, w, l};
}
MessageScope::~MessageScope() {
    t_current = *static_cast<CurrentMessage*>(saved_);
    delete static_cast<CurrentMessage*>(saved_);
}

}  // namespace platform::mfc

// Removes the entry only if it still points to this object, so an object attached later to the
// same handle keeps its entry.
CWnd::~CWnd() {
    std::lock_guard lock(MapLock());
    auto it = Permanent().find(m_hWnd);
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    std::lock_guard lock(MapLock());
    auto it = Permanent().find(hwnd);
    return it == Permanent().end() ? nullptr : it->second;
}

// An attached object is preferred. Otherwise one wrapper per handle is made on this thread and
// reused; it is not registered in Permanent, so FromHandlePermanent never returns it.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    auto& slot = t_temporary[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

// Fails for a null handle or for an object that is already attached; any other object mapped to
// hwnd is replaced.
BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd) return FALSE;
    m_hWnd = hwnd;
    std::lock_guard lock(MapLock());
    Permanent()[hwnd] = this;
    return TRUE;
}

// Returns null when nothing was attached.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    std::lock_guard lock(MapLock());
    auto it = Permanent().find(h);
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    m_hWnd = nullptr;
    return h;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY none[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, none};
    return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// WM_COMMAND goes through the virtual OnCommand, and WM_NOTIFY is matched by the NMHDR's code and
// idFrom. Any other message is matched by message alone. A false return leaves the message
// unhandled for the caller.
bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return false;
        *result = 0;
        return true;
    }
    const AFX_MSGMAP_ENTRY* e;
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header) return false;
        e = FindEntry(GetMessageMap(), WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), true);
    } else {
        e = FindEntry(GetMessageMap(), message, 0, 0, false);
    }
    return e && e->pfn(this, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A command from an accelerator (code 1, no control) is a menu command to the maps.
    const UINT code = lParam == 0 && HIWORD(wParam) == 1 ? 0 : HIWORD(wParam);
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, code, LOWORD(wParam), true);
    LRESULT ignored = 0;
    return e && e->pfn(this, wParam, lParam, &ignored) ? TRUE : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::DoDataExchange(CDataExchange*) {}

// A failed validation is thrown as a CDataExchange pointer, which is caught here as FALSE.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange*) {
        return FALSE;  // a validation failed; its prompt was shown
    }
    return TRUE;
}

// Uses the message recorded by the innermost MessageScope on this thread; outside any scope, it
// returns 0.
LRESULT CWnd::Default() {
    const CurrentMessage& m = t_current;
    if (!m.hwnd) return 0;
    return ::DefDlgProcW(m.hwnd, m.message, m.wParam, m.lParam);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
void CWnd::SetText(const char16_t* text) { ::SetWindowTextW(m_hWnd, text); }
void CWnd::SetText(const char* text) { ::SetWindowTextA(m_hWnd, text); }

void CWnd::GetText(CStringW& text) const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    // One extra character for the terminator. ReleaseBuffer takes the count actually copied,
    // because the text can change between the two calls.
    char16_t* buffer = text.GetBufferSetLength(n + 1);
    int got = ::GetWindowTextW(m_hWnd, buffer, n + 1);
    text.ReleaseBuffer(got);
}

void CWnd::GetText(CStringA& text) const {
    CStringW wide;
    GetText(wide);
    text = CStringA(wide.GetString());
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

namespace platform::mfc {

// Returns the window itself while its root window is enabled. Otherwise it uses the window the
// platform reports as holding it, falling back to the window itself.
HWND OwnerInFront(HWND window) {
    if (!window || IsWindowEnabled(GetAncestor(window, GA_ROOT))) return window;
    HWND holder = platform::WindowHolding(window);
    return holder ? holder : window;
}

HWND InFrontOfMain(HWND main) {
    const HWND front = GetLastActivePopup(main);
    // None it owns is active: a dialog held by its own work is in front all the same.
    return front == main ? OwnerInFront(main) : front;
}

}  // namespace platform::mfc

int CWnd::ShowMessageBox(const char16_t* text, const char16_t* caption, UINT type) {
    // A null caption shows the application name.
    std::u16string title = caption ? std::u16string(caption) : platform::ApplicationName();
    return ::MessageBoxW(platform::mfc::OwnerInFront(m_hWnd), text, title.c_str(), type);
}

int CWnd::ShowMessageBox(const char* text, const char* caption, UINT type) {
    // Narrow text and captions are read as UTF-8; a null text shows as empty.
    std::u16string t = platform::Utf8ToUtf16(text ? text : "");
    std::u16string c = caption ? platform::Utf8ToUtf16(caption) : platform::ApplicationName();
    return ::MessageBoxW(platform::mfc::OwnerInFront(m_hWnd), t.c_str(), c.c_str(), type);
}

// Returns FALSE without a handle. The handle map is not changed here.
BOOL CWnd::DestroyWindow() {
    HWND h = m_hWnd;
    return h ? ::DestroyWindow(h) : FALSE;
}

// Pairs BeginPaint with EndPaint over the object's lifetime.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
