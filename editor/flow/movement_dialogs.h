// The dialogs of the seven movement commands, "直線移動" to "移動の無効化":
// they edit the command's movement record, share the group "時間・速度・距離"
// (its setting type, hint and check on OK), "慣性" and "アニメ".
#pragma once

#include "editor/flow/command_fields_dialog.h"

constexpr WORD kIdCmdStraightMoveDialog = 208;
constexpr WORD kIdCmdGroundTurnMoveDialog = 259;
constexpr WORD kIdCmdCircleMoveDialog = 260;
constexpr WORD kIdCmdChargeMoveDialog = 261;
constexpr WORD kIdCmdHomingMoveDialog = 214;
constexpr WORD kIdCmdOffscreenAvoidMoveDialog = 262;
constexpr WORD kIdCmdNoMoveDialog = 273;

enum : WORD {
    kIdMovePicture = 1006,
    kIdMoveSetting = 1126,
    kIdMoveSpeed = 1118,
    kIdMoveSpeedSpin = 1119,
    kIdMoveSpeedClone = 1120,
    kIdMoveSpeedCloneSpin = 1121,
    kIdMoveDistance = 1122,
    kIdMoveDistanceSpin = 1123,
    kIdMoveDistanceClone = 11240,
    kIdMoveDistanceCloneSpin = 11270,
    kIdMoveUnit = 1131,
    kIdMoveRatioHint = 1440,
    kIdMoveRuleHint = 1441,
    kIdMoveInertia = 1143,
    kIdMoveMaxSpeed = 1139,
    kIdMoveMaxSpeedSpin = 1140,
    kIdMoveTurnFactor = 1141,
    kIdMoveTurnFactorSpin = 1142,
    kIdMoveAnimeType = 1264,
    kIdMoveKeepFacing = 1399,
    // "直線移動"
    kIdMoveDirMode = 1127,
    kIdMoveDir = 1128,
    kIdMoveTurnReverse = 1398,
    kIdMoveTargetType = 1129,
    kIdMoveTargetUnit = 1151,
    kIdMoveUseX = 1397,
    kIdMoveTargetX = 1135,
    kIdMoveTargetXSpin = 1136,
    kIdMoveTargetXDot = 1137,
    kIdMoveTargetXDotSpin = 1138,
    kIdMoveFlipX = 1144,
    kIdMoveUseY = 1149,
    kIdMoveTargetY = 1388,
    kIdMoveTargetYSpin = 1389,
    kIdMoveTargetYDot = 1390,
    kIdMoveTargetYDotSpin = 1391,
    kIdMoveFlipY = 1145,
    kIdMoveUntilTarget = 1146,
    kIdMoveNoJitter = 1147,
    kIdMoveAngle = 1130,
    kIdMoveAngleSpin = 1132,
    kIdMoveAngleClone = 1133,
    kIdMoveAngleCloneSpin = 1134,
    kIdMoveMirrorRot = 1150,
    kIdMoveNoMoveX = 1396,
    kIdMoveNoMoveY = 1148,
    // "円移動"
    kIdCircleRotation = 1264,
    kIdCircleNoMoveX = 1146,
    kIdCircleStart = 1382,
    kIdCircleStartSpin = 1383,
    kIdCircleStartClone = 1384,
    kIdCircleStartCloneSpin = 1385,
    kIdCircleEnd = 1124,
    kIdCircleEndSpin = 1125,
    kIdCircleEndClone = 11241,
    kIdCircleEndCloneSpin = 11271,
    kIdCircleRadius = 1183,
    kIdCircleRadiusSpin = 1184,
    kIdCircleRadiusClone = 1386,
    kIdCircleRadiusCloneSpin = 1387,
    kIdCircleAnimeType = 1265,
    // "突撃移動" and "誘導移動"
    kIdMoveTarget = 1483,
    kIdHomingError = 1169,
    kIdHomingErrorSpin = 1170,
    kIdHomingErrorClone = 1171,
    kIdHomingErrorCloneSpin = 1172,
};

// Distance in dots (distance × 16 unless the unit is 1) over the divisor;
// 0 for a divisor of 0.
double DistanceRatio(short distance, short divisor, int unit);

// Registers the seven templates (once).
void RegisterMovementTemplates();

// The shared parts of the movement dialogs.
class cCmdMoveDialog : public cCmdFieldsDialog {
public:
    using cCmdFieldsDialog::cCmdFieldsDialog;
    // The rules of "時間・速度・距離", "慣性" and "アニメ".
    void OnValueChanged() override;

protected:
    // A new command: a fresh movement record, time 1, the maximum speed
    // 200 (kinds but the circle move).
    void NewMoveDefaults(bool maxSpeed);
    // "時間・速度・距離", "慣性", "アニメ" and, when keepFacing,
    // "キャラの向きを変えない".
    void BindTimeSpeedDistance(bool keepFacing);
    // The target and its offsets of the charge and homing moves.
    void BindTargetOffsets();
    // The ratio checks of the setting types 2 and 1.
    bool AcceptOk() override;
};

class cCmdStraightMoveDialog : public cCmdMoveDialog {
public:
    cCmdStraightMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdStraightMoveDialog() override;
    // The direction or target rules, then the shared ones.
    void OnValueChanged() override;
};

class cCmdGroundTurnMoveDialog : public cCmdMoveDialog {
public:
    cCmdGroundTurnMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                             cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdGroundTurnMoveDialog() override;
};

class cCmdCircleMoveDialog : public cCmdFieldsDialog {
public:
    cCmdCircleMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdCircleMoveDialog() override;
    // The time or the speed by the setting type; the animation list by its
    // type.
    void OnValueChanged() override;
};

class cCmdChargeMoveDialog : public cCmdMoveDialog {
public:
    cCmdChargeMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdChargeMoveDialog() override;
};

class cCmdHomingMoveDialog : public cCmdMoveDialog {
public:
    cCmdHomingMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdHomingMoveDialog() override;
};

// "画面外回避移動" (262) and "移動の無効化" (273): template 273 holds only the
// parallel flag, the time and its clone factor, and binds only those.
class cCmdOffscreenAvoidMoveDialog : public cCmdMoveDialog {
public:
    cCmdOffscreenAvoidMoveDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                                 cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdOffscreenAvoidMoveDialog() override;
    void OnValueChanged() override;

private:
    bool AcceptOk() override;
    bool timeOnly_ = false;
};
