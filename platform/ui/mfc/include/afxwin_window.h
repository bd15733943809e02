#pragma once
// CMenu and the module state (AFX_MANAGE_STATE). Included by afxwin.h; not meant alone.
//
// Module state: every module (the program, each shared library that includes this header) has
// its own AFX_MODULE_STATE, reached through AfxGetStaticModuleState() from code of that module.
// The program's is the default; AFX_MANAGE_STATE(AfxGetStaticModuleState()) makes a library's
// state current for the rest of the scope on this thread, so AfxGetApp, AfxGetAppName and
// AfxGetModuleState answer for that library (its own CWinApp, its own name) until the scope ends.
// A CWinApp belongs to the module whose static data holds it (else to the program). A module's
// application name is its CWinApp's name, else the module's file name without folder, "lib"
// prefix and extension (the program's: platform::ApplicationName()).

#include <string>
#include <string_view>

class CWinApp;

struct PLATFORM_API AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    // The application name in both text widths; m_lpszCurrentAppName is the build's one.
    const char16_t* m_lpszCurrentAppNameW = u"";
    const char* m_lpszCurrentAppNameA = "";

    AFX_MODULE_STATE() = default;
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;
    void SetAppName(std::u16string_view name);

private:
    std::u16string m_appNameW;
    std::string m_appNameA;
};
#ifdef UNICODE
#define m_lpszCurrentAppName m_lpszCurrentAppNameW
#else
#define m_lpszCurrentAppName m_lpszCurrentAppNameA
#endif

// The state current on this thread (the program's when no AFX_MANAGE_STATE scope is open).
PLATFORM_API AFX_MODULE_STATE* AfxGetModuleState();
// The program's state.
PLATFORM_API AFX_MODULE_STATE* AfxGetAppModuleState();
// The state of the module that holds `addressInModule` (the program's for addresses outside
// every module); made on first use and kept for the process's life.
PLATFORM_API AFX_MODULE_STATE* AfxModuleStateOf(const void* addressInModule);

// Hidden, so that each module has its own copy and so its own state.
__attribute__((visibility("hidden"))) inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
    static AFX_MODULE_STATE* const state = AfxModuleStateOf(reinterpret_cast<const void*>(&AfxGetStaticModuleState));
    return state;
}

// Makes a module state current for its lifetime on this thread.
class PLATFORM_API AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE();
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevModuleState;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE _afxManagedState(p);

PLATFORM_API const char16_t* AfxGetAppNameW();
PLATFORM_API const char* AfxGetAppNameA();
#ifdef UNICODE
#define AfxGetAppName AfxGetAppNameW
#else
#define AfxGetAppName AfxGetAppNameA
#endif

// ---- Menus ------------------------------------------------------------------------------------------
// Owns the menu it made or was attached to (the destructor destroys it). FromHandle gives a
// wrapper that does not own the menu, kept for the calling thread's life, as MFC keeps its
// temporary objects.
class PLATFORM_API CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    // The platform's headers make these names A/W macros: both spellings take both widths.
    BOOL AppendMenuW(UINT flags, UINT_PTR id = 0, const char16_t* text = nullptr) { return ::AppendMenuW(m_hMenu, flags, id, text); }
    BOOL AppendMenuW(UINT flags, UINT_PTR id, const char* text) { return ::AppendMenuA(m_hMenu, flags, id, text); }
    BOOL AppendMenuA(UINT flags, UINT_PTR id = 0, const char16_t* text = nullptr) { return ::AppendMenuW(m_hMenu, flags, id, text); }
    BOOL AppendMenuA(UINT flags, UINT_PTR id, const char* text) { return ::AppendMenuA(m_hMenu, flags, id, text); }
    BOOL InsertMenuW(UINT position, UINT flags, UINT_PTR id = 0, const char16_t* text = nullptr) {
        return ::InsertMenuW(m_hMenu, position, flags, id, text);
    }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
    BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
    UINT EnableMenuItem(UINT item, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable)); }
    UINT CheckMenuItem(UINT item, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check)); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    int GetMenuStringW(UINT item, CStringW& text, UINT flags) const;
    int GetMenuStringW(UINT item, CStringA& text, UINT flags) const;
    int GetMenuStringA(UINT item, CStringW& text, UINT flags) const { return GetMenuStringW(item, text, flags); }
    int GetMenuStringA(UINT item, CStringA& text, UINT flags) const { return GetMenuStringW(item, text, flags); }
    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
};
