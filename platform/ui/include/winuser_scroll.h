#pragma once
// What the mouse and scroll bars tell a window: the button and key flags of mouse messages and
// the scroll requests of WM_VSCROLL/WM_HSCROLL (the code in the low word of wParam, the thumb's
// position in the high word for SB_THUMBTRACK and SB_THUMBPOSITION).

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
