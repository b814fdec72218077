// The movement part (cEdMove) and the shot part (cEdShot) of commands.
// Neither has strings or class data: each is stored as its registered fields.
#pragma once

#include <cstdint>

#include "engine/core/save_record.h"

// The registered movement values of a command, kept apart from the cSaveRecord base so that
// copying and comparing touch only these values.
struct MoveFields {
    std::int8_t m_cDirMode = 0;
    std::int8_t m_cDir = 0;
    std::int16_t m_nAngle = 0;
    std::int16_t m_nAngleClone = 0;
    std::int8_t m_cMirrorRot = 0;
    std::int8_t m_cUseTargetX = 0;
    std::int8_t m_cUseTargetY = 0;
    std::int16_t m_nTargetX = 0;
    std::int16_t m_nTargetY = 0;
    std::int16_t m_nTargetXDot = 0;
    std::int16_t m_nTargetYDot = 0;
    std::int8_t m_cTargetCoord = 0;
    std::int8_t m_cTargetUnit = 0;
    std::int8_t m_cWarpPos = 0;
    std::int8_t m_cUntilTarget = 0;
    std::int8_t m_cNoMoveX = 0;
    std::int8_t m_cNoMoveY = 0;
    std::int8_t m_cFlipX = 0;
    std::int8_t m_cFlipY = 0;
    std::int8_t m_cTurnReverse = 0;
    std::int8_t m_cNoJitter = 0;
    std::int8_t m_cKeepFacing = 0;
    std::int8_t m_cTimeMode = 0;
    std::int16_t m_nSpeed = 0;
    std::int16_t m_nSpeedClone = 0;
    std::int16_t m_nDistance = 0;
    std::int16_t m_nDistanceClone = 0;
    std::int8_t m_cDistanceUnit = 0;
    std::int16_t m_nRadius = 0;
    std::int16_t m_nRadiusClone = 0;
    std::int8_t m_cInertia = 0;
    std::int16_t m_nMaxSpeed = 0;
    double m_dTurnFactor = 0.0;
    std::int8_t m_cAnimeMode = 0;
    std::int8_t m_cTarget = 0;

    // Defaulted comparison of every member in declaration order. It looks only at these fields,
    // never at the cSaveRecord base, so two parts with equal values are equal whatever their field
    // registration holds. Because m_dTurnFactor is a double, a NaN there makes a part unequal even
    // to itself.
    bool operator==(const MoveFields&) const = default;
};

class cEdMove : public cSaveRecord, public MoveFields {
public:
    cEdMove();
    // Copies the base and the values, then registers the fields again for DataVersion.
    // RegisterFields takes the addresses of members (as cCond::RegisterFields shows with
    // AddChar(&m_cKind)), so this step makes the field list refer to this object's own members in
    // the current layout.
    cEdMove(const cEdMove& other) : cSaveRecord(other), MoveFields(other) { RegisterFields(DataVersion); }
    // Defined out of line; like cCond::operator=, it is expected to copy both bases and register
    // again.
    cEdMove& operator=(const cEdMove& other);

    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
};

// The registered values of a shot part. Comparison and copying follow the same pattern as
// MoveFields.
struct ShotFields {
    std::int8_t m_cCount = 0;
    std::int8_t m_cFormation = 0;
    // Three parameters whose meaning depends on m_cFormation; the defaulted comparison checks each
    // element.
    std::int16_t m_nFormParam[3] = {};
    std::int8_t m_cDirRef = 0;
    std::int8_t m_cDir = 0;
    std::int8_t m_cAimTarget = 0;
    std::int8_t m_cAimTargetNo = 0;
    std::int16_t m_nAngleOffset = 0;
    std::int16_t m_nAngleOffsetClone = 0;
    std::int8_t m_cMirrorRot = 0;
    std::int16_t m_nSpreadAngle = 0;
    std::int8_t m_cPosByAngle = 0;
    std::int8_t m_cCloneCount = 0;
    std::int16_t m_nOffsetX = 0;
    std::int16_t m_nOffsetXClone = 0;
    std::int16_t m_nOffsetY = 0;
    std::int16_t m_nOffsetYClone = 0;
    std::int8_t m_cFlipX = 0;
    std::int8_t m_cFlipY = 0;
    std::int16_t m_nGraphic = 0;
    std::int8_t m_cZOrder = 0;
    std::int8_t m_cTransparent = 0;
    std::int8_t m_cForceAsUser = 0;
    std::int8_t m_cForce = 0;
    std::int8_t m_cUnknown1 = 0;
    std::int8_t m_cGiant = 0;
    std::int8_t m_cUnknown2 = 0;
    // Shots: the movement type; swords: the sword type.
    std::int8_t m_cMoveType = 0;
    // Three parameters read according to m_cMoveType.
    std::int16_t m_nMoveParam[3] = {};
    std::int8_t m_cMoveTarget = 0;
    std::int8_t m_cScrollSync = 0;
    std::int16_t m_nSpeed = 0;
    std::int16_t m_nSpeedClone = 0;
    std::int8_t m_cAccelOn = 0;
    std::int16_t m_nAccel = 0;
    std::int16_t m_nAccelClone = 0;
    std::int8_t m_cRangeOn = 0;
    std::int16_t m_nRange = 0;
    std::int16_t m_nRangeClone = 0;
    std::int8_t m_cKeepAtEnd = 0;
    std::int8_t m_cLifeOn = 0;
    std::int16_t m_nLife = 0;
    std::int16_t m_nLifeClone = 0;
    std::int8_t m_cPassBlock = 0;
    std::int8_t m_cPassChara = 0;
    std::int8_t m_cPassBlockChara = 0;
    std::int8_t m_cVanishOnShot = 0;
    std::int8_t m_cVanishValue = 0;
    // The only 32-bit value of the part; every other integer here is 8 or 16 bits.
    std::int32_t m_nPower = 0;
    std::int16_t m_nUnknown3 = 0;
    std::int8_t m_cImpact = 0;
    std::int16_t m_nEffect = 0;
    // This numbering is one above that of m_cSummonPalette, kCommonPalette and kStagePalette,
    // where 0 is common and 1 is stage.
    std::int8_t m_cItemPalette = 0;  // 0 none, 1 common, 2 stage
    std::int16_t m_nItem = 0;
    std::int8_t m_cBlockSummonType = 0;
    std::int8_t m_cSummonPalette = 0;  // 0 common, 1 stage
    std::int16_t m_nSummonEntry = 0;
    std::int8_t m_cForceMode = 0;
    std::int8_t m_cFailOnPlayer = 0;
    std::int8_t m_cFailOnEnemy = 0;
    std::int8_t m_cNoScore = 0;
    std::int8_t m_cReverseFacing = 0;
    std::int8_t m_cAttack = 0;
    std::int8_t m_cValidFlowId = 0;

    // Memberwise comparison of the shot values alone, as for MoveFields.
    bool operator==(const ShotFields&) const = default;
};

class cEdShot : public cSaveRecord, public ShotFields {
public:
    cEdShot();
    // Registers again after copying, so the field list points at this copy's members rather than
    // at those of other.
    cEdShot(const cEdShot& other) : cSaveRecord(other), ShotFields(other) { RegisterFields(DataVersion); }
    cEdShot& operator=(const cEdShot& other);

    void RegisterFields(std::uint32_t version) override;
    // Base read, migrations, then Validate.
    void Read(DataFile* file) override;
    // Validate, then the base write.
    void Write(DataFile* file) override;

    // Enlargement at least 1; an effect outside the database's effects is 0.
    void Validate();
};
