// Building the templates of the command dialogs in code: a template with its
// caption and size, and the items placed on it in dialog units.
#pragma once

#include "platform/win/dialog.h"

namespace cmd_layout {

constexpr WORD kLabelId = 0xFFFF;

class Layout {
public:
    Layout(WORD id, const char* caption, short cx, short cy);

    void Label(const char* text, int x, int y, int cx, int cy = 10);
    // A static text the dialog changes.
    void Static(WORD id, const char* text, int x, int y, int cx, int cy = 10);
    // A numeric edit with its up-down button inside its right edge.
    void Number(WORD edit, WORD spin, int x, int y, int cx = 36);
    // "＋分身値×" and its numeric edit, 80 wide from x.
    void Clone(WORD edit, WORD spin, int x, int y);
    void Combo(WORD id, int x, int y, int cx);
    void Check(WORD id, const char* text, int x, int y, int cx, int cy = 10);
    void Button(WORD id, const char* text, int x, int y, int cx, int cy = 14);
    void Group(const char* text, int x, int y, int cx, int cy);
    void Edit(WORD id, int x, int y, int cx, int cy, DWORD style = 0);
    void List(WORD id, int x, int y, int cx, int cy);
    void Picture(WORD id, int x, int y, int cx, int cy);
    // The decoration in the top-left corner.
    void Decoration(WORD id);
    // OK and cancel side by side, centred; OK the default button unless
    // plainOk.
    void OkCancel(int y, bool plainOk = false);
    void Register() const;

    platform::DialogTemplate t;
};

}  // namespace cmd_layout
