// A character definition: the player character or a computer-controlled one,
// as an entry of the common or a stage palette, or a placed character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/cond.h"
#include "game/records/flow.h"

class cEdChara : public cSaveRecord {
public:
    static constexpr int kInheritGroups = 37;

    cEdChara();
    // Copied and destroyed out of line: the members are many, and every
    // file that copies a cEdChara would otherwise make its own copy code.
    cEdChara(const cEdChara&);
    cEdChara(cEdChara&&) noexcept;
    cEdChara& operator=(const cEdChara&);
    cEdChara& operator=(cEdChara&&) noexcept;
    ~cEdChara() override;

    void RegisterFields(std::uint32_t version) override;
    bool FixedLayout() const override { return true; }
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Zeroed fields, then the character defaults; lists keep their content.
    void SetDefaults();
    // The defaults with no graphic: an empty cell.
    void Clear();
    // Repairs references and settings; drops flows that hold nothing (in
    // the editor a flow that holds only a memo stays).
    void Validate();
    void NormalizeFlows();
    void ApplyInherit();
    // The start offset of clone k; negated when placed facing right with the
    // flip set.
    int ScaledX(int clone, int facing) const;
    int ScaledY(int clone, int facing) const;

    std::int16_t m_nCellX = 0;
    std::int16_t m_nCellY = 0;
    std::int32_t m_nCarriedItem = 0;  // placed item index carried, -1 none
    std::int8_t m_cInheritPalette = 0;
    std::int16_t m_nInheritNo = 0;
    std::vector<std::uint8_t> m_bbInherit;
    std::string m_strName;
    std::vector<cCond> m_vCond;  // appearance conditions
    std::int8_t m_cCondType = 0;
    std::int8_t m_cCondOnce = 0;
    std::int8_t m_cFacingRight = 0;
    std::int8_t m_cClones = 0;
    std::int16_t m_nOffsetX = 0;
    std::int16_t m_nOffsetXPerClone = 0;
    std::int16_t m_nOffsetY = 0;
    std::int16_t m_nOffsetYPerClone = 0;
    std::int8_t m_cFlipX = 0;
    std::int8_t m_cFlipY = 0;
    std::int16_t m_nGraphicNo = 0;
    std::int8_t m_cGraphicSrc = 1;
    std::int16_t m_nGraphicOffset = 0;
    std::int16_t m_nAnimeSet = 0;
    std::int8_t m_cDepth = 3;
    std::int8_t m_cTransparent = 0;
    std::int16_t m_nStartEffect = 0;
    std::int8_t m_cStartEffectMode = 0;  // 0 normal, 1 reversed, 2 back and forth
    std::int8_t m_cStartEffectLoop = 1;
    std::int16_t m_nDeathEffect = 0;
    std::int8_t m_cDeathEffectMode = 0;
    std::int8_t m_cMarkDisp = 0;
    std::int16_t m_nMarkNo = 0;
    std::int8_t m_cControl = 1;  // 0 player, 1 computer
    std::int8_t m_cPlayerNo = 0;
    std::int8_t m_cForce = 1;
    std::int8_t m_cCharaId = 0;
    std::int8_t m_cFlying = 0;
    std::int8_t m_cFixedFacing = 1;
    std::int8_t m_cInvincible = 0;
    std::int8_t m_cInvincibleEffect = 0;
    std::int8_t m_cBlock = 0;
    std::int8_t m_cScale = 1;
    std::int8_t m_cScrollSync = 0;
    std::int8_t m_cSightShape = 0;
    std::int8_t m_cSightRange = 0;
    std::int32_t m_nHP = 10;
    std::int32_t m_nSP = 0;
    std::int16_t m_nStopping = 10;
    std::int8_t m_cBodyHitArea = 0;
    std::int32_t m_nBodyPower = 0;
    std::int8_t m_cBodyImpact = 0;
    std::int16_t m_nBodyEffect = 0;
    std::int32_t m_nDefence = 0;
    std::int8_t m_cImpactResist = 0;
    std::int32_t m_nScore = 0;
    std::int8_t m_cCarriesItem = 1;
    std::int8_t m_cInGroup = 0;
    std::int16_t m_nGroupNo = 0;
    std::int8_t m_cActionRange = 0;
    std::int8_t m_cActionCond = 0;
    std::vector<cEdFlow> m_vFlow;  // behaviour
};
