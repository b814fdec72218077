// "ショット" (dialog 209): the command's shot record, with the formation and
// move-type values relabelled by their rows, the graphic chooser "一覧" and a
// 16 x 16 preview of the typed graphic number.
#pragma once

#include "editor/flow/shot_part_dialog.h"
#include "engine/window/ctrl_picture.h"

constexpr WORD kIdCmdShotDialog = 209;

enum : WORD {
    kIdShotGraphic = 1036,
    kIdShotGraphicSpin = 1037,
    kIdShotChoose = 1446,
    kIdShotPreview = 1070,
    kIdShotAimCheck = 1063,
    kIdShotAngle = 1130,
    kIdShotAngleSpin = 1132,
    kIdShotAngleClone = 1133,
    kIdShotAngleCloneSpin = 1134,
    kIdShotMirrorRot = 1158,
    kIdShotSpread = 11135,
    kIdShotSpreadSpin = 11136,
    kIdShotPosByAngle = 1062,
    kIdShotCloneCount = 1259,
    kIdShotCloneCountSpin = 1260,
    kIdShotOffsetXClone = 1046,
    kIdShotOffsetXCloneSpin = 1047,
    kIdShotOffsetYClone = 1050,
    kIdShotOffsetYCloneSpin = 1054,
    kIdShotMoveType = 1265,
    kIdShotMoveValue1 = 1044,
    kIdShotMoveValue2 = 1058,
    kIdShotMoveValue3 = 1060,
    kIdShotMoveValueSpin1 = 1057,
    kIdShotMoveValueSpin2 = 1059,
    kIdShotMoveValueSpin3 = 1061,
    kIdShotMoveLabel1 = 1154,
    kIdShotMoveLabel2 = 1155,
    kIdShotMoveLabel3 = 1156,
    kIdShotMoveTarget = 1483,
    kIdShotScrollSync = 1064,
    kIdShotSpeed = 1118,
    kIdShotSpeedSpin = 1119,
    kIdShotSpeedClone = 1120,
    kIdShotSpeedCloneSpin = 1121,
    kIdShotAccelOn = 1177,
    kIdShotAccel = 1126,
    kIdShotAccelSpin = 1127,
    kIdShotAccelClone = 1129,
    kIdShotAccelCloneSpin = 1135,
    kIdShotRangeOn = 1176,
    kIdShotRange = 1122,
    kIdShotRangeSpin = 1123,
    kIdShotRangeClone = 11240,
    kIdShotRangeCloneSpin = 11270,
    kIdShotKeepAtEnd = 1157,
    kIdShotLifeOn = 1393,
    kIdShotLife = 1394,
    kIdShotLifeSpin = 1395,
    kIdShotLifeClone = 11241,
    kIdShotLifeCloneSpin = 11271,
    kIdShotVanishOnShot = 1146,
    kIdShotVanishValue = 1124,
    kIdShotVanishValueSpin = 1125,
    kIdShotPassBlock = 1149,
    kIdShotPassChara = 1150,
    kIdShotPassBlockChara = 1159,
};

// Registers the template (once).
void RegisterShotTemplate();

class cCmdShotDialog : public cCmdShotPartDialog {
public:
    cCmdShotDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context, cWindowGroup* group,
                   cCtrl* ownerCtrl, int centerFlag);
    ~cCmdShotDialog() override;

    // Draws the preview once the dialog is ready.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnValueChanged() override;
    // The preview.
    void OnPaint() override;
    // The aim, direction and value rules of the formation now chosen.
    void ApplyFormation();
    // The target slot and the values of the move type now chosen.
    void ApplyMoveType();
    // Draws cell n of the shot sheet (n the typed graphic number) into the
    // picture, on black.
    void DrawPreview(WORD pictureId);

    cCtrlPicture preview;
    int rememberedMoveType = -1;

protected:
    void AfterLoad() override;
    bool OnItemCommand(WORD id, WORD code) override;

private:
    // The rule of the target slot for formations 0..5.
    void AimSlotRule();
};
