/*
 * Builds and registers the dialog templates of the block page and the two item pages. Each page
 * starts from a 351-unit-wide child template and adds the hidden drawing area. It then appends
 * groups and rows from top to bottom using shared row builders. AddStepButtons reads t.cy, so the
 * height must already be set. The public functions use std::call_once, so each template is
 * registered at most once, even when they are called repeatedly or from several threads.
 */
#include "editor/database/record_page_layouts.h"

#include <mutex>

#include "editor/database/page_items.h"

namespace {

using namespace page_items;

// Takes only the height and adds no items, so each Register function adds the drawing area and the
// stepping controls itself.
platform::DialogTemplate RecordPageTemplate(WORD id, const char* caption, short cy) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD | DS_SETFONT;
    t.cx = 351;
    t.cy = cy;
    return t;
}

// "継承→" at the left edge of a group's row.
DialogItem InheritCheck(WORD id, short y, const char* text = "継承→") { return Check(text, id, 10, y, 34); }

// The group "継承": the palette combo and the entry combo.
void AddInheritGroup(platform::DialogTemplate& t) {
    // The inheritance group is 32 units high at the top of a page, which is why the name and
    // condition groups start at y 36 on the block and item pages.
    t.items.push_back(Group("継承", 4, 2, 343, 32));
    t.items.push_back(Label("継承パレット", 10, 16, 46));
    t.items.push_back(Combo(1268, 58, 14, 84));
    t.items.push_back(Label("継承データ", 150, 16, 40));
    // For a drop-down list the height is that of the opened list, so 160 here gives a longer list
    // than Combo's default of 100.
    t.items.push_back(Combo(1269, 192, 14, 148, 160));
}

// The groups "基本" (name) and "出現" (appearance conditions) from y on.
void AddNameAndConditions(platform::DialogTemplate& t, const char* nameLabel, short y) {
    // Rows are offset from y. The name group takes 26 units plus a 4-unit gap, so 出現 starts at
    // y+30 and, being 100 high, ends at y+130. With y 36 that is 166, just above the 表示 group at
    // 170.
    t.items.push_back(Group("基本", 4, y, 343, 26));
    t.items.push_back(InheritCheck(1024, static_cast<short>(y + 11)));
    t.items.push_back(Label(nameLabel, 48, static_cast<short>(y + 12), 40));
    t.items.push_back(Edit(1002, 92, static_cast<short>(y + 10), 120));
    short g = static_cast<short>(y + 30);
    t.items.push_back(Group("出現", 4, g, 343, 100));
    t.items.push_back(InheritCheck(1025, static_cast<short>(g + 11)));
    t.items.push_back(Label("出現条件", 48, static_cast<short>(g + 12), 40));
    t.items.push_back(List(1044, 92, static_cast<short>(g + 10), 206, 52, true));
    t.items.push_back(Button("挿入", 1041, 302, static_cast<short>(g + 10), 40));
    t.items.push_back(Button("編集", 1042, 302, static_cast<short>(g + 26), 40));
    t.items.push_back(Button("削除", 1043, 302, static_cast<short>(g + 42), 40));
    // 判定タイプ sits under the conditions list, which ends at g+62. The three buttons beside the list
    // are spaced 16 apart.
    t.items.push_back(Label("判定タイプ", 48, static_cast<short>(g + 68), 40));
    t.items.push_back(Combo(1255, 92, static_cast<short>(g + 66), 150));
    t.items.push_back(Check("一度条件が成立すると、以後無条件で成立", 1051, 48, static_cast<short>(g + 84), 250));
}

// The graphic row (source, number, chooser, frame) at y after its check box.
void AddGraphicRow(platform::DialogTemplate& t, WORD check, short y) {
    // Labels sit 1 unit below the row's y, and edits, combos and spins sit 1 unit above it, so
    // their text lines up with the check box. Each spin starts where its edit ends: 164+30 gives
    // 194, and 264+28 gives 292.
    t.items.push_back(InheritCheck(check, y));
    t.items.push_back(Label("グラフィック", 48, static_cast<short>(y + 1), 42));
    t.items.push_back(Combo(1254, 92, static_cast<short>(y - 1), 56));
    t.items.push_back(Label("の", 152, static_cast<short>(y + 1), 10));
    t.items.push_back(Edit(1036, 164, static_cast<short>(y - 1), 30));
    t.items.push_back(Spin(1037, 194, static_cast<short>(y - 1)));
    t.items.push_back(Button("一覧", 1446, 208, static_cast<short>(y - 2), 30));
    t.items.push_back(Label("コマ", 244, static_cast<short>(y + 1), 18));
    t.items.push_back(Edit(1038, 264, static_cast<short>(y - 1), 28));
    t.items.push_back(Spin(1039, 292, static_cast<short>(y - 1)));
}

// The mark row (mode, number, chooser) at y after its check box.
void AddMarkRow(platform::DialogTemplate& t, WORD check, short y) {
    t.items.push_back(InheritCheck(check, y));
    t.items.push_back(Label("マーク", 48, static_cast<short>(y + 1), 40));
    t.items.push_back(Combo(1260, 92, static_cast<short>(y - 1), 90));
    t.items.push_back(Edit(11040, 186, static_cast<short>(y - 1), 30));
    // The spin starts at 186+30, the right edge of the number edit.
    t.items.push_back(Spin(1047, 216, static_cast<short>(y - 1)));
    t.items.push_back(Button("一覧", 1445, 230, static_cast<short>(y - 2), 30));
}

// "←", "→" and "No.999" at the bottom of a page.
void AddStepButtons(platform::DialogTemplate& t) {
    // The stepping controls are pinned 18 units above the template's bottom so they follow the
    // page height. On the block page that is 401-18, which is 383.
    short y = static_cast<short>(t.cy - 18);
    t.items.push_back(Button("←", 1021, 4, y, 20));
    t.items.push_back(Button("→", 1022, 28, y, 20));
    t.items.push_back(Label("No.999", 54, static_cast<short>(y + 3), 40, 8, 1023));
}

void RegisterBlockPage() {
    // The block page's check boxes take ids 1024 to 1034 from top to bottom.
    platform::DialogTemplate t = RecordPageTemplate(kIdBlockPage, "1", 401);
    t.items.push_back(DrawArea(1, 1));
    AddInheritGroup(t);
    AddNameAndConditions(t, "ブロック名", 36);
    t.items.push_back(Group("表示", 4, 170, 343, 84));
    AddGraphicRow(t, 1026, 182);
    t.items.push_back(Picture(1070, 314, 180, 24, 24));
    t.items.push_back(InheritCheck(1027, 198));
    t.items.push_back(Check("キャラより手前に表示", 1181, 48, 198, 120));
    t.items.push_back(InheritCheck(1028, 214));
    t.items.push_back(Label("透明", 48, 215, 40));
    t.items.push_back(Combo(1258, 92, 213, 40));
    AddMarkRow(t, 1029, 232);
    // This group ends at 376 (258+118), above the picture at 378 and the step buttons at 383.
    t.items.push_back(Group("当たり判定・アクション等", 4, 258, 343, 118));
    t.items.push_back(InheritCheck(1030, 272));
    t.items.push_back(Label("ブロックタイプ", 48, 273, 50));
    t.items.push_back(Combo(1259, 100, 271, 120));
    t.items.push_back(InheritCheck(1031, 290));
    t.items.push_back(Label("無効勢力", 48, 291, 50));
    t.items.push_back(Combo(1262, 100, 289, 50));
    t.items.push_back(InheritCheck(1032, 308));
    t.items.push_back(Label("アクション", 48, 309, 50));
    t.items.push_back(Combo(1263, 100, 307, 120));
    t.items.push_back(Label("X = ", 226, 309, 16));
    t.items.push_back(Edit(1130, 244, 307, 30));
    t.items.push_back(Spin(1087, 274, 307));
    t.items.push_back(InheritCheck(1033, 326));
    t.items.push_back(Label("取得アイテム", 48, 327, 50));
    t.items.push_back(Combo(1270, 100, 325, 80));
    t.items.push_back(Label("の", 184, 327, 10));
    // Like the entry combo of the inheritance group, this combo gets a 160-unit drop-down.
    t.items.push_back(Combo(12640, 196, 325, 144, 160));
    t.items.push_back(InheritCheck(1034, 344));
    t.items.push_back(Check("ブロック召喚を無効化（ブロック召喚による変更を許可しない）", 1182, 48, 344, 290));
    AddStepButtons(t);
    t.items.push_back(Picture(1060, 314, 378, 24, 24));
    platform::RegisterDialogTemplate(t);
}

void RegisterItemPage1() {
    // Item page 1 uses check ids 1024 to 1032. Its 表示 group ends at 334 (170+164), above the step
    // buttons at 343.
    platform::DialogTemplate t = RecordPageTemplate(kIdItemPage1, "1", 361);
    t.items.push_back(DrawArea(1, 1));
    AddInheritGroup(t);
    AddNameAndConditions(t, "アイテム名", 36);
    t.items.push_back(Group("表示", 4, 170, 343, 164));
    t.items.push_back(InheritCheck(1026, 182));
    // With labelWidth 80 the edit starts at 128 and its spin at 164. The Z row's widths of 44 and
    // 24 give 92 and 116, so the spin ends at 126, left of the note at 132.
    AddNumber(t, "初期位置のズレX(dot)", 1040, 1045, 48, 181, 80);
    t.items.push_back(InheritCheck(1027, 198));
    AddNumber(t, "初期位置のズレY(dot)", 1048, 1049, 48, 197, 80);
    AddGraphicRow(t, 1028, 216);
    t.items.push_back(Picture(1060, 314, 180, 24, 24));
    t.items.push_back(InheritCheck(1029, 234));
    AddNumber(t, "Z座標", 1256, 1257, 48, 233, 44, 24);
    t.items.push_back(Label("※値が大きいほど手前に表示されます", 132, 235, 160));
    t.items.push_back(InheritCheck(1030, 252));
    t.items.push_back(Label("透明", 48, 253, 40));
    t.items.push_back(Combo(1258, 92, 251, 40));
    AddMarkRow(t, 1031, 270);
    t.items.push_back(Check("継承→", 1032, 10, 288, 34));
    AddStepButtons(t);
    t.items.push_back(Picture(1070, 314, 338, 24, 24));
    platform::RegisterDialogTemplate(t);
}

void RegisterItemPage2() {
    // Item page 2 uses check ids 1024 to 1028. Its 効果 group spans 98 to 336 and holds the effects
    // list from 124 to 330.
    platform::DialogTemplate t = RecordPageTemplate(kIdItemPage2, "2", 361);
    t.items.push_back(DrawArea(1, 1));
    t.items.push_back(Group("状態", 4, 2, 343, 28));
    t.items.push_back(InheritCheck(1024, 14));
    t.items.push_back(Label("巨大化", 48, 15, 40));
    t.items.push_back(Combo(1266, 92, 13, 60));
    t.items.push_back(Group("取得", 4, 34, 343, 60));
    t.items.push_back(InheritCheck(1025, 46));
    t.items.push_back(Label("取得タイプ", 48, 47, 40));
    t.items.push_back(Combo(1265, 92, 45, 100));
    t.items.push_back(InheritCheck(1026, 62));
    t.items.push_back(Check("取得時、キャラの頭上にアイテムを表示", 1177, 48, 62, 200));
    t.items.push_back(InheritCheck(1027, 78));
    t.items.push_back(Label("効果音", 48, 79, 40));
    t.items.push_back(Combo(1131, 92, 77, 150, 160));
    t.items.push_back(Group("効果", 4, 98, 343, 238));
    // This box sits above the effects list at 124 rather than to the left of a row, and its text
    // differs from the other boxes.
    t.items.push_back(InheritCheck(1028, 110, "継承↓"));
    t.items.push_back(List(1095, 10, 124, 286, 206, true));
    t.items.push_back(Button("挿入", 1068, 302, 124, 40));
    t.items.push_back(Button("編集", 1070, 302, 140, 40));
    t.items.push_back(Button("削除", 1069, 302, 156, 40));
    AddStepButtons(t);
    t.items.push_back(Picture(1060, 314, 338, 24, 24));
    platform::RegisterDialogTemplate(t);
}

}  // namespace

// Calls after the first do nothing, so the page opener can call this each time.
void RegisterBlockPageTemplate() {
    static std::once_flag once;
    std::call_once(once, RegisterBlockPage);
}

// Both item pages are registered together under one flag.
void RegisterItemPageTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterItemPage1();
        RegisterItemPage2();
    });
}
