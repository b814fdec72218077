// Short makers of the dialog-template items that the database pages and
// their dialogs are laid out with (positions in dialog units).
#pragma once

#include <string>
#include <vector>

#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

// The code page 932 form of a UTF-8 string table ended by "", made once per
// table: the items of a combo box.
const std::vector<std::string>* Cp932Items(const char* const* utf8Table);
// The code page 932 form of a UTF-8 text.
std::string Cp932(const char* utf8);

namespace page_items {

using platform::DialogItem;

constexpr WORD kNoId = 0xFFFF;
constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

inline DialogItem Label(const char* text, short x, short y, short cx, short cy = 8, WORD id = kNoId) {
    return {"STATIC", text, id, SS_LEFT, x, y, cx, cy};
}
inline DialogItem Group(const char* text, short x, short y, short cx, short cy) {
    return {"BUTTON", text, kNoId, BS_GROUPBOX, x, y, cx, cy};
}
inline DialogItem Button(const char* text, WORD id, short x, short y, short cx = 40, short cy = 14) {
    return {"BUTTON", text, id, WS_TABSTOP | BS_PUSHBUTTON, x, y, cx, cy};
}
inline DialogItem DefButton(const char* text, WORD id, short x, short y, short cx = 50, short cy = 14) {
    return {"BUTTON", text, id, WS_TABSTOP | BS_DEFPUSHBUTTON, x, y, cx, cy};
}
inline DialogItem Check(const char* text, WORD id, short x, short y, short cx, short cy = 10) {
    return {"BUTTON", text, id, WS_TABSTOP | BS_AUTOCHECKBOX, x, y, cx, cy};
}
inline DialogItem Edit(WORD id, short x, short y, short cx, short cy = 12) {
    return {"EDIT", "", id, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, x, y, cx, cy};
}
// The up-down of the edit just before it, placed inside the edit's right edge.
inline DialogItem Spin(WORD id, short x, short y, short cy = 12) {
    return {UPDOWN_CLASSA, "", id, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, x, y, 10, cy};
}
inline DialogItem Combo(WORD id, short x, short y, short cx, short cy = 100) {
    return {"COMBOBOX", "", id, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, x, y, cx, cy};
}
inline DialogItem List(WORD id, short x, short y, short cx, short cy, bool extended) {
    return {"LISTBOX", "", id, kListStyle | (extended ? LBS_EXTENDEDSEL : 0), x, y, cx, cy};
}
inline DialogItem Picture(WORD id, short x, short y, short cx, short cy) {
    return {"STATIC", "", id, SS_BITMAP, x, y, cx, cy};
}
// The hidden place of the framework's drawing area.
inline DialogItem DrawArea(short cx, short cy) { return {"STATIC", "", 1006, SS_BITMAP, 0, 0, cx, cy}; }

// The database pages' frame: their size, and the entry list with "新規",
// "クリア" and "データ数" under it, first in tab order.
constexpr short kPageWidth = 321, kPageHeight = 251;
constexpr short kFieldX = 122;  // where a page's own fields start
platform::DialogTemplate PageTemplate(WORD id, const char* caption, WORD listId);
// A sheet page's template of the given size, its items to come.
platform::DialogTemplate BlankPageTemplate(WORD id, const char* caption, short cx, short cy);
// A modal dialog's template of the given size, its items to come.
platform::DialogTemplate ModalTemplate(WORD id, const char* caption, short cx, short cy);
// "名称" and its edit (1002) at the top of a page's fields.
void AddNameItems(platform::DialogTemplate& t);
// The same with "ファイル名と同じ" (14390) under it, then "パス", the path
// edit and "参照".
void AddNamedFileItems(platform::DialogTemplate& t, WORD pathId, WORD browseId);
// An int edit with its spin button and a label before it.
void AddNumber(platform::DialogTemplate& t, const char* label, WORD edit, WORD spin, short x, short y,
               short labelWidth, short editWidth = 36);

}  // namespace page_items
