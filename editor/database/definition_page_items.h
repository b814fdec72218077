// Template items that the block page and the item's first page share: the
// inheritance combos, the name and appearance-condition groups, the graphic
// and mark rows and the "継承→" boxes.
#pragma once

#include "editor/database/page_items.h"

namespace page_items {

// "継承→" (or another text) at the left edge of a group's row.
DialogItem InheritCheck(WORD id, short y, const char* text = "継承→");
// The group "継承": "継承パレット" 1268 and "継承データ" 1269.
void AddInheritGroup(platform::DialogTemplate& t);
// The groups "基本" (name 1002) and "出現" (conditions 1044 with its buttons,
// 1255, 1051) from y on; 130 units high.
void AddNameAndConditions(platform::DialogTemplate& t, const char* nameLabel, short y);
// Graphic source, number, "一覧" and frame at y after the check box.
void AddGraphicRow(platform::DialogTemplate& t, WORD check, short y);
// Mark mode, number and "一覧" at y after the check box.
void AddMarkRow(platform::DialogTemplate& t, WORD check, short y);

}  // namespace page_items
