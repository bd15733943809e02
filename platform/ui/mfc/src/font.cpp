// GDI object wrappers: CFont over the layer's fonts, and the fonts of windows.
#include <map>
#include <memory>

#include "afxwin.h"

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (!object || m_hObject) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());  // stock objects survive: the layer ignores their deletion
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

BOOL CFont::CreateFontIndirectW(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

CFont* CFont::FromHandle(HFONT font) {
    if (!font) return nullptr;
    // Per thread, as the handles' users are; the wrappers own nothing.
    struct Temporaries {
        std::map<HFONT, std::unique_ptr<CFont>> fonts;
        ~Temporaries() {
            for (auto& [handle, wrapper] : fonts) wrapper->Detach();
        }
    };
    thread_local Temporaries temporaries;
    auto& slot = temporaries.fonts[font];
    if (!slot) {
        slot = std::make_unique<CFont>();
        slot->m_hObject = font;
    }
    return slot.get();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }
