/*
 * Defines the movement and shot parts of a command: their defaults, copy assignment,
 * version-dependent field layouts and read-time upgrades. RegisterFields lists the fields in
 * stored order and leaves out those added after the file's version. Read then fills the omitted
 * fields for older files. Copy assignment copies the field structs and registers again, so the
 * registered addresses are this object's own members. Shots clamp their effect and size on every
 * read and before every write.
 */
#include "game/records/command_parts.h"

#include "game/records/command_refs.h"

// Reset comes first, so the nonzero defaults set afterward are not overwritten.
cEdMove::cEdMove() {
    Reset();
    m_nSpeed = 10;
    m_dTurnFactor = 1.0;
    m_cUseTargetX = 1;
    m_cUseTargetY = 1;
    m_cUntilTarget = 1;
    m_cMirrorRot = 1;
    m_cFlipX = 1;
    m_cFlipY = 0;
    m_cTurnReverse = 1;
    m_cTarget = 0;
}

cEdMove& cEdMove::operator=(const cEdMove& other) {
    if (this != &other) {
        cSaveRecord::operator=(other);
        MoveFields::operator=(other);
        // Registering again points the field list at this object's members rather than at other's.
        RegisterFields(DataVersion);
    }
    return *this;
}

void cEdMove::RegisterFields(std::uint32_t v) {
    ClearFields();
    AddChar(&m_cDirMode);
    AddChar(&m_cDir);
    AddShort(&m_nAngle);
    AddShort(&m_nAngleClone);
    // The mirror switch exists only from version 158. The other conditional fields below follow
    // the same rule, each with its own version.
    if (v >= 158) AddChar(&m_cMirrorRot);
    AddChar(&m_cUseTargetX);
    AddChar(&m_cUseTargetY);
    AddShort(&m_nTargetX);
    AddShort(&m_nTargetY);
    AddShort(&m_nTargetXDot);
    AddShort(&m_nTargetYDot);
    AddChar(&m_cTargetCoord);
    if (v >= 891) AddChar(&m_cTargetUnit);
    if (v >= 892) AddChar(&m_cWarpPos);
    AddChar(&m_cUntilTarget);
    AddChar(&m_cNoMoveX);
    AddChar(&m_cNoMoveY);
    AddChar(&m_cFlipX);
    AddChar(&m_cFlipY);
    AddChar(&m_cTurnReverse);
    AddChar(&m_cNoJitter);
    if (v >= 162) AddChar(&m_cKeepFacing);
    AddChar(&m_cTimeMode);
    AddShort(&m_nSpeed);
    AddShort(&m_nSpeedClone);
    AddShort(&m_nDistance);
    AddShort(&m_nDistanceClone);
    if (v >= 159) AddChar(&m_cDistanceUnit);
    AddShort(&m_nRadius);
    AddShort(&m_nRadiusClone);
    AddChar(&m_cInertia);
    AddShort(&m_nMaxSpeed);
    AddDouble(&m_dTurnFactor);
    if (v >= 162) AddChar(&m_cAnimeMode);
    if (v >= 767) AddChar(&m_cTarget);
}

void cEdMove::Read(DataFile* file) {
    cSaveRecord::Read(file);
    std::uint32_t v = FileVersion;
    // Current files need no upgrade, so Read returns here.
    if (v >= kCurrentDataVersion) return;
    // Fields missing from older layouts become 0, not the constructor's defaults. For example,
    // m_cMirrorRot is 1 in a new move but 0 in a move read from version 150.
    if (v < 158) m_cMirrorRot = 0;
    if (v < 159) m_cDistanceUnit = 0;
    if (v < 162) {
        m_cKeepFacing = 0;
        m_cAnimeMode = 0;
    }
    // "静止アニメ" was inserted as 1.
    if (v < 830 && m_cAnimeMode == 1) m_cAnimeMode = 2;
}

cEdShot::cEdShot() {
    Reset();
    m_cForceAsUser = 1;
    m_cMirrorRot = 1;
    m_cFlipX = 1;
    m_cFlipY = 0;
    m_cGiant = 1;
    m_cAimTargetNo = 0;
    m_cMoveTarget = 0;
}

cEdShot& cEdShot::operator=(const cEdShot& other) {
    if (this != &other) {
        cSaveRecord::operator=(other);
        ShotFields::operator=(other);
        RegisterFields(DataVersion);
    }
    return *this;
}

void cEdShot::RegisterFields(std::uint32_t v) {
    ClearFields();
    AddChar(&m_cCount);
    AddChar(&m_cFormation);
    // The three shorts of the array are stored one after another.
    AddShort(m_nFormParam, 3);
    if (v >= 671) AddChar(&m_cDirRef);
    AddChar(&m_cDir);
    AddChar(&m_cAimTarget);
    if (v >= 767) AddChar(&m_cAimTargetNo);
    AddShort(&m_nAngleOffset);
    AddShort(&m_nAngleOffsetClone);
    if (v >= 158) AddChar(&m_cMirrorRot);
    AddShort(&m_nSpreadAngle);
    AddChar(&m_cPosByAngle);
    AddChar(&m_cCloneCount);
    AddShort(&m_nOffsetX);
    AddShort(&m_nOffsetXClone);
    AddShort(&m_nOffsetY);
    AddShort(&m_nOffsetYClone);
    AddChar(&m_cFlipX);
    AddChar(&m_cFlipY);
    AddShort(&m_nGraphic);
    AddChar(&m_cZOrder);
    AddChar(&m_cTransparent);
    AddChar(&m_cForceAsUser);
    AddChar(&m_cForce);
    AddChar(&m_cUnknown1);
    AddChar(&m_cGiant);
    AddChar(&m_cUnknown2);
    AddChar(&m_cMoveType);
    AddShort(m_nMoveParam, 3);
    if (v >= 767) AddChar(&m_cMoveTarget);
    if (v >= 211) AddChar(&m_cScrollSync);
    AddShort(&m_nSpeed);
    AddShort(&m_nSpeedClone);
    if (v >= 213) {
        AddChar(&m_cAccelOn);
        AddShort(&m_nAccel);
        AddShort(&m_nAccelClone);
    }
    // Stored before its switch.
    AddShort(&m_nRange);
    // m_nRangeClone follows the switch, not the range it belongs with.
    AddChar(&m_cRangeOn);
    AddShort(&m_nRangeClone);
    AddChar(&m_cKeepAtEnd);
    AddChar(&m_cLifeOn);
    AddShort(&m_nLife);
    AddShort(&m_nLifeClone);
    AddChar(&m_cPassBlock);
    AddChar(&m_cPassChara);
    if (v >= 636) AddChar(&m_cPassBlockChara);
    AddChar(&m_cVanishOnShot);
    AddChar(&m_cVanishValue);
    AddInt(&m_nPower);
    AddShort(&m_nUnknown3);
    AddChar(&m_cImpact);
    AddShort(&m_nEffect);
    AddChar(&m_cItemPalette);
    AddShort(&m_nItem);
    AddChar(&m_cBlockSummonType);
    // The summon-failure switches are stored before the summon palette.
    AddChar(&m_cFailOnPlayer);
    if (v >= 197) AddChar(&m_cFailOnEnemy);
    AddChar(&m_cSummonPalette);
    AddShort(&m_nSummonEntry);
    AddChar(&m_cForceMode);
    AddChar(&m_cNoScore);
    AddChar(&m_cReverseFacing);
    if (v >= 762) {
        AddChar(&m_cAttack);
        AddChar(&m_cValidFlowId);
    }
}

void cEdShot::Read(DataFile* file) {
    cSaveRecord::Read(file);
    std::uint32_t v = FileVersion;
    if (v < kCurrentDataVersion) {
        if (v < 158) m_cMirrorRot = 0;
        // Before version 197 there was one failure switch, so the enemy switch copies the player
        // switch.
        if (v < 197) m_cFailOnEnemy = m_cFailOnPlayer;
        // Homing shots moved with the scrolling before the switch existed.
        if (v < 212) m_cScrollSync = (m_cMoveType >= 4 && m_cMoveType <= 7) ? 1 : 0;
        if (v < 213) {
            m_cAccelOn = 0;
            m_nAccel = 0;
            m_nAccelClone = 0;
        }
        // Before version 636, passing a block character follows the character switch.
        if (v < 636) m_cPassBlockChara = m_cPassChara;
        if (v < 671) m_cDirRef = 0;
    }
    // Validation runs for every version, after the upgrades.
    Validate();
}

void cEdShot::Write(DataFile* file) {
    // Validating first means the written file holds the clamped values.
    Validate();
    cSaveRecord::Write(file);
}

void cEdShot::Validate() {
    // A size of 0 or less becomes 1.
    if (m_cGiant <= 0) m_cGiant = 1;
    if (!ValidDbIndex(DbTable::Effect, m_nEffect)) m_nEffect = 0;
}
