/*
 * Builds in-memory dialog templates for the command dialogs. A Layout starts as a modal popup
 * template with the given caption and size. Each placement method appends one item with its window
 * class, id, style and position in dialog units. Register hands the finished template to the
 * platform registry. Items keep the order they are added in, which is also the dialog's tab order.
 */
#include "editor/flow/command_layout.h"

#include "editor/dialogs/ed_dialog.h"
#include "platform/win/common_controls.h"

namespace cmd_layout {

namespace {

// Narrows to the template's 16-bit coordinates; values outside the short range are not checked.
short S(int v) { return static_cast<short>(v); }

}  // namespace

Layout::Layout(WORD id, const char* caption, short cx, short cy) {
    t.id = id;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
}

void Layout::Label(const char* text, int x, int y, int cx, int cy) {
    // Every label shares kLabelId, so labels cannot be told apart by id.
    t.items.push_back({"STATIC", text, kLabelId, 0, S(x), S(y), S(cx), S(cy)});
}

void Layout::Static(WORD id, const char* text, int x, int y, int cx, int cy) {
    t.items.push_back({"STATIC", text, id, 0, S(x), S(y), S(cx), S(cy)});
}

// UDS_AUTOBUDDY takes the item just before the spin as its buddy, so the edit and the spin must
// stay adjacent in the list. UDS_ALIGNRIGHT then moves the spin inside the edit's right edge.
void Layout::Number(WORD edit, WORD spin, int x, int y, int cx) {
    t.items.push_back({"EDIT", "", edit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, S(x), S(y), S(cx), 12});
    t.items.push_back(
        {UPDOWN_CLASSA, "", spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, S(x + cx), S(y), 10, 12});
}

// The label is lowered 2 units to line up with the edit's text. The width adds up as 44 for the
// label, 26 for the edit and 10 for its spin: 80 from x.
void Layout::Clone(WORD edit, WORD spin, int x, int y) {
    Label("＋分身値×", x, y + 2, 44);
    Number(edit, spin, x + 44, y, 26);
}

void Layout::Combo(WORD id, int x, int y, int cx) {
    // 14 is the height of the closed box; CBS_DROPDOWNLIST allows choosing only from the list.
    t.items.push_back({"COMBOBOX", "", id, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, S(x), S(y), S(cx), 14});
}

void Layout::Check(WORD id, const char* text, int x, int y, int cx, int cy) {
    t.items.push_back({"BUTTON", text, id, WS_TABSTOP | BS_AUTOCHECKBOX, S(x), S(y), S(cx), S(cy)});
}

void Layout::Button(WORD id, const char* text, int x, int y, int cx, int cy) {
    t.items.push_back({"BUTTON", text, id, WS_TABSTOP | BS_PUSHBUTTON, S(x), S(y), S(cx), S(cy)});
}

void Layout::Group(const char* text, int x, int y, int cx, int cy) {
    t.items.push_back({"BUTTON", text, kLabelId, BS_GROUPBOX, S(x), S(y), S(cx), S(cy)});
}

void Layout::Edit(WORD id, int x, int y, int cx, int cy, DWORD style) {
    t.items.push_back({"EDIT", "", id, WS_TABSTOP | WS_BORDER | style, S(x), S(y), S(cx), S(cy)});
}

void Layout::List(WORD id, int x, int y, int cx, int cy) {
    t.items.push_back({"LISTBOX", "", id,
                       WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL, S(x),
                       S(y), S(cx), S(cy)});
}

void Layout::Picture(WORD id, int x, int y, int cx, int cy) {
    t.items.push_back({"STATIC", "", id, SS_BITMAP, S(x), S(y), S(cx), S(cy)});
}

// A fixed 20 by 20 icon placed at (7, 7).
void Layout::Decoration(WORD id) { t.items.push_back({"STATIC", "", id, SS_ICON, 7, 7, 20, 20}); }

// Two 50-wide buttons 10 apart span 110 units, so x starts 55 left of centre. For example, a
// 200-wide dialog puts OK at 45 and cancel at 105.
void Layout::OkCancel(int y, bool plainOk) {
    int x = t.cx / 2 - 55;
    t.items.push_back({"BUTTON", "OK", kIdEdOk, WS_TABSTOP | (plainOk ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON), S(x), S(y),
                       50, 14});
    t.items.push_back({"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, S(x + 60), S(y), 50, 14});
}

void Layout::Register() const { platform::RegisterDialogTemplate(t); }

}  // namespace cmd_layout
