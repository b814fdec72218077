// Trigger kinds of flows: the moments at which a character's flows of one
// kind are tested and started (cCharaBase::TriggerFlows).
#pragma once

#include <cstdint>

class cCharaBase;

enum : std::int8_t {
    kTrigAlways = 0,
    kTrigDamagedPower = 1,
    kTrigDamaged = 2,
    kTrigImpactedSetting = 3,
    kTrigImpacted = 4,
    kTrigDeath = 5,
    kTrigTouchChara = 6,
    kTrigTouchBlockChara = 7,
    kTrigOnBlockChara = 8,
    kTrigHitByShot = 9,
    kTrigTouchItem = 10,
    kTrigBlock = 11,
    kTrigBlockSide = 12,
    kTrigBlockLeft = 13,
    kTrigBlockRight = 14,
    kTrigBlockAboveBelow = 15,
    kTrigBlockAbove = 16,
    kTrigBlockBelow = 17,
    kTrigRiddenByPlayer = 18,
    kTrigRidden = 19,
    kTrigDealtDamagePower = 20,
    kTrigDealtDamage = 21,
    kTrigDealtImpactSetting = 22,
    kTrigDealtImpact = 23,
    kTrigAttackHit = 24,
    kTrigBeforeStage = 25,
    kTrigNone = 26,
};

// The input direction state 0 to 9 at which a flow of the character starts:
// the first direction history whose current run is held, 0 when none.
int StartDirection(const cCharaBase& chara);
