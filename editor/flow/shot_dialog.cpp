/*
 * Lays out the shot command's dialog template and runs its dialog, which edits the command's shot
 * record. The constructor fills defaults for a new command and binds controls to shot fields with
 * their ranges. After the values load, AfterLoad attaches the preview and applies the formation
 * and move-type rules once. OnItemCommand then handles the graphic chooser and the formation and
 * move-type combos. OnValueChanged keeps the check-gated edits and the aim slot in step, and
 * OnPaint redraws the graphic preview.
 */
#include "editor/flow/shot_dialog.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/flow/command_layout.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"

using cmd_layout::Layout;

namespace {

// These two arrays sit at file scope because the template loop and ApplyMoveType both use them, so
// the three move-parameter rows must keep this order.
constexpr WORD kMoveLabels[3] = {kIdShotMoveLabel1, kIdShotMoveLabel2, kIdShotMoveLabel3};
constexpr WORD kMoveEdits[3] = {kIdShotMoveValue1, kIdShotMoveValue2, kIdShotMoveValue3};

// A labelled numeric edit and, when clone is given, its "＋分身値×" edit.
void Row(Layout& l, const char* label, int x, int y, WORD edit, WORD spin, WORD clone = 0, WORD cloneSpin = 0) {
    // Passing a null label leaves the space free for a check box placed at the same x. The edit
    // always sits at x + 86 and the clone edit at x + 134. For example, the speed row at x 271
    // puts its edit at 357 and its clone at 405.
    if (label) l.Label(label, x, y + 2, 84);
    l.Number(edit, spin, x + 86, y);
    if (!clone) return;
    l.Clone(clone, cloneSpin, x + 134, y);
}

}  // namespace

void RegisterShotTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        Layout l(kIdCmdShotDialog, "ショット", 525, 415);
        l.Decoration(kIdCmdPicture);
        l.Check(kIdCmdParallel, "並列実行", 34, 8, 60);
        l.Label("実行時間(1/10s)", 100, 10, 60);
        l.Number(kIdCmdTime, kIdCmdTimeSpin, 162, 8);
        l.Clone(kIdCmdTimeClone, kIdCmdTimeCloneSpin, 212, 8);

        l.Group("表示", 7, 26, 252, 46);
        l.Label("グラフィック", 13, 40, 50);
        l.Number(kIdShotGraphic, kIdShotGraphicSpin, 64, 38, 30);
        l.Button(kIdShotChoose, "一覧", 108, 37, 30, 13);
        l.Picture(kIdShotPreview, 144, 37, 12, 12);
        l.Check(kIdShotTransparent, "透明", 164, 39, 30);
        l.Label("Z座標", 198, 40, 22);
        l.Number(kIdShotZ, kIdShotZSpin, 220, 38, 24);
        l.Check(kIdShotAttack, "アタック（使用者のアタック関連のタイミングを有効化）", 13, 56, 240);

        l.Group("発射", 7, 74, 252, 316);
        l.Label("フォーメーション", 13, 88, 70);
        l.Combo(kIdShotFormation, 85, 86, 66);
        l.Label("対象", 156, 88, 20);
        l.Combo(kIdShotAimKind, 178, 86, 74);
        const WORD formLabels[3] = {kIdShotFormLabel1, kIdShotFormLabel2, kIdShotFormLabel3};
        const WORD formEdits[3] = {kIdShotFormValue1, kIdShotFormValue2, kIdShotFormValue3};
        const WORD formSpins[3] = {kIdShotFormValueSpin1, kIdShotFormValueSpin2, kIdShotFormValueSpin3};
        // Each of the three formation-parameter rows is 16 units below the last. Its label sits 2
        // below the edit's top, at y 104, 120 and 136.
        for (int p = 0; p < 3; ++p) {
            l.Static(formLabels[p], "パラメータ", 13, 104 + 16 * p, 64);
            l.Number(formEdits[p], formSpins[p], 85, 102 + 16 * p);
        }
        Row(l, "発射数", 13, 152, kIdShotCount, kIdShotCountSpin);
        l.Label("分身数", 135, 154, 26);
        l.Number(kIdShotCloneCount, kIdShotCloneCountSpin, 173, 152, 32);
        l.Label("方向", 13, 170, 70);
        l.Combo(kIdShotDir, 85, 168, 60);
        l.Check(kIdShotAimCheck, "ターゲットを狙って角度を設定", 13, 186, 130);
        l.Combo(kIdShotAimSlot, 150, 184, 70);
        Row(l, "角度のズレ", 13, 202, kIdShotAngle, kIdShotAngleSpin, kIdShotAngleClone, kIdShotAngleCloneSpin);
        l.Check(kIdShotMirrorRot, "使用者が右向きなら逆回転\n(左右対称になる)", 13, 216, 200, 18);
        Row(l, "分散角度", 13, 236, kIdShotSpread, kIdShotSpreadSpin);
        l.Check(kIdShotPosByAngle, "角度に応じて発射位置を変更", 13, 252, 200);
        Row(l, "発射位置のズレX(dot)", 13, 266, kIdShotOffsetX, kIdShotOffsetXSpin, kIdShotOffsetXClone,
            kIdShotOffsetXCloneSpin);
        l.Check(kIdShotFlipX, "右向きなら反転", 85, 280, 100);
        Row(l, "発射位置のズレY(dot)", 13, 294, kIdShotOffsetY, kIdShotOffsetYSpin, kIdShotOffsetYClone,
            kIdShotOffsetYCloneSpin);
        l.Check(kIdShotFlipY, "右向きなら反転", 85, 308, 100);
        l.Label("アニメ", 13, 326, 40);
        l.Combo(kIdCmdAnime, 60, 324, 150);
        l.Label("効果音", 13, 344, 40);
        l.Combo(kIdCmdSound, 60, 342, 150);
        l.Check(kIdCmdSoundOnScreen, "使用者が画面外なら再生しない", 60, 360, 150);

        l.Group("性能", 265, 26, 253, 364);
        l.Label("勢力", 271, 40, 20);
        l.Number(kIdShotForce, kIdShotForceSpin, 293, 38, 24);
        l.Check(kIdShotSameForce, "使用者と同じ", 331, 40, 60);
        l.Label("巨大化", 397, 40, 26);
        l.Combo(kIdShotGiant, 425, 38, 60);
        l.Label("移動タイプ", 271, 58, 40);
        l.Combo(kIdShotMoveType, 313, 56, 198);
        const WORD moveSpins[3] = {kIdShotMoveValueSpin1, kIdShotMoveValueSpin2, kIdShotMoveValueSpin3};
        for (int p = 0; p < 3; ++p) {
            l.Static(kMoveLabels[p], "パラメータ", 271, 76 + 16 * p, 64);
            l.Number(kMoveEdits[p], moveSpins[p], 343, 74 + 16 * p);
        }
        l.Label("ターゲット", 397, 76, 40);
        l.Combo(kIdShotMoveTarget, 439, 74, 70);
        l.Check(kIdShotScrollSync, "オートスクロールとシンクロ（移動タイプが誘導移動系なら推奨）", 271, 124, 240);
        Row(l, "速度", 271, 138, kIdShotSpeed, kIdShotSpeedSpin, kIdShotSpeedClone, kIdShotSpeedCloneSpin);
        // The check box takes the label's place; the Row call that follows passes a null label.
        // The range and lifetime rows work the same way.
        l.Check(kIdShotAccelOn, "加速度", 271, 156, 84);
        Row(l, nullptr, 271, 154, kIdShotAccel, kIdShotAccelSpin, kIdShotAccelClone, kIdShotAccelCloneSpin);
        l.Label("※速度が0だと無効。「～を狙う」「～へ誘導」系には非対応", 271, 170, 240);
        l.Check(kIdShotRangeOn, "飛距離(hbl)", 271, 186, 84);
        Row(l, nullptr, 271, 184, kIdShotRange, kIdShotRangeSpin, kIdShotRangeClone, kIdShotRangeCloneSpin);
        l.Check(kIdShotKeepAtEnd, "最後に消滅しない", 343, 200, 100);
        l.Check(kIdShotLifeOn, "存在時間(1/10s)", 271, 216, 84);
        Row(l, nullptr, 271, 214, kIdShotLife, kIdShotLifeSpin, kIdShotLifeClone, kIdShotLifeCloneSpin);
        l.Check(kIdShotVanishOnShot, "ショットに当たると消滅", 271, 232, 100);
        l.Label("消滅値", 397, 232, 26);
        l.Number(kIdShotVanishValue, kIdShotVanishValueSpin, 425, 230, 24);
        l.Check(kIdShotPassBlock, "ブロックを貫通", 271, 248, 70);
        l.Check(kIdShotPassChara, "キャラを貫通", 343, 248, 70);
        l.Check(kIdShotPassBlockChara, "ブロックキャラを貫通", 415, 248, 90);
        Row(l, "威力", 271, 264, kIdShotPower, kIdShotPowerSpin);
        Row(l, "衝撃(hbl)", 271, 280, kIdShotImpact, kIdShotImpactSpin);
        l.Label("エフェクト", 271, 298, 40);
        l.Combo(kIdShotEffect, 343, 296, 150);
        l.Label("有効なフロー(ID)", 271, 316, 70);
        l.Combo(kIdShotFlowId, 343, 314, 60);
        l.Label("取得アイテム", 271, 334, 50);
        l.Combo(kIdShotItemScope, 271, 346, 80);
        l.Label("の", 355, 348, 10);
        l.Combo(kIdShotItem, 367, 346, 140);
        // OkCancel is placed just inside the template's height of 415.
        l.OkCancel(395);
        l.Register();
    });
}

cCmdShotDialog::cCmdShotDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdShotPartDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterShotTemplate();
    DialogClass<cCmdShotDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // A new command gets a fresh shot record before any field is bound. The defaults are graphic
    // 1, time 1, speed 20, power 1, block piercing on and Z order 3, and the first animation,
    // sound and effect entries.
    if (context.isNew) {
        cmd.NewShot();
        cEdShot& s = *cmd.m_pShot;
        s.m_nGraphic = 1;
        cmd.m_nTime = 1;
        s.m_nSpeed = 20;
        s.m_nPower = 1;
        s.m_cPassBlock = 1;
        s.m_cZOrder = 3;
        cmd.m_nAnime = 1;
        cmd.m_nSound = 1;
        s.m_nEffect = 1;
    }
    BindParallelAndTime();
    // Every binding below goes to the record returned by ShotPart, not to the cmd.m_pShot pointer
    // used above.
    cEdShot& s = ShotPart();
    // The graphic edit accepts 1 to 120. DrawPreview turns that number into a cell of the shot
    // sheet.
    Bind(edits16, kIdShotGraphic, &s.m_nGraphic, short{1}, short{120}, kIdShotGraphicSpin, short{1});
    Bind(buttons, kIdShotChoose);
    BindPlacement();
    Bind(edits8, kIdShotCloneCount, ByteField(s.m_cCloneCount), char{0}, char{20}, kIdShotCloneCountSpin, char{1});
    Bind(checks, kIdShotAimCheck, ByteField(s.m_cAimTarget));
    // The angle offset and its clone factor each accept ±7200.
    Bind(edits16, kIdShotAngle, &s.m_nAngleOffset, short{-7200}, short{7200}, kIdShotAngleSpin, short{1});
    Bind(edits16, kIdShotAngleClone, &s.m_nAngleOffsetClone, short{-7200}, short{7200}, kIdShotAngleCloneSpin,
         short{1});
    Bind(checks, kIdShotMirrorRot, ByteField(s.m_cMirrorRot));
    Bind(edits16, kIdShotSpread, &s.m_nSpreadAngle, short{0}, short{180}, kIdShotSpreadSpin, short{1});
    Bind(checks, kIdShotPosByAngle, ByteField(s.m_cPosByAngle));
    Bind(edits16, kIdShotOffsetXClone, &s.m_nOffsetXClone, short{-640}, short{640}, kIdShotOffsetXCloneSpin, short{1});
    Bind(edits16, kIdShotOffsetYClone, &s.m_nOffsetYClone, short{-640}, short{640}, kIdShotOffsetYCloneSpin, short{1});
    BindAnimeList();
    BindSoundList();
    BindAttack();
    // The move type and its target are byte fields bound to combo lists. ApplyMoveType later
    // relabels the three parameters by the chosen type.
    Bind(combos8, kIdShotMoveType, ByteField(s.m_cMoveType), &Cp932Table(TrajectoryNames), 0);
    const WORD spins[3] = {kIdShotMoveValueSpin1, kIdShotMoveValueSpin2, kIdShotMoveValueSpin3};
    for (int p = 0; p < 3; ++p)
        Bind(edits16, kMoveEdits[p], &s.m_nMoveParam[p], short{0}, short{999}, spins[p], short{1});
    Bind(combos8, kIdShotMoveTarget, ByteField(s.m_cMoveTarget), &Cp932Table(TargetNames), 0);
    Bind(checks, kIdShotScrollSync, ByteField(s.m_cScrollSync));
    Bind(edits16, kIdShotSpeed, &s.m_nSpeed, short{-200}, short{200}, kIdShotSpeedSpin, short{1});
    Bind(edits16, kIdShotSpeedClone, &s.m_nSpeedClone, short{-200}, short{200}, kIdShotSpeedCloneSpin, short{1});
    Bind(checks, kIdShotAccelOn, ByteField(s.m_cAccelOn));
    Bind(edits16, kIdShotAccel, &s.m_nAccel, short{-200}, short{200}, kIdShotAccelSpin, short{1});
    Bind(edits16, kIdShotAccelClone, &s.m_nAccelClone, short{-200}, short{200}, kIdShotAccelCloneSpin, short{1});
    Bind(checks, kIdShotRangeOn, ByteField(s.m_cRangeOn));
    Bind(edits16, kIdShotRange, &s.m_nRange, short{0}, short{64}, kIdShotRangeSpin, short{1});
    Bind(edits16, kIdShotRangeClone, &s.m_nRangeClone, short{-40}, short{40}, kIdShotRangeCloneSpin, short{1});
    Bind(checks, kIdShotKeepAtEnd, ByteField(s.m_cKeepAtEnd));
    Bind(checks, kIdShotLifeOn, ByteField(s.m_cLifeOn));
    Bind(edits16, kIdShotLife, &s.m_nLife, short{1}, short{999}, kIdShotLifeSpin, short{1});
    Bind(edits16, kIdShotLifeClone, &s.m_nLifeClone, short{-99}, short{99}, kIdShotLifeCloneSpin, short{1});
    Bind(checks, kIdShotVanishOnShot, ByteField(s.m_cVanishOnShot));
    Bind(edits8, kIdShotVanishValue, ByteField(s.m_cVanishValue), char{1}, char{9}, kIdShotVanishValueSpin, char{1});
    Bind(checks, kIdShotPassBlock, ByteField(s.m_cPassBlock));
    Bind(checks, kIdShotPassChara, ByteField(s.m_cPassChara));
    Bind(checks, kIdShotPassBlockChara, ByteField(s.m_cPassBlockChara));
}

cCmdShotDialog::~cCmdShotDialog() { DialogClass<cCmdShotDialog>::Detach(this); }

// Runs once the values are loaded. The formation and move-type rules need the stored choices, so
// they are applied here rather than in the constructor.
void cCmdShotDialog::AfterLoad() {
    cCtrlPicture::Param p;
    // The preview is a 16 × 16 picture, matching the cell size DrawPreview copies.
    cCtrlPicture::SetParam(p, kIdShotPreview, 16, 16, -1, -1);
    AttachCtrl(preview, p);
    ApplyFormation();
    ApplyMoveType();
}

void cCmdShotDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    // Painting right after the base initialisation shows the preview without waiting for the first
    // paint message.
    cCmdShotPartDialog::OnInitDialog(wParam, lParam);
    OnPaint();
}

void cCmdShotDialog::AimSlotRule() {
    // Formations 0 to 2 leave the aim slot to the aim check. Formations 3 and 5 enable it only for
    // aim kind 0, and formation 4 always disables it. Any other value leaves the slot's state as
    // it was.
    switch (Choice(kIdShotFormation)) {
        case 0:
        case 1:
        case 2:
            Enable(kIdShotAimSlot, Checked(kIdShotAimCheck));
            break;
        case 3:
        case 5:
            Enable(kIdShotAimSlot, Choice(kIdShotAimKind) == 0);
            break;
        case 4:
            Enable(kIdShotAimSlot, 0);
            break;
        default:
            break;
    }
}

void cCmdShotDialog::ApplyFormation() {
    int f = Choice(kIdShotFormation);
    // A formation outside 0 to 5 skips these rules, but its parameter labels are still refreshed
    // below.
    if (f >= 0 && f <= 5) {
        // Formations 3 and 5 force aiming on and formation 4 forces it off; in all three the check
        // is locked. For example, formation 3 with aim kind 1 gives a checked, locked aim box, a
        // disabled slot, a disabled position-by-angle box and an enabled aim-kind combo.
        if (f == 3 || f == 5) SetChecked(kIdShotAimCheck, 1);
        if (f == 4) SetChecked(kIdShotAimCheck, 0);
        Enable(kIdShotAimCheck, f <= 2);
        AimSlotRule();
        Enable(kIdShotPosByAngle, f == 0 || f == 2);
        Enable(kIdShotAimKind, f == 3 || f == 5);
    }
    ApplyFormationValues();
}

void cCmdShotDialog::ApplyMoveType() {
    int m = Choice(kIdShotMoveType);
    Enable(kIdShotMoveTarget, TrajectoryUsesTarget(m));
    // The three move-parameter labels and edits are passed with rememberedMoveType and the new
    // type m. ApplyValues receives both the old and the new type.
    ApplyValues(TrajectoryValues(m), kMoveLabels, kMoveEdits, rememberedMoveType, m);
}

// Formation and move-type changes come through OnItemCommand; this handler only re-checks the
// rules that hang on check boxes and choices.
void cCmdShotDialog::OnValueChanged() {
    AimSlotRule();
    AttackRules();
    Enable({kIdShotAccel, kIdShotAccelClone}, Checked(kIdShotAccelOn));
    // Unchecking the range also disables the keep-at-end box along with the range edits.
    Enable({kIdShotRange, kIdShotRangeClone, kIdShotKeepAtEnd}, Checked(kIdShotRangeOn));
    Enable({kIdShotLife, kIdShotLifeClone}, Checked(kIdShotLifeOn));
    Enable(kIdShotVanishValue, Checked(kIdShotVanishOnShot));
}

bool cCmdShotDialog::OnItemCommand(WORD id, WORD code) {
    if (id == kIdShotChoose) {
        // Any notification from the chooser button other than a click is swallowed as handled.
        if (code != BN_CLICKED) return true;
        std::int16_t cell = 0;
        // The graphic edit changes only when the chooser reports a pick. The preview follows from
        // that edit's current value.
        if (ChooseGraphic(&cell, kGraphicShot, this, Ctrl(kIdShotChoose)))
            if (cCtrlEditVal<short>* edit = EditAt(edits16, kIdShotGraphic)) edit->SetValue(cell);
        return true;
    }
    // Both combos reapply their rules on any notification code. Returning true marks the item
    // handled; false leaves it to the default handling.
    if (id == kIdShotFormation) {
        ApplyFormation();
        return true;
    }
    if (id == kIdShotMoveType) {
        ApplyMoveType();
        return true;
    }
    return false;
}

void cCmdShotDialog::OnPaint() { DrawPreview(kIdShotPreview); }

void cCmdShotDialog::DrawPreview(WORD pictureId) {
    // Nothing is drawn before the dialog is ready, for another picture id, or without a valid
    // image.
    if (!ready || preview.id != pictureId || !preview.image.Valid()) return;
    int n = EditNow(edits16, kIdShotGraphic);
    preview.image.Fill(0);
    // The source cell comes from the live graphic value. Each 30 numbers move 32 pixels right, and
    // each number within them moves 16 pixels down. For example, 31 reads from x 32, y 16, and 1
    // reads from x 0, y 16.
    preview.image.Draw(0, 0, 16, 16, StdPictures[kPicShot], n / 30 * 32, n % 30 * 16, 0);
    preview.Show();
}
