/*
 * Reads, writes and repairs character definitions and their flows. RegisterFields registers only
 * the fields that the given file version stores. Read then adds the cell, the carried item, the
 * inheritance flags, the conditions and the flows, and brings files older than 921 up to date.
 * After that it applies inheritance and validates. Write validates before writing.
 */
#include "game/records/ed_chara.h"

#include <algorithm>

#include "engine/core/app_flags.h"

#include "game/records/database.h"
#include "game/records/definition_common.h"
#include "game/records/record_lists.h"

namespace {

// Makes the flag list the full length, moves the flags from index on up one
// place and sets the flag of the group inserted there.
void InsertInheritGroup(std::vector<std::uint8_t>& flags, int index) {
    // Short flag lists from older files are padded with zero flags first, so the shift below stays
    // inside the list.
    flags.resize(cEdChara::kInheritGroups, 0);
    // The shift walks down from the end so each flag is copied before it is overwritten, and the
    // last flag falls off. For index 21, flags 21 to 35 move to 22 to 36 and flag 21 becomes 1.
    for (int i = cEdChara::kInheritGroups - 1; i > index; --i) VectorAt(flags, i) = VectorAt(flags, i - 1);
    VectorAt(flags, index) = 1;
}

}  // namespace

cEdChara::cEdChara() {
    SetDefaults();
}

cEdChara::cEdChara(const cEdChara&) = default;
cEdChara::cEdChara(cEdChara&&) noexcept = default;
cEdChara& cEdChara::operator=(const cEdChara&) = default;
cEdChara& cEdChara::operator=(cEdChara&&) noexcept = default;
cEdChara::~cEdChara() = default;


// A field added in a later version is registered only from that version on, so older files are
// read with their shorter layout.
void cEdChara::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddChar(&m_cInheritPalette);
    AddShort(&m_nInheritNo);
    AddString(&m_strName);
    AddChar(&m_cCondType);
    AddChar(&m_cCondOnce);
    AddChar(&m_cFacingRight);
    AddChar(&m_cClones);
    AddShort(&m_nOffsetX);
    AddShort(&m_nOffsetXPerClone);
    AddShort(&m_nOffsetY);
    AddShort(&m_nOffsetYPerClone);
    AddChar(&m_cFlipX);
    AddChar(&m_cFlipY);
    AddShort(&m_nGraphicNo);
    AddChar(&m_cGraphicSrc);
    AddShort(&m_nGraphicOffset);
    AddShort(&m_nAnimeSet);
    AddChar(&m_cDepth);
    AddChar(&m_cTransparent);
    AddShort(&m_nStartEffect);
    if (version >= 196) AddChar(&m_cStartEffectMode);
    AddChar(&m_cStartEffectLoop);
    AddShort(&m_nDeathEffect);
    if (version >= 196) AddChar(&m_cDeathEffectMode);
    AddChar(&m_cMarkDisp);
    AddShort(&m_nMarkNo);
    AddChar(&m_cControl);
    AddChar(&m_cPlayerNo);
    AddChar(&m_cForce);
    AddChar(&m_cCharaId);
    AddChar(&m_cFlying);
    AddChar(&m_cFixedFacing);
    AddChar(&m_cInvincible);
    if (version >= 285) AddChar(&m_cInvincibleEffect);
    AddChar(&m_cBlock);
    AddChar(&m_cScale);
    if (version >= 210) AddChar(&m_cScrollSync);
    AddChar(&m_cSightShape);
    AddChar(&m_cSightRange);
    AddInt(&m_nHP);
    AddInt(&m_nSP);
    AddShort(&m_nStopping);
    if (version >= 201) AddChar(&m_cBodyHitArea);
    AddInt(&m_nBodyPower);
    AddChar(&m_cBodyImpact);
    AddShort(&m_nBodyEffect);
    if (version >= 168) AddInt(&m_nDefence);
    AddChar(&m_cImpactResist);
    AddInt(&m_nScore);
    AddChar(&m_cCarriesItem);
    AddChar(&m_cInGroup);
    AddShort(&m_nGroupNo);
    AddChar(&m_cActionRange);
    AddChar(&m_cActionCond);
}

void cEdChara::SetDefaults() {
    Reset();
    m_nCarriedItem = 0;
    m_bbInherit.assign(kInheritGroups, 0);
    m_cControl = 1;
    m_cForce = 1;
    m_cDepth = 3;
    m_cStartEffectLoop = 1;
    m_nHP = 10;
    m_nDefence = 0;
    m_cGraphicSrc = 1;
    m_nGraphicNo = 0;
    m_cScale = 1;
    m_nStopping = 10;
    m_cFixedFacing = 1;
    m_cCarriesItem = 1;
}

void cEdChara::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadCell(*this, file);
    m_nCarriedItem = file->ReadInt32();
    ReadFlagsAndConds(*this, file);
    ReadRecordVector(m_vFlow, file);
    if (DropsTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
    // The migrations run oldest first because each insertion index is counted in the flag layout
    // of the version that added the group. Inserting at 27 and then at 24 moves the earlier group
    // to 28, as later files have it.
    if (FileVersion < 921) {
        if (FileVersion < 168) {
            m_nDefence = 0;
            InsertInheritGroup(m_bbInherit, 27);
        }
        if (FileVersion < 196) {
            m_cStartEffectMode = 0;
            m_cDeathEffectMode = 0;
        }
        if (FileVersion < 201) {
            m_cBodyHitArea = 0;
            InsertInheritGroup(m_bbInherit, 24);
        }
        // Values 2 and up move up by one, so 2 becomes 3, while 0 and 1 keep their meaning. Files
        // before 201 were already set to 0 above.
        if (FileVersion < 206 && m_cBodyHitArea >= 2) ++m_cBodyHitArea;
        if (FileVersion < 210) {
            m_cScrollSync = 0;
            InsertInheritGroup(m_bbInherit, 21);
        }
        if (FileVersion < 219) MigrateShotGraphic(m_nGraphicNo, m_cGraphicSrc);
        if (FileVersion < 285) m_cInvincibleEffect = 1;
    }
    ApplyInherit();
    Validate();
}

void cEdChara::Write(DataFile* file) {
    Validate();
    cSaveRecord::Write(file);
    WriteCell(*this, file);
    file->WriteInt32(m_nCarriedItem);
    WriteFlagsAndConds(*this, file);
    WriteRecordVector(m_vFlow, file);
}

void cEdChara::Validate() {
    ClampPaletteRef(m_cInheritPalette, m_nInheritNo, CharaPalette(m_cInheritPalette));
    // Graphic source 4 indexes Database.m_vCharaExcBmp, and an index outside it falls back to 1,
    // not 0.
    if (m_cGraphicSrc == 4 && IndexBeyond(m_nGraphicNo, Database.m_vCharaExcBmp.size())) m_nGraphicNo = 1;
    if (m_cScale <= 0) m_cScale = 1;
    // IndexBeyond also counts negative indices as beyond, so an index of -1 resets to 0 as well.
    if (IndexBeyond(m_nAnimeSet, Database.m_vAnimeSet.size())) m_nAnimeSet = 0;
    if (IndexBeyond(m_nStartEffect, Database.m_vCharaEffect.size())) m_nStartEffect = 0;
    if (IndexBeyond(m_nDeathEffect, Database.m_vCharaEffect.size())) m_nDeathEffect = 0;
    if (IndexBeyond(m_nBodyEffect, Database.m_vEffect.size())) m_nBodyEffect = 0;
    if (m_cControl == 0) {
        m_cBlock = 0;
        m_cClones = 0;
    }
    for (auto& flow : m_vFlow) flow.Validate();
    // Flows that hold nothing at all go; the editor keeps one that has only
    // a memo.
    const bool keepMemo = GamePlayerFlag == 0;
    // When GamePlayerFlag is nonzero, a flow whose id, group and trigger are 0 and whose lists are
    // empty is removed even if it holds a memo.
    m_vFlow.erase(std::remove_if(m_vFlow.begin(), m_vFlow.end(),
                                 [keepMemo](const cEdFlow& f) {
                                     return f.m_cFlowId == 0 && f.m_cGroup == 0 && f.m_cTrigger == 0 && f.m_vCond.empty() &&
                                            f.m_vKeyCond.empty() && f.m_vCmd.empty() &&
                                            !(keepMemo && !f.m_sMemo.empty());
                                 }),
                  m_vFlow.end());
}

void cEdChara::Clear() {
    SetDefaults();
    m_nGraphicNo = 0;
}

// Only ValidateCmdRefs runs on each flow, and no flow is removed here.
void cEdChara::NormalizeFlows() {
    for (auto& flow : m_vFlow) flow.ValidateCmdRefs();
}

// For clone 2 with an offset of 5 and 3 per clone, x = 2 * 3 + 5 = 11. It becomes -11 when facing
// is 1 and m_cFlipX is set.
int cEdChara::ScaledX(int clone, int facing) const {
    int x = clone * m_nOffsetXPerClone + m_nOffsetX;
    return (facing == 1 && m_cFlipX) ? -x : x;
}

int cEdChara::ScaledY(int clone, int facing) const {
    int y = clone * m_nOffsetYPerClone + m_nOffsetY;
    return (facing == 1 && m_cFlipY) ? -y : y;
}
