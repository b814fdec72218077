// Palette inheritance of block, character and item definitions: each flag of
// a definition takes one group of fields from the entry it inherits from.
#include <array>

#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/definition_common.h"
#include "game/records/record_lists.h"

namespace {

// Each copier moves one inheritance group from the source entry into the target; a group table's
// position i serves flag i of m_bbInherit.
template <class T>
using Copier = void (*)(T& to, const T& from);

// The name copier is shared by blocks and items, the condition copier by
// all three types.
template <class T>
void CopyName(T& to, const T& from) {
    // Only the name moves; the other fields of the target are unchanged.
    to.m_strName = from.m_strName;
}

template <class T>
void CopyConditions(T& to, const T& from) {
    // The condition list travels with its type and once settings as one group, so a single flag
    // copies all three together.
    CopyRecordVector(to.m_vCond, from.m_vCond);
    to.m_cCondType = from.m_cCondType;
    to.m_cCondOnce = from.m_cCondOnce;
}

// Eleven groups in flag order: 0 is the name, 1 the conditions, 2 the graphic. Reordering the
// entries would change which fields each stored flag copies.
const std::array<Copier<cEdBlock>, cEdBlock::kInheritGroups> kBlockGroups = {
    CopyName<cEdBlock>,
    CopyConditions<cEdBlock>,
    [](cEdBlock& to, const cEdBlock& from) {
        // The graphic source, number and frame form one group, so they are never inherited apart.
        to.m_cGraphicSrc = from.m_cGraphicSrc;
        to.m_nGraphicNo = from.m_nGraphicNo;
        to.m_nFrame = from.m_nFrame;
    },
    [](cEdBlock& to, const cEdBlock& from) { to.m_cFront = from.m_cFront; },
    [](cEdBlock& to, const cEdBlock& from) { to.m_cTransparent = from.m_cTransparent; },
    [](cEdBlock& to, const cEdBlock& from) {
        to.m_cMarkDisp = from.m_cMarkDisp;
        to.m_nMarkNo = from.m_nMarkNo;
    },
    [](cEdBlock& to, const cEdBlock& from) { to.m_cBlockType = from.m_cBlockType; },
    [](cEdBlock& to, const cEdBlock& from) { to.m_cIgnoreForce = from.m_cIgnoreForce; },
    [](cEdBlock& to, const cEdBlock& from) {
        // The action and its X parameter move together, so an inherited action keeps the parameter
        // it was set with.
        to.m_cAction = from.m_cAction;
        to.m_nActionX = from.m_nActionX;
    },
    [](cEdBlock& to, const cEdBlock& from) {
        // The item palette and item number move together, so the reference stays a matching pair.
        to.m_cItemPalette = from.m_cItemPalette;
        to.m_nItemNo = from.m_nItemNo;
    },
    [](cEdBlock& to, const cEdBlock& from) { to.m_cNoSummon = from.m_cNoSummon; },
};

// Thirteen groups; offset X (position 2) and offset Y (position 3) have separate flags, unlike
// characters, whose offsets group with their clone steps and flips.
const std::array<Copier<cEdItem>, cEdItem::kInheritGroups> kItemGroups = {
    CopyName<cEdItem>,
    CopyConditions<cEdItem>,
    [](cEdItem& to, const cEdItem& from) { to.m_nOffsetX = from.m_nOffsetX; },
    [](cEdItem& to, const cEdItem& from) { to.m_nOffsetY = from.m_nOffsetY; },
    [](cEdItem& to, const cEdItem& from) {
        to.m_cGraphicSrc = from.m_cGraphicSrc;
        to.m_nGraphicNo = from.m_nGraphicNo;
        to.m_nFrame = from.m_nFrame;
    },
    [](cEdItem& to, const cEdItem& from) { to.m_cDepth = from.m_cDepth; },
    [](cEdItem& to, const cEdItem& from) { to.m_cTransparent = from.m_cTransparent; },
    [](cEdItem& to, const cEdItem& from) {
        to.m_cMarkDisp = from.m_cMarkDisp;
        to.m_nMarkNo = from.m_nMarkNo;
    },
    [](cEdItem& to, const cEdItem& from) { to.m_cScale = from.m_cScale; },
    [](cEdItem& to, const cEdItem& from) { to.m_cTakeType = from.m_cTakeType; },
    [](cEdItem& to, const cEdItem& from) { to.m_cAboveHead = from.m_cAboveHead; },
    [](cEdItem& to, const cEdItem& from) { to.m_nSound = from.m_nSound; },
    [](cEdItem& to, const cEdItem& from) { CopyRecordVector(to.m_vCmd, from.m_vCmd); },
};

// The character order differs from blocks and items: the conditions sit at position 4 here, not at
// position 1.
const std::array<Copier<cEdChara>, cEdChara::kInheritGroups> kCharaGroups = {
    [](cEdChara& to, const cEdChara& from) { to.m_strName = from.m_strName; },
    [](cEdChara& to, const cEdChara& from) {
        to.m_cControl = from.m_cControl;
        to.m_cPlayerNo = from.m_cPlayerNo;
    },
    [](cEdChara& to, const cEdChara& from) { to.m_cForce = from.m_cForce; },
    [](cEdChara& to, const cEdChara& from) { to.m_cCharaId = from.m_cCharaId; },
    CopyConditions<cEdChara>,
    [](cEdChara& to, const cEdChara& from) { to.m_cFacingRight = from.m_cFacingRight; },
    [](cEdChara& to, const cEdChara& from) { to.m_cClones = from.m_cClones; },
    [](cEdChara& to, const cEdChara& from) {
        // Each axis copies its offset, per-clone offset and flip as one group.
        to.m_nOffsetX = from.m_nOffsetX;
        to.m_nOffsetXPerClone = from.m_nOffsetXPerClone;
        to.m_cFlipX = from.m_cFlipX;
    },
    [](cEdChara& to, const cEdChara& from) {
        to.m_nOffsetY = from.m_nOffsetY;
        to.m_nOffsetYPerClone = from.m_nOffsetYPerClone;
        to.m_cFlipY = from.m_cFlipY;
    },
    [](cEdChara& to, const cEdChara& from) {
        to.m_cGraphicSrc = from.m_cGraphicSrc;
        to.m_nGraphicNo = from.m_nGraphicNo;
        to.m_nGraphicOffset = from.m_nGraphicOffset;
    },
    [](cEdChara& to, const cEdChara& from) { to.m_nAnimeSet = from.m_nAnimeSet; },
    [](cEdChara& to, const cEdChara& from) { to.m_cDepth = from.m_cDepth; },
    [](cEdChara& to, const cEdChara& from) { to.m_cTransparent = from.m_cTransparent; },
    [](cEdChara& to, const cEdChara& from) {
        // The start effect copies its number, mode and loop setting together; the death effect
        // below copies only its number and mode.
        to.m_nStartEffect = from.m_nStartEffect;
        to.m_cStartEffectMode = from.m_cStartEffectMode;
        to.m_cStartEffectLoop = from.m_cStartEffectLoop;
    },
    [](cEdChara& to, const cEdChara& from) {
        to.m_nDeathEffect = from.m_nDeathEffect;
        to.m_cDeathEffectMode = from.m_cDeathEffectMode;
    },
    [](cEdChara& to, const cEdChara& from) {
        to.m_cMarkDisp = from.m_cMarkDisp;
        to.m_nMarkNo = from.m_nMarkNo;
    },
    [](cEdChara& to, const cEdChara& from) { to.m_cFixedFacing = from.m_cFixedFacing; },
    [](cEdChara& to, const cEdChara& from) { to.m_cFlying = from.m_cFlying; },
    [](cEdChara& to, const cEdChara& from) {
        to.m_cInvincible = from.m_cInvincible;
        to.m_cInvincibleEffect = from.m_cInvincibleEffect;
    },
    [](cEdChara& to, const cEdChara& from) { to.m_cBlock = from.m_cBlock; },
    [](cEdChara& to, const cEdChara& from) { to.m_cScale = from.m_cScale; },
    [](cEdChara& to, const cEdChara& from) { to.m_cScrollSync = from.m_cScrollSync; },
    [](cEdChara& to, const cEdChara& from) {
        to.m_cSightShape = from.m_cSightShape;
        to.m_cSightRange = from.m_cSightRange;
    },
    [](cEdChara& to, const cEdChara& from) { to.m_nHP = from.m_nHP; },
    [](cEdChara& to, const cEdChara& from) { to.m_nSP = from.m_nSP; },
    [](cEdChara& to, const cEdChara& from) { to.m_cBodyHitArea = from.m_cBodyHitArea; },
    [](cEdChara& to, const cEdChara& from) { to.m_nBodyPower = from.m_nBodyPower; },
    [](cEdChara& to, const cEdChara& from) { to.m_cBodyImpact = from.m_cBodyImpact; },
    [](cEdChara& to, const cEdChara& from) { to.m_nBodyEffect = from.m_nBodyEffect; },
    [](cEdChara& to, const cEdChara& from) { to.m_nDefence = from.m_nDefence; },
    [](cEdChara& to, const cEdChara& from) { to.m_cImpactResist = from.m_cImpactResist; },
    [](cEdChara& to, const cEdChara& from) { to.m_nStopping = from.m_nStopping; },
    [](cEdChara& to, const cEdChara& from) {
        to.m_cActionRange = from.m_cActionRange;
        to.m_cActionCond = from.m_cActionCond;
    },
    [](cEdChara& to, const cEdChara& from) {
        to.m_nGroupNo = from.m_nGroupNo;
        to.m_cInGroup = from.m_cInGroup;
    },
    [](cEdChara& to, const cEdChara& from) { to.m_nScore = from.m_nScore; },
    [](cEdChara& to, const cEdChara& from) { to.m_cCarriesItem = from.m_cCarriesItem; },
    [](cEdChara& to, const cEdChara& from) { CopyRecordVector(to.m_vFlow, from.m_vFlow); },
};

// Finds the entry that the record inherits from, then runs the copier for each set flag.
template <class T, std::size_t N>
void ApplyGroups(T& record, std::vector<T>* (*palette)(int), const std::array<Copier<T>, N>& groups) {
    // An inherit number or palette of 0 means no inheritance; entry 0 of a palette is reserved and
    // is never used as a source.
    if (record.m_nInheritNo == 0 || record.m_cInheritPalette == 0) return;
    // Palette numbers other than 1 and 2 give null, and the record is left as it is.
    std::vector<T>* list = palette(record.m_cInheritPalette);
    if (!list) return;
    // The cast makes a negative number large (-1 becomes 65535), so ListEntry treats it as beyond
    // the list.
    const T* entry = ListEntry(*list, static_cast<std::uint16_t>(record.m_nInheritNo));
    if (!entry) {
        // Only the palette is cleared; the inherit number stays, and the check above stops any
        // further attempt on later calls.
        record.m_cInheritPalette = 0;
        return;
    }
    const T& source = *entry;
    // Only the type's groups are acted upon, whatever the list's length.
    std::size_t n = std::min(record.m_bbInherit.size(), N);
    // Flags run in ascending position, and any nonzero flag counts as set. With 40 flags and N =
    // 11, only positions 0 to 10 are applied; with 5 flags, only positions 0 to 4.
    for (std::size_t i = 0; i < n; ++i)
        if (VectorAt(record.m_bbInherit, static_cast<long long>(i)) != 0) groups[i](record, source);
}

}  // namespace

// The source comes from BlockPalette, so palette 2 follows StagePaletteOwner: the stage in the
// active StagePaletteScope, or else CurrentStage.
void cEdBlock::ApplyInherit() {
    ApplyGroups(*this, BlockPalette, kBlockGroups);
}

void cEdItem::ApplyInherit() {
    ApplyGroups(*this, ItemPalette, kItemGroups);
}

void cEdChara::ApplyInherit() {
    ApplyGroups(*this, CharaPalette, kCharaGroups);
}

// Only source 3 is shifted; any other source leaves the number as it is.
void MigrateShotGraphic(std::int16_t& number, std::int8_t source) {
    if (source != 3) return;
    // Adds one and caps the result at 119: 0 becomes 1, 118 becomes 119, and 119 stays 119.
    if (++number > 119) number = 119;
}
