#pragma once
// What the list view's files share: the control's state and the reads and writes each file's
// concern offers the others. list_view.cpp holds the items, the columns and the messages;
// list_view_selection.cpp the item states and what the mouse and the keys do to them;
// list_view_scroll.cpp the positions in view and the scroll bars; list_view_paint.cpp the painting.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../core/window.h"
#include "commctrl.h"
#include "item_texts.h"
#include "scroll_bar.h"

namespace platform::ui::list_view {

struct Column {
    std::u16string text;
    int width = 60;
    int format = LVCFMT_LEFT;
};

constexpr int kNoImage = I_IMAGENONE;  // a sub-item shows no image unless given one

struct Item {
    ItemTexts texts;                    // by sub-item
    std::vector<int> subImages;         // by sub-item (index 0 unused: the item's own image)
    LPARAM data = 0;
    UINT state = 0;
    int image = 0;
};

struct ListData : ControlData {
    std::vector<Column> columns;    // by column index, which is the sub-item index
    std::vector<int> order;         // display position -> column index
    std::vector<Item> items;        // not used with owner data
    int ownerCount = 0;             // owner data: the count
    std::set<int> ownerSelected;    // owner data: the selected rows
    int ownerFocused = -1;
    int anchor = -1;  // where a Shift+click's range starts
    DWORD extended = 0;
    int top = 0;
    int left = 0;  // pixels the columns are scrolled sideways
    ScrollBar rowsBar{true};
    ScrollBar sideBar{false};
    bool focused = false;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    HWND header = nullptr;
    int pressedColumn = -1;  // a header pressed with drag-and-drop on, decided on release
    int pressX = 0;
    bool dragging = false;
    std::shared_ptr<Font> measuredFont;  // the font textHeight was measured in
    int textHeight = 0;
};

// ---- Items and columns (list_view.cpp) --------------------------------------------------------------

ListData* Data(HWND hwnd);
bool OwnerData(HWND hwnd);
int Count(HWND hwnd);
LRESULT Notify(HWND hwnd, NMHDR& header, UINT code);
LPARAM DataOf(HWND hwnd, int index);
// What the parent answers for a cell (owner data, text or image callbacks).
NMLVDISPINFOW AskParent(HWND hwnd, int index, int sub, UINT mask, char16_t* buffer, int size);
std::u16string TextFrom(const NMLVDISPINFOW& info);
std::u16string TextOf(HWND hwnd, int index, int sub);
int ImageOf(HWND hwnd, int index, int sub);
// Sub-items show images only with LVS_EX_SUBITEMIMAGES; the first column always has room for one
// when there is a small image list.
bool ShowsImages(HWND hwnd, int sub);
SIZE SmallImageSize(HWND hwnd);
int RowHeight(HWND hwnd);
int HeaderHeight(HWND hwnd);
int ColumnLeft(const ListData* d, int column);
// The hidden header window takes the client width.
void LayoutHeader(HWND hwnd);

// ---- Selection and focus (list_view_selection.cpp) --------------------------------------------------

// An item's state from the list's data at hand: the walks over every item read it this way, so
// that a long list costs no window look-up per item.
UINT StateIn(const ListData& d, bool ownerData, int index);
int CountIn(const ListData& d, bool ownerData);
UINT StateOf(HWND hwnd, int index);
// Changes the states under `mask`, with LVN_ITEMCHANGED for every item that changes. A single
// selection list clears the other selected item first; one focused item at most.
void SetState(HWND hwnd, int index, UINT state, UINT mask);
// A state set by a program (LVM_SETITEMSTATE, LVM_SETITEMW): a row given both the selection and
// the focus becomes the anchor, as a click on it would make it.
void SetStateByCode(HWND hwnd, int index, UINT state, UINT mask);
// The anchor follows its row when rows come, go or are sorted (`moved`: each row's old index by
// its new one).
void AnchorInserted(ListData& d, int at);
void AnchorDeleted(ListData& d, int at);
void AnchorSorted(ListData& d, const std::vector<int>& moved);
int NextItem(HWND hwnd, int start, UINT flags);
// A press on `row` (-1: on no item, which clears the selection) with the keys the mouse message
// reports held.
void SelectByMouse(HWND hwnd, int row, WPARAM keys, bool right);
// Moves the selection or the focus for Space, an arrow, Home or End.
void SelectByKey(HWND hwnd, WPARAM key);

// ---- Scrolling (list_view_scroll.cpp) ----------------------------------------------------------------

struct ListArea {
    bool vertical = false, horizontal = false;
    RECT rowsBar{}, sideBar{}, corner{};
    int fullRows = 1;      // rows wholly in view
    int viewWidth = 0;     // pixels of the columns in view
    int contentWidth = 0;  // pixels of all the columns
};

// Where the bars go and what is in view, from the room inside the edge; the bars' rectangles are
// in client coordinates, outside the client area.
ListArea AreaOf(HWND hwnd);
// Keeps both positions within what the content allows now: rows or columns may have gone.
void KeepInRange(HWND hwnd, const ListArea& a);
// The rows, the columns, the size or the font changed: the bars the content needs now show or
// go (the client area changes with them) and both positions keep within the content.
void FitBars(HWND hwnd);
// A row came: as FitBars, but cheaply once the vertical bar shows (more rows never take a bar
// away), since a list is filled a row at a time.
void RowAdded(HWND hwnd);
// The columns changed (added, taken away, resized): the sideways position keeps within them at
// once, so a list that loses its columns and gets new ones shows the new ones from their start.
void ColumnsChanged(HWND hwnd);
// Scrolls the fewest rows that bring row `index` wholly into view.
void EnsureVisible(HWND hwnd, int index);
// WM_VSCROLL, WM_HSCROLL and WM_MOUSEWHEEL.
void ScrollRows(HWND hwnd, WPARAM request);
void ScrollSideways(HWND hwnd, WPARAM request);
void ScrollByWheel(HWND hwnd, WPARAM wParam);
// A left press on a bar shown (`p` in client coordinates): true when one took it.
bool PressBar(HWND hwnd, POINT p);
// The pointer moved or the button went up while a bar holds the press: true when one did.
bool MoveOnBar(HWND hwnd, POINT p);
bool ReleaseBar(HWND hwnd);
// Paints the bars shown with `cr` in client coordinates, unclipped by the client area.
void PaintBars(HWND hwnd, cairo_t* cr, const ListArea& a);

// ---- Painting (list_view_paint.cpp) ------------------------------------------------------------------

constexpr int kEdge = 2;  // the sunken edge's width

// Whether the list has a sunken edge, drawn outside its client area.
bool HasEdge(HWND hwnd);
void Paint(HWND hwnd);

}  // namespace platform::ui::list_view
