// Window classes: registered by name (case-insensitive), plus the predefined control classes.
#include <map>
#include <mutex>

#include "internal.h"
#include "window.h"
#include "wintext.h"

namespace platform::ui {
namespace {

struct Registry {
    std::mutex lock;
    // Both maps and nextAtom are guarded by lock; byAtom maps each atom handed out back to its
    // upper-case key, so FindClass can resolve a name given in atom form.
    std::map<std::u16string, std::shared_ptr<const WindowClass>> byName;  // upper-case keys
    std::map<ATOM, std::u16string> byAtom;
    // Atoms count up from 0xC000, one per successful Add; a failed Add uses none.
    ATOM nextAtom = 0xC000;
};
Registry& TheRegistry() {
    // Allocated with new and never deleted, so the registry stays reachable for as long as the
    // process runs.
    static auto* r = new Registry;
    return *r;
}

// Upper-cases each code unit with ToUpperW, so "button" and "BUTTON" give the same key and name
// the same class.
std::u16string Key(std::u16string_view name) {
    std::u16string k(name);
    for (auto& c : k) c = platform::ToUpperW(c);
    return k;
}

ATOM Add(WindowClass cls) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.lock);
    auto key = Key(cls.name);
    // A name already present in any letter case fails with ERROR_CLASS_ALREADY_EXISTS and returns
    // 0, leaving the stored class untouched.
    if (r.byName.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Kept as a shared pointer to const, so a class found by FindClass stays alive for its holder
    // even after UnregisterClassW erases it.
    r.byName[key] = std::make_shared<const WindowClass>(std::move(cls));
    ATOM atom = r.nextAtom++;
    r.byAtom[atom] = key;
    return atom;
}

void AddBuiltIn(const char16_t* name, WNDPROC proc, HBRUSH background = nullptr) {
    WindowClass c;
    c.name = name;
    c.proc = proc;
    c.style = CS_GLOBALCLASS | CS_DBLCLKS;
    c.background = background;
    Add(std::move(c));
}

}  // namespace

void RegisterBuiltInClasses() {
    // call_once registers the built-ins exactly once, even when several threads make their first
    // FindClass or RegisterClassExW call at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        AddBuiltIn(WC_BUTTONW, ButtonProc);
        AddBuiltIn(WC_STATICW, StaticProc);
        AddBuiltIn(WC_EDITW, EditProc);
        AddBuiltIn(WC_COMBOBOXW, ComboProc);
        AddBuiltIn(WC_LISTBOXW, ListBoxProc);
        AddBuiltIn(WC_DIALOGW, DialogClassProc);
        AddBuiltIn(u"SysListView32", ListViewProc);
        AddBuiltIn(u"msctls_updown32", UpDownProc);
        AddBuiltIn(u"msctls_progress32", ProgressProc);
        AddBuiltIn(u"SysDateTimePick32", DateTimeProc);
        AddBuiltIn(kMenuPopupClass, MenuPopupProc);
    });
}

std::shared_ptr<const WindowClass> FindClass(std::u16string_view name) {
    RegisterBuiltInClasses();
    auto& r = TheRegistry();
    std::lock_guard lock(r.lock);
    std::u16string key;
    const char16_t* p = name.data();
    // A pointer that IS_INTRESOURCE accepts carries an atom rather than text; it is turned back
    // into its key through byAtom, and an atom never handed out gives null.
    if (IS_INTRESOURCE(p)) {
        auto it = r.byAtom.find(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(p)));
        if (it == r.byAtom.end()) return nullptr;
        key = it->second;
    } else {
        key = Key(name);
    }
    auto it = r.byName.find(key);
    return it == r.byName.end() ? nullptr : it->second;
}

}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

ATOM RegisterClassExW(const WNDCLASSEXW* c) {
    if (!c || !c->lpszClassName || !c->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Built-ins go in first, so a program class that reuses a built-in's name fails as a duplicate
    // instead of taking its place.
    RegisterBuiltInClasses();
    WindowClass cls;
    cls.name = c->lpszClassName;
    cls.style = c->style;
    cls.proc = c->lpfnWndProc;
    cls.instance = c->hInstance;
    cls.icon = c->hIcon;
    cls.cursor = c->hCursor;
    cls.background = c->hbrBackground;
    cls.windowExtra = c->cbWndExtra;
    return Add(std::move(cls));
}

ATOM RegisterClassW(const WNDCLASSW* c) {
    if (!c) return 0;
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
                   c->hIcon, c->hCursor, c->hbrBackground, c->lpszMenuName, c->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.lock);
    // A null name is looked up as the empty string; FALSE when no class has that name.
    return r.byName.erase(Key(name ? name : u"")) ? TRUE : FALSE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR name, WNDCLASSEXW* out) {
    auto cls = FindClass(name ? std::u16string_view(name) : std::u16string_view());
    if (!cls || !out) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), cls->style, cls->proc, 0, cls->windowExtra, cls->instance, cls->icon,
                       cls->cursor, cls->background, nullptr, name, nullptr};
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    const auto& name = w->cls->name;
    // Copies at most size - 1 units and always terminates: a class named "Button" with size 4
    // gives "But" and returns 3.
    int n = std::min<int>(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

}  // extern "C"
