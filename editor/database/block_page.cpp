#include "editor/database/block_page.h"

#include <mutex>

#include "editor/database/definition_page_items.h"
#include "editor/database/record_page_items.h"
#include "editor/model/cond_text.h"
#include "game/records/option_vocabularies.h"

namespace {

constexpr int kCondListInstance = 16;
constexpr int kObjectBlock = 0;

const BlockActionRow kActions[] = {
    {0, 0, 0},     // なし
    {1, 20, 7},    // ジャンプ X=高さ(hbl)
    {0, 0, 0},     // ジャンプ禁止
    {0, 500, 200}, // 移動速度変更 X=％
    {1, 200, 30},  // 左移動 X=移動速度
    {1, 200, 30},  // 右移動 X=移動速度
};

}  // namespace

const BlockActionRow& BlockActionOf(int action) {
    constexpr int n = static_cast<int>(sizeof kActions / sizeof kActions[0]);
    return kActions[action >= 0 && action < n ? action : 0];
}

void RegisterBlockPageTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cBlockPage;
        platform::DialogTemplate t = RecordPageTemplate(P::kDialog, "1", 351, 401, 4, 383);
        AddInheritGroup(t);
        AddNameAndConditions(t, "ブロック名", 36);
        t.items.push_back(Group("表示", 4, 170, 343, 84));
        AddGraphicRow(t, 1026, 182);
        t.items.push_back(Picture(P::kPreview, 314, 180, 24, 24));
        t.items.push_back(InheritCheck(1027, 198));
        t.items.push_back(Check("キャラより手前に表示", P::kFront, 52, 198, 120));
        t.items.push_back(InheritCheck(1028, 214));
        t.items.push_back(Label("透明", 52, 215, 40));
        t.items.push_back(Combo(P::kTransparent, 100, 213, 40));
        AddMarkRow(t, 1029, 232);
        t.items.push_back(Group("当たり判定・アクション等", 4, 258, 343, 118));
        t.items.push_back(InheritCheck(1030, 272));
        t.items.push_back(Label("ブロックタイプ", 52, 273, 58));
        t.items.push_back(Combo(P::kBlockType, 112, 271, 120));
        t.items.push_back(InheritCheck(1031, 290));
        t.items.push_back(Label("無効勢力", 52, 291, 58));
        t.items.push_back(Combo(P::kForce, 112, 289, 50));
        t.items.push_back(InheritCheck(1032, 308));
        t.items.push_back(Label("アクション", 52, 309, 58));
        t.items.push_back(Combo(P::kAction, 112, 307, 116));
        t.items.push_back(Label("X = ", 232, 309, 16));
        t.items.push_back(Edit(P::kActionX, 250, 307, 30));
        t.items.push_back(Spin(P::kActionSpin, 280, 307));
        t.items.push_back(InheritCheck(1033, 326));
        t.items.push_back(Label("取得アイテム", 52, 327, 58));
        t.items.push_back(Combo(P::kItemPalette, 112, 325, 76));
        t.items.push_back(Label("の", 192, 327, 10));
        t.items.push_back(Combo(P::kItemEntry, 204, 325, 136, 160));
        t.items.push_back(InheritCheck(1034, 344));
        t.items.push_back(
            Check("ブロック召喚を無効化（ブロック召喚による変更を許可しない）", P::kNoSummon, 52, 344, 290));
        t.items.push_back(Picture(P::kPreview2, 314, 378, 24, 24));
        platform::RegisterDialogTemplate(t);
    });
}

cBlockPage::cBlockPage(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdBlock>* sheet)
    : cDefinitionPage(dialogId, parent, group, sheet, kCondListInstance, kCondSheetBlock, kObjectBlock, kPreview,
                      kPreview2) {
    RegisterBlockPageTemplate();
    DialogClass<cBlockPage>::Attach(this);
    cEdBlock& w = work;
    const bool placed = Mode() == 0 || Mode() == 1;
    SizeCtrls(combos, 5);
    combos[0].SetParam(kTransparent, reinterpret_cast<char*>(&w.m_cTransparent), &Cp932Table(options::kSwitchA.data()),
                       0);
    combos[1].SetParam(kBlockType, reinterpret_cast<char*>(&w.m_cBlockType), &Cp932Table(options::kBlockType.data()),
                       0);
    // "なし" stands for 255, "0" .. "7" for the forces.
    combos[2].SetParam(kForce, reinterpret_cast<char*>(&w.m_cIgnoreForce), &Cp932Table(options::kForce.data()), -1);
    combos[3].SetParam(kAction, reinterpret_cast<char*>(&w.m_cAction), &Cp932Table(options::kBlockAction.data()), 0);
    combos[4].SetParam(kItemPalette, reinterpret_cast<char*>(&w.m_cItemPalette),
                       &Cp932Table((placed ? options::kItemPaletteAny : options::kItemPaletteCommon).data()), 0);
    cCtrlCombo<short>::SetParam(itemParam_, kItemEntry, &w.m_nItemNo, &itemNames, 1);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kFront, reinterpret_cast<char*>(&w.m_cFront));
    checks[1].SetParam(kNoSummon, reinterpret_cast<char*>(&w.m_cNoSummon));
    SizeCtrls(actionX, 1);
    actionX[0].SetParam(kActionX, &w.m_nActionX, -999, 999, kActionSpin, 1);
    actionX[0].ctrl.keepOutside = true;
    cDefinitionPage<cEdItem>::MakePaletteNames(itemNames, w.m_cItemPalette);

    AddGroup(1024, 0, {kName});
    AddGroup(1025, 1, {1044, 1041, 1042, 1043, kCondType, kCondOnce});
    AddGroup(1026, 2, {cGraphicFields::kSource, cGraphicFields::kNumber, cGraphicFields::kChooser,
                       cGraphicFields::kFrame});
    AddGroup(1027, 3, {kFront});
    AddGroup(1028, 4, {kTransparent});
    AddGroup(1029, 5, {cGraphicFields::kMarkMode, cGraphicFields::kMarkNo, cGraphicFields::kMarkChooser});
    AddGroup(1030, 6, {kBlockType});
    AddGroup(1031, 7, {kForce});
    AddGroup(1032, 8, {kAction, kActionX});
    AddGroup(1033, 9, {kItemPalette, kItemEntry});
    AddGroup(1034, 10, {kNoSummon});
    BindInheritChecks(work.m_bbInherit);

    React(cCtrl::kCombo, kAction, [this] { OnActionChanged(); });
    React(cCtrl::kCombo, kItemPalette, [this] { OnItemPaletteChanged(); });
    React(cCtrl::kCombo, kItemEntry, nullptr);
}

cBlockPage::~cBlockPage() { DialogClass<cBlockPage>::Detach(this); }

void cBlockPage::AttachControls() {
    cDefinitionPage::AttachControls();
    AddCtrls(combos);
    AddCtrl(itemCombo, itemParam_);
    AddCtrls(checks);
    AddCtrls(actionX);
}

void cBlockPage::OnRecordLoaded() {
    cDefinitionPage::OnRecordLoaded();
    cDefinitionPage<cEdItem>::MakePaletteNames(itemNames, work.m_cItemPalette);
    if (itemCombo.hWnd) itemCombo.SetItems(&itemNames);
}

void cBlockPage::SyncRanges() {
    cDefinitionPage::SyncRanges();
    const BlockActionRow& row = BlockActionOf(work.m_cAction);
    actionX[0].ctrl.SetRange(row.minimum, row.maximum);
}

void cBlockPage::AfterStep() {
    lastAction = -1;
    cDefinitionPage::AfterStep();
}

void cBlockPage::OnActionChanged() {
    auto& combo = combos[3].ctrl;
    const int action = combo.GetValue();
    const int entry = Sheet() ? Sheet()->Entry() : 0;
    const BlockActionRow& row = BlockActionOf(action);
    auto& x = actionX[0].ctrl;
    if (combo.hWnd && IsWindowEnabled(combo.hWnd)) {
        x.SetRange(row.minimum, row.maximum);
        x.DataToCtrl();
        x.Enable(row.minimum != 0 || row.maximum != 0);
        // Only a change by hand on this entry resets X.
        if (lastAction != -1 && lastAction != action && lastActionEntry == entry) x.SetValue(row.initial);
    }
    // Seen while inherited too, so that unchecking the group keeps X.
    lastAction = action;
    lastActionEntry = entry;
}

void cBlockPage::OnItemPaletteChanged() {
    auto& combo = combos[4].ctrl;
    if (!combo.hWnd || !IsWindowEnabled(combo.hWnd)) return;
    const int palette = combo.GetValue();
    if (palette != 1 && palette != 2) {
        itemCombo.Enable(0);
        return;
    }
    itemCombo.Enable(1);
    cDefinitionPage<cEdItem>::MakePaletteNames(itemNames, palette);
    itemCombo.SetItems(&itemNames);
}
