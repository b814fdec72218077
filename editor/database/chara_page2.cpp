/*
 * Builds and runs the second page of the character sheet, the one that edits how a character looks
 * and its state settings. RegisterCharaPage2Template lays out the dialog once. The constructor
 * binds each combo, number edit and check to a field of the working record `work` and hooks change
 * handlers onto some of them. Those handlers keep related controls consistent: the graphic and
 * shift ranges follow the graphic source, and the mark and sight controls are enabled only when
 * their mode allows it. Every visible change redraws the two previews from ShownRecord, which
 * overlays the values the controls show onto a copy of the record, so the previews follow unsaved
 * edits.
 */
#include "editor/database/chara_page2.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "editor/database/chara_inherit_groups.h"
#include "editor/database/chara_preview.h"
#include "editor/database/record_page_items.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/dialogs/numbered_names.h"
#include "game/records/database.h"

namespace {

// Each item table ends with an empty string, which marks the end of the list for Cp932Items. Each
// item's position is the value stored in the byte field.
const char* const kSources[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const char* const kOffOn[] = {"OFF", "ON", ""};
const char* const kRunTypes[] = {"通常実行", "反転実行", "往復実行", ""};
const char* const kMarkModes[] = {"表示しない", "表示する", "エディターでのみ表示", ""};
const char* const kFlyingNames[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", ""};
const char* const kInvincibleNames[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
const char* const kInvincibleEffects[] = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", ""};
const char* const kScales[] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
const char* const kSights[] = {"画面内全て", "キャラを中心とした円形", "キャラの前方に円形", "キャラを中心とした正方形",
                               "キャラの前方に正方形", ""};

// Graphic kind that ChooseGraphic receives when a mark is picked; it is used only by OnChooseMark.
constexpr int kMarkGraphics = 4;

// Lets char-typed controls write straight into the record's int8_t fields, with no copy to keep in
// step.
char* Byte(std::int8_t& field) { return reinterpret_cast<char*>(&field); }

// The number an edit shows (0 for none).
short ShownNumber(HWND dialog, WORD id) {
    // Reads the edit's text rather than the bound field, so the live value is seen before the
    // controls are saved. Text that is not a number, or a missing window, gives 0. Values outside
    // the short range are clamped, so "40000" becomes 32767.
    char text[32] = {};
    if (dialog) GetDlgItemTextA(dialog, id, text, sizeof text);
    return static_cast<short>(std::clamp(std::strtol(text, nullptr, 10), -32768L, 32767L));
}

}  // namespace

// std::call_once registers the template only once, however many pages are built.
void RegisterCharaPage2Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cCharaPage2;
        // A row's inherit check and the controls on the same y form one inherit group; the page's
        // groups are added in the constructor from CHARA_INHERIT_GROUPS.
        platform::DialogTemplate t = RecordPageTemplate(P::kDialog, "2", 401, 381, 7, 361);
        auto& it = t.items;
        auto row = [&](WORD check, short y) { it.push_back(Check("継承→", check, 14, y, 34)); };
        it.push_back(Group("表示", 7, 7, 387, 166));
        row(1024, 22);
        it.push_back(Label("グラフィック", 50, 22, 50));
        it.push_back(Combo(P::kSource, 102, 20, 60));
        it.push_back(Label("の", 166, 22, 10));
        it.push_back(Edit(P::kGraphicNo, 178, 20, 34));
        it.push_back(Spin(P::kGraphicNoSpin, 212, 20));
        it.push_back(Button("一覧", P::kChooseGraphic, 226, 19, 30));
        it.push_back(Label("ズレ", 262, 22, 20));
        it.push_back(Edit(P::kShift, 284, 20, 30));
        it.push_back(Spin(P::kShiftSpin, 314, 20));
        it.push_back(Picture(P::kPreviewSide, 330, 20, 22, 22));
        it.push_back(Picture(P::kPreviewTop, 366, 20, 22, 22));
        row(1025, 44);
        it.push_back(Label("アニメセット", 50, 44, 50));
        it.push_back(Combo(P::kAnimeSet, 102, 42, 120));
        row(1026, 62);
        AddNumber(t, "Z座標", P::kDepth, P::kDepthSpin, 50, 60, 52, 24);
        it.push_back(Label("※値が大きいほど手前に表示されます", 140, 62, 160));
        row(1027, 80);
        it.push_back(Label("透明", 50, 80, 50));
        it.push_back(Combo(P::kTransparent, 102, 78, 50));
        row(1028, 98);
        it.push_back(Label("初期のキャラエフェクト", 50, 98, 90));
        it.push_back(Combo(P::kStartEffect, 142, 96, 110));
        it.push_back(Label("実行タイプ", 256, 98, 40));
        it.push_back(Combo(P::kStartMode, 298, 96, 60));
        it.push_back(Check("ループ実行", P::kStartLoop, 298, 112, 60));
        row(1029, 128);
        it.push_back(Label("死亡時のキャラエフェクト", 50, 128, 90));
        it.push_back(Combo(P::kDeathEffect, 142, 126, 110));
        it.push_back(Label("実行タイプ", 256, 128, 40));
        it.push_back(Combo(P::kDeathMode, 298, 126, 60));
        row(1030, 150);
        it.push_back(Label("マーク", 50, 150, 50));
        it.push_back(Combo(P::kMarkMode, 102, 148, 90));
        it.push_back(Edit(P::kMarkNo, 196, 148, 30));
        it.push_back(Spin(P::kMarkSpin, 226, 148));
        it.push_back(Button("一覧", P::kChooseMark, 240, 147, 30));
        it.push_back(Group("状態", 7, 177, 387, 180));
        row(1031, 190);
        it.push_back(Check("向き固定（自動で進行方向へ向かない）", P::kFixedFacing, 50, 190, 200));
        row(1032, 206);
        it.push_back(Label("飛行", 50, 206, 50));
        it.push_back(Combo(P::kFlying, 102, 204, 130));
        row(1033, 224);
        it.push_back(Label("無敵", 50, 224, 50));
        it.push_back(Combo(P::kInvincible, 102, 222, 130));
        it.push_back(Label("無敵エフェクト", 240, 224, 56));
        it.push_back(Combo(P::kInvincibleEffect, 298, 222, 60));
        it.push_back(Label("↑※Direct3D使用時のみ有効", 240, 238, 120));
        row(1034, 252);
        it.push_back(Label("ブロック", 50, 252, 50));
        it.push_back(Combo(P::kBlock, 102, 250, 50));
        row(1035, 270);
        it.push_back(Label("巨大化", 50, 270, 50));
        it.push_back(Combo(P::kScale, 102, 268, 50));
        row(11036, 288);
        it.push_back(Check("オートスクロールとシンクロ（飛行の主人公か飛行で誘導移動する敵なら推奨）", P::kScrollSync, 50,
                           288, 330));
        row(1041, 306);
        it.push_back(Label("視界", 50, 306, 50));
        it.push_back(Combo(P::kSight, 102, 304, 120));
        AddNumber(t, "範囲(hbl)", P::kSightRange, P::kSightRangeSpin, 230, 304, 40, 24);
        platform::RegisterDialogTemplate(t);
    });
}

cCharaPage2::cCharaPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    // The template has to be registered before the page is attached to the dialog class that
    // creates the window from it.
    RegisterCharaPage2Template();
    DialogClass<cCharaPage2>::Attach(this);
    // Only the groups marked page 2 belong here. Their checks are then bound to the record's
    // inherit bits.
    for (const CharaInheritGroup& g : CHARA_INHERIT_GROUPS)
        if (g.page == 2) AddGroup(g.check, g.flag, g.Controls(), g.op);
    BindInheritChecks(work.m_bbInherit);
    React(cCtrl::kCombo, kSource, [this] { OnGraphicSourceChanged(); });
    // keepNoGraphic_ stays set until the user types a nonzero number. After that, the lower bound
    // goes back to 1 and the upper bound keeps graphicMax_, the limit set for the current source.
    React(cCtrl::kNumEdit, kGraphicNo, [this] {
        // A number typed over "no graphic": from now on 1 is the least.
        if (keepNoGraphic_ && hWnd && ShownNumber(hWnd, kGraphicNo) != 0) {
            keepNoGraphic_ = false;
            numbers[0].ctrl.SetRange(1, graphicMax_);
        }
        RedrawPreviews();
    });
    React(cCtrl::kButton, kChooseGraphic, [this] { OnChooseGraphic(); });
    React(cCtrl::kNumEdit, kShift, [this] { RedrawPreviews(); });
    React(cCtrl::kCombo, kMarkMode, [this] { OnMarkModeChanged(); });
    React(cCtrl::kNumEdit, kMarkNo, [this] { RedrawPreviews(); });
    React(cCtrl::kButton, kChooseMark, [this] { OnChooseMark(); });
    React(cCtrl::kCombo, kFlying, [this] { RedrawPreviews(); });
    React(cCtrl::kCombo, kInvincible, [this] { RedrawPreviews(); });
    React(cCtrl::kCombo, kBlock, [this] { RedrawPreviews(); });
    React(cCtrl::kCombo, kSight, [this] { OnSightKindChanged(); });

    // The vector index is the order the handlers use: bytes[0] is the source, bytes[4] is the mark
    // mode, bytes[5], [6] and [8] are flight, invincibility and block, and bytes[10] is the sight
    // shape.
    SizeCtrls(bytes, 11);
    bytes[0].SetParam(kSource, Byte(work.m_cGraphicSrc), Cp932Items(kSources), 0);
    bytes[1].SetParam(kTransparent, Byte(work.m_cTransparent), Cp932Items(kOffOn), 0);
    bytes[2].SetParam(kStartMode, Byte(work.m_cStartEffectMode), Cp932Items(kRunTypes), 0);
    bytes[3].SetParam(kDeathMode, Byte(work.m_cDeathEffectMode), Cp932Items(kRunTypes), 0);
    bytes[4].SetParam(kMarkMode, Byte(work.m_cMarkDisp), Cp932Items(kMarkModes), 0);
    bytes[5].SetParam(kFlying, Byte(work.m_cFlying), Cp932Items(kFlyingNames), 0);
    bytes[6].SetParam(kInvincible, Byte(work.m_cInvincible), Cp932Items(kInvincibleNames), 0);
    bytes[7].SetParam(kInvincibleEffect, Byte(work.m_cInvincibleEffect), Cp932Items(kInvincibleEffects), 0);
    bytes[8].SetParam(kBlock, Byte(work.m_cBlock), Cp932Items(kOffOn), 0);
    bytes[9].SetParam(kScale, Byte(work.m_cScale), Cp932Items(kScales), 1);
    bytes[10].SetParam(kSight, Byte(work.m_cSightShape), Cp932Items(kSights), 0);
    SizeCtrls(nameCombos, 3);
    nameCombos[0].SetParam(kAnimeSet, &work.m_nAnimeSet, &animeSetNames_, 0);
    nameCombos[1].SetParam(kStartEffect, &work.m_nStartEffect, &charaEffectNames_, 0);
    nameCombos[2].SetParam(kDeathEffect, &work.m_nDeathEffect, &charaEffectNames_, 0);
    SizeCtrls(numbers, 3);
    // The 1 to 999 range set here is replaced by OnRecordLoaded, which runs at the end of this
    // constructor, and again by OnGraphicSourceChanged.
    numbers[0].SetParam(kGraphicNo, &work.m_nGraphicNo, short{1}, short{999}, kGraphicNoSpin, short{1});
    numbers[1].SetParam(kShift, &work.m_nGraphicOffset, short{-999}, short{999}, kShiftSpin, short{1});
    numbers[2].SetParam(kMarkNo, &work.m_nMarkNo, short{0}, short{119}, kMarkSpin, short{1});
    SizeCtrls(smallNumbers, 2);
    smallNumbers[0].SetParam(kDepth, Byte(work.m_cDepth), char{0}, char{7}, kDepthSpin, char{1});
    smallNumbers[1].SetParam(kSightRange, Byte(work.m_cSightRange), char{0}, char{40}, kSightRangeSpin, char{1});
    SizeCtrls(checks, 3);
    checks[0].SetParam(kStartLoop, Byte(work.m_cStartEffectLoop));
    checks[1].SetParam(kFixedFacing, Byte(work.m_cFixedFacing));
    checks[2].SetParam(kScrollSync, Byte(work.m_cScrollSync));
    // Called here so that keepNoGraphic_, the graphic range and the name lists match the record
    // from the start.
    OnRecordLoaded();
}

cCharaPage2::~cCharaPage2() { DialogClass<cCharaPage2>::Detach(this); }

void cCharaPage2::OnRecordLoaded() {
    // Runs for every record that is loaded, so a record stored with graphic 0 can keep 0, while
    // any other record needs at least 1.
    keepNoGraphic_ = work.m_nGraphicNo == 0;
    // A stored 0 is shown as it is, not as the least graphic.
    numbers[0].ctrl.SetRange(keepNoGraphic_ ? short{0} : short{1}, graphicMax_);
    numbers[0].param.minimum = keepNoGraphic_ ? short{0} : short{1};
    FillNameLists();
}

void cCharaPage2::FillNameLists() {
    // The lists are rebuilt from the database on each load, so anime sets and effects added
    // elsewhere show up. The effect lists begin with a "none" entry.
    MakeNumberedNameList(animeSetNames_, Database.m_vAnimeSet, nullptr, 0, 2, 1);
    MakeNumberedNameList(charaEffectNames_, Database.m_vCharaEffect, "なし", 0, 3, 0);
    // Without a window the lists are only rebuilt. The combos already point at these vectors
    // through SetParam.
    if (!hWnd) return;
    nameCombos[0].ctrl.SetItems(&animeSetNames_);
    nameCombos[1].ctrl.SetItems(&charaEffectNames_);
    nameCombos[2].ctrl.SetItems(&charaEffectNames_);
}

void cCharaPage2::AttachControls() {
    AddCtrls(bytes);
    AddCtrls(nameCombos);
    AddCtrls(numbers);
    AddCtrls(smallNumbers);
    AddCtrls(checks);
    // Both previews use a 32 x 32 image; one Param is set again and reused for the second one.
    cCtrlPicture::Param p;
    cCtrlPicture::SetParam(p, kPreviewSide, 32, 32, -1, -1);
    AddCtrl(previewSide, p);
    cCtrlPicture::SetParam(p, kPreviewTop, 32, 32, -1, -1);
    AddCtrl(previewTop, p);
}

// Gives false when there is no window or no such item, so handlers do nothing before the dialog
// exists.
bool cCharaPage2::ItemEnabled(WORD id) const {
    HWND item = hWnd ? GetDlgItem(hWnd, id) : nullptr;
    return item && IsWindowEnabled(item);
}

void cCharaPage2::OnGraphicSourceChanged() {
    // A disabled source combo means the group is inherited or the control is not in use, so the
    // ranges are left as they are.
    if (!ItemEnabled(kSource)) return;
    const int source = static_cast<int>(bytes[0].ctrl.GetValue());
    // Ranges are changed only when the graphic group is not inherited; the previews are redrawn
    // either way.
    if (!GroupChecked(FindGroupByCheck(kGraphicCheck))) {
        // A record without a graphic keeps 0 until the user types another.
        const short low = keepNoGraphic_ ? short{0} : short{1};
        short high = 119;
        // For the character bitmap source the upper bound is the last index of m_vCharaExcBmp, and
        // it is never below 1. With 5 bitmaps the bound is 4; with 0 or 1 bitmaps it is 1.
        if (source == kSourceCharaBitmap)
            high = static_cast<short>(std::max<int>(1, static_cast<int>(Database.m_vCharaExcBmp.size()) - 1));
        graphicMax_ = high;
        auto& number = numbers[0].ctrl;
        number.SetRange(low, high);
        const short shown = ShownNumber(hWnd, kGraphicNo);
        // The value is written back only when it is out of range. For example, 150 with a bound of
        // 119 becomes 119, while a value already in range is not rewritten.
        if (shown != std::clamp(shown, low, high)) number.SetValue(std::clamp(shown, low, high));
        auto& shift = numbers[1].ctrl;
        // The shift is used only for the chara and character bitmap sources, with a limit of ±19
        // or ±239. A shown 300 under the chara source becomes 19.
        const bool shifted = source == kSourceChara || source == kSourceCharaBitmap;
        shift.Enable(shifted);
        if (shifted) {
            const short limit = source == kSourceChara ? short{19} : short{239};
            shift.SetRange(static_cast<short>(-limit), limit);
            const short value = ShownNumber(hWnd, kShift);
            if (value != std::clamp(value, static_cast<short>(-limit), limit))
                shift.SetValue(std::clamp(value, static_cast<short>(-limit), limit));
        }
        // The list button stays disabled for the character bitmap source.
        EnableItem(kChooseGraphic, source != kSourceCharaBitmap);
    }
    RedrawPreviews();
}

void cCharaPage2::OnChooseGraphic() {
    // The chooser opens at the number the edit shows. Only a confirmed choice is written back to
    // it.
    std::int16_t chosen = ShownNumber(hWnd, kGraphicNo);
    if (ChooseGraphicOfSource(&chosen, bytes[0].ctrl.GetValue(), this, &numbers[0].ctrl))
        numbers[0].ctrl.SetValue(chosen);
    RedrawPreviews();
}

void cCharaPage2::OnMarkModeChanged() {
    if (!ItemEnabled(kMarkMode)) return;
    // Mark mode 0 is the first entry, so both the mark number and its chooser are disabled.
    const bool shown = bytes[4].ctrl.GetValue() != 0;
    numbers[2].ctrl.Enable(shown);
    EnableItem(kChooseMark, shown);
    RedrawPreviews();
}

void cCharaPage2::OnChooseMark() {
    std::int16_t chosen = ShownNumber(hWnd, kMarkNo);
    if (ChooseGraphic(&chosen, kMarkGraphics, this, &numbers[2].ctrl)) numbers[2].ctrl.SetValue(chosen);
    RedrawPreviews();
}

void cCharaPage2::OnSightKindChanged() {
    // Nothing changes while the sight group is inherited or its combo is disabled.
    if (!ItemEnabled(kSight) || GroupChecked(FindGroupByCheck(kSightCheck))) return;
    // Reads the control field of the working record, not a control on this page. Sight is enabled
    // only when that value is nonzero, and the range needs a nonzero shape as well.
    const bool computer = work.m_cControl != 0;
    EnableItem(kSight, computer);
    smallNumbers[1].ctrl.Enable(computer && bytes[10].ctrl.GetValue() != 0);
}

cEdChara cCharaPage2::ShownRecord() const {
    // Starts from the preview copy of the working record and overwrites only the fields this page
    // shows.
    cEdChara shown = CharaPreviewRecord(work);
    shown.m_cGraphicSrc = static_cast<std::int8_t>(bytes[0].ctrl.GetValue());
    shown.m_nGraphicNo = ShownNumber(hWnd, kGraphicNo);
    shown.m_nGraphicOffset = ShownNumber(hWnd, kShift);
    shown.m_nAnimeSet = nameCombos[0].ctrl.GetValue();
    shown.m_cFlying = static_cast<std::int8_t>(bytes[5].ctrl.GetValue());
    shown.m_cInvincible = static_cast<std::int8_t>(bytes[6].ctrl.GetValue());
    shown.m_cBlock = static_cast<std::int8_t>(bytes[8].ctrl.GetValue());
    shown.m_cMarkDisp = static_cast<std::int8_t>(bytes[4].ctrl.GetValue());
    shown.m_nMarkNo = ShownNumber(hWnd, kMarkNo);
    return shown;
}

void cCharaPage2::RedrawPreviews() {
    // `ready` and hWnd both guard against drawing before the page and its pictures exist.
    if (!ready || !hWnd) return;
    const cEdChara shown = ShownRecord();
    DrawCharaPreview(previewTop, shown);
    DrawCharaPreview(previewSide, shown);
}

void cCharaPage2::OnPaint() { RedrawPreviews(); }
