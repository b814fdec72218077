/*
 * Builds the templates for seven movement command dialogs and implements the dialogs that edit a
 * command's move part. Each template is put together from shared layout pieces, and all seven are
 * registered in one call. Most dialogs derive from cCmdMoveDialog, whose helpers seed new moves
 * and bind the shared controls to cEdMove fields. On each change, cCmdMoveDialog enables the edits
 * that match the setting type and shows a distance ratio hint; AcceptOk then checks that ratio.
 * The circle dialog derives from cCmdFieldsDialog and does its own enabling, and one class serves
 * both "画面外回避移動" and "移動の無効化", chosen by the dialog ID.
 */
#include "editor/flow/movement_dialogs.h"

#include <mutex>

#include "editor/flow/command_layout.h"
#include "editor/model/cond_text.h"
#include "engine/core/log.h"
#include "game/records/action_tables.h"
#include "platform/sys/text.h"
#include "platform/win/message_box.h"

using cmd_layout::Layout;

namespace {

// Returns the address of the CP932 table for a name table, the form the combo bindings take.
const std::vector<std::string>* Names(const char* const* table) { return &Cp932Table(table); }

// Parallel flag, time and its clone factor at the top.
void TimeRow(Layout& l, WORD picture) {
    // The decoration and the "並列実行" check at the top of the movement dialogs; TimeEdits places the
    // time row separately.
    l.Decoration(picture);
    l.Check(kIdCmdParallel, "並列実行", 34, 8, 70);
}

// The time edit goes at x + 62 and its clone at x + 110, after a label at x; both the
// time-speed-distance group and the no-move dialog use this row.
void TimeEdits(Layout& l, int x, int y) {
    l.Label("実行時間(1/10s)", x, y + 2, 60);
    l.Number(kIdCmdTime, kIdCmdTimeSpin, x + 62, y);
    l.Clone(kIdCmdTimeClone, kIdCmdTimeCloneSpin, x + 110, y);
}

// "時間・速度・距離" with its setting type, edits and hints; 122 high.
void TimeSpeedDistance(Layout& l, int x, int y, const char* title) {
    // These IDs are the ones BindTimeSpeedDistance and cCmdMoveDialog::OnValueChanged use, and
    // each dialog built with this group binds through those helpers.
    l.Group(title, x, y, 192, 122);
    l.Label("設定タイプ", x + 6, y + 14, 44);
    l.Combo(kIdMoveSetting, x + 52, y + 12, 132);
    TimeEdits(l, x + 6, y + 30);
    l.Label("速度", x + 6, y + 48, 60);
    l.Number(kIdMoveSpeed, kIdMoveSpeedSpin, x + 62, y + 46);
    l.Clone(kIdMoveSpeedClone, kIdMoveSpeedCloneSpin, x + 110, y + 46);
    l.Label("距離", x + 6, y + 64, 60);
    l.Number(kIdMoveDistance, kIdMoveDistanceSpin, x + 62, y + 62);
    l.Clone(kIdMoveDistanceClone, kIdMoveDistanceCloneSpin, x + 110, y + 62);
    l.Combo(kIdMoveUnit, x + 62, y + 78, 80);
    // Both hints start with these texts; OnValueChanged rewrites them and shows or hides them by
    // setting type.
    l.Static(kIdMoveRatioHint, "距離(dot)÷速度　＝　", x + 6, y + 96, 180);
    l.Static(kIdMoveRuleHint, "※距離(dot)÷速度を0.10以上(-0.10以下)にすること", x + 6, y + 107, 180);
}

// "慣性"; 48 high.
void Inertia(Layout& l, int x, int y) {
    l.Group("慣性", x, y, 192, 48);
    l.Check(kIdMoveInertia, "慣性", x + 6, y + 12, 40);
    l.Label("最大速度", x + 50, y + 13, 40);
    l.Number(kIdMoveMaxSpeed, kIdMoveMaxSpeedSpin, x + 120, y + 11);
    l.Label("方向転換時の速度修正", x + 6, y + 31, 110);
    l.Number(kIdMoveTurnFactor, kIdMoveTurnFactorSpin, x + 120, y + 29);
}

// "アニメ": the type and the animation list; 32 high.
void Anime(Layout& l, int x, int y, WORD typeId) {
    l.Group("アニメ", x, y, 192, 32);
    // The type combo's ID is passed in so the circle dialog can use kIdCircleAnimeType; the list
    // combo always uses kIdCmdAnime.
    l.Combo(typeId, x + 6, y + 12, 60);
    l.Combo(kIdCmdAnime, x + 70, y + 12, 116);
}

// The target and its offsets of the charge and homing moves, from y.
void TargetOffsets(Layout& l, int x, int y) {
    l.Label("目標のズレX(bl)", x + 6, y + 2, 60);
    l.Number(kIdMoveTargetX, kIdMoveTargetXSpin, x + 68, y);
    l.Label("＋(dot)", x + 118, y + 2, 28);
    l.Number(kIdMoveTargetXDot, kIdMoveTargetXDotSpin, x + 146, y);
    l.Check(kIdMoveFlipX, "右向き配置なら反転", x + 68, y + 14, 110);
    l.Label("目標のズレY(bl)", x + 6, y + 30, 60);
    l.Number(kIdMoveTargetY, kIdMoveTargetYSpin, x + 68, y + 28);
    l.Label("＋(dot)", x + 118, y + 30, 28);
    l.Number(kIdMoveTargetYDot, kIdMoveTargetYDotSpin, x + 146, y + 28);
    l.Check(kIdMoveFlipY, "右向き配置なら反転", x + 68, y + 42, 110);
}

// noMoveX differs between dialogs: straight passes kIdMoveNoMoveX, while circle and the target
// moves pass kIdCircleNoMoveX, and each dialog's binding uses the same ID it passes.
void NoMoveChecks(Layout& l, int x, int y, WORD noMoveX) {
    l.Check(noMoveX, "横方向の移動を無効化", x, y, 120);
    l.Check(kIdMoveNoMoveY, "縦方向の移動を無効化", x, y + 12, 120);
    l.Check(kIdMoveKeepFacing, "キャラの向きを変えない", x, y + 24, 120);
}

void RegisterStraight() {
    Layout l(kIdCmdStraightMoveDialog, "直線移動", 403, 321);
    TimeRow(l, kIdMovePicture);
    // The left column holds direction and target controls. The right column at x 205 stacks
    // time-speed-distance (from y 24, 122 high), inertia (from 150, 48 high) and anime (from 202).
    l.Group("移動方向", 7, 24, 196, 270);
    l.Label("設定タイプ", 13, 38, 44);
    l.Combo(kIdMoveDirMode, 60, 36, 100);
    l.Label("方向", 13, 56, 44);
    l.Combo(kIdMoveDir, 60, 54, 60);
    l.Check(kIdMoveTurnReverse, "実行途中でキャラの向きが変わったら、速度を反転\r\n※向き固定時のみ有効", 13, 70, 184,
            18);
    l.Label("目標タイプ", 13, 94, 44);
    l.Combo(kIdMoveTargetType, 60, 92, 100);
    l.Combo(kIdMoveTargetUnit, 60, 108, 70);
    l.Check(kIdMoveUseX, "目標X", 13, 126, 40);
    l.Number(kIdMoveTargetX, kIdMoveTargetXSpin, 60, 124);
    l.Label("＋(dot)", 110, 126, 28);
    l.Number(kIdMoveTargetXDot, kIdMoveTargetXDotSpin, 140, 124);
    l.Check(kIdMoveFlipX, "右向き配置なら反転", 60, 138, 110);
    l.Check(kIdMoveUseY, "目標Y", 13, 154, 40);
    l.Number(kIdMoveTargetY, kIdMoveTargetYSpin, 60, 152);
    l.Label("＋(dot)", 110, 154, 28);
    l.Number(kIdMoveTargetYDot, kIdMoveTargetYDotSpin, 140, 152);
    l.Check(kIdMoveFlipY, "右向き配置なら反転", 60, 166, 110);
    l.Check(kIdMoveUntilTarget, "目標座標に着くまで実行\n※並列実行にしないと後続コマンドのアニメがズレる", 13, 180,
            184, 18);
    l.Check(kIdMoveNoJitter, "ブレを防止", 13, 200, 80);
    l.Label("角度", 13, 216, 44);
    l.Number(kIdMoveAngle, kIdMoveAngleSpin, 60, 214);
    l.Clone(kIdMoveAngleClone, kIdMoveAngleCloneSpin, 110, 214);
    l.Check(kIdMoveMirrorRot, "右向き配置なら逆回転\n（左右対称になる）", 13, 230, 150, 18);
    NoMoveChecks(l, 13, 252, kIdMoveNoMoveX);
    TimeSpeedDistance(l, 205, 24, "時間・速度・距離");
    Inertia(l, 205, 150);
    Anime(l, 205, 202, kIdMoveAnimeType);
    l.OkCancel(300);
    l.Register();
}

void RegisterGroundTurn() {
    Layout l(kIdCmdGroundTurnMoveDialog, "地上折り返し移動", 215, 351);
    TimeRow(l, kIdMovePicture);
    // Ground turn has no direction group and no keep-facing check, so its constructor calls
    // BindTimeSpeedDistance(false).
    l.Label("※向き固定時であっても、折り返しの際に向きが反転する", 7, 24, 200, 18);
    TimeSpeedDistance(l, 11, 46, "時間・速さ・距離");
    Inertia(l, 11, 174);
    Anime(l, 11, 228, kIdMoveAnimeType);
    l.OkCancel(330);
    l.Register();
}

void RegisterCircle() {
    Layout l(kIdCmdCircleMoveDialog, "円移動", 351, 301);
    TimeRow(l, kIdMovePicture);
    l.Group("移動方向", 7, 24, 337, 150);
    l.Label("回転方向", 13, 38, 40);
    l.Combo(kIdCircleRotation, 56, 36, 180);
    l.Check(kIdMoveFlipX, "右向き配置なら逆回転、開始・終了角度＋180度", 13, 54, 240);
    l.Check(kIdMoveFlipY, "右向き配置なら逆回転", 13, 66, 240);
    NoMoveChecks(l, 13, 80, kIdCircleNoMoveX);
    l.Label("開始角度", 13, 120, 40);
    l.Number(kIdCircleStart, kIdCircleStartSpin, 56, 118);
    l.Clone(kIdCircleStartClone, kIdCircleStartCloneSpin, 106, 118);
    l.Label("終了角度", 13, 136, 40);
    l.Number(kIdCircleEnd, kIdCircleEndSpin, 56, 134);
    l.Clone(kIdCircleEndClone, kIdCircleEndCloneSpin, 106, 134);
    l.Label("半径(hbl)", 13, 152, 40);
    l.Number(kIdCircleRadius, kIdCircleRadiusSpin, 56, 150);
    l.Clone(kIdCircleRadiusClone, kIdCircleRadiusCloneSpin, 106, 150);
    l.Label("※「回転方向」が左回りならキャラの真上を0度とする。右回りならキャラの真下を0度とする\n\r"
            "※「（終了角度－開始角度）÷速度」が割り切れないと、若干の誤差が出る",
            200, 110, 140, 60);
    // The circle builds its own time group instead of TimeSpeedDistance: it has no distance, unit
    // or hint statics, and its speed edit is labelled as the angle increase.
    l.Group("時間・速度・距離", 7, 178, 200, 70);
    l.Label("設定タイプ", 13, 192, 44);
    l.Combo(kIdMoveSetting, 60, 190, 100);
    TimeEdits(l, 13, 208);
    l.Label("速度(増加角度)", 13, 226, 60);
    l.Number(kIdMoveSpeed, kIdMoveSpeedSpin, 75, 224);
    l.Clone(kIdMoveSpeedClone, kIdMoveSpeedCloneSpin, 125, 224);
    // The circle's anime group uses kIdCircleAnimeType, which cCmdCircleMoveDialog binds and
    // reads.
    Anime(l, 212, 178, kIdCircleAnimeType);
    l.OkCancel(280);
    l.Register();
}

// Charge (with angle) and homing (with its inaccuracy) share the layout.
void RegisterTargetMove(WORD id, const char* caption, bool homing) {
    Layout l(id, caption, 411, 311);
    TimeRow(l, kIdMovePicture);
    l.Group("移動方向", 7, 24, 200, 240);
    l.Label("ターゲット", 13, 38, 50);
    l.Combo(kIdMoveTarget, 70, 36, 80);
    // Homing adds the inaccuracy row at y 54. Charge leaves that space empty and places its angle
    // and mirror-rotation controls below the offsets instead.
    if (homing) {
        l.Label("誘導精度の悪さ", 13, 56, 56);
        l.Number(kIdHomingError, kIdHomingErrorSpin, 70, 54);
        l.Clone(kIdHomingErrorClone, kIdHomingErrorCloneSpin, 120, 54);
    }
    // The offsets run from y 74 to about y 126, so the homing check at 136 and the charge angle
    // rows from 136 sit just below them.
    TargetOffsets(l, 7, 74);
    if (homing) {
        l.Check(kIdMoveNoJitter, "ブレを防止（※オートスクロール中はブレてしまう）", 13, 136, 190);
    } else {
        l.Label("角度", 13, 138, 40);
        l.Number(kIdMoveAngle, kIdMoveAngleSpin, 70, 136);
        l.Clone(kIdMoveAngleClone, kIdMoveAngleCloneSpin, 120, 136);
        l.Check(kIdMoveMirrorRot, "右向き配置なら逆回転\n（左右対称になる）", 13, 152, 150, 18);
    }
    NoMoveChecks(l, 13, 176, kIdCircleNoMoveX);
    TimeSpeedDistance(l, 212, 24, "時間・速度・距離");
    Inertia(l, 212, 150);
    Anime(l, 212, 202, kIdMoveAnimeType);
    l.OkCancel(290);
    l.Register();
}

void RegisterOffscreen() {
    Layout l(kIdCmdOffscreenAvoidMoveDialog, "画面外回避移動", 285, 311);
    TimeRow(l, kIdMovePicture);
    l.Group("移動方向", 7, 24, 271, 44);
    l.Label("方向", 13, 38, 30);
    l.Combo(kIdMoveDir, 46, 36, 60);
    l.Check(kIdMoveKeepFacing, "キャラの向きを変えない", 13, 54, 120);
    TimeSpeedDistance(l, 7, 72, "時間・速度・距離");
    Inertia(l, 7, 198);
    Anime(l, 7, 250, kIdMoveAnimeType);
    l.OkCancel(290);
    l.Register();
}

void RegisterNoMove() {
    Layout l(kIdCmdNoMoveDialog, "移動の無効化", 210, 125);
    // Places the picture and the parallel check directly instead of calling TimeRow; the template
    // holds only the time row, its clone and a note.
    l.Decoration(kIdCmdPicture);
    l.Check(kIdCmdParallel, "並列実行", 34, 8, 70);
    TimeEdits(l, 7, 26);
    l.Label("※歩行キャラに対して実行する場合、重力も無効化されるので地に足が着かなくなる。"
            "（外見ではブロックに乗っているように見えても、プログラムは「ブロックに乗っていない」と判断する）",
            7, 46, 196, 50);
    l.OkCancel(104);
    l.Register();
}

void ShowRatio(HWND dialog, const char* format, double ratio) {
    char text[256];
    // The format is converted to CP932 before formatting because the text is set with the ANSI
    // SetDlgItemTextA.
    std::snprintf(text, sizeof text, platform::Utf8ToCp932(format).c_str(), ratio);
    SetDlgItemTextA(dialog, kIdMoveRatioHint, text);
}

}  // namespace

// Returns the distance in dots divided by divisor, or 0 when divisor is 0. Unit 1 takes the
// distance as it is, and any other unit multiplies it by 16. Example: distance 4, unit 0, divisor
// 20 gives 64 / 20 = 3.2.
double DistanceRatio(short distance, short divisor, int unit) {
    if (divisor == 0) return 0;
    double dots = unit == 1 ? distance : distance * 16;
    return dots / divisor;
}

void RegisterMovementTemplates() {
    static std::once_flag once;
    // All seven templates are registered in one call_once, so the first movement dialog
    // constructed registers every one of them, and later calls do nothing.
    std::call_once(once, [] {
        RegisterStraight();
        RegisterGroundTurn();
        RegisterCircle();
        RegisterTargetMove(kIdCmdChargeMoveDialog, "突撃移動", false);
        RegisterTargetMove(kIdCmdHomingMoveDialog, "誘導移動", true);
        RegisterOffscreen();
        RegisterNoMove();
    });
}

// Shared parts.

void cCmdMoveDialog::NewMoveDefaults(bool maxSpeed) {
    cEdCmd& cmd = Command();
    cmd.NewMove();
    cmd.m_nTime = 1;
    // Each caller in this file passes true.
    if (maxSpeed) cmd.m_pMove->m_nMaxSpeed = 200;
}

void cCmdMoveDialog::BindTimeSpeedDistance(bool keepFacing) {
    cEdMove& m = MovePart();
    Bind(combos8, kIdMoveSetting, ByteField(m.m_cTimeMode), Names(TimeModeNames), 0);
    // Speed and its clone are limited to ±200; distance to 1..64, with a clone of ±40.
    Bind(edits16, kIdMoveSpeed, &m.m_nSpeed, short{-200}, short{200}, kIdMoveSpeedSpin, short{1});
    Bind(edits16, kIdMoveSpeedClone, &m.m_nSpeedClone, short{-200}, short{200}, kIdMoveSpeedCloneSpin, short{1});
    Bind(edits16, kIdMoveDistance, &m.m_nDistance, short{1}, short{64}, kIdMoveDistanceSpin, short{1});
    Bind(edits16, kIdMoveDistanceClone, &m.m_nDistanceClone, short{-40}, short{40}, kIdMoveDistanceCloneSpin,
         short{1});
    Bind(combos8, kIdMoveUnit, ByteField(m.m_cDistanceUnit), Names(HalfBlockDotNames), 0);
    Bind(checks, kIdMoveInertia, ByteField(m.m_cInertia));
    Bind(edits16, kIdMoveMaxSpeed, &m.m_nMaxSpeed, short{0}, short{200}, kIdMoveMaxSpeedSpin, short{1});
    // Turn factor runs 0.0..9.9 in steps of 0.1.
    Bind(editsF, kIdMoveTurnFactor, &m.m_dTurnFactor, 0.0, 9.9, kIdMoveTurnFactorSpin, 0.1);
    Bind(combos8, kIdMoveAnimeType, ByteField(m.m_cAnimeMode), Names(AnimeModeNames), 0);
    BindAnimeList();
    // Only dialogs whose template holds the keep-facing check pass true; ground turn's template
    // has none.
    if (keepFacing) Bind(checks, kIdMoveKeepFacing, ByteField(m.m_cKeepFacing));
}

// Shared by charge and homing, whose targets are limited to ±640 in blocks and dots alike.
void cCmdMoveDialog::BindTargetOffsets() {
    cEdMove& m = MovePart();
    Bind(combos8, kIdMoveTarget, ByteField(m.m_cTarget), Names(TargetNames), 0);
    Bind(edits16, kIdMoveTargetX, &m.m_nTargetX, short{-640}, short{640}, kIdMoveTargetXSpin, short{1});
    Bind(edits16, kIdMoveTargetXDot, &m.m_nTargetXDot, short{-640}, short{640}, kIdMoveTargetXDotSpin, short{1});
    Bind(checks, kIdMoveFlipX, ByteField(m.m_cFlipX));
    Bind(edits16, kIdMoveTargetY, &m.m_nTargetY, short{-640}, short{640}, kIdMoveTargetYSpin, short{1});
    Bind(edits16, kIdMoveTargetYDot, &m.m_nTargetYDot, short{-640}, short{640}, kIdMoveTargetYDotSpin, short{1});
    Bind(checks, kIdMoveFlipY, ByteField(m.m_cFlipY));
    // The horizontal no-move check binds kIdCircleNoMoveX because RegisterTargetMove passes that
    // ID to NoMoveChecks.
    Bind(checks, kIdCircleNoMoveX, ByteField(m.m_cNoMoveX));
    Bind(checks, kIdMoveNoMoveY, ByteField(m.m_cNoMoveY));
}

void cCmdMoveDialog::OnValueChanged() {
    short distance = EditNow(edits16, kIdMoveDistance);
    int unit = Choice(kIdMoveUnit);
    // Setting type 0 edits time and speed. Type 1 edits time and distance and shows dots per time;
    // type 2 edits speed and distance and shows dots per speed. Any other value leaves the
    // enabling as it was.
    switch (Choice(kIdMoveSetting)) {
        case 0:
            Enable({kIdCmdTime, kIdCmdTimeClone, kIdMoveSpeed, kIdMoveSpeedClone}, 1);
            Enable({kIdMoveDistance, kIdMoveDistanceClone, kIdMoveUnit}, 0);
            Show(kIdMoveRatioHint, 0);
            Show(kIdMoveRuleHint, 0);
            break;
        case 1:
            Enable({kIdCmdTime, kIdCmdTimeClone, kIdMoveDistance, kIdMoveDistanceClone, kIdMoveUnit}, 1);
            Enable({kIdMoveSpeed, kIdMoveSpeedClone}, 0);
            Show(kIdMoveRatioHint, 1);
            Show(kIdMoveRuleHint, 1);
            // Example for type 1: distance 4, unit 0, time 10 shows 64 / 10 = 6.4.
            ShowRatio(hWnd, "距離(dot)÷時間　＝　%0.1lf (※分身は無視)",
                      DistanceRatio(distance, EditNow(edits16, kIdCmdTime), unit));
            SetDlgItemTextA(hWnd, kIdMoveRuleHint, platform::Utf8ToCp932("※距離(dot)÷時間を-600～600にすること").c_str());
            break;
        case 2:
            Enable({kIdCmdTime, kIdCmdTimeClone}, 0);
            Enable({kIdMoveSpeed, kIdMoveSpeedClone, kIdMoveDistance, kIdMoveDistanceClone, kIdMoveUnit}, 1);
            Show(kIdMoveRatioHint, 1);
            Show(kIdMoveRuleHint, 1);
            ShowRatio(hWnd, "距離(dot)÷速度　＝　%0.2lf (※分身は無視)",
                      DistanceRatio(distance, EditNow(edits16, kIdMoveSpeed), unit));
            SetDlgItemTextA(hWnd, kIdMoveRuleHint,
                            platform::Utf8ToCp932("※距離(dot)÷速度を0.10以上(-0.10以下)にすること").c_str());
            break;
        default:
            break;
    }
    // Max speed and turn factor follow the inertia check; the anime list is enabled only for anime
    // type 2.
    Enable({kIdMoveMaxSpeed, kIdMoveTurnFactor}, Checked(kIdMoveInertia));
    Enable(kIdCmdAnime, Choice(kIdMoveAnimeType) == 2);
}

// Type 2 blocks OK unless the ratio is at least 0.10 away from zero. Type 1 only warns when the
// ratio is outside -600..600 and lets the user go on. All other types pass.
bool cCmdMoveDialog::AcceptOk() {
    short distance = EditNow(edits16, kIdMoveDistance);
    int unit = Choice(kIdMoveUnit);
    int type = Choice(kIdMoveSetting);
    if (type == 2) {
        double ratio = DistanceRatio(distance, EditNow(edits16, kIdMoveSpeed), unit);
        // Example: distance 1, unit 1, speed 20 gives 0.05, which is rejected; speed 10 gives
        // 0.10, which passes. Speed 0 gives 0 and is rejected.
        if (ratio <= -0.10 || ratio >= 0.10) return true;
        ErrBox("「距離÷速度」を0.10以上、または-0.10以下にして下さい！");
        return false;
    }
    if (type == 1) {
        double ratio = DistanceRatio(distance, EditNow(edits16, kIdCmdTime), unit);
        if (ratio >= -600 && ratio <= 600) return true;
        // Example: distance 64, unit 0, time 1 gives 1024 and raises the warning; any answer other
        // than No accepts.
        return MessageBoxA(hWnd,
                           "なるべく「距離÷時間」を-600～600にして下さい！\nそうしないと速度制限がかかって、移動距離も"
                           "指定した「距離」より短くなります。\nそれでもこの設定でよろしいですか？",
                           "警告", MB_YESNO) != IDNO;
    }
    return true;
}

// "直線移動".

cCmdStraightMoveDialog::cCmdStraightMoveDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                               const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                               int centerFlag)
    : cCmdMoveDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterMovementTemplates();
    DialogClass<cCmdStraightMoveDialog>::Attach(this);
    if (context.isNew) NewMoveDefaults(true);
    BindParallelAndTime();
    cEdMove& m = MovePart();
    // Straight binds its own target edits, with X and Y limited to ±16383 rather than the ±640 of
    // BindTargetOffsets.
    Bind(combos8, kIdMoveDirMode, ByteField(m.m_cDirMode), Names(MoveDirModeNames), 0);
    Bind(combos8, kIdMoveDir, ByteField(m.m_cDir), Names(DirectionNames), 0);
    Bind(checks, kIdMoveTurnReverse, ByteField(m.m_cTurnReverse));
    Bind(combos8, kIdMoveTargetType, ByteField(m.m_cTargetCoord), Names(MoveTargetCoordNames), 0);
    Bind(combos8, kIdMoveTargetUnit, ByteField(m.m_cTargetUnit), Names(BlockDotNames), 0);
    Bind(checks, kIdMoveUseX, ByteField(m.m_cUseTargetX));
    Bind(edits16, kIdMoveTargetX, &m.m_nTargetX, short{-16383}, short{16383}, kIdMoveTargetXSpin, short{1});
    Bind(edits16, kIdMoveTargetXDot, &m.m_nTargetXDot, short{-640}, short{640}, kIdMoveTargetXDotSpin, short{1});
    Bind(checks, kIdMoveFlipX, ByteField(m.m_cFlipX));
    Bind(checks, kIdMoveUseY, ByteField(m.m_cUseTargetY));
    Bind(edits16, kIdMoveTargetY, &m.m_nTargetY, short{-16383}, short{16383}, kIdMoveTargetYSpin, short{1});
    Bind(edits16, kIdMoveTargetYDot, &m.m_nTargetYDot, short{-640}, short{640}, kIdMoveTargetYDotSpin, short{1});
    Bind(checks, kIdMoveFlipY, ByteField(m.m_cFlipY));
    Bind(checks, kIdMoveUntilTarget, ByteField(m.m_cUntilTarget));
    Bind(checks, kIdMoveNoJitter, ByteField(m.m_cNoJitter));
    Bind(edits16, kIdMoveAngle, &m.m_nAngle, short{-7200}, short{7200}, kIdMoveAngleSpin, short{1});
    Bind(edits16, kIdMoveAngleClone, &m.m_nAngleClone, short{-7200}, short{7200}, kIdMoveAngleCloneSpin, short{1});
    Bind(checks, kIdMoveMirrorRot, ByteField(m.m_cMirrorRot));
    Bind(checks, kIdMoveNoMoveX, ByteField(m.m_cNoMoveX));
    Bind(checks, kIdMoveNoMoveY, ByteField(m.m_cNoMoveY));
    BindTimeSpeedDistance(true);
}

cCmdStraightMoveDialog::~cCmdStraightMoveDialog() { DialogClass<cCmdStraightMoveDialog>::Detach(this); }

void cCmdStraightMoveDialog::OnValueChanged() {
    // Direction mode 0 enables the direction combo and disables every target control; mode 1 does
    // the opposite. Mirror rotation stays enabled in mode 1, and in mode 0 unless the direction
    // choice is 12.
    switch (Choice(kIdMoveDirMode)) {
        case 0:
            Enable({kIdMoveDir, kIdMoveTurnReverse}, 1);
            Enable({kIdMoveTargetType, kIdMoveTargetUnit, kIdMoveUseX, kIdMoveTargetX, kIdMoveTargetXDot, kIdMoveFlipX,
                    kIdMoveUseY, kIdMoveTargetY, kIdMoveTargetYDot, kIdMoveFlipY, kIdMoveUntilTarget, kIdMoveNoJitter},
                   0);
            Enable(kIdMoveMirrorRot, Choice(kIdMoveDir) != 12);
            break;
        case 1: {
            Enable({kIdMoveDir, kIdMoveTurnReverse}, 0);
            Enable({kIdMoveTargetType, kIdMoveTargetUnit, kIdMoveUseX, kIdMoveUseY, kIdMoveUntilTarget, kIdMoveNoJitter},
                   1);
            // Target types 0 and 1 allow the flip checks. For any other type they are disabled and
            // unchecked, so they are saved as 0.
            int relative = Choice(kIdMoveTargetType) <= 1 ? 1 : 0;
            Enable({kIdMoveFlipX, kIdMoveFlipY}, relative);
            if (!relative) {
                SetChecked(kIdMoveFlipX, 0);
                SetChecked(kIdMoveFlipY, 0);
            }
            int useX = Checked(kIdMoveUseX), useY = Checked(kIdMoveUseY);
            Enable({kIdMoveTargetX, kIdMoveTargetXDot}, useX);
            // An unused axis also disables its flip check after the target-type rule, so either
            // condition turns it off.
            if (!useX) Enable(kIdMoveFlipX, 0);
            Enable({kIdMoveTargetY, kIdMoveTargetYDot}, useY);
            if (!useY) Enable(kIdMoveFlipY, 0);
            Enable(kIdMoveMirrorRot, 1);
            break;
        }
        default:
            break;
    }
    // The shared rules run last, after the direction-mode enabling.
    cCmdMoveDialog::OnValueChanged();
}

// "地上折り返し移動".

cCmdGroundTurnMoveDialog::cCmdGroundTurnMoveDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                   const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                                   int centerFlag)
    : cCmdMoveDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterMovementTemplates();
    DialogClass<cCmdGroundTurnMoveDialog>::Attach(this);
    if (context.isNew) NewMoveDefaults(true);
    BindParallelAndTime();
    BindTimeSpeedDistance(false);
}

cCmdGroundTurnMoveDialog::~cCmdGroundTurnMoveDialog() { DialogClass<cCmdGroundTurnMoveDialog>::Detach(this); }

// "円移動".

cCmdCircleMoveDialog::cCmdCircleMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdFieldsDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterMovementTemplates();
    DialogClass<cCmdCircleMoveDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // New circle defaults: time mode 1 (speed edits enabled), time 1, speed 20, start angle 0, end
    // angle 360, radius 6.
    if (context.isNew) {
        cmd.NewMove();
        cmd.m_pMove->m_cTimeMode = 1;
        cmd.m_nTime = 1;
        cmd.m_pMove->m_nSpeed = 20;
        cmd.m_pMove->m_nAngle = 0;
        cmd.m_pMove->m_nDistance = 360;
        cmd.m_pMove->m_nRadius = 6;
    }
    BindParallelAndTime();
    cEdMove& m = MovePart();
    Bind(combos8, kIdCircleRotation, ByteField(m.m_cDir), Names(TurnDirectionNames), 0);
    Bind(checks, kIdMoveFlipX, ByteField(m.m_cFlipX));
    Bind(checks, kIdMoveFlipY, ByteField(m.m_cFlipY));
    Bind(checks, kIdCircleNoMoveX, ByteField(m.m_cNoMoveX));
    Bind(checks, kIdMoveNoMoveY, ByteField(m.m_cNoMoveY));
    Bind(checks, kIdMoveKeepFacing, ByteField(m.m_cKeepFacing));
    Bind(combos8, kIdMoveSetting, ByteField(m.m_cTimeMode), Names(CircleTimeModeNames), 0);
    Bind(edits16, kIdMoveSpeed, &m.m_nSpeed, short{-180}, short{180}, kIdMoveSpeedSpin, short{1});
    Bind(edits16, kIdMoveSpeedClone, &m.m_nSpeedClone, short{-180}, short{180}, kIdMoveSpeedCloneSpin, short{1});
    // Start angle, end angle and radius reuse the move part's m_nAngle, m_nDistance and m_nRadius.
    Bind(edits16, kIdCircleStart, &m.m_nAngle, short{-7200}, short{7200}, kIdCircleStartSpin, short{1});
    Bind(edits16, kIdCircleStartClone, &m.m_nAngleClone, short{-7200}, short{7200}, kIdCircleStartCloneSpin, short{1});
    Bind(edits16, kIdCircleEnd, &m.m_nDistance, short{-7200}, short{7200}, kIdCircleEndSpin, short{1});
    Bind(edits16, kIdCircleEndClone, &m.m_nDistanceClone, short{-7200}, short{7200}, kIdCircleEndCloneSpin, short{1});
    Bind(edits16, kIdCircleRadius, &m.m_nRadius, short{0}, short{20}, kIdCircleRadiusSpin, short{1});
    Bind(edits16, kIdCircleRadiusClone, &m.m_nRadiusClone, short{-20}, short{20}, kIdCircleRadiusCloneSpin, short{1});
    Bind(combos8, kIdCircleAnimeType, ByteField(m.m_cAnimeMode), Names(AnimeModeNames), 0);
    BindAnimeList();
}

cCmdCircleMoveDialog::~cCmdCircleMoveDialog() { DialogClass<cCmdCircleMoveDialog>::Detach(this); }

void cCmdCircleMoveDialog::OnValueChanged() {
    int type = Choice(kIdMoveSetting);
    // Only types 0 and 1 switch between the time and speed edits; any other type leaves the
    // enabling as it was. cCmdMoveDialog's rules and ratio hints are not run here.
    if (type == 0 || type == 1) {
        Enable({kIdCmdTime, kIdCmdTimeClone}, type == 0);
        Enable({kIdMoveSpeed, kIdMoveSpeedClone}, type == 1);
    }
    Enable(kIdCmdAnime, Choice(kIdCircleAnimeType) == 2);
}

// "突撃移動" and "誘導移動".

cCmdChargeMoveDialog::cCmdChargeMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdMoveDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterMovementTemplates();
    DialogClass<cCmdChargeMoveDialog>::Attach(this);
    if (context.isNew) NewMoveDefaults(true);
    BindParallelAndTime();
    BindTargetOffsets();
    cEdMove& m = MovePart();
    Bind(edits16, kIdMoveAngle, &m.m_nAngle, short{-7200}, short{7200}, kIdMoveAngleSpin, short{1});
    Bind(edits16, kIdMoveAngleClone, &m.m_nAngleClone, short{-7200}, short{7200}, kIdMoveAngleCloneSpin, short{1});
    Bind(checks, kIdMoveMirrorRot, ByteField(m.m_cMirrorRot));
    BindTimeSpeedDistance(true);
}

cCmdChargeMoveDialog::~cCmdChargeMoveDialog() { DialogClass<cCmdChargeMoveDialog>::Detach(this); }

cCmdHomingMoveDialog::cCmdHomingMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdMoveDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterMovementTemplates();
    DialogClass<cCmdHomingMoveDialog>::Attach(this);
    if (context.isNew) {
        NewMoveDefaults(true);
        // A new homing command starts with zero inaccuracy; the inaccuracy edits bind m_nRadius
        // and m_nRadiusClone, limited to 0..10.
        Command().m_pMove->m_nRadius = 0;
    }
    BindParallelAndTime();
    cEdMove& m = MovePart();
    Bind(edits16, kIdHomingError, &m.m_nRadius, short{0}, short{10}, kIdHomingErrorSpin, short{1});
    Bind(edits16, kIdHomingErrorClone, &m.m_nRadiusClone, short{0}, short{10}, kIdHomingErrorCloneSpin, short{1});
    BindTargetOffsets();
    Bind(checks, kIdMoveNoJitter, ByteField(m.m_cNoJitter));
    BindTimeSpeedDistance(true);
}

cCmdHomingMoveDialog::~cCmdHomingMoveDialog() { DialogClass<cCmdHomingMoveDialog>::Detach(this); }

// "画面外回避移動" and "移動の無効化".

cCmdOffscreenAvoidMoveDialog::cCmdOffscreenAvoidMoveDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                           const CmdEditContext& ctx, cWindowGroup* group,
                                                           cCtrl* ownerCtrl, int centerFlag)
    : cCmdMoveDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag),
      timeOnly_(dialogId == kIdCmdNoMoveDialog) {
    RegisterMovementTemplates();
    DialogClass<cCmdOffscreenAvoidMoveDialog>::Attach(this);
    if (context.isNew) NewMoveDefaults(true);
    BindParallelAndTime();
    // For "移動の無効化" only parallel and time are bound, which matches its template's controls.
    if (timeOnly_) return;
    Bind(combos8, kIdMoveDir, ByteField(MovePart().m_cDir), Names(DirectionNames), 0);
    BindTimeSpeedDistance(true);
}

cCmdOffscreenAvoidMoveDialog::~cCmdOffscreenAvoidMoveDialog() {
    DialogClass<cCmdOffscreenAvoidMoveDialog>::Detach(this);
}

void cCmdOffscreenAvoidMoveDialog::OnValueChanged() {
    // The no-move dialog skips the shared enabling, since its template has none of those controls.
    if (!timeOnly_) cCmdMoveDialog::OnValueChanged();
}

// The no-move dialog always accepts; for the other dialog, the shared ratio check decides.
bool cCmdOffscreenAvoidMoveDialog::AcceptOk() { return timeOnly_ || cCmdMoveDialog::AcceptOk(); }
