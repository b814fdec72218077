/*
 * Appends Win32 dialog item descriptors to an Items vector, one helper per control shape, so the
 * command dialogs' templates are built from calls rather than literal tables. Frame gives the
 * template header, and the helpers fill an item list in the order they are called, which in a
 * dialog template is also the tab and z-order of the controls. All positions and sizes are dialog
 * units.
 */
#include "editor/flow/command_template_items.h"

#include "editor/dialogs/ed_dialog.h"
#include "platform/win/common_controls.h"

namespace cmd_template {

namespace {
// Shared by every frame: a modal popup with caption and system menu; DS_SETFONT makes the dialog
// take the template's font, which also fixes the size of a dialog unit.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// CBS_DROPDOWNLIST allows picking only, never typing; WS_VSCROLL lets a long drop list scroll.
constexpr DWORD kComboStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
}  // namespace

platform::DialogTemplate Frame(WORD id, const char* caption, short cx, short cy) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = kDialogStyle;
    t.cx = cx;
    t.cy = cy;
    return t;
}

void Decoration(Items& items) { items.push_back({"STATIC", "", kDecorationId, SS_ICON, 7, 7, 20, 20}); }

void Label(Items& items, const char* text, short x, short y, short cx, short cy) {
    items.push_back({"STATIC", text, kStaticId, 0, x, y, cx, cy});
}

// The up-down is pushed right after its edit because UDS_AUTOBUDDY takes the previous item in
// z-order as its buddy, and UDS_SETBUDDYINT writes its position into that edit. With x 50 and the
// default cx 36, the edit covers 50..86 and the 10-wide spin starts at 86.
void Number(Items& items, WORD edit, WORD spin, short x, short y, short cx) {
    items.push_back({"EDIT", "", edit, kEditStyle, x, y, cx, 13});
    items.push_back({UPDOWN_CLASSA, "", spin, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY,
                     static_cast<short>(x + cx), y, 10, 13});
}

void Combo(Items& items, WORD id, short x, short y, short cx) {
    items.push_back({"COMBOBOX", "", id, kComboStyle, x, y, cx, 14});
}

// The label is moved down 2 units so its 10-high text lines up with the 14-high combo; with x 34
// and labelWidth 40 the combo starts at 74.
void Combo(Items& items, const char* label, WORD id, short x, short y, short labelWidth, short cx) {
    Label(items, label, x, static_cast<short>(y + 2), labelWidth);
    Combo(items, id, static_cast<short>(x + labelWidth), y, cx);
}

void Check(Items& items, const char* text, WORD id, short x, short y, short cx, short cy) {
    items.push_back({"BUTTON", text, id, WS_TABSTOP | BS_AUTOCHECKBOX, x, y, cx, cy});
}

void Button(Items& items, const char* text, WORD id, short x, short y, short cx, short cy) {
    items.push_back({"BUTTON", text, id, WS_TABSTOP | BS_PUSHBUTTON, x, y, cx, cy});
}

void ReadOnly(Items& items, WORD id, short x, short y, short cx) {
    items.push_back({"EDIT", "", id, WS_BORDER | ES_READONLY, x, y, cx, 13});
}

// The pair spans 110 units centred on width / 2 (integer division): width 215 puts OK at 52 and
// cancel at 112, ending at 162.
void OkCancel(Items& items, short width, short y) {
    short x = static_cast<short>(width / 2 - 55);
    items.push_back({"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, x, y, 50, 14});
    items.push_back(
        {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, static_cast<short>(x + 60), y, 50, 14});
}

}  // namespace cmd_template
