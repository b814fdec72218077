/*
 * Builds the dialog templates for the sword command and the three summon commands, and ties their
 * controls to the command's shot part. RegisterSwordSummonTemplates registers all four layouts a
 * single time, and every constructor calls it first. Each constructor fills in defaults only when
 * the command is new, then binds controls to command and shot fields. AfterLoad, OnValueChanged
 * and OnItemCommand then enable controls and rebuild lists from the current choices. The three
 * summon dialogs share cCmdSummonDialog, which branches on kind_: 13 for the block subclass, 14
 * for the chara subclass and 15 for the item subclass.
 */
#include "editor/flow/sword_summon_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_layout.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"
#include "game/records/command_refs.h"

using cmd_layout::Layout;

namespace {

// The label is 70 wide and sits 2 lower than the combo so their text lines up; the combo starts at
// x + 72, leaving a 2-pixel gap.
void LabelledCombo(Layout& l, const char* label, WORD id, int x, int y, int cx) {
    l.Label(label, x, y + 2, 70);
    l.Combo(id, x + 72, y, cx);
}

void LabelledNumber(Layout& l, const char* label, WORD id, WORD spin, int x, int y) {
    l.Label(label, x, y + 2, 70);
    l.Number(id, spin, x + 72, y);
}

// "アニメ", "効果音" and the off-screen check box in "その他"; 62 high.
void Others(Layout& l, int x, int y, int cx) {
    // Rows are at +12, +28 and +46. The combos start at x + 78 with width cx - 86, so they end at
    // x + cx - 8. The check box starts at x + 78 to line up with them.
    l.Group("その他", x, y, cx, 62);
    LabelledCombo(l, "アニメ", kIdCmdAnime, x + 6, y + 12, cx - 86);
    LabelledCombo(l, "効果音", kIdCmdSound, x + 6, y + 28, cx - 86);
    l.Check(kIdCmdSoundOnScreen, "使用者が画面外なら再生しない", x + 78, y + 46, cx - 86);
}

void RegisterSword() {
    // The group, display and "その他" blocks stack so that "その他" ends at 280 + 62 = 342, above the
    // OK/Cancel row at 362 in the 385-high dialog.
    Layout l(kIdCmdSwordDialog, "ソード", 281, 385);
    l.Decoration(kIdCmdPicture);
    l.Check(kIdCmdParallel, "並列実行", 34, 8, 60);
    l.Label("実行時間(1/10s)", 100, 10, 60);
    l.Number(kIdCmdTime, kIdCmdTimeSpin, 162, 8);
    l.Group("性能", 7, 28, 267, 214);
    l.Label("勢力", 13, 42, 60);
    l.Number(kIdShotForce, kIdShotForceSpin, 85, 40, 24);
    l.Check(kIdShotSameForce, "使用者と同じ", 123, 42, 70);
    LabelledCombo(l, "ソードタイプ", kIdSwordType, 13, 58, 180);
    LabelledCombo(l, "巨大化", kIdShotGiant, 13, 76, 80);
    LabelledNumber(l, "威力", kIdShotPower, kIdShotPowerSpin, 13, 94);
    LabelledNumber(l, "衝撃(hbl)", kIdShotImpact, kIdShotImpactSpin, 13, 110);
    LabelledCombo(l, "エフェクト", kIdShotEffect, 13, 126, 180);
    l.Check(kIdShotAttack, "アタック（使用者のアタック関連のタイミングを有効化）", 13, 146, 250);
    LabelledCombo(l, "有効なフロー(ID)", kIdShotFlowId, 13, 160, 60);
    l.Label("取得アイテム", 13, 180, 60);
    l.Combo(kIdShotItemScope, 13, 194, 80);
    l.Label("の", 97, 196, 10);
    l.Combo(kIdShotItem, 109, 194, 150);
    l.Group("表示", 7, 246, 267, 30);
    l.Check(kIdShotTransparent, "透明", 13, 259, 40);
    l.Label("Z座標", 75, 259, 30);
    l.Number(kIdShotZ, kIdShotZSpin, 107, 257, 24);
    Others(l, 7, 280, 267);
    l.OkCancel(362);
    l.Register();
}

// The summon dialogs: time, then the entry group of the kind, "召喚位置" and
// "その他".
void RegisterSummon(WORD id, const char* caption, short cx, short cy, const char* entryGroup, int kind) {
    Layout l(id, caption, cx, cy);
    l.Decoration(kIdCmdPicture);
    l.Check(kIdCmdParallel, "並列実行", 34, 8, 60);
    l.Label("実行時間(1/10s)", 7, 26, 60);
    l.Number(kIdCmdTime, kIdCmdTimeSpin, 69, 24);
    l.Clone(kIdCmdTimeClone, kIdCmdTimeCloneSpin, 119, 24);
    const int w = cx - 14;
    int y = 42;
    // The entry group's height depends on the rows each kind adds. Kind 13 adds the summon-type
    // row and two failure checks (80). Kind 14 adds the life row plus force, facing, attack, flow
    // and score rows (126). Kind 15 has only scope/entry and life (54).
    const int groupHeight = kind == 13 ? 80 : (kind == 14 ? 126 : 54);
    l.Group(entryGroup, 7, y, w, groupHeight);
    // For kind 13, row 54 holds the summon type and row 70 holds scope and entry. The failure
    // checks then go at 88 and 102, inside the group that ends at 42 + 80 = 122.
    int row = y + 12;
    if (kind == 13) {
        LabelledCombo(l, "召喚タイプ", kIdSummonBlockMode, 13, row, w - 76);
        row += 16;
    }
    l.Combo(kIdSummonScope, 13, row, 80);
    l.Label("の", 97, row + 2, 10);
    l.Combo(kIdSummonEntry, 109, row, w - 108);
    row += 18;
    if (kind == 13) {
        l.Check(kIdSummonFailOnPlayer, "召喚先に、ブロックに当たる主人公がいれば失敗", 13, row, w - 12);
        l.Check(kIdSummonFailOnEnemy, "召喚先に、ブロックに当たる敵がいれば失敗", 13, row + 14, w - 12);
    } else {
        l.Check(kIdSummonLifeOn, "存在時間(1/10s)", 13, row + 2, 70);
        l.Number(kIdSummonLife, kIdSummonLifeSpin, 85, row);
    }
    if (kind == 14) {
        l.Label("勢力", 13, row + 20, 30);
        l.Combo(kIdSummonForceMode, 45, row + 18, 110);
        l.Number(kIdShotForce, kIdShotForceSpin, 161, row + 18, 24);
        l.Check(kIdSummonReverse, "向き反転（使用者の逆の向きになる）", 13, row + 36, w - 12);
        l.Check(kIdShotAttack, "アタック（使用者のアタック関連のタイミングを有効化）", 13, row + 50, w - 12);
        LabelledCombo(l, "有効なフロー(ID)", kIdShotFlowId, 13, row + 64, 60);
        l.Check(kIdSummonNoScore, "獲得スコアを0にする", 13, row + 82, w - 12);
    }
    // Each block below starts 4 under the entry group. For kind 15: 42 + 54 + 4 = 100, the
    // placement group ends at 306, y becomes 310, "その他" ends at 372, and OK/Cancel sits at 378 in
    // the 391-high dialog.
    y += groupHeight + 4;
    l.Group("召喚位置", 7, y, w, 206);
    LabelledCombo(l, "フォーメーション", kIdShotFormation, 13, y + 12, 70);
    const WORD labels[3] = {kIdShotFormLabel1, kIdShotFormLabel2, kIdShotFormLabel3};
    const WORD edits[3] = {kIdShotFormValue1, kIdShotFormValue2, kIdShotFormValue3};
    const WORD spins[3] = {kIdShotFormValueSpin1, kIdShotFormValueSpin2, kIdShotFormValueSpin3};
    // Three parameter rows, 16 apart. Each label is created with its own id through Static rather
    // than Label, so it is an addressable control like its edit and spin.
    for (int p = 0; p < 3; ++p) {
        l.Static(labels[p], "パラメータ", 13, y + 32 + 16 * p, 60);
        l.Number(edits[p], spins[p], 75, y + 30 + 16 * p);
    }
    LabelledCombo(l, "対象", kIdShotAimKind, 13, y + 80, 70);
    LabelledCombo(l, "ターゲット", kIdShotAimSlot, 13, y + 96, 70);
    LabelledNumber(l, "数", kIdShotCount, kIdShotCountSpin, 13, y + 114);
    LabelledCombo(l, "方向", kIdShotDir, 13, y + 130, 60);
    l.Label("召喚位置のズレX(dot)", 13, y + 150, 80);
    l.Number(kIdShotOffsetX, kIdShotOffsetXSpin, 95, y + 148);
    l.Check(kIdShotFlipX, "使用者が右向きなら反転", 95, y + 162, 120);
    l.Label("召喚位置のズレY(dot)", 13, y + 178, 80);
    l.Number(kIdShotOffsetY, kIdShotOffsetYSpin, 95, y + 176);
    l.Check(kIdShotFlipY, "使用者が右向きなら反転", 95, y + 190, 120);
    y += 210;
    Others(l, 7, y, w);
    l.OkCancel(y + 68);
    l.Register();
}

}  // namespace

void RegisterSwordSummonTemplates() {
    // call_once makes repeated calls, from any thread, do nothing after the first, so opening
    // several of these dialogs registers each template just once.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSword();
        RegisterSummon(kIdCmdSummonBlockDialog, "ブロック召喚", 243, 425, "召喚ブロック", 13);
        RegisterSummon(kIdCmdSummonCharaDialog, "キャラ召喚", 282, 475, "召喚キャラ", 14);
        RegisterSummon(kIdCmdSummonItemDialog, "アイテム召喚", 243, 391, "召喚アイテム", 15);
    });
}

// "ソード".

cCmdSwordDialog::cCmdSwordDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                 cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdShotPartDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterSwordSummonTemplates();
    DialogClass<cCmdSwordDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // Defaults are written only for a new command. A stored command keeps its values, which the
    // bindings below then load.
    if (context.isNew) {
        cmd.NewShot();
        cEdShot& s = *cmd.m_pShot;
        s.m_cPassBlock = 1;
        s.m_cPassChara = 1;
        s.m_cVanishOnShot = 0;
        s.m_nPower = 10;
        s.m_cZOrder = 3;
        cmd.m_nAnime = 1;
        cmd.m_nSound = 1;
        s.m_nEffect = 1;
    }
    Bind(checks, kIdCmdParallel, ByteField(cmd.m_cParallel));
    // The time edit accepts 1 to 9999, with the spin stepping by 1.
    Bind(edits16, kIdCmdTime, &cmd.m_nTime, short{1}, short{9999}, kIdCmdTimeSpin, short{1});
    MakeNumberedNameList(swordNames_, Database.m_vSwordType, nullptr, 0, 2, 1);
    Bind(combos8, kIdSwordType, ByteField(ShotPart().m_cMoveType), &swordNames_, 0);
    BindAttack();
    BindAnimeList();
    BindSoundList();
}

cCmdSwordDialog::~cCmdSwordDialog() { DialogClass<cCmdSwordDialog>::Detach(this); }

void cCmdSwordDialog::AfterLoad() {
    // The time edit is read-only here because its value comes from the sword type; ApplySwordTime
    // fills it right after.
    Enable(kIdCmdTime, 0);
    ApplySwordTime();
}

void cCmdSwordDialog::ApplySwordTime() {
    int type = Choice(kIdSwordType);
    // An index outside the sword-type table, including a negative one when nothing is chosen,
    // returns early and leaves the edit as loaded.
    if (type < 0 || type >= static_cast<int>(Database.m_vSwordType.size())) return;
    if (cCtrlEditVal<short>* time = EditAt(edits16, kIdCmdTime)) time->SetValue(GetSwordTime(type));
}

void cCmdSwordDialog::OnValueChanged() { AttackRules(); }

// Only a sword-type change recomputes the time. Returning false for other ids leaves them to the
// base handling.
bool cCmdSwordDialog::OnItemCommand(WORD id, WORD) {
    if (id != kIdSwordType) return false;
    ApplySwordTime();
    return true;
}

// The summons.

cCmdSummonDialog::cCmdSummonDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                   cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag, int kind)
    : cCmdShotPartDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag), kind_(kind) {
    RegisterSwordSummonTemplates();
    cEdCmd& cmd = Command();
    if (context.isNew) {
        cmd.NewShot();
        cEdShot& s = *cmd.m_pShot;
        // All summons start with time, animation, sound and entry at 1. Kind 13 sets the failure
        // checks and FlipX; kinds 14 and 15 set no-score and a life of 100, and only kind 15 also
        // sets FlipX.
        cmd.m_nTime = 1;
        cmd.m_nAnime = 1;
        cmd.m_nSound = 1;
        s.m_nSummonEntry = 1;
        if (kind == 13) {
            s.m_cFailOnPlayer = 0;
            s.m_cFailOnEnemy = 1;
            s.m_cFlipX = 1;
        } else {
            s.m_cNoScore = 1;
            if (kind == 15) s.m_cFlipX = 1;
            s.m_cRangeOn = 1;
            s.m_nRange = 100;
        }
    }
    BindParallelAndTime();
    cEdShot& s = ShotPart();
    // In edit mode 2 the scope combo shows the common palette's names instead of the stage palette
    // names.
    const char* const* scopes = context.editMode == 2 ? CommonPaletteNames : PaletteNames;
    Bind(combos8, kIdSummonScope, ByteField(s.m_cSummonPalette), &Cp932Table(scopes), 0);
    // The entry list is built from the stored scope before the entry combo is bound, so the combo
    // opens with the entries of that scope.
    FillEntries(s.m_cSummonPalette, entryNames_);
    Bind(combos16, kIdSummonEntry, &s.m_nSummonEntry, &entryNames_, 1);
    BindPlacement();
    BindAnimeList();
    BindSoundList();
    // The bindings follow the layout. Kind 13 binds only its block controls, kinds 14 and 15 bind
    // the life controls, and only kind 14 goes on to bind force, facing, attack, flow and score.
    if (kind == 13) {
        Bind(combos8, kIdSummonBlockMode, ByteField(s.m_cBlockSummonType), &Cp932Table(BlockSummonModeNames), 0);
        Bind(checks, kIdSummonFailOnPlayer, ByteField(s.m_cFailOnPlayer));
        Bind(checks, kIdSummonFailOnEnemy, ByteField(s.m_cFailOnEnemy));
        return;
    }
    Bind(checks, kIdSummonLifeOn, ByteField(s.m_cRangeOn));
    Bind(edits16, kIdSummonLife, &s.m_nRange, short{1}, short{9999}, kIdSummonLifeSpin, short{1});
    if (kind != 14) return;
    Bind(combos8, kIdSummonForceMode, ByteField(s.m_cForceMode), &Cp932Table(SummonForceNames), 0);
    Bind(edits8, kIdShotForce, ByteField(s.m_cForce), char{0}, char{7}, kIdShotForceSpin, char{1});
    Bind(checks, kIdSummonReverse, ByteField(s.m_cReverseFacing));
    Bind(checks, kIdShotAttack, ByteField(s.m_cAttack));
    Bind(combos8, kIdShotFlowId, ByteField(s.m_cValidFlowId), &Cp932Table(FlowIdAllNames), 0);
    Bind(checks, kIdSummonNoScore, ByteField(s.m_cNoScore));
}

// Clearing first means a scope other than 0 or 1 leaves an empty list. Scope 0 reads the common
// palette and scope 1 the current stage's. Any kind other than 13 or 14 reads the item vectors.
void cCmdSummonDialog::FillEntries(int scope, std::vector<std::string>& names) const {
    names.clear();
    if (scope != 0 && scope != 1) return;
    const bool common = scope == 0;
    if (kind_ == 13)
        MakeNumberedNames(names, common ? CommonPalette.m_vBlock : CurrentStage.m_vPaletteBlock);
    else if (kind_ == 14)
        MakeNumberedNames(names, common ? CommonPalette.m_vChara : CurrentStage.m_vPaletteChara);
    else
        MakeNumberedNames(names, common ? CommonPalette.m_vItem : CurrentStage.m_vPaletteItem);
}

void cCmdSummonDialog::ApplyFormation() {
    int f = Choice(kIdShotFormation);
    // Formations 3 and 5 enable the target controls; any other formation disables both. For kind
    // 14 the slot also needs target kind 0, while kinds 13 and 15 enable it with the formation
    // alone.
    const bool surround = f == 3 || f == 5;
    Enable(kIdShotAimKind, surround);
    Enable(kIdShotAimSlot, surround && (kind_ != 14 || Choice(kIdShotAimKind) == 0));
    ApplyFormationValues();
}

void cCmdSummonDialog::OnValueChanged() {
    // Block mode 1 disables scope, entry and both failure checks, and modes 0 and 2 enable them.
    // Any other value, such as -1 when nothing is chosen, leaves them as they are.
    if (kind_ == 13) {
        int mode = Choice(kIdSummonBlockMode);
        if (mode >= 0 && mode <= 2)
            Enable({kIdSummonScope, kIdSummonEntry, kIdSummonFailOnPlayer, kIdSummonFailOnEnemy}, mode != 1);
    }
    int scope = Choice(kIdSummonScope);
    // The entry list is rebuilt on every value change while the scope is 0 or 1, so switching
    // between common and stage entries takes effect at once.
    if (scope == 0 || scope == 1) {
        std::vector<std::string> fresh;
        FillEntries(scope, fresh);
        ReplaceItems(kIdSummonEntry, entryNames_, std::move(fresh));
    }
    if (kind_ == 13) return;
    Enable(kIdSummonLife, Checked(kIdSummonLifeOn));
    if (kind_ != 14) return;
    int force = Choice(kIdSummonForceMode);
    // The force number is enabled only for force mode 2. A negative choice leaves its state
    // unchanged.
    if (force >= 0) Enable(kIdShotForce, force == 2);
    Enable(kIdShotFlowId, Checked(kIdShotAttack));
    int f = Choice(kIdShotFormation);
    // This repeats the kind-14 slot rule from ApplyFormation, so changing the target kind updates
    // the slot without a formation change.
    Enable(kIdShotAimSlot, (f == 3 || f == 5) && Choice(kIdShotAimKind) == 0);
}

// Only a formation change runs ApplyFormation; other ids return false.
bool cCmdSummonDialog::OnItemCommand(WORD id, WORD) {
    if (id != kIdShotFormation) return false;
    ApplyFormation();
    return true;
}

// Each concrete summon passes its fixed kind to the shared base, then attaches under its own type.
// Its destructor detaches under the same type.
cCmdSummonBlockDialog::cCmdSummonBlockDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                             cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdSummonDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag, 13) {
    DialogClass<cCmdSummonBlockDialog>::Attach(this);
}

cCmdSummonBlockDialog::~cCmdSummonBlockDialog() { DialogClass<cCmdSummonBlockDialog>::Detach(this); }

cCmdSummonCharaDialog::cCmdSummonCharaDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                             cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdSummonDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag, 14) {
    DialogClass<cCmdSummonCharaDialog>::Attach(this);
}

cCmdSummonCharaDialog::~cCmdSummonCharaDialog() { DialogClass<cCmdSummonCharaDialog>::Detach(this); }

cCmdSummonItemDialog::cCmdSummonItemDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdSummonDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag, 15) {
    DialogClass<cCmdSummonItemDialog>::Attach(this);
}

cCmdSummonItemDialog::~cCmdSummonItemDialog() { DialogClass<cCmdSummonItemDialog>::Detach(this); }
