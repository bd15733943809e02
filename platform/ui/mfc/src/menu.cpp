// CMenu over the layer's menus, and the window's system menu.
#include <map>
#include <memory>

#include "afxwin.h"

// A CMenu destroys the menu it still holds; Detach first to keep the menu.
CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    // Per thread, as the handles' users are; the wrappers own nothing.
    struct Temporaries {
        std::map<HMENU, std::unique_ptr<CMenu>> menus;
        // Wrappers are detached at thread exit, so their destructors find no handle and destroy
        // nothing.
        ~Temporaries() {
            for (auto& [handle, wrapper] : menus) wrapper->Detach();
        }
    };
    thread_local Temporaries temporaries;
    // The same handle gives the same wrapper on this thread; entries stay until the thread ends.
    auto& slot = temporaries.menus[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
    // Refuses a null handle, and refuses a wrapper that already holds one.
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() { return m_hMenu ? FALSE : Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return m_hMenu ? FALSE : Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuStringW(UINT item, CStringW& text, UINT flags) const {
    // The first call, with no buffer, gets the length; the second fills n + 1 units, and
    // ReleaseBuffer keeps the count actually copied.
    int n = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
    char16_t* buffer = text.GetBufferSetLength(n + 1);
    int got = ::GetMenuStringW(m_hMenu, item, buffer, n + 1, flags);
    text.ReleaseBuffer(got);
    return got;
}

int CMenu::GetMenuStringW(UINT item, CStringA& text, UINT flags) const {
    CStringW wide;
    GetMenuStringW(item, wide, flags);
    text = CStringA(wide.GetString());
    // Returns the UTF-8 length in bytes, not the wide count.
    return text.GetLength();
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
