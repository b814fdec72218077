/*
 * Builds and runs the third page of the character sheet: abilities, the action condition and what
 * defeating the character gains. The template is registered once, and the constructor binds each
 * control to a field of the working record `work`. OnRecordLoaded refreshes the effect name list
 * from the database on each load. The group number edit follows the "in group" check. The preview
 * is drawn from the working record, not from the controls.
 */
#include "editor/database/chara_page3.h"

#include <mutex>

#include "editor/database/chara_inherit_groups.h"
#include "editor/database/chara_preview.h"
#include "editor/database/record_page_items.h"
#include "editor/dialogs/numbered_names.h"
#include "game/records/database.h"

namespace {

const char* const kHitAreas[] = {"キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲",
                                 "ショット対キャラの当たり判定範囲", "32×32", ""};
const char* const kActionRanges[] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
const char* const kActionConds[] = {"範囲かグループが真なら成立", "一度範囲かグループが真になると、以後無条件で成立",
                                    "範囲とグループが偽なら成立", ""};

// Lets char-typed controls write straight into the record's int8_t fields.
char* Byte(std::int8_t& field) { return reinterpret_cast<char*>(&field); }

}  // namespace

// std::call_once registers the template only once, however many pages are built.
void RegisterCharaPage3Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cCharaPage3;
        platform::DialogTemplate t = RecordPageTemplate(P::kDialog, "3", 401, 381, 7, 361);
        auto& it = t.items;
        auto row = [&](WORD check, short y) { it.push_back(Check("継承→", check, 14, y, 34)); };
        it.push_back(Group("能力", 7, 7, 387, 176));
        row(1024, 22);
        // The EX and money edits are laid out here but are hidden in AttachControls.
        AddNumber(t, "HP", P::kHp, P::kHpSpin, 50, 20, 110, 44);
        it.push_back(Picture(P::kPreview, 340, 20, 22, 22));
        row(1025, 40);
        AddNumber(t, "SP", P::kSp, P::kSpSpin, 50, 38, 110, 44);
        row(1026, 58);
        it.push_back(Label("体当たりの当たり判定範囲", 50, 58, 110));
        it.push_back(Combo(P::kHitArea, 160, 56, 150));
        row(1027, 76);
        AddNumber(t, "体当たりの威力", P::kPower, P::kPowerSpin, 50, 74, 110, 44);
        row(1028, 94);
        AddNumber(t, "体当たりの衝撃(hbl)", P::kImpact, P::kImpactSpin, 50, 92, 110, 30);
        row(1029, 112);
        it.push_back(Label("体当たりのエフェクト", 50, 112, 110));
        it.push_back(Combo(P::kBodyEffect, 160, 110, 120));
        row(1030, 130);
        AddNumber(t, "防御力", P::kDefence, P::kDefenceSpin, 50, 128, 110, 44);
        row(1031, 148);
        AddNumber(t, "衝撃耐性", P::kResist, P::kResistSpin, 50, 146, 110, 30);
        row(1032, 166);
        AddNumber(t, "慣性移動時の止まりやすさ", P::kStopping, P::kStoppingSpin, 50, 164, 110, 30);
        it.push_back(Group("行動条件", 7, 187, 387, 70));
        row(1033, 200);
        it.push_back(Label("範囲", 50, 200, 40));
        it.push_back(Combo(P::kActionRange, 92, 198, 90));
        it.push_back(Label("判定タイプ", 50, 218, 40));
        it.push_back(Combo(P::kActionCond, 92, 216, 200));
        row(1034, 238);
        it.push_back(Check("グループあり", P::kInGroup, 50, 238, 60));
        AddNumber(t, "グループ番号", P::kGroupNo, P::kGroupNoSpin, 120, 236, 50, 30);
        it.push_back(Group("獲得", 7, 261, 387, 90));
        row(1035, 276);
        AddNumber(t, "スコア", P::kScore, P::kScoreSpin, 50, 274, 60, 44);
        AddNumber(t, "EX", P::kEx, P::kExSpin, 180, 274, 20, 30);
        AddNumber(t, "お金", P::kMoney, P::kMoneySpin, 250, 274, 20, 30);
        row(11036, 294);
        it.push_back(Check("キャラと同位置のアイテムを所持", P::kCarries, 50, 294, 150));
        platform::RegisterDialogTemplate(t);
    });
}

cCharaPage3::cCharaPage3(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterCharaPage3Template();
    DialogClass<cCharaPage3>::Attach(this);
    for (const CharaInheritGroup& g : CHARA_INHERIT_GROUPS)
        if (g.page == 3) AddGroup(g.check, g.flag, g.Controls(), g.op);
    BindInheritChecks(work.m_bbInherit);
    React(cCtrl::kCombo, kActionRange, [] {});
    React(cCtrl::kCheck, kInGroup, [this] { OnGroupToggled(); });
    React(cCtrl::kCheck, kCarries, [] {});

    SizeCtrls(bytes, 3);
    bytes[0].SetParam(kHitArea, Byte(work.m_cBodyHitArea), Cp932Items(kHitAreas), 0);
    bytes[1].SetParam(kActionRange, Byte(work.m_cActionRange), Cp932Items(kActionRanges), 0);
    bytes[2].SetParam(kActionCond, Byte(work.m_cActionCond), Cp932Items(kActionConds), 0);
    SizeCtrls(effects, 1);
    effects[0].SetParam(kBodyEffect, &work.m_nBodyEffect, &effectNames_, 0);
    SizeCtrls(numbers, 5);
    // HP can be no lower than 1, while body power and score may go down to -999999. The other
    // ability numbers start at 0.
    numbers[0].SetParam(kHp, &work.m_nHP, 1, 999999, kHpSpin, 1);
    numbers[1].SetParam(kSp, &work.m_nSP, 0, 999999, kSpSpin, 1);
    numbers[2].SetParam(kPower, &work.m_nBodyPower, -999999, 999999, kPowerSpin, 1);
    numbers[3].SetParam(kDefence, &work.m_nDefence, 0, 999999, kDefenceSpin, 1);
    numbers[4].SetParam(kScore, &work.m_nScore, -999999, 999999, kScoreSpin, 1);
    SizeCtrls(smallNumbers, 2);
    // Body impact may be negative, from -20 to 20; impact resistance runs from 0 to 20.
    smallNumbers[0].SetParam(kImpact, Byte(work.m_cBodyImpact), char{-20}, char{20}, kImpactSpin, char{1});
    smallNumbers[1].SetParam(kResist, Byte(work.m_cImpactResist), char{0}, char{20}, kResistSpin, char{1});
    SizeCtrls(shorts, 2);
    shorts[0].SetParam(kStopping, &work.m_nStopping, short{0}, short{200}, kStoppingSpin, short{1});
    shorts[1].SetParam(kGroupNo, &work.m_nGroupNo, short{0}, short{59}, kGroupNoSpin, short{1});
    SizeCtrls(checks, 2);
    checks[0].SetParam(kInGroup, Byte(work.m_cInGroup));
    checks[1].SetParam(kCarries, Byte(work.m_cCarriesItem));
    // Called here so the effect list exists before the window and its combo are created.
    OnRecordLoaded();
}

cCharaPage3::~cCharaPage3() { DialogClass<cCharaPage3>::Detach(this); }

void cCharaPage3::OnRecordLoaded() {
    // The list is rebuilt on each load, so effects added to the database show up. Its first entry
    // is "none".
    MakeNumberedNameList(effectNames_, Database.m_vEffect, "なし", 0, 2, 0);
    if (hWnd) effects[0].ctrl.SetItems(&effectNames_);
}

void cCharaPage3::AttachControls() {
    AddCtrls(bytes);
    AddCtrls(effects);
    AddCtrls(numbers);
    AddCtrls(smallNumbers);
    AddCtrls(shorts);
    AddCtrls(checks);
    cCtrlPicture::Param p;
    cCtrlPicture::SetParam(p, kPreview, 32, 32, -1, -1);
    AddCtrl(preview, p);
    // EX and money are bound to nothing.
    for (WORD id : {kEx, kExSpin, kMoney, kMoneySpin})
        if (HWND item = GetDlgItem(hWnd, id)) ShowWindow(item, SW_HIDE);
}

void cCharaPage3::OnGroupToggled() {
    HWND box = hWnd ? GetDlgItem(hWnd, kInGroup) : nullptr;
    // The group number is left alone while the in-group box is disabled or its inherit group is
    // checked.
    if (!box || !IsWindowEnabled(box) || GroupChecked(FindGroupByCheck(kGroupCheck))) return;
    // The group number edit is enabled only while "in group" is checked.
    shorts[1].ctrl.Enable(checks[0].ctrl.GetCheck() == BST_CHECKED);
}

void cCharaPage3::OnPaint() {
    // The preview follows the stored record, not values typed and not yet saved.
    if (ready) DrawCharaPreview(preview, CharaPreviewRecord(work));
}
