// "ワープ" (kind 20) places the character at once by a direction and a
// distance or at target coordinates; "ターゲットの設定" (kind 21) sets one of
// its four target slots, with filters for the candidates.
#pragma once

#include "editor/flow/command_param_dialog.h"

constexpr WORD kIdCmdWarpDialog = 264;
constexpr WORD kIdCmdSetTargetDialog = 265;

namespace warp_ids {
enum : WORD {
    kSetType = 1127, kDirection = 1128, kDistance = 1122, kDistanceSpin = 1123, kDistanceClone = 11240,
    kDistanceCloneSpin = 11270, kTargetType = 1129, kTargetUnit = 1151, kGiantAnchor = 1130, kUseX = 1397,
    kTargetX = 1135, kTargetXSpin = 1136, kTargetXDot = 1137, kTargetXDotSpin = 1138, kMirrorX = 1144, kUseY = 1149,
    kTargetY = 1388, kTargetYSpin = 1389, kTargetYDot = 1390, kTargetYDotSpin = 1391, kMirrorY = 1145
};
}  // namespace warp_ids

namespace target_ids {
enum : WORD {
    kSlot = 1483, kPick = 1390, kRange = 1391, kForce = 1261, kForceSpin = 1262, kAllForces = 1397,
    kById = 1395, kCharaId = 1263, kCharaIdSpin = 1264, kByVar = 1398, kVar = 1429, kVarValue = 1477,
    kVarValueSpin = 1478, kCompare = 1479, kNotSelf = 1392, kNotInvincibleHit = 1393, kNotInvinciblePass = 1396,
    kNotBlock = 1394, kNoTarget = 1399
};
}  // namespace target_ids

// Registers the two templates (once; the dialogs do it).
void RegisterWarpTargetTemplates();

class cCmdWarpDialog : public cCmdParamDialog {
public:
    cCmdWarpDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context, cWindowGroup* group,
                   cCtrl* ownerCtrl, int centerFlag);
    ~cCmdWarpDialog() override;
    // The direction controls or the target controls by the setting type.
    void OnValueChanged() override;
};

class cCmdSetTargetDialog : public cCmdParamDialog {
public:
    cCmdSetTargetDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                        cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdSetTargetDialog() override;
    // The candidate filters only for the choices that search candidates.
    void OnValueChanged() override;
};
