/*
 * Builds the dialog-template items shared by the block page and the item's first page. Each
 * function appends to t.items in a fixed order, using dialog units, with rows placed relative to a
 * given y. Inheritance checks sit at x 8 with width 42, and row contents start at x 52.
 */
#include "editor/database/definition_page_items.h"

namespace page_items {

// "継承→" at the left edge of a group's row.
DialogItem InheritCheck(WORD id, short y, const char* text) { return Check(text, id, 8, y, 42); }

// The group "継承": the palette combo and the entry combo.
void AddInheritGroup(platform::DialogTemplate& t) {
    // Ids 1268 and 1269 are the page's kInheritPalette and kInheritEntry.
    t.items.push_back(Group("継承", 4, 2, 343, 32));
    t.items.push_back(Label("継承パレット", 10, 16, 54));
    t.items.push_back(Combo(1268, 66, 14, 80));
    t.items.push_back(Label("継承データ", 152, 16, 44));
    t.items.push_back(Combo(1269, 198, 14, 142, 160));
}

// The groups "基本" (name) and "出現" (appearance conditions) from y on.
void AddNameAndConditions(platform::DialogTemplate& t, const char* nameLabel, short y) {
    t.items.push_back(Group("基本", 4, y, 343, 26));
    // The check sits at y+11, its label at y+12 and the edit at y+10, so the text lines up across
    // controls of different heights.
    t.items.push_back(InheritCheck(1024, static_cast<short>(y + 11)));
    t.items.push_back(Label(nameLabel, 52, static_cast<short>(y + 12), 40));
    t.items.push_back(Edit(1002, 100, static_cast<short>(y + 10), 120));
    // "出現" starts 30 units down: 26 for "基本" plus a 4-unit gap. With its height of 100, the two
    // groups span the 130 units the header states.
    short g = static_cast<short>(y + 30);
    t.items.push_back(Group("出現", 4, g, 343, 100));
    t.items.push_back(InheritCheck(1025, static_cast<short>(g + 11)));
    t.items.push_back(Label("出現条件", 52, static_cast<short>(g + 12), 40));
    // The list runs from g+10 to g+62. The three buttons beside it step down by 16: g+10, g+26,
    // g+42.
    t.items.push_back(List(1044, 100, static_cast<short>(g + 10), 198, 52, true));
    t.items.push_back(Button("挿入", 1041, 302, static_cast<short>(g + 10), 40));
    t.items.push_back(Button("編集", 1042, 302, static_cast<short>(g + 26), 40));
    t.items.push_back(Button("削除", 1043, 302, static_cast<short>(g + 42), 40));
    // The logic type sits below the list's bottom edge at g+62.
    t.items.push_back(Label("判定タイプ", 52, static_cast<short>(g + 68), 40));
    t.items.push_back(Combo(1255, 100, static_cast<short>(g + 66), 150));
    t.items.push_back(Check("一度条件が成立すると、以後無条件で成立", 1051, 52, static_cast<short>(g + 84), 250));
}

// The graphic row (source, number, chooser, frame) at y after its check box.
void AddGraphicRow(platform::DialogTemplate& t, WORD check, short y) {
    t.items.push_back(InheritCheck(check, y));
    t.items.push_back(Label("グラフィック", 52, static_cast<short>(y + 1), 50));
    // Combos and edits sit one unit above the label line and buttons two units above, to align
    // their text.
    t.items.push_back(Combo(1254, 103, static_cast<short>(y - 1), 52));
    t.items.push_back(Label("の", 158, static_cast<short>(y + 1), 10));
    t.items.push_back(Edit(1036, 168, static_cast<short>(y - 1), 28));
    // Each spin sits at the right edge of its edit: 168+28 gives 196, and 266+28 gives 294.
    t.items.push_back(Spin(1037, 196, static_cast<short>(y - 1)));
    t.items.push_back(Button("一覧", 1446, 210, static_cast<short>(y - 2), 30));
    t.items.push_back(Label("コマ", 246, static_cast<short>(y + 1), 18));
    t.items.push_back(Edit(1038, 266, static_cast<short>(y - 1), 28));
    t.items.push_back(Spin(1039, 294, static_cast<short>(y - 1)));
}

// The mark row (mode, number, chooser) at y after its check box.
void AddMarkRow(platform::DialogTemplate& t, WORD check, short y) {
    t.items.push_back(InheritCheck(check, y));
    t.items.push_back(Label("マーク", 52, static_cast<short>(y + 1), 40));
    t.items.push_back(Combo(1260, 100, static_cast<short>(y - 1), 90));
    t.items.push_back(Edit(11040, 194, static_cast<short>(y - 1), 28));
    t.items.push_back(Spin(1047, 222, static_cast<short>(y - 1)));
    // The mark row's spin sits at 194+28 = 222, and "一覧" follows it at 236.
    t.items.push_back(Button("一覧", 1445, 236, static_cast<short>(y - 2), 30));
}

}  // namespace page_items
