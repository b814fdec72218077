// Page "3" of the character data sheet: abilities (HP, SP, body attack,
// defence, impact resistance, ease of stopping), the action condition and
// what the player gains (score, the item at the same position).
#pragma once

#include <string>
#include <vector>

#include "editor/database/record_page.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "engine/window/ctrl_picture.h"

class cCharaPage3 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 143;
    static constexpr int kIndex = 2;
    enum : WORD {
        kPreview = 1060, kHp = 1061, kHpSpin = 1062, kSp = 1063, kSpSpin = 1064, kPower = 1065, kPowerSpin = 1066,
        kImpact = 1067, kImpactSpin = 1068, kResist = 1069, kResistSpin = 1070, kScore = 1071, kScoreSpin = 1072,
        kEx = 1073, kExSpin = 1074, kMoney = 1075, kMoneySpin = 1076, kCarries = 1077, kActionCond = 1078,
        kGroupNo = 1079, kGroupNoSpin = 1080, kDefence = 1081, kDefenceSpin = 1082, kInGroup = 1180,
        kBodyEffect = 1230, kHitArea = 1231, kActionRange = 1257, kStopping = 1259, kStoppingSpin = 1260,
        kGroupCheck = 1034,
    };

    cCharaPage3(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage3() override;

    void OnPaint() override;

    CtrlVector<cCtrlCombo<char>> bytes;   // hit area, action range, action judgement
    CtrlVector<cCtrlCombo<short>> effects;  // body-attack effect
    CtrlVector<cCtrlEditVal<int>> numbers;  // HP, SP, power, defence, score
    CtrlVector<cCtrlEditVal<char>> smallNumbers;  // impact, resistance
    CtrlVector<cCtrlEditVal<short>> shorts;       // stopping, group number
    CtrlVector<cCtrlCheck<char>> checks;          // in group, carries item
    cCtrlPicture preview;

protected:
    void AttachControls() override;
    void OnRecordLoaded() override;

private:
    void OnGroupToggled();

    std::vector<std::string> effectNames_;
};

void RegisterCharaPage3Template();
