// Building blocks of the command dialogs' templates: labels, numeric edits
// with their up-down item, combo boxes, check boxes, the OK and cancel pair
// and the dialog frame, all in dialog units.
#pragma once

#include <vector>

#include "platform/win/dialog.h"

namespace cmd_template {

using Items = std::vector<platform::DialogItem>;

constexpr WORD kStaticId = 0xFFFF;
constexpr WORD kDecorationId = 1075;

// The modal frame with caption and system menu.
platform::DialogTemplate Frame(WORD id, const char* caption, short cx, short cy);
// The bitmap static in the top-left corner every command dialog has.
void Decoration(Items& items);
void Label(Items& items, const char* text, short x, short y, short cx, short cy = 10);
// A right-aligned numeric edit of the width and its up-down item.
void Number(Items& items, WORD edit, WORD spin, short x, short y, short cx = 36);
// A drop-down list; with a label, the label first and the list after it.
void Combo(Items& items, WORD id, short x, short y, short cx);
void Combo(Items& items, const char* label, WORD id, short x, short y, short labelWidth, short cx);
void Check(Items& items, const char* text, WORD id, short x, short y, short cx, short cy = 10);
void Button(Items& items, const char* text, WORD id, short x, short y, short cx, short cy = 14);
// A read-only edit (a slider's buddy).
void ReadOnly(Items& items, WORD id, short x, short y, short cx);
// "OK" and "ｷｬﾝｾﾙ" centred on the width.
void OkCancel(Items& items, short width, short y);

}  // namespace cmd_template
